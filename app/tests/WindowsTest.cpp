// What only Windows gives the program: the regional decimal separator as
// Windows keeps it, changed while the program runs.
#include <windows.h>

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

}  // namespace

class TWindowsTest : public QObject {
  Q_OBJECT

private slots:
  void DecimalSeparatorIsReadAtStart();
  void DecimalSeparatorChangeAppliesToTheNextSolve();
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
