#pragma once

#include <QColor>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "Application.h"
#include "Unit1.h"

// What the error display was asked to show, caught at the application's seam.
struct TShownMessage {
  QString caption;
  QString text;
};

// A fresh main form per test, built at a given pixels-per-inch setting, with
// the error display captured and the decimal separator the user's ",".
class TFormFixture {
public:
  explicit TFormFixture(int pixelsPerInch = 96, QString decimalPoint = QStringLiteral(","))
      : TFormFixture([pixelsPerInch] { return pixelsPerInch; }, std::move(decimalPoint)) {}
  // The setting as the reader reads it, the screen's own with the application's.
  TFormFixture(std::function<int()> pixelsPerInchReader, QString decimalPoint) {
    Application->PixelsPerInchReader = std::move(pixelsPerInchReader);
    SetDecimalPoint(std::move(decimalPoint));
    Application->MessageShown = [this](const QString& caption, const QString& text) {
      shown.push_back({caption, text});
    };
    Application->CreateForm(form);
  }
  ~TFormFixture() {
    delete form;
    Application->MessageShown = nullptr;
  }
  TFormFixture(const TFormFixture&) = delete;
  TFormFixture& operator=(const TFormFixture&) = delete;

  // The user switches the regional decimal separator; Qt announces it.
  static void SetDecimalPoint(QString decimalPoint) {
    Application->DecimalPointReader = [decimalPoint] { return decimalPoint; };
    QEvent changed(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &changed);
  }

  // Qt's five seconds are short for a window system on two busy cores.
  static constexpr int kWindowTimeoutMs = 30000;

  bool ShowAndActivate() {
    form->show();
    return QTest::qWaitForWindowActive(form, kWindowTimeoutMs);
  }

  std::array<TEdit*, 12> Inputs() const {
    const auto& ui = form->ui;
    return {ui.a11, ui.a12, ui.a13, ui.a21, ui.a22, ui.a23,
            ui.a31, ui.a32, ui.a33, ui.b1,  ui.b2,  ui.b3};
  }

  // Replaces each box's text by typing, as a user would.
  void Type(TEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  void TypeSystem(const QStringList& rowByRow) {
    const auto inputs = Inputs();
    for (int i = 0; i < 12; ++i) Type(inputs[i], rowByRow[i]);
  }

  // The button's handler runs as a posted event, which follows at once.
  static void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
  }
  void Solve() { Click(form->ui.Button1); }

  // Delta, DeltaX1, DeltaX2, DeltaX3, X1, X2, X3 as on show.
  QStringList Outputs() const {
    const auto& ui = form->ui;
    return {ui.Delta->Text(),  ui.DeltaX1->Text(), ui.DeltaX2->Text(), ui.DeltaX3->Text(),
            ui.X1->Caption(), ui.X2->Caption(),  ui.X3->Caption()};
  }

  TForm1* form = nullptr;
  std::vector<TShownMessage> shown;
};

// The worked example: 2x1+x2-x3=8, -3x1-x2+2x3=-11, -2x1+x2+2x3=-3.
inline const QStringList kExampleSystem = {"2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3"};
inline const QStringList kExampleResults = {"-1", "-2", "-3", "1", "X1=2", "X2=3", "X3=-1"};

// 2x1=1, x2=1, x3=1: X1 is 0.5, written with whatever decimal separator is in force.
inline const QStringList kHalfAndOnes = {"2", "0", "0", "0", "1", "0", "0", "0", "1", "1", "1", "1"};

// A palette of the system's, as Qt gets it from the desktop's theme.
inline QPalette ThemePalette(QColor window, QColor text, QColor base, QColor highlight) {
  QPalette palette(text, window);  // Qt derives the rest, the buttons' colour too, as a theme would
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::Highlight, highlight);
  return palette;
}

// The same sums as the guidelines' contrast ratio, for the test's own reading.
inline double RelativeLuminance(QColor colour) {
  auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}
inline double ContrastRatio(QColor a, QColor b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
