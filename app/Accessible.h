#pragma once

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class TEdit;

// What a screen reader is told of the program's window and boxes, on Qt's
// public accessibility interfaces, the same on every platform.
//
// - The main window is a window, named by its title; to Qt a top-level
//   QWidget is a client area, which AT-SPI calls a filler.
// - An edit box reports its text as one run of attributes. Qt's line edit
//   reports an empty run at every offset, from which Orca reads a box's text
//   short of its last character.
// - A group of controls (TAccessibleGroup) stands between the window and
//   its members, named by its label, so that a screen reader says where the
//   user has entered.
void InstallAccessibleInterfaces();

// Edit boxes that assistive technology sees as one group inside their
// parent, labelled by a label of the same parent: the grid of coefficient boxes under
// its heading. It changes nothing on the screen or in the tab order.
class TAccessibleGroup : public QObject {
  Q_OBJECT

public:
  TAccessibleGroup(QWidget* parent, QLabel* label, const QList<TEdit*>& members);

  QWidget* ParentWidget() const { return static_cast<QWidget*>(parent()); }
  QLabel* Label() const { return label_; }
  const QList<QWidget*>& Members() const { return members_; }

  // The group that holds widget in its parent, or none.
  static TAccessibleGroup* Of(const QWidget* widget);

private:
  QPointer<QLabel> label_;
  QList<QWidget*> members_;
};
