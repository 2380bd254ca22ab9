#include "Controls.h"

#include <QStyleOptionFrame>

#include <limits>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // QLineEdit stops at 32767 characters by default.
  setMaxLength(std::numeric_limits<int>::max());
}

// The layout sizes each box to its text inside the style's frame, with no
// room for padding of a style's own: Adwaita's 8 pixels a side leave a
// 41-pixel box at 96 ppi a 15-pixel line, and «a11» scrolls out of sight. A
// style sets its margins as it polishes the box, which it does again on
// every change of style.
void TEdit::DropStyleTextMargins() {
  if (!textMargins().isNull()) setTextMargins(QMargins());
}

bool TEdit::event(QEvent* event) {
  const bool handled = QLineEdit::event(event);
  if (event->type() == QEvent::Polish) DropStyleTextMargins();
  return handled;
}

void TEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::StyleChange) DropStyleTextMargins();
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
