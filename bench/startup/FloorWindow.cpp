// The floor for the start-up measurement: what any Qt 6 program of this
// window's shape pays to come up. Same frameless 442x446 panel, colour and
// place, the same number of line edits, labels and buttons at fixed spots,
// and nothing else: no solver, no fonts of its own, no icon, no layout data.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);

  QWidget window(nullptr, Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
  window.setFixedSize(442, 446);
  window.move(192, 114);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(157, 157, 206));
  window.setPalette(palette);
  window.setAutoFillBackground(true);

  for (int i = 0; i < 16; ++i) {
    auto* edit = new QLineEdit(QStringLiteral("e%1").arg(i), &window);
    edit->setGeometry(56 + (i % 4) * 56, 40 + (i / 4) * 32, 41, 21);
  }
  for (int i = 0; i < 9; ++i) {
    auto* label = new QLabel(QStringLiteral("label %1").arg(i), &window);
    label->move(32, 240 + i * 20);
  }
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(QStringLiteral("button %1").arg(i), &window);
    button->setGeometry(296, 300 + i * 30, 107, 25);
  }

  window.show();
  return app.exec();
}
