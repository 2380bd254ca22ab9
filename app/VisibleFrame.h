#pragma once

#include <QImage>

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
class TVisibleFrame {
public:
  // Paints the control as its style does, with the focus or without, for
  // widget: the control, or none, where the picture is not what it shows.
  using TStylePainting = std::function<void(QPainter& painter, bool focused, const QWidget* widget)>;

  // Paints over what the style painted of control.
  void Paint(QWidget& control, bool focused, const TStylePainting& style);

private:
  // The style's picture the overlay was worked out for, and the overlay.
  QImage shown_;
  bool focused_ = false;
  QImage overlay_;
};
