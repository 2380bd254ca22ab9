#include "Controls.h"

#include <QStyleOptionFrame>

#include <limits>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // QLineEdit stops at 32767 characters by default.
  setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::paintEvent(QPaintEvent* event) {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  if (!painter_.Paint(*this, panel)) QLineEdit::paintEvent(event);
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
}

void TLabel::setCaption(const QString& caption) {
  setText(caption);
  adjustSize();  // a child keeps its left and top
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setDefault(false);
}
