// An edit box holding a text far longer than it shows paints only what
// shows: to the same pixels as Qt's line edit painting the whole line, at
// every scroll position, selection and cursor a user can bring about.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTest>

#include <functional>
#include <limits>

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
    step.act(edit);
    QCoreApplication::processEvents();
    pictures << edit.grab().toImage();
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

}  // namespace

class TEditTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // A steady cursor: a blink between two pictures would tell them apart.
    flashTime_ = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
  }
  void cleanupTestCase() { QApplication::setCursorFlashTime(flashTime_); }

  void LongTextPaintsAsQtPaintsTheWholeLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stretch");
    QTest::newRow("a pasted megabyte") << QString(1 << 20, QLatin1Char('7')) + QLatin1Char('x') << true;
    QTest::newRow("Cyrillic words, digits and spaces")
        << Repeated(QStringLiteral("Решение системы 123 "), 200) << true;
    QTest::newRow("control characters, shown as spaces")
        << Repeated(QStringLiteral("a\x01" "b\x1f" "c "), 400) << true;
    QTest::newRow("combining accents") << Repeated(QStringLiteral("е\u0301 1"), 600) << true;
    QTest::newRow("just long enough") << QString(1024, QLatin1Char('4')) << true;
    // Tabs reach stops counted from the line's start, and right-to-left
    // words reorder the line: Qt paints these.
    QTest::newRow("tabs") << Repeated(QStringLiteral("a\tb "), 500) << false;
    QTest::newRow("a Hebrew word in the middle")
        << QString(2000, QLatin1Char('1')) + QStringLiteral(" שלום ") + QString(2000, QLatin1Char('2')) << false;
  }

  void LongTextPaintsAsQtPaintsTheWholeLine() {
    QFETCH(QString, text);
    QFETCH(bool, stretch);
    TFormFixture fixture;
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
