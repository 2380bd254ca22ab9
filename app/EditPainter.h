#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QTextLayout>

#include <memory>

class QLineEdit;
class QStyleOptionFrame;
class QTextLine;

// Paints a line edit whose text runs far past its width: the same pixels as
// QLineEdit's own painting, from the stretch of the text that shows.
//
// QLineEdit lays out and draws its whole line at every repaint, which with a
// megabyte pasted in takes a third of a second each time the box loses the
// focus or its cursor blinks. Qt 6.4 has no public way to paint a part of the
// line and keep the box's scroll position, which its mouse, cursor and input
// method handling read, so this works on QLineEdit's private state.
class TEditPainter {
public:
  TEditPainter();
  ~TEditPainter();

  // Paints edit, whose frame is panel, as QLineEdit::paintEvent would;
  // false, painting nothing, where the text is short or has what only
  // QLineEdit handles (right-to-left runs, tabs, input-method composition,
  // an input mask, a style sheet, fonts of other heights in one line).
  bool Paint(QLineEdit& edit, const QStyleOptionFrame& panel);

private:
  // What is worked out once for a text, not at every repaint.
  struct TText {
    QString text;
    QFont font;
    int boundingHeight = 0;
    bool readsAsStretches = false;
    // Places on the line, and what lies at x pixels along it.
    QHash<int, qreal> cursorX;
    QHash<int, int> cursorAt;
    static constexpr qsizetype kRemembered = 64;

    qreal CursorToX(const QTextLine& line, int cursor);
    int XToCursor(const QTextLine& line, int x);
  };
  TText& Measure(const QLineEdit& edit, QTextLayout& layout, const QString& text);
  const QTextLayout& Stretch(const QTextLayout& line, int from, int to);

  TText measured_;
  std::unique_ptr<QTextLayout> stretch_;
  int stretchFrom_ = -1;
};
