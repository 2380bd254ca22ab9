// The edit boxes and buttons in every style the program ships with or may
// meet: their edges stand out from the form and their focus can be seen
// under any palette, as measured in their pixels; at the screen resolutions
// users have, the boxes' texts show whole, and a box holding a text far
// longer than it shows paints only what shows, to the same pixels as Qt's
// line edit painting the whole line, at every scroll position, selection and
// cursor a user can bring about.
#include <QtCore/private/qabstractanimation_p.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTest>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <new>
#include <optional>

#include "EditPainter.h"
#include "FormFixture.h"
#include "TestMain.h"

namespace {

// A line edit painted as TEdit paints, that tells whether the stretch
// painter drew it or left it to QLineEdit.
class TStretchProbe : public QLineEdit {
public:
  using QLineEdit::QLineEdit;
  bool drewStretch = false;

protected:
  void paintEvent(QPaintEvent* event) override {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    drewStretch = painter_.Paint(*this, panel);
    if (!drewStretch) QLineEdit::paintEvent(event);
  }

private:
  TEditPainter painter_;
};

// The styles a user's program may run in: Qt's own, Windows' native one
// where the program is built for Windows, GNOME's light and dark, and
// KDE Plasma's. A row whose style is not installed is skipped.
const QStringList& Styles() {
  static const QStringList styles = {QStringLiteral("Fusion"), QStringLiteral("Windows"),
                                     QStringLiteral("windowsvista"), QStringLiteral("Adwaita"),
                                     QStringLiteral("Adwaita-Dark"), QStringLiteral("Breeze")};
  return styles;
}
constexpr int kPixelsPerInch[] = {96, 120, 144};

bool Installed(const QString& style) { return QStyleFactory::keys().contains(style, Qt::CaseInsensitive); }

// The application in one style for a test row, and back in its own after.
class TStyleGuard {
public:
  explicit TStyleGuard(const QString& style) : previous_(QApplication::style()->name()) {
    QApplication::setStyle(style);
  }
  ~TStyleGuard() { QApplication::setStyle(previous_); }
  TStyleGuard(const TStyleGuard&) = delete;
  TStyleGuard& operator=(const TStyleGuard&) = delete;

private:
  QString previous_;
};

// Adwaita and Breeze fade a box's frame in and out as it takes and loses the
// focus, starting the fade when they next paint it; a picture taken during a
// fade differs from one taken after. Qt's animation clock runs fifty times
// fast in these tests (initTestCase), so the next of its ticks, every 16 ms,
// after that paint ends any fade.
void WaitOutFades(QWidget& widget) {
  widget.repaint();
  QTest::qWait(40);
}

// The form's own colour, which every control stands on.
const QColor kFormColour(157, 157, 206);

// The palettes a user may run the program under: the style's own, a dark
// desktop theme's, and a high-contrast one.
struct TPaletteRow {
  const char* name;
  std::function<QPalette()> palette;
};
const QList<TPaletteRow>& Palettes() {
  static const QList<TPaletteRow> palettes = {
      {"the style's palette", [] { return QApplication::style()->standardPalette(); }},
      {"a dark theme", [] {
         return ThemePalette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xec), QColor(0x2d, 0x2d, 0x2d),
                             QColor(0x21, 0x5d, 0x9c));
       }},
      {"high contrast, white on black",
       [] { return ThemePalette(Qt::black, Qt::white, Qt::black, QColor(0x1a, 0xeb, 0xff)); }},
  };
  return palettes;
}

// The application's palette for a test row, and back as it was after.
class TPaletteGuard {
public:
  explicit TPaletteGuard(const QPalette& palette) : previous_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~TPaletteGuard() { QApplication::setPalette(previous_); }
  TPaletteGuard(const TPaletteGuard&) = delete;
  TPaletteGuard& operator=(const TPaletteGuard&) = delete;

private:
  QPalette previous_;
};

// A control as it shows on the form, the form's colour round it.
QImage OnForm(QWidget& control) {
  QCoreApplication::processEvents();
  return control.parentWidget()->grab(control.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of a picture of the focused control that differ from the unfocused
// one by 3:1: a focus a user with low vision sees. A ring one pixel wide
// round the control has 2 (w + h) - 4.
int StrongChanges(const QImage& focused, const QImage& unfocused, double* strongest) {
  int strong = 0;
  *strongest = 1;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x) {
      const double contrast = ContrastRatio(focused.pixelColor(x, y), unfocused.pixelColor(x, y));
      *strongest = std::max(*strongest, contrast);
      if (contrast >= 3) ++strong;
    }
  return strong;
}
int OnePixelRing(const QImage& picture) { return 2 * (picture.width() + picture.height()) - 4; }

// Along each row and column in from each side, the first pixel that is not
// the form's colour: where the control starts.
QList<std::optional<QPoint>> Outline(const QImage& picture) {
  QList<std::optional<QPoint>> outline;
  const auto along = [&](QPoint from, QPoint step) {
    for (QPoint p = from; picture.rect().contains(p); p += step)
      if (QColor(picture.pixel(p)) != kFormColour) {
        outline << p;
        return;
      }
    outline << std::nullopt;
  };
  const int right = picture.width() - 1, bottom = picture.height() - 1;
  for (int y = 0; y <= bottom; ++y) {
    along({0, y}, {1, 0});
    along({right, y}, {-1, 0});
  }
  for (int x = 0; x <= right; ++x) {
    along({x, 0}, {0, 1});
    along({x, bottom}, {0, -1});
  }
  return outline;
}

// The weakest contrast against the form's colour of the control's
// outermost pixels, unfocused and focused. Focused, a line's outermost pixel
// may be the style's focus drawn round the control (Breeze's glow, 1.09:1),
// or its frame may have moved in (Adwaita-Dark's): there the line stands
// out where the control's pixel at its unfocused outline or its own
// outermost does.
std::pair<double, double> WeakestEdges(const QImage& unfocused, const QImage& focused) {
  const auto contrast = [](const QImage& picture, const std::optional<QPoint>& p) {
    return p ? ContrastRatio(picture.pixelColor(*p), kFormColour) : 0.0;
  };
  const QList<std::optional<QPoint>> outline = Outline(unfocused), focusedOutline = Outline(focused);
  double weakest = 21, focusedWeakest = 21;
  for (qsizetype i = 0; i < outline.size(); ++i) {
    if (!outline[i]) continue;
    weakest = std::min(weakest, contrast(unfocused, outline[i]));
    focusedWeakest = std::min(focusedWeakest,
                              std::max(contrast(focused, outline[i]), contrast(focused, focusedOutline[i])));
  }
  return {weakest, focusedWeakest};
}

// The controls a user tabs to, one of each kind and size: a box given text,
// a box left empty, the wide button and a narrow one. A box's text is
// emptied, so that what changes with the focus is the indicator, not the
// selected text.
const QStringList kFocusedControls = {QStringLiteral("a11"), QStringLiteral("Delta"),
                                      QStringLiteral("Button1"), QStringLiteral("Button3")};

// Where a box's frame holds pixels that are not valid premultiplied colour
// (Wine 10's visual style hands Qt such edges for the native style), Qt's
// blending paints them one way on its step-by-step path and another on its
// vector path, and which path a pixel takes depends on where its row lies in
// memory: the same box painted twice into pixmaps differs. A picture is
// painted into rows that all start on the same boundary, so that two pictures
// differ only where the boxes themselves paint differently.
QImage Picture(QWidget& widget) {
  QCoreApplication::processEvents();
  constexpr std::size_t kRowAlignment = 64;
  const qreal ratio = widget.devicePixelRatioF();
  const QSize size = widget.size() * ratio;
  const std::size_t bytesPerLine =
      (std::size_t(size.width()) * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  void* rows = ::operator new(bytesPerLine * size.height(), std::align_val_t(kRowAlignment));
  QImage picture(
      static_cast<uchar*>(rows), size.width(), size.height(), qsizetype(bytesPerLine), QImage::Format_RGB32,
      [](void* memory) { ::operator delete(memory, std::align_val_t(kRowAlignment)); }, rows);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::black);
  widget.render(&picture, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
  return picture;
}

struct TStep {
  const char* name;
  std::function<void(QLineEdit&)> act;
};

// What a user does to a box after pasting the text in, in order.
const QList<TStep>& Steps() {
  static const QList<TStep> steps = {
      {"unfocused, the cursor at the end", [](QLineEdit&) {}},
      {"focused, the cursor at the end", [](QLineEdit& e) { e.setFocus(Qt::OtherFocusReason); }},
      {"the cursor at the start", [](QLineEdit& e) { e.home(false); }},
      {"the cursor moved right past the box", [](QLineEdit& e) { e.setCursorPosition(40); }},
      {"the cursor in the middle", [](QLineEdit& e) { e.setCursorPosition(int(e.text().size() / 2)); }},
      {"a few characters selected leftwards", [](QLineEdit& e) { e.cursorBackward(true, 5); }},
      {"the cursor one step right of them", [](QLineEdit& e) { e.cursorForward(false, 1); }},
      {"everything selected", [](QLineEdit& e) { e.selectAll(); }},
      {"everything selected, unfocused", [](QLineEdit& e) { e.clearFocus(); }},
      {"typed at the end, focused", [](QLineEdit& e) {
         e.setFocus(Qt::OtherFocusReason);
         e.end(false);
         e.insert(QStringLiteral("5"));
       }},
      {"the end of the text scrolled left into view", [](QLineEdit& e) { e.backspace(); }},
  };
  return steps;
}

// The box as it shows after each step, from a fresh box given text.
QList<QImage> Pictures(QLineEdit& edit, const QString& text, const std::function<void()>& painted) {
  QList<QImage> pictures;
  edit.setText(text);
  for (const TStep& step : Steps()) {
    const bool focused = edit.hasFocus();
    step.act(edit);
    if (edit.hasFocus() != focused) WaitOutFades(edit);
    pictures << Picture(edit);
    painted();
  }
  edit.clearFocus();
  return pictures;
}

// Where two pictures first differ, for the failure message; empty where
// they are the same.
QByteArray Difference(const QImage& actual, const QImage& expected) {
  if (actual.size() != expected.size()) return "sizes differ";
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y))
        return QStringLiteral("pixel %1,%2 is #%3, Qt's #%4")
            .arg(x).arg(y).arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
            .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0')).toUtf8();
  return {};
}

QString Repeated(const QString& piece, int times) { return piece.repeated(times); }

// The columns of a picture where it differs from another of the same size:
// where a text's ink lies, against the same box without it.
std::pair<int, int> InkColumns(const QImage& with, const QImage& without) {
  int left = with.width(), right = -1;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

// How wide a text's ink is, drawn whole in a font.
int InkWidth(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QImage canvas(metrics.horizontalAdvance(text) + 4 * metrics.height(), 2 * metrics.height(),
                QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QImage blank = canvas.copy();
  {
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(2 * metrics.height(), metrics.ascent()), text);
  }
  const auto [left, right] = InkColumns(canvas, blank);
  return right - left + 1;
}

// A box's text, unfocused, shows as wide as the text drawn whole, inside the
// box's frame.
void ExpectWhole(QLineEdit& edit) {
  const QImage with = Picture(edit);
  const QString text = edit.text();
  edit.setText(QString());
  const QImage without = Picture(edit);
  edit.setText(text);
  QStyleOptionFrame panel;
  panel.initFrom(&edit);
  panel.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &edit);
  panel.features = QStyleOptionFrame::None;
  const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &edit);
  const auto [left, right] = InkColumns(with, without);
  const int whole = InkWidth(text, edit.font());
  QVERIFY2(right - left + 1 == whole && contents.left() <= left && right <= contents.right(),
           qPrintable(QStringLiteral("%1's «%2»: ink from %3 to %4 in %5 to %6, %7 wide where the whole text is %8")
                          .arg(edit.objectName(), text).arg(left).arg(right).arg(contents.left())
                          .arg(contents.right()).arg(right - left + 1).arg(whole)));
}


}  // namespace

class TEditTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // A steady cursor: a blink between two pictures would tell them apart.
    flashTime_ = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // The styles' fades, which every picture waits out, at fifty times their
    // speed.
    QUnifiedTimer::instance()->setSlowdownFactor(0.02);
    QUnifiedTimer::instance()->setSlowModeEnabled(true);
  }
  void cleanupTestCase() {
    QUnifiedTimer::instance()->setSlowModeEnabled(false);
    QApplication::setCursorFlashTime(flashTime_);
  }

  // Every control that takes the focus, in each style and palette: Tab onto
  // it changes at least a one-pixel ring's worth of its pixels by 3:1, and
  // its outermost pixels, focused or not, stand out from the form by 3:1.
  void FocusAndEdgesShow_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("palette");
    for (const QString& style : Styles())
      for (qsizetype i = 0; i < Palettes().size(); ++i)
        QTest::addRow("%s, %s", qPrintable(style), Palettes()[i].name) << style << int(i);
  }

  void FocusAndEdgesShow() {
    QFETCH(QString, style);
    QFETCH(int, palette);
    if (!Installed(style)) QSKIP("the style is not installed");
    TStyleGuard inStyle(style);
    TPaletteGuard inPalette(Palettes()[palette].palette());
    TFormFixture fixture;
    QVERIFY(fixture.ShowAndActivate());
    auto& ui = fixture.form->ui;
    ui.a11->clear();
    QStringList faults;
    for (const QString& name : kFocusedControls) {
      QWidget& control = *fixture.form->findChild<QWidget*>(name);
      // The focus elsewhere first, on a box none of them is.
      ui.b3->setFocus(Qt::TabFocusReason);
      WaitOutFades(*fixture.form);
      const QImage unfocused = OnForm(control);
      control.setFocus(Qt::TabFocusReason);
      WaitOutFades(control);
      const QImage focused = OnForm(control);
      double strongest = 1;
      const int strong = StrongChanges(focused, unfocused, &strongest);
      const auto [edge, focusedEdge] = WeakestEdges(unfocused, focused);
      qInfo("%s: %d pixels changed by 3:1 (a ring %d), at most %.2f:1; edges %.2f:1, focused %.2f:1",
            qPrintable(name), strong, OnePixelRing(focused), strongest, edge, focusedEdge);
      if (strong < OnePixelRing(focused)) faults << name + QStringLiteral(": focus");
      if (edge < 3 || focusedEdge < 3) faults << name + QStringLiteral(": edge");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
  }

  // The start texts and typed numbers, in each style and resolution.
  void TextsShowWhole_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("pixelsPerInch");
    for (const QString& style : Styles())
      for (int pixelsPerInch : kPixelsPerInch)
        QTest::addRow("%s, %d ppi", qPrintable(style), pixelsPerInch) << style << pixelsPerInch;
  }

  void TextsShowWhole() {
    QFETCH(QString, style);
    QFETCH(int, pixelsPerInch);
    if (!Installed(style)) QSKIP("the style is not installed");
    TStyleGuard inStyle(style);
    TFormFixture fixture(pixelsPerInch);
    QVERIFY(fixture.ShowAndActivate());
    // Unfocused, so that no selection or cursor shows beside the text.
    const auto unfocus = [&] {
      fixture.form->ui.Button1->setFocus(Qt::OtherFocusReason);
      WaitOutFades(*fixture.form);
    };
    unfocus();
    for (TEdit* edit : fixture.Inputs()) ExpectWhole(*edit);
    // The widest numbers a box is drawn for, typed over its text.
    for (const QString& typed : {QStringLiteral("-11"), QStringLiteral("888")}) {
      for (TEdit* edit : fixture.Inputs()) {
        edit->setFocus(Qt::TabFocusReason);
        fixture.Type(edit, typed);
        unfocus();
        ExpectWhole(*edit);
      }
    }
  }

  void LongTextPaintsAsQtPaintsTheWholeLine_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("pixelsPerInch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stretch");
    struct TText {
      const char* name;
      QString text;
      bool stretch;
    };
    const TText texts[] = {
        {"a pasted megabyte", QString(1 << 20, QLatin1Char('7')) + QLatin1Char('x'), true},
        {"Cyrillic words, digits and spaces", Repeated(QStringLiteral("Решение системы 123 "), 200), true},
        {"control characters, shown as spaces", Repeated(QStringLiteral("a\x01" "b\x1f" "c "), 400), true},
        {"combining accents", Repeated(QStringLiteral("е\u0301 1"), 600), true},
        {"just long enough", QString(1024, QLatin1Char('4')), true},
        // Tabs reach stops counted from the line's start, and right-to-left
        // words reorder the line: Qt paints these.
        {"tabs", Repeated(QStringLiteral("a\tb "), 500), false},
        {"a Hebrew word in the middle",
         QString(2000, QLatin1Char('1')) + QStringLiteral(" שלום ") + QString(2000, QLatin1Char('2')), false},
    };
    for (const QString& style : Styles())
      for (int pixelsPerInch : kPixelsPerInch)
        for (const TText& text : texts) {
          // Qt's own box loses its place past some eight million pixels: a
          // megabyte of digits at 144 ppi, 9.9 million pixels long, no longer
          // shows its end at the right, and what it shows there is Qt's
          // rounding. There the row pastes 800 000 characters, 7.6 million.
          if (pixelsPerInch > 120 && text.text.size() > 800000) {
            QTest::addRow("%s, %d ppi, 800 000 characters pasted", qPrintable(style), pixelsPerInch)
                << style << pixelsPerInch << text.text.right(800000) << text.stretch;
            continue;
          }
          QTest::addRow("%s, %d ppi, %s", qPrintable(style), pixelsPerInch, text.name)
              << style << pixelsPerInch << text.text << text.stretch;
        }
  }

  void LongTextPaintsAsQtPaintsTheWholeLine() {
    QFETCH(QString, style);
    QFETCH(int, pixelsPerInch);
    QFETCH(QString, text);
    QFETCH(bool, stretch);
    if (!Installed(style)) QSKIP("the style is not installed");
    TStyleGuard inStyle(style);
    TFormFixture fixture(pixelsPerInch);
    const QRect place = fixture.form->ui.a11->geometry();
    TStretchProbe probe(fixture.form);
    QLineEdit reference(fixture.form);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(&probe), &reference}) {
      edit->setMaxLength(std::numeric_limits<int>::max());
      edit->setGeometry(place);
    }
    QVERIFY(fixture.ShowAndActivate());

    QList<bool> drewStretch;
    const QList<QImage> pictures = Pictures(probe, text, [&] { drewStretch << probe.drewStretch; });
    const QList<QImage> expected = Pictures(reference, text, [] {});
    for (qsizetype i = 0; i < Steps().size(); ++i) {
      const QByteArray step = Steps()[i].name;
      QVERIFY2(drewStretch[i] == stretch, step);
      const QByteArray difference = Difference(pictures[i], expected[i]);
      QVERIFY2(difference.isEmpty(), step + ": " + difference);
    }
  }

private:
  int flashTime_ = 0;
};

SOLVE3_TEST_MAIN(TEditTest)
#include "ControlsTest.moc"
