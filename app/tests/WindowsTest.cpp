// What only Windows gives the program: the regional decimal separator as
// Windows keeps it, changed while the program runs, and a high-contrast
// scheme put on and taken off while it runs.
#include <windows.h>

#include <QApplication>
#include <QStyle>

#include "FormFixture.h"
#include "Platform.h"

namespace {

// Sets the user's decimal separator as the Control Panel does.
bool SetDecimalSeparator(const wchar_t* separator) {
  return SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
}

// Then Windows announces it to every window.
void AnnounceChangedSettings() {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                      SMTO_ABORTIFHUNG, 5000, &ignored);
}

// The window and button colours as a high-contrast scheme sets them, put
// back as they were however the test ends. Windows tells every window.
class TSchemeGuard {
public:
  TSchemeGuard() {
    for (int i = 0; i < kCount; ++i) before_[i] = GetSysColor(kElements[i]);
  }
  ~TSchemeGuard() { SetSysColors(kCount, kElements, before_); }
  TSchemeGuard(const TSchemeGuard&) = delete;
  TSchemeGuard& operator=(const TSchemeGuard&) = delete;

  static bool WhiteOnBlack() {
    const COLORREF scheme[kCount] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)};
    return SetSysColors(kCount, kElements, scheme);
  }
  bool Restore() const { return SetSysColors(kCount, kElements, before_); }

private:
  static constexpr int kCount = 4;
  static constexpr int kElements[kCount] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT};
  COLORREF before_[kCount];
};

bool StyleIs(const char* name) { return QApplication::style()->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

}  // namespace

class TWindowsTest : public QObject {
  Q_OBJECT

private slots:
  void DecimalSeparatorIsReadAtStart();
  void DecimalSeparatorChangeAppliesToTheNextSolve();
  void HighContrastSchemeDrawsInItsColours();
};

// main set "," before the program started.
void TWindowsTest::DecimalSeparatorIsReadAtStart() {
  QCOMPARE(Application->DecimalSeparator(), std::string(","));
}

void TWindowsTest::DecimalSeparatorChangeAppliesToTheNextSolve() {
  TFormFixture fixture;
  // The program's own reader, not the fixture's stand-in.
  Application->DecimalPointReader = UserDecimalPoint;
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(kHalfAndOnes);
  fixture.Solve();
  QCOMPARE(fixture.form->ui.X1->Caption(), QString("X1=0,5"));

  QVERIFY(SetDecimalSeparator(L"."));
  fixture.Solve();
  QCOMPARE(fixture.form->ui.X1->Caption(), QString("X1=0,5"));  // not yet announced

  AnnounceChangedSettings();
  QCOMPARE(fixture.form->ui.X1->Caption(), QString("X1=0,5"));  // on show: stays
  fixture.Solve();
  QCOMPARE(fixture.form->ui.X1->Caption(), QString("X1=0.5"));
}

// The visual style's light pictures would hide the scheme's white text:
// while the scheme is on, the plain Windows style paints the boxes black
// (Delta, empty, shows its fill).
void TWindowsTest::HighContrastSchemeDrawsInItsColours() {
  if (!StyleIs("windowsvista")) QSKIP("a scheme of this run's own is on");
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  TSchemeGuard guard;
  const auto fill = [&] { return QColor(fixture.form->ui.Delta->grab().toImage().pixel(5, 5)); };
  const QColor light = fill();

  QVERIFY(TSchemeGuard::WhiteOnBlack());
  QTRY_VERIFY_WITH_TIMEOUT(StyleIs("windows"), TFormFixture::kWindowTimeoutMs);
  QTRY_COMPARE_WITH_TIMEOUT(fill(), QColor(Qt::black), TFormFixture::kWindowTimeoutMs);

  QVERIFY(guard.Restore());
  QTRY_VERIFY_WITH_TIMEOUT(StyleIs("windowsvista"), TFormFixture::kWindowTimeoutMs);
  QTRY_COMPARE_WITH_TIMEOUT(fill(), light, TFormFixture::kWindowTimeoutMs);
}

// The user's own setting is put back however the tests end.
int main(int argc, char* argv[]) {
  wchar_t original[LOCALE_NAME_MAX_LENGTH] = {};
  if (!GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, original, LOCALE_NAME_MAX_LENGTH) ||
      !SetDecimalSeparator(L","))
    return 2;
  int result = 0;
  {
    TApplication application(argc, argv);
    application.Initialize();
    TWindowsTest test;
    result = QTest::qExec(&test, argc, argv);
  }
  SetDecimalSeparator(original);
  return result;
}

#include "WindowsTest.moc"
