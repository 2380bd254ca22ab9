// The main form as a user meets it: its layout, the solve, its errors, focus,
// keys, what a screen reader reads, and how it scales.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QHash>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <cmath>

#include "FormFixture.h"
#include "TestMain.h"

namespace {

// The controls' names in the order Tab visits them, a11 first.
QStringList TabOrder(TForm1& form) {
  QStringList order;
  QWidget* start = form.ui.a11;
  QWidget* w = start;
  do {
    order << w->objectName();
    w = w->nextInFocusChain();
    while (w != start && !(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
  } while (w != start && order.size() < 100);
  return order;
}

// Qt names a face installed by more than one foundry as "Z003 [urw]".
QString FamilyWithoutFoundry(QString family) {
  if (const qsizetype bracket = family.indexOf(" ["); bracket >= 0) family.truncate(bracket);
  return family;
}

// The primary screen as a test sets it, told to Qt as the system tells it of
// a changed screen or work area, and back as it was when the test ends.
class TScreenGuard {
public:
  TScreenGuard()
      : screen_(QGuiApplication::primaryScreen()),
        geometry_(screen_->geometry()),
        available_(screen_->availableGeometry()) {}
  ~TScreenGuard() { Set(geometry_, available_); }
  TScreenGuard(const TScreenGuard&) = delete;
  TScreenGuard& operator=(const TScreenGuard&) = delete;

  void Set(const QRect& geometry, const QRect& workArea) {
    QWindowSystemInterface::handleScreenGeometryChange(screen_, geometry, workArea);
    QWindowSystemInterface::flushWindowSystemEvents();
  }

private:
  QScreen* const screen_;
  const QRect geometry_, available_;
};

QRgb PixelAt(QWidget& form, QPoint point) { return form.grab().toImage().pixel(point); }

// A screen reader walks the tree both ways: each child must name its parent
// and its place back.
void ChildrenOf(QAccessibleInterface* parent, QList<QAccessibleInterface*>& children) {
  for (int i = 0; i < parent->childCount(); ++i) {
    QAccessibleInterface* child = parent->child(i);
    QVERIFY(child);
    QCOMPARE(child->parent(), parent);
    QCOMPARE(parent->indexOfChild(child), i);
    children << child;
  }
}

}  // namespace

class TForm1Test : public QObject {
  Q_OBJECT

  // The application's own reader of the screen's setting, before any test
  // puts one of its own in.
  std::function<int()> screenPixelsPerInch_;

private slots:
  void initTestCase();
  void ControlsAreWhereTheLayoutPutsThem_data();
  void ControlsAreWhereTheLayoutPutsThem();
  void FormIsABorderlessFixedPanel();
  void WholeFormOnTheWorkArea_data();
  void WholeFormOnTheWorkArea();
  void BackFromTheTaskbarOnTheWorkArea();
  void FontsAreTheLayoutsInPixels_data();
  void FontsAreTheLayoutsInPixels();
  void LabelsReadUnderEveryPalette_data();
  void LabelsReadUnderEveryPalette();
  void LabelsReadUnderTheSystemsPalette();
  void TextsReadUnderTheSystemsPalette();
  void HeadingAndCreditFacesHoldEveryCharacter_data();
  void HeadingAndCreditFacesHoldEveryCharacter();

  void SolveShowsTheResults_data();
  void SolveShowsTheResults();
  void SolveRightAfterStartNamesA11AndChangesNothing();
  void FailedSolveKeepsEarlierResults_data();
  void FailedSolveKeepsEarlierResults();
  void DecimalSeparatorChangeAppliesToTheNextSolve_data();
  void DecimalSeparatorChangeAppliesToTheNextSolve();

  void StartsInA11WithItsTextSelected();
  void TabVisitsColumnsThenButtons();
  void KeyboardFocusSelectsAllMouseKeepsCaret();
  void EnterAndEscPressNothing_data();
  void EnterAndEscPressNothing();
  void EnterPressesTheFocusedButton_data();
  void EnterPressesTheFocusedButton();
  void EditsTakeTextLongerThanQtsDefaultLimit();

  void ScreenReaderNamesBoxesAndReadsResults_data();
  void ScreenReaderNamesBoxesAndReadsResults();
  void ScreenReaderReadsEachBoxWhole_data();
  void ScreenReaderReadsEachBoxWhole();
  void ScreenReaderSeesAWindowWithTheGridUnderItsHeading();

  void ScalesByTextHeightAtScreenPixelsPerInch_data();
  void ScalesByTextHeightAtScreenPixelsPerInch();
  void QtsScalingScalesTheWholeForm_data();
  void QtsScalingScalesTheWholeForm();
};

void TForm1Test::initTestCase() { screenPixelsPerInch_ = Application->PixelsPerInchReader; }

void TForm1Test::ControlsAreWhereTheLayoutPutsThem_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("geometry");  // labels: width and height follow the text
  QTest::addColumn<int>("tabOrder");    // -1: takes no keyboard focus
  QTest::addColumn<QString>("text");

  auto row = [](const char* name, const char* kind, int l, int t, int w, int h, int tab, const char* text) {
    QTest::newRow(name) << QString(kind) << QRect(l, t, w, h) << tab << QString::fromUtf8(text);
  };
  row("Label1", "TLabel", 32, 16, 344, 19, -1, "Впишите соответствующую системе матрицу");
  row("Label2", "TLabel", 32, 240, 47, 13, -1, "Дельта =");
  row("Label3", "TLabel", 32, 280, 63, 13, -1, "Дельта X1 =");
  row("Label4", "TLabel", 32, 320, 60, 13, -1, "Дельта X2=");
  row("Label5", "TLabel", 32, 360, 60, 13, -1, "Дельта X3=");
  row("X1", "TLabel", 216, 240, 23, 22, -1, "X1");
  row("X2", "TLabel", 216, 272, 23, 22, -1, "X2");
  row("X3", "TLabel", 216, 304, 23, 22, -1, "X3");
  row("Label6", "TLabel", 120, 424, 194, 18, -1, "Разработчики Solve3, 22.12.2026 12:00");
  row("a11", "TEdit", 56, 40, 41, 21, 0, "a11");
  row("a21", "TEdit", 56, 72, 41, 21, 1, "a21");
  row("a31", "TEdit", 56, 104, 41, 21, 2, "a31");
  row("a12", "TEdit", 112, 40, 41, 21, 3, "a12");
  row("a22", "TEdit", 112, 72, 41, 21, 4, "a22");
  row("a32", "TEdit", 112, 104, 41, 21, 5, "a32");
  row("a13", "TEdit", 168, 40, 41, 21, 6, "a13");
  row("a23", "TEdit", 168, 72, 41, 21, 7, "a23");
  row("a33", "TEdit", 168, 104, 41, 21, 8, "a33");
  row("b1", "TEdit", 256, 40, 41, 21, 9, "b1");
  row("b2", "TEdit", 256, 72, 41, 21, 10, "b2");
  row("b3", "TEdit", 256, 104, 41, 21, 11, "b3");
  row("Button1", "TButton", 136, 152, 129, 25, 12, "Решить Крамером");
  row("Delta", "TEdit", 112, 240, 49, 21, 13, "");
  row("DeltaX1", "TEdit", 112, 280, 49, 21, 14, "");
  row("DeltaX2", "TEdit", 112, 320, 49, 21, 15, "");
  row("DeltaX3", "TEdit", 112, 360, 49, 21, 16, "");
  row("Button3", "TButton", 312, 360, 75, 25, 17, "Выход");
  row("Button4", "TButton", 296, 328, 107, 25, 18, "Минимизировать");
}

void TForm1Test::ControlsAreWhereTheLayoutPutsThem() {
  QFETCH(QString, kind);
  QFETCH(QRect, geometry);
  QFETCH(int, tabOrder);
  QFETCH(QString, text);
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  const QString name = QTest::currentDataTag();
  auto* control = fixture.form->findChild<QWidget*>(name);
  QVERIFY(control);

  QCOMPARE(control->metaObject()->className(), kind);
  if (auto* label = qobject_cast<TLabel*>(control)) {
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->size(), label->sizeHint());  // sized to its text
    QCOMPARE(label->Caption(), text);
  } else {
    QCOMPARE(control->geometry(), geometry);
    if (auto* edit = qobject_cast<TEdit*>(control)) QCOMPARE(edit->Text(), text);
    if (auto* button = qobject_cast<TButton*>(control)) QCOMPARE(button->Caption(), text);
  }
  if (tabOrder < 0)
    QCOMPARE(control->focusPolicy(), Qt::NoFocus);
  else
    QCOMPARE(TabOrder(*fixture.form).indexOf(name), tabOrder);
}

// The 442x446 form at its place where it fits in the work area, otherwise
// moved up and left just as far as it must; larger than the area, at its
// top left. With no frame, nothing else would bring it back.
void TForm1Test::WholeFormOnTheWorkArea_data() {
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QRect>("workArea");
  QTest::addColumn<QPoint>("place");
  QTest::newRow("fits: where the layout puts it")
      << QRect(0, 0, 1280, 1024) << QRect(0, 0, 1280, 1024) << QPoint(192, 114);
  QTest::newRow("fits just: 114 + 446 is 560")
      << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 560) << QPoint(192, 114);
  QTest::newRow("a panel below: up 20") << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 540) << QPoint(192, 94);
  QTest::newRow("a panel on the right: left 34")
      << QRect(0, 0, 640, 768) << QRect(0, 0, 600, 768) << QPoint(158, 114);
  QTest::newRow("a panel above, taller than the place: below it")
      << QRect(0, 0, 1280, 1024) << QRect(0, 150, 1280, 874) << QPoint(192, 150);
  QTest::newRow("lower than the form: at the area's top")
      << QRect(0, 0, 1280, 400) << QRect(0, 0, 1280, 400) << QPoint(192, 0);
  QTest::newRow("smaller than the form: at the area's top left")
      << QRect(0, 0, 440, 430) << QRect(30, 20, 410, 410) << QPoint(30, 20);
}

void TForm1Test::WholeFormOnTheWorkArea() {
  QFETCH(QRect, screen);
  QFETCH(QRect, workArea);
  QFETCH(QPoint, place);
  TScreenGuard guard;
  guard.Set(screen, workArea);
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  QCOMPARE(fixture.form->frameGeometry(), QRect(place, QSize(442, 446)));
}

// The work area may change while the form is on the taskbar: a smaller
// screen, a panel added. The form comes back whole on the new one.
void TForm1Test::BackFromTheTaskbarOnTheWorkArea() {
  TScreenGuard guard;
  guard.Set(QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024));
  TFormFixture fixture;
  TForm1& form = *fixture.form;
  QVERIFY(fixture.ShowAndActivate());
  QCOMPARE(form.pos(), QPoint(192, 114));
  form.ui.Button4->click();  // «Минимизировать»
  QTRY_VERIFY_WITH_TIMEOUT(form.isMinimized(), TFormFixture::kWindowTimeoutMs);
  guard.Set(QRect(0, 0, 640, 600), QRect(0, 0, 600, 540));
  form.showNormal();
  QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry(), QRect(158, 94, 442, 446), TFormFixture::kWindowTimeoutMs);
}

void TForm1Test::FormIsABorderlessFixedPanel() {
  TFormFixture fixture;
  TForm1& form = *fixture.form;
  QVERIFY(fixture.ShowAndActivate());

  QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);  // window managers minimize it only so
  QCOMPARE(form.frameGeometry(), QRect(192, 114, 442, 446));
  QCOMPARE(form.minimumSize(), QSize(442, 446));
  QCOMPARE(form.maximumSize(), QSize(442, 446));
  QCOMPARE(form.Caption(), QString("Тамбрикс"));
  QCOMPARE(form.windowTitle(), QGuiApplication::applicationDisplayName());

  QCOMPARE(QColor(PixelAt(form, {4, 4})), QColor(157, 157, 206));
  // Labels paint their own background: the form's, and red under the credit.
  const QPoint creditCorner = form.ui.Label6->geometry().topLeft() + QPoint(1, 1);
  QCOMPARE(QColor(PixelAt(form, creditCorner)), QColor(255, 0, 0));
  const QPoint labelCorner = form.ui.Label1->geometry().topLeft() + QPoint(1, 1);
  QCOMPARE(QColor(PixelAt(form, labelCorner)), QColor(157, 157, 206));
}

void TForm1Test::FontsAreTheLayoutsInPixels_data() {
  QTest::addColumn<QString>("face");     // the layout's, used where the system has it
  QTest::addColumn<QString>("standIn");  // the installed face used where it has not
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<bool>("italic");
  QTest::newRow("a11") << "MS Sans Serif" << "Liberation Sans" << 11 << false << false;
  QTest::newRow("Button1") << "MS Sans Serif" << "Liberation Sans" << 11 << false << false;
  QTest::newRow("Label2") << "MS Sans Serif" << "Liberation Sans" << 11 << false << false;
  QTest::newRow("Label1") << "Times New Roman" << "Liberation Serif" << 16 << true << true;
  QTest::newRow("X1") << "Times New Roman" << "Liberation Serif" << 19 << true << false;
  QTest::newRow("Label6") << "Monotype Corsiva" << "Z003" << 16 << true << true;
}

void TForm1Test::FontsAreTheLayoutsInPixels() {
  QFETCH(QString, face);
  QFETCH(QString, standIn);
  QFETCH(int, pixels);
  QFETCH(bool, bold);
  QFETCH(bool, italic);
  TFormFixture fixture;
  auto* control = fixture.form->findChild<QWidget*>(QTest::currentDataTag());
  QVERIFY(control);

  const QFontInfo used(control->font());
  const bool installed = QFontDatabase::families().contains(face, Qt::CaseInsensitive);
  QCOMPARE(FamilyWithoutFoundry(used.family()), installed ? face : standIn);
  QCOMPARE(control->font().pixelSize(), pixels);
  // A bitmap face, as Windows' MS Sans Serif is, draws its nearest size.
  if (QFontDatabase::isScalable(used.family())) QCOMPARE(used.pixelSize(), pixels);
  QCOMPARE(control->font().bold(), bold);
  QCOMPARE(used.italic(), italic);
}

namespace {

// A label as painted: its background, at its corner, and the colour of its
// text, the pixel that stands out most from it (a stem the glyph covers
// whole).
std::pair<QColor, QColor> PaintedColours(QWidget& label) {
  const QImage picture = label.grab().toImage();
  const QColor background = picture.pixelColor(0, 0);
  QColor text = background;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (ContrastRatio(picture.pixelColor(x, y), background) > ContrastRatio(text, background))
        text = picture.pixelColor(x, y);
  return {background, text};
}

// A box's or button's inside, within its frame, as the screen shows it: its
// fill, the colour most of its pixels have, and its text, the pixel that
// stands out most from that fill.
std::pair<QColor, QColor> ShownFillAndText(QWidget& control) {
  QWidget& window = *control.window();
  const QRect inside = QRect(control.mapTo(&window, QPoint()), control.size()).adjusted(3, 3, -3, -3);
  const QImage picture =
      window.screen()->grabWindow(window.winId(), inside.x(), inside.y(), inside.width(), inside.height()).toImage();
  QHash<QRgb, int> counts;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
  QRgb fill = 0;
  for (auto count = counts.cbegin(); count != counts.cend(); ++count)
    if (count.value() > counts.value(fill)) fill = count.key();
  QColor text(fill);
  for (auto count = counts.cbegin(); count != counts.cend(); ++count)
    if (ContrastRatio(QColor(count.key()), QColor(fill)) > ContrastRatio(text, QColor(fill))) text = QColor(count.key());
  return {QColor(fill), text};
}

// Each label's text, as painted, reads on its background: 4.5:1, or 3:1 for
// X1 to X3; and, where keeps, in the system's own text colour.
void ExpectLegible(TForm1& form, const QPalette& system, bool keeps) {
  const auto& ui = form.ui;
  for (TLabel* label : {ui.Label1, ui.Label2, ui.Label3, ui.Label4, ui.Label5, ui.X1, ui.X2, ui.X3, ui.Label6}) {
    const bool large = label == ui.X1 || label == ui.X2 || label == ui.X3;
    const auto [background, text] = PaintedColours(*label);
    const double contrast = ContrastRatio(text, background);
    QVERIFY2(contrast >= (large ? 3.0 : 4.5),
             qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                            .arg(label->objectName(), text.name(), background.name()).arg(contrast, 0, 'f', 2)));
    if (keeps) QCOMPARE(text, system.color(QPalette::WindowText));
  }
}

}  // namespace

// Where the system's text colour reads on the form's own colours, the labels
// keep it; where it would not (a dark theme's near-white on the form's
// lavender or the credit's red), they take black. Small text asks 4.5:1,
// large (14 points bold, X1 to X3) 3:1. The palette changes while the program
// runs, and back.
void TForm1Test::LabelsReadUnderEveryPalette_data() {
  QTest::addColumn<QPalette>("palette");
  QTest::addColumn<bool>("keepsSystemColour");
  QTest::newRow("light, the style's own") << QApplication::style()->standardPalette() << true;
  QTest::newRow("Adwaita-Dark") << ThemePalette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xec),
                                                QColor(0x2d, 0x2d, 0x2d), QColor(0x21, 0x5d, 0x9c))
                                << false;
  QTest::newRow("GTK's Adwaita dark") << ThemePalette(QColor(0x24, 0x24, 0x24), QColor(0xff, 0xff, 0xff),
                                                      QColor(0x1e, 0x1e, 0x1e), QColor(0x35, 0x84, 0xe4))
                                      << false;
  QTest::newRow("high contrast, white on black")
      << ThemePalette(Qt::black, Qt::white, Qt::black, QColor(0x1a, 0xeb, 0xff)) << false;
  QTest::newRow("high contrast, black on white")
      << ThemePalette(Qt::white, Qt::black, Qt::white, QColor(0x37, 0x00, 0x6e)) << true;
}

void TForm1Test::LabelsReadUnderEveryPalette() {
  QFETCH(QPalette, palette);
  QFETCH(bool, keepsSystemColour);
  // The application's palette back as it was, whatever the row's outcome.
  struct TPaletteGuard {
    const QPalette before = QApplication::palette();
    ~TPaletteGuard() { QApplication::setPalette(before); }
  } restore;
  const QPalette& before = restore.before;
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  const auto check = [&](const QPalette& system, bool keeps) { ExpectLegible(*fixture.form, system, keeps); };
  // Qt hands a new palette to the windows as an event of their own.
  const auto changeTo = [&](const QPalette& system) {
    QApplication::setPalette(system);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.form->palette().color(QPalette::WindowText),
                              system.color(QPalette::WindowText), TFormFixture::kWindowTimeoutMs);
  };
  changeTo(palette);
  check(palette, keepsSystemColour);
  changeTo(before);
  check(before, true);
}

// The palette the system gives, untouched: under Wine the Windows build's
// tests run it in a high-contrast scheme, white on black.
void TForm1Test::LabelsReadUnderTheSystemsPalette() {
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  const QPalette system = QApplication::palette();
  const QColor text = system.color(QPalette::WindowText);
  qInfo("system's window text: %s on %s", qPrintable(text.name()),
        qPrintable(system.color(QPalette::Window).name()));
  const bool reads = ContrastRatio(text, QColor(157, 157, 206)) >= 4.5 && ContrastRatio(text, QColor(255, 0, 0)) >= 4.5;
  ExpectLegible(*fixture.form, system, reads);
}

// The boxes' texts and the buttons' captions on the screen, under the
// palette the system gives: under Wine the Windows build's tests run it in a
// high-contrast scheme, white on black, and Linux's in Adwaita's
// high-contrast styles. Text asks 4.5:1 against the fill around it.
void TForm1Test::TextsReadUnderTheSystemsPalette() {
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(kExampleSystem);
  fixture.Solve();
  // No caret nor focus frame to stand in for a text that cannot be seen.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  const auto& ui = fixture.form->ui;
  const QList<QWidget*> controls = {ui.a11, ui.a22, ui.b3, ui.Delta, ui.DeltaX3, ui.Button1, ui.Button3, ui.Button4};
  QString worst;
  const auto allRead = [&] {
    for (QWidget* control : controls) {
      const auto [fill, text] = ShownFillAndText(*control);
      const double contrast = ContrastRatio(text, fill);
      if (contrast < 4.5) {
        worst = QString("%1: %2 on %3, %4:1").arg(control->objectName(), text.name(), fill.name()).arg(contrast, 0, 'f', 2);
        return false;
      }
    }
    return true;
  };
  QTRY_VERIFY2_WITH_TIMEOUT(allRead(), qPrintable(worst), 10000);
}

// The heading and the credit draw from their own face only, with no fallback
// faces: a character missing from it would show as an empty box.
void TForm1Test::HeadingAndCreditFacesHoldEveryCharacter_data() {
  QTest::addColumn<QString>("label");
  QTest::newRow("Label1") << "Label1";
  QTest::newRow("Label6") << "Label6";
}

void TForm1Test::HeadingAndCreditFacesHoldEveryCharacter() {
  QFETCH(QString, label);
  TFormFixture fixture;
  auto* control = fixture.form->findChild<TLabel*>(label);
  QVERIFY(control);
  QCOMPARE(control->font().styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);

  const QFontMetrics metrics(control->font());
  for (const char32_t character : control->Caption().toUcs4())
    QVERIFY2(metrics.inFontUcs4(character),
             qPrintable(QString("U+%1 '%2' is not in %3")
                            .arg(uint(character), 4, 16, QChar(u'0'))
                            .arg(QString::fromUcs4(&character, 1), QFontInfo(control->font()).family())));
}

void TForm1Test::SolveShowsTheResults_data() {
  QTest::addColumn<QStringList>("system");
  QTest::addColumn<QStringList>("results");
  QTest::newRow("worked example") << kExampleSystem << kExampleResults;
  QTest::newRow("fractional unknowns, user's comma")
      << QStringList{"2", "0", "0", "0", "4", "0", "0", "0", "8", "1", "1", "1"}
      << QStringList{"64", "32", "16", "8", "X1=0,5", "X2=0,25", "X3=0,125"};
  QTest::newRow("determinants beyond 32 bits")
      << QStringList{"2000", "0", "0", "0", "2000", "0", "0", "0", "2000", "1", "1", "1"}
      << QStringList{"8000000000", "4000000", "4000000", "4000000", "X1=0,0005", "X2=0,0005", "X3=0,0005"};
  QTest::newRow("hexadecimal in a box")
      << QStringList{"$2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3"} << kExampleResults;
}

void TForm1Test::SolveShowsTheResults() {
  QFETCH(QStringList, system);
  QFETCH(QStringList, results);
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  const auto& ui = fixture.form->ui;
  const QRect x1Before = ui.X1->geometry();

  fixture.TypeSystem(system);
  fixture.Solve();

  QCOMPARE(fixture.shown.size(), std::size_t{0});
  QCOMPARE(fixture.Outputs(), results);
  // The unknowns' labels widen to their new text and keep their place.
  for (TLabel* x : {ui.X1, ui.X2, ui.X3}) QCOMPARE(x->size(), x->sizeHint());
  QCOMPARE(ui.X1->pos(), x1Before.topLeft());
  QVERIFY(ui.X1->width() > x1Before.width());
}

void TForm1Test::SolveRightAfterStartNamesA11AndChangesNothing() {
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  const QStringList atStart = fixture.Outputs();

  fixture.Solve();

  QCOMPARE(fixture.shown.size(), std::size_t{1});
  QCOMPARE(fixture.shown[0].text, QString("'a11' is not a valid integer value."));
  QCOMPARE(fixture.shown[0].caption, QGuiApplication::applicationDisplayName());
  QCOMPARE(fixture.Outputs(), atStart);
  QCOMPARE(fixture.Outputs(), (QStringList{"", "", "", "", "X1", "X2", "X3"}));
}

void TForm1Test::FailedSolveKeepsEarlierResults_data() {
  QTest::addColumn<QStringList>("system");
  QTest::addColumn<QString>("message");
  QTest::newRow("zero Delta, DeltaX1 not 0")
      << QStringList{"1", "0", "1", "0", "1", "1", "0", "0", "0", "0", "0", "1"}
      << "Floating point division by zero.";
  QTest::newRow("zero Delta, zero DeltaX1")
      << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}
      << "Invalid floating point operation.";
  QTest::newRow("markup in a box is shown as typed")
      << QStringList{"<b>1</b>", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3"}
      << "'<b>1</b>' is not a valid integer value.";
  QTest::newRow("only the last box bad")
      << QStringList{"2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "3.0"}
      << "'3.0' is not a valid integer value.";
  QTest::newRow("empty box")
      << QStringList{"2", "", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3"}
      << "'' is not a valid integer value.";
  QTest::newRow("beyond 32 bits")
      << QStringList{"2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "2147483648", "-11", "-3"}
      << "'2147483648' is not a valid integer value.";
}

void TForm1Test::FailedSolveKeepsEarlierResults() {
  QFETCH(QStringList, system);
  QFETCH(QString, message);
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(kExampleSystem);
  fixture.Solve();
  QCOMPARE(fixture.Outputs(), kExampleResults);

  fixture.TypeSystem(system);
  fixture.Solve();

  QCOMPARE(fixture.shown.size(), std::size_t{1});
  QCOMPARE(fixture.shown[0].text, message);
  QCOMPARE(fixture.shown[0].caption, QGuiApplication::applicationDisplayName());
  QCOMPARE(fixture.Outputs(), kExampleResults);

  // And the form works on.
  fixture.TypeSystem(kExampleSystem);
  fixture.Solve();
  QCOMPARE(fixture.shown.size(), std::size_t{1});
  QCOMPARE(fixture.Outputs(), kExampleResults);
}

void TForm1Test::DecimalSeparatorChangeAppliesToTheNextSolve_data() {
  QTest::addColumn<QString>("decimalPoint");  // what the platform reports after the change
  QTest::addColumn<QString>("x1");
  QTest::newRow("comma to point") << "." << "X1=0.5";
  QTest::newRow("unreadable gives point") << "" << "X1=0.5";
  QTest::newRow("Arabic separator, two UTF-8 bytes") << "\u066B" << "X1=0\u066B5";
  QTest::newRow("only the first character") << "::" << "X1=0:5";
  QTest::newRow("a character beyond 16 bits") << "\U0001D7CE" << "X1=0\U0001D7CE5";
}

void TForm1Test::DecimalSeparatorChangeAppliesToTheNextSolve() {
  QFETCH(QString, decimalPoint);
  QFETCH(QString, x1);
  TFormFixture fixture(96, ",");
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(kHalfAndOnes);
  fixture.Solve();
  QCOMPARE(fixture.form->ui.X1->Caption(), QString("X1=0,5"));

  TFormFixture::SetDecimalPoint(decimalPoint);
  QCOMPARE(fixture.form->ui.X1->Caption(), QString("X1=0,5"));  // on show: stays

  fixture.Solve();
  QCOMPARE(fixture.form->ui.X1->Caption(), x1);
}

void TForm1Test::StartsInA11WithItsTextSelected() {
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  const auto& ui = fixture.form->ui;

  QCOMPARE(QApplication::focusWidget(), ui.a11);
  QCOMPARE(ui.a11->selectedText(), QString("a11"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
  QCOMPARE(ui.a11->Text(), QString("5"));
}

void TForm1Test::TabVisitsColumnsThenButtons() {
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  QStringList visited{QApplication::focusWidget()->objectName()};
  for (int i = 0; i < 19; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited, (QStringList{"a11", "a21", "a31", "a12", "a22", "a32", "a13", "a23", "a33",
                                 "b1", "b2", "b3", "Button1", "Delta", "DeltaX1", "DeltaX2",
                                 "DeltaX3", "Button3", "Button4", "a11"}));
}

void TForm1Test::KeyboardFocusSelectsAllMouseKeepsCaret() {
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  const auto& ui = fixture.form->ui;

  QTest::keyClick(ui.a11, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), ui.a21);
  QCOMPARE(ui.a21->selectedText(), QString("a21"));
  QTest::keyClick(ui.a21, Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), ui.a11);
  QCOMPARE(ui.a11->selectedText(), QString("a11"));
  QVERIFY(!ui.a21->hasSelectedText());  // left by Tab: deselected

  // A click just inside the left border puts the caret before the text.
  QTest::mouseClick(ui.b2, Qt::LeftButton, {}, QPoint(3, ui.b2->height() / 2));
  QCOMPARE(QApplication::focusWidget(), ui.b2);
  QVERIFY(!ui.b2->hasSelectedText());
  QCOMPARE(ui.b2->cursorPosition(), 0);
  QTest::keyClick(ui.b2, Qt::Key_7);
  QCOMPARE(ui.b2->Text(), QString("7b2"));
}

// No button is a default or cancel button: Enter in a box and Esc anywhere on
// the form press nothing.
void TForm1Test::EnterAndEscPressNothing_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("inBoxesOnly");
  QTest::newRow("Enter") << int(Qt::Key_Return) << true;
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
  QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
}

void TForm1Test::EnterAndEscPressNothing() {
  QFETCH(int, key);
  QFETCH(bool, inBoxesOnly);
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(kExampleSystem);
  QSignalSpy exits(fixture.form->ui.Button3, &QPushButton::clicked);
  QSignalSpy minimizes(fixture.form->ui.Button4, &QPushButton::clicked);
  const auto& ui = fixture.form->ui;

  QList<QWidget*> focused = {ui.a11, ui.b3, ui.Delta};
  if (!inBoxesOnly) focused << ui.Button1 << ui.Button3 << ui.Button4;
  for (QWidget* control : focused) {
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  }
  QCoreApplication::sendPostedEvents();  // where a pressed button's handler would run

  QCOMPARE(fixture.Outputs(), (QStringList{"", "", "", "", "X1", "X2", "X3"}));
  QCOMPARE(exits.count(), 0);
  QCOMPARE(minimizes.count(), 0);
  QVERIFY(fixture.form->isVisible());
  QVERIFY(!fixture.form->isMinimized());
}

// Enter on a button that holds the focus presses it, as Space does: what a
// screen reader's user presses on «Решить Крамером».
void TForm1Test::EnterPressesTheFocusedButton_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  QTest::addColumn<QStringList>("system");
  QTest::addColumn<QStringList>("outputs");
  QTest::addColumn<QString>("error");
  const QStringList untouched = {"", "", "", "", "X1", "X2", "X3"};
  for (const auto& [name, key] : {std::pair{"Enter", Qt::Key_Return}, std::pair{"keypad Enter", Qt::Key_Enter}}) {
    QTest::addRow("%s on «Решить Крамером» solves", name)
        << "Button1" << int(key) << kExampleSystem << kExampleResults << QString();
    QStringList wrong = kExampleSystem;
    wrong[11] = "x";
    QTest::addRow("%s on «Решить Крамером», b3 wrong, shows the error", name)
        << "Button1" << int(key) << wrong << untouched << QString("'x' is not a valid integer value.");
    QTest::addRow("%s on «Выход» closes the window", name)
        << "Button3" << int(key) << kExampleSystem << untouched << QString();
    QTest::addRow("%s on «Минимизировать» minimizes", name)
        << "Button4" << int(key) << kExampleSystem << untouched << QString();
  }
}

void TForm1Test::EnterPressesTheFocusedButton() {
  QFETCH(QString, button);
  QFETCH(int, key);
  QFETCH(QStringList, system);
  QFETCH(QStringList, outputs);
  QFETCH(QString, error);
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(system);
  auto* pressed = fixture.form->findChild<QPushButton*>(button);
  QVERIFY(!pressed->isDefault() && !pressed->autoDefault());
  pressed->setFocus(Qt::TabFocusReason);
  QTest::keyClick(pressed, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QCoreApplication::sendPostedEvents();  // the handler runs as a posted event

  QCOMPARE(fixture.Outputs(), outputs);
  QCOMPARE(fixture.shown.size(), std::size_t{error.isEmpty() ? 0u : 1u});
  if (!error.isEmpty()) QCOMPARE(fixture.shown.front().text, error);
  QCOMPARE(fixture.form->isVisible(), button != "Button3");
  QCOMPARE(fixture.form->isMinimized(), button == "Button4");
  // Pressing it made none of the buttons a default one.
  for (QPushButton* each : fixture.form->findChildren<QPushButton*>()) QVERIFY(!each->isDefault());
}

void TForm1Test::EditsTakeTextLongerThanQtsDefaultLimit() {
  TFormFixture fixture;
  const QString longText = QString(40000, u'0') + "1";
  fixture.form->ui.a11->selectAll();
  fixture.form->ui.a11->insert(longText);  // as a paste does
  QCOMPARE(fixture.form->ui.a11->Text(), longText);
}

void TForm1Test::ScreenReaderNamesBoxesAndReadsResults_data() {
  QTest::addColumn<QString>("name");  // what a screen reader says, after a solve
  QTest::addColumn<bool>("ownName");  // set on the control, rather than read from its text
  QStringList boxes = {"a11", "a12", "a13", "a21", "a22", "a23", "a31", "a32", "a33", "b1", "b2", "b3"};
  for (const QString& box : boxes) QTest::newRow(qPrintable(box)) << box << true;
  QTest::newRow("Delta") << "Дельта =" << false;
  QTest::newRow("DeltaX1") << "Дельта X1 =" << false;
  QTest::newRow("DeltaX2") << "Дельта X2=" << false;
  QTest::newRow("DeltaX3") << "Дельта X3=" << false;
  QTest::newRow("X1") << "X1=2" << false;
  QTest::newRow("X3") << "X3=-1" << false;
  QTest::newRow("Label2") << "Дельта =" << false;
  QTest::newRow("Button1") << "Решить Крамером" << false;
  QTest::newRow("Button3") << "Выход" << false;
}

void TForm1Test::ScreenReaderNamesBoxesAndReadsResults() {
  QFETCH(QString, name);
  QFETCH(bool, ownName);
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  fixture.TypeSystem(kExampleSystem);
  fixture.Solve();
  auto* control = fixture.form->findChild<QWidget*>(QTest::currentDataTag());
  QVERIFY(control);

  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
  QVERIFY(reader);
  QCOMPARE(reader->text(QAccessible::Name), name);
  QCOMPARE(!control->accessibleName().isEmpty(), ownName);
}

void TForm1Test::ScreenReaderReadsEachBoxWhole_data() {
  QTest::addColumn<QString>("typed");   // by keys; empty: the box keeps its text
  QTest::addColumn<QString>("pasted");  // from the clipboard, after what was typed
  QTest::addColumn<bool>("solved");
  QTest::addColumn<QString>("text");    // what the screen reader reads
  QTest::addColumn<QString>("description");

  auto atStart = [](const char* box, const char* description) {
    QTest::newRow(box) << QString() << QString() << false << QString(box) << QString::fromUtf8(description);
  };
  atStart("a11", "строка 1, столбец 1");
  atStart("a12", "строка 1, столбец 2");
  atStart("a13", "строка 1, столбец 3");
  atStart("a21", "строка 2, столбец 1");
  atStart("a22", "строка 2, столбец 2");
  atStart("a23", "строка 2, столбец 3");
  atStart("a31", "строка 3, столбец 1");
  atStart("a32", "строка 3, столбец 2");
  atStart("a33", "строка 3, столбец 3");
  atStart("b1", "правая часть, строка 1");
  atStart("b2", "правая часть, строка 2");
  atStart("b3", "правая часть, строка 3");
  QTest::newRow("a22") << "123" << QString() << false << "123" << QString::fromUtf8("строка 2, столбец 2");
  QTest::newRow("b3") << "$" << "-2147483648" << false << "$-2147483648"
                      << QString::fromUtf8("правая часть, строка 3");
  QTest::newRow("Delta") << QString() << QString() << true << "-1" << QString();
  QTest::newRow("DeltaX3") << QString() << QString() << true << "1" << QString();
}

// Every character of a box reaches the screen reader, however the text came
// there: one run of attributes over the whole text (Orca reads a box's text
// in such runs), the whole text selected when the box is entered from the
// keyboard, and each character where the box shows it, so that a point
// there gives the character back.
void TForm1Test::ScreenReaderReadsEachBoxWhole() {
  QFETCH(QString, typed);
  QFETCH(QString, pasted);
  QFETCH(bool, solved);
  QFETCH(QString, text);
  QFETCH(QString, description);
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  if (solved) {
    fixture.TypeSystem(kExampleSystem);
    fixture.Solve();
  }
  auto* box = fixture.form->findChild<TEdit*>(QTest::currentDataTag());
  QVERIFY(box);
  if (!typed.isEmpty()) fixture.Type(box, typed);
  if (!pasted.isEmpty()) {
    QGuiApplication::clipboard()->setText(pasted);
    box->paste();
  }
  QCOMPARE(box->Text(), text);

  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box);
  QVERIFY(reader);
  QCOMPARE(reader->role(), QAccessible::EditableText);
  QCOMPARE(reader->text(QAccessible::Description), description);
  QCOMPARE(reader->text(QAccessible::Value), text);
  QVERIFY(reader->state().editable);
  QAccessibleTextInterface* textReader = reader->textInterface();
  QVERIFY(textReader);
  QVERIFY(reader->editableTextInterface());
  const int count = static_cast<int>(text.size());
  QCOMPARE(textReader->characterCount(), count);
  QCOMPARE(textReader->text(0, count), text);
  for (int offset = 0; offset < count; ++offset) {
    int start = -1, end = -1;
    textReader->attributes(offset, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(0, count));
  }

  fixture.form->ui.Button1->setFocus(Qt::TabFocusReason);
  box->setFocus(Qt::TabFocusReason);
  QCOMPARE(textReader->selectionCount(), 1);
  int start = -1, end = -1;
  textReader->selection(0, &start, &end);
  QCOMPARE(std::make_pair(start, end), std::make_pair(0, count));

  const QRect boxOnScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
  int left = boxOnScreen.left();
  for (int offset = 0; offset < count; ++offset) {
    const QRect character = textReader->characterRect(offset);
    // A text longer than the box scrolls: only the rows are sure to be in it.
    QVERIFY2(character.top() >= boxOnScreen.top() && character.bottom() <= boxOnScreen.bottom(),
             qPrintable(QString("character %1").arg(offset)));
    QVERIFY(character.left() >= left);
    left = character.right();
    const int hit = textReader->offsetAtPoint(character.center());
    QVERIFY2(hit == offset || hit == offset + 1, qPrintable(QString("character %1 hit at %2").arg(offset).arg(hit)));
  }
}

// The window is a window, named by the program's title; inside it the twelve
// boxes are one group named and labelled by the heading above them, in tab
// order, while the rest of the controls stay the window's own.
void TForm1Test::ScreenReaderSeesAWindowWithTheGridUnderItsHeading() {
  TFormFixture fixture;
  QVERIFY(fixture.ShowAndActivate());
  const auto& ui = fixture.form->ui;
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(fixture.form);
  QVERIFY(window);
  QCOMPARE(window->role(), QAccessible::Window);
  QCOMPARE(window->text(QAccessible::Name), Application->Title());
  QVERIFY(window->state().active);

  QList<QAccessibleInterface*> children;
  ChildrenOf(window, children);
  if (QTest::currentTestFailed()) return;
  QAccessibleInterface* grid = nullptr;
  QStringList windowChildren;
  for (QAccessibleInterface* child : children) {
    if (child->role() == QAccessible::Grouping) {
      QVERIFY(!grid);
      grid = child;
    } else {
      windowChildren << child->object()->objectName();
    }
  }
  QCOMPARE(windowChildren, (QStringList{"Label1", "Label2", "Label3", "Label4", "Label5", "X1", "X2", "X3",
                                        "Label6", "Button1", "Delta", "DeltaX1", "DeltaX2", "DeltaX3",
                                        "Button3", "Button4"}));
  QVERIFY(grid);
  QCOMPARE(grid->text(QAccessible::Name), ui.Label1->Caption());
  const auto labels = grid->relations(QAccessible::Label);
  QCOMPARE(labels.size(), 1);
  QCOMPARE(labels.first().first, QAccessible::queryAccessibleInterface(ui.Label1));

  QList<QAccessibleInterface*> cells;
  ChildrenOf(grid, cells);
  if (QTest::currentTestFailed()) return;
  QStringList members;
  for (QAccessibleInterface* cell : cells) members << cell->text(QAccessible::Name);
  QCOMPARE(members, (QStringList{"a11", "a21", "a31", "a12", "a22", "a32", "a13", "a23", "a33", "b1", "b2", "b3"}));

  ui.b2->setFocus(Qt::TabFocusReason);
  QCOMPARE(grid->focusChild(), QAccessible::queryAccessibleInterface(ui.b2));
  const QPoint b2Centre = ui.b2->mapToGlobal(ui.b2->rect().center());
  QCOMPARE(window->childAt(b2Centre.x(), b2Centre.y()), grid);
  QCOMPARE(grid->childAt(b2Centre.x(), b2Centre.y()), QAccessible::queryAccessibleInterface(ui.b2));
  QVERIFY(grid->rect().contains(QRect(ui.a11->mapToGlobal(QPoint(0, 0)), ui.b3->mapToGlobal(QPoint(0, 0)))));
}

void TForm1Test::ScalesByTextHeightAtScreenPixelsPerInch_data() {
  QTest::addColumn<int>("pixelsPerInch");
  QTest::addColumn<int>("textHeight");  // Liberation Sans at the scaled form font, vs 12 at 96 ppi
  QTest::addColumn<int>("formFontPixels");
  QTest::addColumn<QSize>("clientSize");
  QTest::addColumn<QRect>("a11");
  QTest::addColumn<QRect>("button1");
  QTest::addColumn<QPoint>("x1");
  QTest::addColumn<int>("x1FontPixels");
  QTest::addColumn<int>("label1FontPixels");
  // 11 px at 120 ppi is 13.75, so 14 px, 16 high: everything by 16/12.
  // At 144 ppi 16.5 gives 17 px, 19 high: by 19/12.
  QTest::newRow("96 ppi: as designed") << 96 << 12 << 11 << QSize(442, 446) << QRect(56, 40, 41, 21)
                                       << QRect(136, 152, 129, 25) << QPoint(216, 240) << 19 << 16;
  QTest::newRow("120 ppi") << 120 << 16 << 14 << QSize(589, 595) << QRect(75, 53, 55, 28)
                           << QRect(181, 203, 172, 33) << QPoint(288, 320) << 25 << 21;
  QTest::newRow("144 ppi") << 144 << 19 << 17 << QSize(700, 706) << QRect(89, 63, 65, 33)
                           << QRect(215, 241, 204, 40) << QPoint(342, 380) << 30 << 25;
}

void TForm1Test::ScalesByTextHeightAtScreenPixelsPerInch() {
  QFETCH(int, pixelsPerInch);
  QFETCH(int, textHeight);
  QFETCH(int, formFontPixels);
  QFETCH(QSize, clientSize);
  QFETCH(QRect, a11);
  QFETCH(QRect, button1);
  QFETCH(QPoint, x1);
  QFETCH(int, x1FontPixels);
  QFETCH(int, label1FontPixels);
  TScreenGuard guard;  // one the form fits at every row's size
  guard.Set(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
  TFormFixture fixture(pixelsPerInch);
  TForm1& form = *fixture.form;
  QVERIFY(fixture.ShowAndActivate());
  // Windows has the layout's own face, whose text heights are its own; the
  // Windows build checks its scaling by a start at 120 ppi.
  if (FamilyWithoutFoundry(QFontInfo(form.font()).family()) != "Liberation Sans")
    QSKIP("the text heights here are Liberation Sans's");

  QCOMPARE(QFontMetrics(form.font()).height(), textHeight);
  QCOMPARE(form.font().pixelSize(), formFontPixels);
  QCOMPARE(form.ui.a11->font().pixelSize(), formFontPixels);
  QCOMPARE(form.size(), clientSize);
  QCOMPARE(form.maximumSize(), clientSize);
  QCOMPARE(form.pos(), QPoint(192, 114));  // the place is not scaled
  QCOMPARE(form.ui.a11->geometry(), a11);
  QCOMPARE(form.ui.Button1->geometry(), button1);
  QCOMPARE(form.ui.X1->pos(), x1);
  QCOMPARE(form.ui.X1->font().pixelSize(), x1FontPixels);
  QCOMPARE(form.ui.Label1->font().pixelSize(), label1FontPixels);
  QCOMPARE(form.ui.Label1->size(), form.ui.Label1->sizeHint());
}

// Qt's own scaling, asked for with QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS
// (CTest runs the scaled row under each; they can only be set before the
// application starts), draws the window as a whole at its factor: the form
// keeps its layout at the screen's pixels-per-inch setting, and shows on the
// screen that many times larger.
void TForm1Test::QtsScalingScalesTheWholeForm_data() {
  QTest::addColumn<qreal>("factor");
  QTest::newRow("unscaled") << 1.0;
  QTest::newRow("scaled by 2") << 2.0;
}

void TForm1Test::QtsScalingScalesTheWholeForm() {
  QFETCH(qreal, factor);
  if (QGuiApplication::primaryScreen()->devicePixelRatio() != factor) QSKIP("Qt scales this screen otherwise");
  TFormFixture fixture(screenPixelsPerInch_, QStringLiteral(","));
  TForm1& form = *fixture.form;
  QVERIFY(fixture.ShowAndActivate());
  QCOMPARE(Application->PixelsPerInch(), 96);
  QCOMPARE(form.font().pixelSize(), 11);
  QCOMPARE(form.size(), QSize(442, 446));
  QCOMPARE(form.ui.a11->geometry(), QRect(56, 40, 41, 21));
  QCOMPARE(form.ui.X1->font().pixelSize(), 19);
  const QPixmap shown = form.grab();
  QCOMPARE(shown.devicePixelRatio(), factor);
  QCOMPARE(shown.size(), QSize(442, 446) * factor);
}

SOLVE3_TEST_MAIN(TForm1Test)
#include "Unit1Test.moc"
