#include "Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

#include "Application.h"

namespace {

QWidget* FirstInTabOrder(QWidget& form) {
  for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(&form)) return w;
  return nullptr;
}

// One way across: the stored start where the window fits, else moved back
// just as far as it must; a window longer than the area starts where the
// area does. 706 pixels stored at 114 on a 768-pixel area start at 62.
int FittedStart(int stored, int length, int areaStart, int areaLength) {
  return std::max(areaStart, std::min(stored, areaStart + areaLength - length));
}

QPoint FittedPlace(QPoint stored, QSize size, const QRect& area) {
  return {FittedStart(stored.x(), size.width(), area.x(), area.width()),
          FittedStart(stored.y(), size.height(), area.y(), area.height())};
}

}  // namespace

TCustomForm::TCustomForm(QWidget* parent) : QWidget(parent) {}

void TCustomForm::setPlace(QPoint place) {
  place_ = place;
  MoveOntoScreen();
}

// The work area leaves out the taskbar and panels. A maximized or minimized
// form is where the system puts it.
void TCustomForm::MoveOntoScreen() {
  if (!place_ || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  const QScreen* shownOn = QGuiApplication::screenAt(*place_);
  if (!shownOn) shownOn = screen();
  if (!shownOn) return;
  move(FittedPlace(*place_, frameGeometry().size(), shownOn->availableGeometry()));
}

// Before the system maps the window, so that it appears where it stays.
void TCustomForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  MoveOntoScreen();
  if (focusWidget()) return;
  // Qt would focus the first control when the window activates, but as a
  // window-activation focus, which leaves an edit's text unselected; the
  // user's first keystroke must replace it, as after a Tab.
  if (QWidget* first = FirstInTabOrder(*this)) {
    first->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
  }
}

// The screen or its work area may have changed while the form was on the
// taskbar.
void TCustomForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange &&
      (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && !isMinimized())
    MoveOntoScreen();
}

void TCustomForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted() && Application && Application->MainForm() == this)
    Application->Terminate();
}
