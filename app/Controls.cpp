#include "Controls.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <limits>

#include "Contrast.h"

namespace {

// Text of 14 points bold or 18 points, on the screen it shows on, reads at
// 3:1; smaller text asks 4.5:1. X1 to X3 at 14 points bold are large; the
// heading and the credit, at 12 points bold, are not.
double ContrastNeeded(const QFont& font) {
  const double points = QFontInfo(font).pointSizeF();
  const bool large = points >= 18 - 0.5 || (points >= 14 - 0.5 && font.weight() >= QFont::Bold);
  return large ? 3.0 : 4.5;
}

}  // namespace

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
  frame_.Paint(*this, panel.state & QStyle::State_HasFocus,
               [&](QPainter& painter, bool focused, const QWidget* widget) {
                 QStyleOptionFrame shown = panel;
                 shown.state.setFlag(QStyle::State_HasFocus, focused);
                 style()->drawPrimitive(QStyle::PE_PanelLineEdit, &shown, &painter, widget);
               });
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  if (parent) parent->installEventFilter(this);
}

// The design puts the system's text colour on its own fixed colours, which
// a dark palette's near-white text fails: 2.6:1 on the form, 3.4:1 on the
// credit's red. There the label takes black, as the light palette gives.
void TLabel::KeepLegible() {
  const QPalette system = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
  const double needed = ContrastNeeded(font());
  QPalette own = palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor text = system.color(group, QPalette::WindowText);
    const QColor background = own.color(group, QPalette::Window);
    own.setColor(group, QPalette::WindowText,
                 Contrast(text, background) >= needed ? text : QColor(Qt::black));
  }
  if (own != palette()) setPalette(own);
}

bool TLabel::event(QEvent* event) {
  const bool handled = QLabel::event(event);
  if (event->type() == QEvent::Polish) KeepLegible();
  return handled;
}

// The layout sets the label's font and background after creating it.
void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::FontChange:
      KeepLegible();
      break;
    case QEvent::ParentChange:
      if (parentWidget()) parentWidget()->installEventFilter(this);
      KeepLegible();
      break;
    default:
      break;
  }
}

// The system's palette may change while the program runs (a switch to a dark
// theme). Its new text colour reaches the form, but not a label that holds
// a colour of its own.
bool TLabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::PaletteChange) KeepLegible();
  return QLabel::eventFilter(watched, event);
}

void TLabel::setCaption(const QString& caption) {
  setText(caption);
  adjustSize();  // a child keeps its left and top
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setDefault(false);
}

// Enter on the focused button presses it, as a Windows, GTK or HTML button
// does and as a screen reader's user expects; Qt's presses on Space alone.
// Held down, it presses once, as a held Space does.
void TButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void TButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QStyleOptionButton option;
  initStyleOption(&option);
  frame_.Paint(*this, option.state & QStyle::State_HasFocus,
               [&](QPainter& painter, bool focused, const QWidget* widget) {
                 QStyleOptionButton shown = option;
                 shown.state.setFlag(QStyle::State_HasFocus, focused);
                 style()->drawControl(QStyle::CE_PushButton, &shown, &painter, widget);
               });
}
