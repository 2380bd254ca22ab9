#include "Form.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QShowEvent>

#include "Application.h"

namespace {

QWidget* FirstInTabOrder(QWidget& form) {
  for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(&form)) return w;
  return nullptr;
}

}  // namespace

TCustomForm::TCustomForm(QWidget* parent) : QWidget(parent) {}

void TCustomForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (focusWidget()) return;
  // Qt would focus the first control when the window activates, but as a
  // window-activation focus, which leaves an edit's text unselected; the
  // user's first keystroke must replace it, as after a Tab.
  if (QWidget* first = FirstInTabOrder(*this)) {
    first->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
  }
}

void TCustomForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted() && Application && Application->MainForm() == this)
    Application->Terminate();
}
