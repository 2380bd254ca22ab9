/*
 * Supplies the accessible objects that Qt hands to assistive technology for the window, its groups
 * and its edit boxes. Qt calls the installed factory when an object is first queried, and the
 * interface it gets then answers from the live widgets, keeping no copy of their text or state.
 * Three classes must agree on one tree: the window lists a group where its members would be, the
 * group lists the members, and a member names the group as its parent. Change one direction and
 * the others must follow, or a walk down and back up ends in a different place.
 */
#include "Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>

#include "Controls.h"
#include "Form.h"

namespace {

QAccessibleInterface* Interface(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// An edit box: its text as Qt's own line edit reports it, and the text's
// attributes as one run over the whole text.
class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
  explicit TEditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  TEdit* Edit() const { return static_cast<TEdit*>(object()); }

  // Must mirror TWindowAccessible, which leaves grouped boxes out of its own children: a box in a
  // group answers with the group, a box outside one with Qt's usual parent.
  QAccessibleInterface* parent() const override {
    if (TAccessibleGroup* group = TAccessibleGroup::Of(Edit())) return Interface(group);
    return QAccessibleWidget::parent();
  }

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? Edit()->text() : QAccessibleWidget::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t == QAccessible::Value)
      Edit()->setText(text);
    else
      QAccessibleWidget::setText(t, text);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = Edit()->isReadOnly();
    state.selectableText = true;
    return state;
  }

  // The caller receives a bare void pointer, so the cast to the exact base has to happen here:
  // with several base classes, each base may sit at a different address within the object.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so index 0 is the only one that exists; for others,
    // or with nothing selected, both offsets stay 0.
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = Edit()->selectionStart();
    *endOffset = *startOffset + Edit()->selectionLength();
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Edit()->deselect();
  }
  // Offsets arrive as start and end, while QLineEdit takes a start and a length: 2 and 5 become
  // setSelection(2, 3).
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
  }

  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

  // The end offset is exclusive: 1 and 4 on "abcdef" give "bcd". Reversed offsets are turned away
  // first, because mid() reads a negative length as "up to the end".
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return QString();
    return Edit()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

  // The box holds one line in one font, so its text has one run: the whole
  // text, with no attributes of its own.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const int count = characterCount();
    // The offset just past the last character counts as inside, since the caret can stand there:
    // in a text of 5, offset 5 still reports the run 0 to 5. Beyond that the run is empty.
    if (offset < 0 || offset > count) {
      *startOffset = *endOffset = offset;
    } else {
      *startOffset = 0;
      *endOffset = count;
    }
    return QString();
  }

  // Measured from the caret, which the box places on screen itself.
  QRect characterRect(int offset) const override {
    const QString all = Edit()->text();
    if (offset < 0 || offset >= all.size()) return QRect();
    const QFontMetrics metrics(Edit()->font());
    const QRect caret = Edit()->CursorRect();
    const int caretX = caret.center().x();
    // The caret's place already includes any scrolling, so only the difference between two text
    // widths is added. With characters 8 wide, the caret at position 5 and x 42, the character at
    // offset 2 starts at 42 + 16 - 40 = 18.
    const int x = caretX + metrics.horizontalAdvance(all.left(offset)) -
                  metrics.horizontalAdvance(all.left(Edit()->cursorPosition()));
    const QRect local(x, caret.center().y() - metrics.height() / 2, metrics.horizontalAdvance(all.mid(offset, 1)),
                      metrics.height());
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // The box scrolls to keep its cursor in sight, so moving the cursor does the scrolling. The
    // start goes last, so it is what shows if the whole stretch does not fit; the cursor is left
    // there.
    Edit()->setCursorPosition(endIndex);
    Edit()->setCursorPosition(startIndex);
  }

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override {
    // The edit is made on a copy of the text and set as a whole, as in the two methods below.
    // setText emits textChanged but not textEdited, and puts the cursor at the end.
    Edit()->setText(Edit()->text().remove(startOffset, endOffset - startOffset));
  }
  void insertText(int offset, const QString& text) override {
    Edit()->setText(Edit()->text().insert(offset, text));
  }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
  }
};

// The program's window, with its groups standing in for their members among
// its children.
class TWindowAccessible : public QAccessibleWidget {
public:
  explicit TWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QAccessibleInterface*> children = Children();
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
  }
  // Looks in the same list that child() indexes, so the two agree; an interface not in it, such as
  // that of a grouped box, gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    return static_cast<int>(Children().indexOf(const_cast<QAccessibleInterface*>(child)));
  }
  // A hit on a grouped box is reported as its group, the window's direct child there; the group's
  // own childAt then finds the box.
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* hit = QAccessibleWidget::childAt(x, y);
    if (hit && hit->object() && hit->object()->isWidgetType())
      if (TAccessibleGroup* group = TAccessibleGroup::Of(static_cast<QWidget*>(hit->object())))
        return Interface(group);
    return hit;
  }

private:
  // Qt's children of the window, each group once in place of its first member.
  QList<QAccessibleInterface*> Children() const {
    QList<QAccessibleInterface*> children;
    const int count = QAccessibleWidget::childCount();
    for (int i = 0; i < count; ++i) {
      QAccessibleInterface* kid = QAccessibleWidget::child(i);
      if (!kid) continue;
      QObject* object = kid->object();
      TAccessibleGroup* group =
          object && object->isWidgetType() ? TAccessibleGroup::Of(static_cast<QWidget*>(object)) : nullptr;
      if (group) kid = Interface(group);
      // Qt keeps one interface per object, so comparing pointers is enough to drop repeats.
      // Children label, a, b, button with a and b grouped become label, group, button.
      if (kid && !children.contains(kid)) children.append(kid);
    }
    return children;
  }
};

// A group of boxes, named by its label.
class TGroupAccessible : public QAccessibleInterface {
public:
  explicit TGroupAccessible(TAccessibleGroup* group) : group_(group) {}

  // The group pointer clears itself when the group is destroyed, after which the interface reports
  // itself invalid. The other methods use the group without checking, so they rely on this being
  // asked first.
  bool isValid() const override { return group_ && group_->parent(); }
  QObject* object() const override { return group_; }
  QWindow* window() const override { return parent() ? parent()->window() : nullptr; }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations;
    if ((match & QAccessible::Label) && group_->Label())
      relations.append({Interface(group_->Label()), QAccessible::Label});
    return relations;
  }
  QAccessibleInterface* focusChild() const override {
    for (QWidget* member : group_->Members())
      if (member->hasFocus()) return Interface(member);
    return nullptr;
  }
  // The coordinates are the screen's, so each member's rectangle is moved there before the test.
  // Hidden members are passed over.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (QWidget* member : group_->Members())
      if (member->isVisible() && QRect(member->mapToGlobal(QPoint(0, 0)), member->size()).contains(x, y))
        return Interface(member);
    return nullptr;
  }

  QAccessibleInterface* parent() const override { return Interface(group_->ParentWidget()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*>& members = group_->Members();
    return index >= 0 && index < members.size() ? Interface(members.at(index)) : nullptr;
  }
  int childCount() const override { return static_cast<int>(group_->Members().size()); }
  // Compares the underlying objects rather than the interfaces, so no interface has to be created
  // for the members searched.
  int indexOfChild(const QAccessibleInterface* child) const override {
    QObject* object = child ? child->object() : nullptr;
    for (qsizetype i = 0; i < group_->Members().size(); ++i)
      if (group_->Members().at(i) == object) return static_cast<int>(i);
    return -1;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && group_->Label()) return group_->Label()->text();
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    // Starts as a null rectangle, which adds nothing to a union; with no visible member the result
    // stays null.
    QRect united;
    for (QWidget* member : group_->Members())
      if (member->isVisible()) united |= QRect(member->mapToGlobal(QPoint(0, 0)), member->size());
    return united;
  }
  QAccessible::Role role() const override { return QAccessible::Grouping; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = !group_->ParentWidget()->isVisible();
    return state;
  }

private:
  QPointer<TAccessibleGroup> group_;
};

// Qt tries an object's class name first and then those of its base classes, so a form derived from
// TCustomForm is matched by its base's name. Returning null lets Qt go on to its own interfaces.
// The name comes from the object's meta-object, which is what makes the static casts valid. Qt
// takes ownership of the interface returned.
QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
  if (className == QLatin1String("TEdit")) return new TEditAccessible(static_cast<TEdit*>(object));
  if (className == QLatin1String("TAccessibleGroup"))
    return new TGroupAccessible(static_cast<TAccessibleGroup*>(object));
  if (className == QLatin1String("TCustomForm")) return new TWindowAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

// Belongs before any widget is queried, because Qt caches the interface it first finds for an
// object; TApplication's constructor calls it before forms are created.
void InstallAccessibleInterfaces() { QAccessible::installFactory(AccessibleFor); }

// Being a QObject child of the parent widget is what lets Of() find the group, and the parent
// deletes it. The members are not owned and are held as plain pointers, so they must live as long
// as the group is in use.
TAccessibleGroup::TAccessibleGroup(QWidget* parent, QLabel* label, const QList<TEdit*>& members)
    : QObject(parent), label_(label), members_(members.begin(), members.end()) {}

// Searches only groups that are direct children of the widget's own parent, so a member must share
// its parent with its group. If several groups hold the widget, the first one found wins. A null
// or parentless widget has no group.
TAccessibleGroup* TAccessibleGroup::Of(const QWidget* widget) {
  const QWidget* parent = widget ? widget->parentWidget() : nullptr;
  if (!parent) return nullptr;
  for (TAccessibleGroup* group : parent->findChildren<TAccessibleGroup*>(Qt::FindDirectChildrenOnly))
    if (group->Members().contains(const_cast<QWidget*>(widget))) return group;
  return nullptr;
}
