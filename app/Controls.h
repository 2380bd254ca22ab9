#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "EditPainter.h"
#include "VisibleFrame.h"

// The form's controls, with the defaults the program's layout assumes; the
// layout file creates them as promoted widgets.

// A single-line box with no length limit, whose edge and focus show on the
// form in any style and palette.
class TEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit TEdit(QWidget* parent = nullptr);

  QString Text() const { return text(); }

  // Where the caret is drawn, in the box's coordinates.
  QRect CursorRect() const { return cursorRect(); }

protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void DropStyleTextMargins();

  TEditPainter painter_;
  TVisibleFrame frame_;
};

// Sizes itself to its text, growing to the right, and paints its own
// background. Its text is never markup: a result such as «X1=0,5» or a
// user's text shows as it is. Its text is in the system's window-text colour
// where that reads on its background, and black where it would not.
class TLabel : public QLabel {
  Q_OBJECT

public:
  explicit TLabel(QWidget* parent = nullptr);

  QString Caption() const { return text(); }
  void setCaption(const QString& caption);

protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void KeepLegible();
};

// Never a default button: Enter in a box and Esc press nothing. Enter on the
// button itself presses it, as Space does. Its edge and focus show on the
// form in any style and palette.
class TButton : public QPushButton {
  Q_OBJECT

public:
  explicit TButton(QWidget* parent = nullptr);

  QString Caption() const { return text(); }
  void setCaption(const QString& caption) { setText(caption); }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  TVisibleFrame frame_;
};
