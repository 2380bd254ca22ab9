#pragma once

#include <QFocusFrame>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

class QPainter;
class QWidget;

// What the program paints over a style's picture of a control, so that a
// user with low vision finds the control on the form and sees which one has
// the focus, in any style and palette: the control's outermost pixels,
// darkened where they stand out from the form's colour by less than 3:1;
// and, while it holds the focus, a ring 2 pixels wide inside its frame,
// where the style's own focus changes fewer pixels by 3:1 than a ring one
// pixel wide round the control would.
//
// Both are worked out from the style's pictures of the control rather than
// from what a style is known to draw: the styles draw their frames and
// focus from colours of their own (Adwaita, Windows' themes), some round
// their corners, and the program meets styles it was never tried in.
//
// A style may draw its focus on a widget of its own over the control, a
// QFocusFrame (Breeze's glow round the frame, 1.09:1 against the form): the
// control's edge is then painted again over that.
class TVisibleFrame : public QObject {
public:
  // Paints the control as its style does, with the focus or without, for
  // widget: the control, or none, where the picture is not what it shows.
  using TStylePainting = std::function<void(QPainter& painter, bool focused, const QWidget* widget)>;

  // Paints over what the style painted of control.
  void Paint(QWidget& control, bool focused, const TStylePainting& style);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FollowFocusFrame(QWidget& control);

  // The style's focus frame over the control, and the control.
  QPointer<QFocusFrame> focusFrame_;
  QPointer<QWidget> control_;
  bool paintingFocusFrame_ = false;
  // The style's picture the overlay was worked out for, and the overlay.
  QImage shown_;
  bool focused_ = false;
  QImage overlay_;
};
