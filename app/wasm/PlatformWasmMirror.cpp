// The form as the page mirrors it in elements of its own. Qt for wasm draws
// into a canvas, which tells a screen reader nothing and brings up no phone
// keyboard, so the page lays out a text box, button or text over each
// control, named from what the program tells assistive technology (see
// Accessible.cpp), and the two follow each other: what is typed or pasted in
// the page's box reaches the form's, and the form's focus, texts and error box
// reach the page.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "Application.h"
#include "Form.h"

namespace {

using emscripten::val;

// Qt's own input context for touch browsers keeps only the last character
// of what a phone keyboard inserts, and on Android it reads every key of the
// page besides: the page's boxes take the typing instead. A module of that
// name does not exist, so Qt makes no input context; this must be set
// before the application object starts its platform.
const bool kWithoutQtInputContext = setenv("QT_IM_MODULE", "none", 1) == 0;

QWidget* MainForm() { return Application ? Application->MainForm() : nullptr; }

std::string Text(QAccessibleInterface* node, QAccessible::Text which) { return node->text(which).toStdString(); }

std::string RoleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::EditableText:
      return "textbox";
    case QAccessible::PushButton:
      return "button";
    case QAccessible::Grouping:
      return "group";
    case QAccessible::StaticText:
      return "text";
    default:
      return "";
  }
}

val Numbers(std::initializer_list<int> numbers) {
  val array = val::array();
  for (int number : numbers) array.call<void>("push", number);
  return array;
}

// Where a control is drawn, in the canvas's CSS pixels: the page's screen is
// the canvas.
val Rect(const QRect& rect) { return Numbers({rect.x(), rect.y(), rect.width(), rect.height()}); }

std::string IdOf(QAccessibleInterface* node) {
  QObject* object = node->object();
  if (object && !object->objectName().isEmpty()) return object->objectName().toStdString();
  // A group has no name of its own: it is its label's.
  const auto labels = node->relations(QAccessible::Label);
  if (!labels.isEmpty() && labels.first().first->object())
    return "group-" + labels.first().first->object()->objectName().toStdString();
  return {};
}

// A control and what it holds, as a screen reader is told of them.
val Node(QAccessibleInterface* node) {
  val described = val::object();
  described.set("id", IdOf(node));
  described.set("role", RoleName(node->role()));
  described.set("name", Text(node, QAccessible::Name));
  described.set("description", Text(node, QAccessible::Description));
  described.set("readOnly", node->state().readOnly);
  described.set("rect", Rect(node->rect()));
  const auto labels = node->relations(QAccessible::Label);
  if (!labels.isEmpty() && labels.first().first->object())
    described.set("labelledBy", labels.first().first->object()->objectName().toStdString());
  val children = val::array();
  for (int i = 0; i < node->childCount(); ++i)
    if (QAccessibleInterface* child = node->child(i); child && !IdOf(child).empty())
      children.call<void>("push", Node(child));
  described.set("children", children);
  return described;
}

// The main form's controls, as the tree a screen reader reads, in its order.
val Layout() {
  QWidget* form = MainForm();
  QAccessibleInterface* window = form ? QAccessible::queryAccessibleInterface(form) : nullptr;
  return window ? Node(window) : val::null();
}

QMessageBox* OpenBox() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) return box;
  return nullptr;
}

QWidget* Control(const std::string& name) {
  QWidget* form = MainForm();
  return form ? form->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
}

// The texts as the page holds them, by control: what it was last told, or
// what it told the form. Only a text that differs goes to the page, so that a
// megabyte in one box does not cross into the page's script at every key.
QHash<QString, QString>& PageTexts() {
  static QHash<QString, QString> texts;
  return texts;
}

// Every text when the reader is not the page (a test, the build's picture of
// the form), and then what the page holds is left as it is.
void TellText(val& texts, const QString& name, const QString& text, bool everyText) {
  if (!everyText) {
    QString& held = PageTexts()[name];
    if (held.size() == text.size() && held == text) return;
    held = text;
  }
  texts.set(name.toStdString(), text.toStdString());
}

// How many lines the box's text takes as its label lays it out.
int BoxLines(const QMessageBox& box) {
  const auto* label = box.findChild<const QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return 0;
  const QFontMetrics metrics = label->fontMetrics();
  const QRect used = metrics.boundingRect(QRect(0, 0, label->contentsRect().width(), QWIDGETSIZE_MAX),
                                          label->wordWrap() ? Qt::TextWordWrap : 0, label->text());
  return used.height() / metrics.lineSpacing();
}

// What the page follows and the tests read: the boxes' and labels' texts,
// the focus and its selection, and the error box while one is open. The
// page is told only the texts that changed since it last heard (everyText
// false); anyone else asks for every text, and gets the selected one too.
val State(bool everyText) {
  val state = val::object();
  val texts = val::object();
  if (QWidget* form = MainForm()) {
    for (QLineEdit* edit : form->findChildren<QLineEdit*>())
      if (!edit->objectName().isEmpty()) TellText(texts, edit->objectName(), edit->text(), everyText);
    for (QLabel* label : form->findChildren<QLabel*>())
      if (!label->objectName().isEmpty()) TellText(texts, label->objectName(), label->text(), everyText);
  }
  state.set("texts", texts);
  const QWidget* focus = QApplication::focusWidget();
  state.set("focus", focus ? focus->objectName().toStdString() : std::string());
  if (const auto* edit = qobject_cast<const QLineEdit*>(focus)) {
    // The selection in UTF-16 units, as the page's boxes count; the caret
    // at its start when it was made backwards.
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
    const bool backward = edit->hasSelectedText() && edit->cursorPosition() == start;
    state.set("selection", Numbers({start, end, backward ? 1 : 0}));
    if (everyText) state.set("selected", edit->selectedText().toStdString());
  }
  if (QMessageBox* box = OpenBox()) {
    val shown = val::object();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
    shown.set("caption", box->windowTitle().toStdString());
    shown.set("text", box->text().toStdString());
    shown.set("critical", box->icon() == QMessageBox::Critical);
    shown.set("modal", box->isModal());
    // How the text lies in the box, and whether the whole box is on the page.
    shown.set("lines", BoxLines(*box));
    shown.set("onPage", box->screen()->availableGeometry().contains(box->frameGeometry()));
    // From the form's corner, where the page's elements start: the form
    // moves to the canvas's corner only once it is shown.
    const QPoint corner = MainForm() ? MainForm()->mapToGlobal(QPoint(0, 0)) : QPoint();
    shown.set("rect", Rect(node->rect().translated(-corner)));
    const QList<QAbstractButton*> buttons = box->buttons();
    shown.set("buttons", static_cast<int>(buttons.size()));
    if (!buttons.isEmpty()) {
      shown.set("button", buttons.first()->text().remove(u'&').toStdString());
      shown.set("buttonRect", Rect(QRect(buttons.first()->mapTo(box, QPoint(0, 0)), buttons.first()->size())));
    }
    state.set("box", shown);
  }
  return state;
}

void TellPageNow() {
  const val page = val::module_property("solve3Page");
  if (page.isUndefined() || page["formChanged"].isUndefined()) return;
  page.call<void>("formChanged", State(false));
}

// How deep the page's calls into the form are nested: the page reads the
// form's state itself once its call returns, and in the middle of one (a new
// text in, its selection not yet) the state is half made.
int pageCalls = 0;
struct TPageCall {
  TPageCall() { ++pageCalls; }
  ~TPageCall() { --pageCalls; }
  TPageCall(const TPageCall&) = delete;
  TPageCall& operator=(const TPageCall&) = delete;
};

// The page hears of a change at once, so that what it shows never lags
// behind the form: a key pressed right after the error box opens goes to
// the box's button. The labels tell of no change, and a solve sets them
// last, so the page hears again once the event that made a change is over.
void TellPage() {
  if (pageCalls == 0) TellPageNow();
  static bool pending = false;
  if (pending) return;
  pending = true;
  QTimer::singleShot(0, qApp, [] {
    pending = false;
    TellPageNow();
  });
}

void WatchEdit(QLineEdit* edit) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, TellPage);
  QObject::connect(edit, &QLineEdit::selectionChanged, edit, TellPage);
  QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, TellPage);
}

// The page starts following once the form is shown, and reads the whole
// state itself once this returns.
void StartMirror() {
  const TPageCall call;
  PageTexts().clear();
  QWidget* form = MainForm();
  if (!form) return;
  for (QLineEdit* edit : form->findChildren<QLineEdit*>()) WatchEdit(edit);
  QObject::connect(qApp, &QApplication::focusChanged, qApp, TellPage);
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qApp, TellPage);
  TellPage();
}

// One of the page's elements got the focus: a tap, a click, a screen
// reader's move.
void Focus(const std::string& name) {
  const TPageCall call;
  QWidget* control = Control(name);
  if (!control || OpenBox() || control->hasFocus()) return;
  control->activateWindow();
  control->setFocus(Qt::OtherFocusReason);
}

// The selection the page's box has now, from start to end, the caret at
// start when backward.
void Select(QLineEdit& edit, int start, int end, bool backward) {
  if (start == end)
    edit.setCursorPosition(start);
  else if (backward)
    edit.setSelection(end, start - end);
  else
    edit.setSelection(start, end - start);
}

void SelectInPage(const std::string& name, int start, int end, bool backward) {
  const TPageCall call;
  auto* edit = qobject_cast<QLineEdit*>(Control(name));
  if (!edit || OpenBox()) return;
  Select(*edit, start, end, backward);
}

// A paste is an undo step of its own in a QLineEdit, whatever was typed just
// before or after it; the page's paste reaches the box as an insert, which
// would join the typing beside it. A move of the caret is what ends a run of
// edits in the box's history, and the only way its public calls give.
void EndEditRun(QLineEdit& edit) {
  const int cursor = edit.cursorPosition();
  const int other = cursor > 0 ? cursor - 1 : cursor + 1;
  if (other > edit.text().size()) return;  // An empty box has no run to end.
  edit.setCursorPosition(other);
  edit.setCursorPosition(cursor);
}

// The page's box changed its text: removed characters from at were replaced
// by inserted (typing, a paste, a phone's keyboard, the browser's own menu).
// The form's box makes the same change as an edit of its own, which its undo
// history keeps as Qt keeps a typed one: one character typed or erased at
// the caret goes as the keys would, anything else over its selection; a paste
// as a step of its own.
void ChangeInPage(const std::string& name, int at, int removed, const std::string& inserted, int start, int end,
                  bool backward, bool paste) {
  const TPageCall call;
  auto* edit = qobject_cast<QLineEdit*>(Control(name));
  if (!edit || OpenBox()) return;
  const QString text = QString::fromStdString(inserted);
  QString& held = PageTexts()[edit->objectName()];
  const QString before = edit->text();
  if (held.size() != before.size() || held != before) held = before;
  held.replace(at, removed, text);
  const int cursor = edit->cursorPosition();
  if (removed == 1 && text.isEmpty() && !edit->hasSelectedText() && cursor == at + 1) {
    edit->backspace();
  } else if (removed == 1 && text.isEmpty() && !edit->hasSelectedText() && cursor == at) {
    edit->del();
  } else {
    const bool selected = removed > 0 && edit->hasSelectedText() && edit->selectionStart() == at &&
                          edit->selectionEnd() == at + removed;
    if (!selected && removed > 0)
      edit->setSelection(at, removed);
    else if (!selected && (edit->hasSelectedText() || cursor != at))
      edit->setCursorPosition(at);
    if (paste && !edit->hasSelectedText()) EndEditRun(*edit);
    edit->insert(text);
    if (paste) EndEditRun(*edit);
  }
  Select(*edit, start, end, backward);
}

// A key the form handles by its own rules rather than the page's: undo and
// redo in a box, Space held on a button.
void KeyInPage(bool press, int key, int modifiers, bool autoRepeat) {
  const TPageCall call;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || OpenBox()) return;
  QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers),
                  key == Qt::Key_Space ? QStringLiteral(" ") : QString(), autoRepeat);
  QCoreApplication::sendEvent(focus, &event);
}

// Tab and Shift+Tab go by the form's own order, as the form's keys would.
void Tab(bool backward) {
  const TPageCall call;
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return;
  QKeyEvent press(QEvent::KeyPress, backward ? Qt::Key_Backtab : Qt::Key_Tab,
                  backward ? Qt::ShiftModifier : Qt::NoModifier);
  QCoreApplication::sendEvent(focus, &press);
}

// A button of the form, or the open error box's, pressed in the page.
void Press(const std::string& name) {
  const TPageCall call;
  if (QMessageBox* box = OpenBox()) {
    if (name == "box" && !box->buttons().isEmpty()) box->buttons().first()->click();
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(Control(name))) {
    if (!button->hasFocus()) button->setFocus(Qt::OtherFocusReason);
    button->click();
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(solve3_mirror) {
  emscripten::function("solve3Layout", &Layout);
  emscripten::function("solve3State", &State);
  emscripten::function("solve3StartMirror", &StartMirror);
  emscripten::function("solve3Focus", &Focus);
  emscripten::function("solve3Select", &SelectInPage);
  emscripten::function("solve3Change", &ChangeInPage);
  emscripten::function("solve3Key", &KeyInPage);
  emscripten::function("solve3Tab", &Tab);
  emscripten::function("solve3Press", &Press);
}
