#include "VisibleFrame.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "Contrast.h"

namespace {

// What the guidelines ask of a control's boundary and of a focus indicator
// against what lies next to it.
constexpr double kContrast = 3.0;

// The colour the control stands on: its parent's background, the form's
// lavender.
QColor FormColour(const QWidget& control) {
  const QWidget* parent = control.parentWidget() ? control.parentWidget() : &control;
  return parent->palette().color(parent->backgroundRole());
}

// Styles that fade the focus in and out (Breeze, Adwaita) keep its state for
// each widget they are handed: a picture of the control without the focus
// that it does not show is drawn for no widget, or it would start the fade.
QImage StylePicture(const QWidget& control, const QColor& form, bool focused, bool shown,
                    const TVisibleFrame::TStylePainting& style) {
  const qreal ratio = control.devicePixelRatioF();
  QImage picture(control.size() * ratio, QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  picture.fill(form);
  QPainter painter(&picture);
  style(painter, focused, shown ? &control : nullptr);
  return picture;
}

// colour, as dark as it must be to stand out from form: the same hue, its
// channels scaled down. On the lavender, Fusion's frame RGB(112,112,147),
// 1.84:1, becomes RGB(80,80,106); the white edge of Windows' own style
// RGB(82,82,82).
QColor Darkened(const QColor& colour, const QColor& form) {
  if (Contrast(colour, form) >= kContrast) return colour;
  const auto scaled = [&](double k) {
    return QColor::fromRgbF(float(colour.redF() * k), float(colour.greenF() * k), float(colour.blueF() * k));
  };
  double reaches = 0, falls = 1;  // black stands out from any colour a control stands on
  for (int step = 0; step < 16; ++step) {
    const double k = (reaches + falls) / 2;
    (Contrast(scaled(k), form) >= kContrast ? reaches : falls) = k;
  }
  return scaled(reaches).toRgb();
}

// How far each pixel lies inside the control's outline, in pixels: 1 for its
// outermost, 0 for the form round it. What the style left of the form's
// colour, reached from the picture's sides, is round the control.
std::vector<int> Depths(const QImage& picture, const QColor& form) {
  const int width = picture.width(), height = picture.height();
  const QRgb outside = form.rgb();
  std::vector<int> depth(std::size_t(width) * height, -1);
  std::vector<int> queue;
  const auto at = [&](int x, int y) { return std::size_t(y) * width + x; };
  // The form's colour at the sides, and what it reaches, first.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x == 0 || y == 0 || x == width - 1 || y == height - 1) && picture.pixel(x, y) == outside) {
        depth[at(x, y)] = 0;
        queue.push_back(int(at(x, y)));
      }
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const int x = queue[i] % width, y = queue[i] / width;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= width || ny >= height || depth[at(nx, ny)] >= 0) continue;
      if (picture.pixel(nx, ny) != outside) continue;
      depth[at(nx, ny)] = 0;
      queue.push_back(int(at(nx, ny)));
    }
  }
  // Then the control, in from its outline and from the picture's sides.
  const std::size_t outsideEnd = queue.size();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x == 0 || y == 0 || x == width - 1 || y == height - 1) && depth[at(x, y)] < 0) {
        depth[at(x, y)] = 1;
        queue.push_back(int(at(x, y)));
      }
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const int x = queue[i] % width, y = queue[i] / width;
    const int next = i < outsideEnd ? 1 : depth[at(x, y)] + 1;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= width || ny >= height || depth[at(nx, ny)] >= 0) continue;
      depth[at(nx, ny)] = next;
      queue.push_back(int(at(nx, ny)));
    }
  }
  return depth;
}

// Pixels of the focused picture that differ by 3:1 from the unfocused one.
int StrongChanges(const QImage& focused, const QImage& unfocused) {
  int strong = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x)
      if (Contrast(QColor(focused.pixel(x, y)), QColor(unfocused.pixel(x, y))) >= kContrast) ++strong;
  return strong;
}

struct TRing {
  QColor colour;
  int from = 0;  // its outermost pixels' depth
  int strong = -1;
};

// The ring's colour and place: the system's highlight colour, darkened to
// stand out from the form, where that stands out from the control's own
// pixels under it (a light box or button); lightened step by step where
// they are dark (a dark theme's, where no colour stands out by 3:1 from both
// a dark box and the lavender, and the ring, inside the control's edge,
// borders on the box alone). Inside the style's frame: 1 pixel thick in
// Fusion, 2 in Windows' own style, behind a pixel of margin in Adwaita. The
// first of these that changes as many pixels as a ring one pixel wide round
// the control wins; failing that, whichever changes most.
TRing ChooseRing(const QImage& unfocused, const std::vector<int>& depth, int edge, int thickness,
                 const QColor& highlight, const QColor& form, int needed) {
  std::vector<QColor> colours = {Darkened(highlight, form)};
  for (int step = 1; step <= 10; ++step) {
    const float mix = step / 10.0f;
    colours.push_back(QColor::fromRgbF(highlight.redF() + (1 - highlight.redF()) * mix,
                                       highlight.greenF() + (1 - highlight.greenF()) * mix,
                                       highlight.blueF() + (1 - highlight.blueF()) * mix));
  }
  // The pixels the ring may cover, by their depth and luminance.
  std::vector<std::pair<int, double>> under;
  const int deepest = edge + 1 + 2 * edge + thickness;
  for (int y = 0; y < unfocused.height(); ++y)
    for (int x = 0; x < unfocused.width(); ++x) {
      const int d = depth[std::size_t(y) * unfocused.width() + x];
      if (d > edge && d < deepest) under.emplace_back(d, Luminance(QColor(unfocused.pixel(x, y))));
    }
  TRing best;
  for (const QColor& colour : colours) {
    const double luminance = Luminance(colour);
    for (int from = edge + 1; from <= edge + 1 + 2 * edge; ++from) {
      int strong = 0;
      for (const auto& [d, l] : under)
        if (d >= from && d < from + thickness && Contrast(l, luminance) >= kContrast) ++strong;
      if (strong > best.strong) best = {colour, from, strong};
    }
    if (best.strong >= needed) break;
  }
  return best;
}

}  // namespace

void TVisibleFrame::Paint(QWidget& control, bool focused, const TStylePainting& style) {
  const QColor form = FormColour(control);
  QImage shown = StylePicture(control, form, focused, true, style);
  if (shown != shown_ || focused != focused_ || overlay_.isNull()) {
    const qreal ratio = control.devicePixelRatioF();
    QImage overlay(shown.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.setDevicePixelRatio(ratio);
    overlay.fill(Qt::transparent);
    const std::vector<int> depth = Depths(shown, form);
    const int width = shown.width();
    // A pixel of the layout deep, as deep as a style's frame line.
    const int edge = std::max(1, qRound(ratio));
    QHash<QRgb, QRgb> darkened;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < width; ++x) {
        const int d = depth[std::size_t(y) * width + x];
        if (d < 1 || d > edge) continue;
        const QRgb colour = shown.pixel(x, y);
        auto known = darkened.constFind(colour);
        if (known == darkened.cend()) known = darkened.insert(colour, Darkened(QColor(colour), form).rgb());
        // Even where it stands out already, so that it can be painted over
        // the style's focus frame.
        overlay.setPixel(x, y, *known);
      }
    if (focused) {
      const QImage unfocused = StylePicture(control, form, false, false, style);
      const int needed = 2 * (shown.width() + shown.height()) - 4;
      if (StrongChanges(shown, unfocused) < needed) {
        const TRing ring = ChooseRing(unfocused, depth, edge, 2 * edge,
                                      control.palette().color(QPalette::Highlight), form, needed);
        const QRgb colour = ring.colour.rgb();
        for (int y = 0; y < shown.height(); ++y)
          for (int x = 0; x < width; ++x) {
            const int d = depth[std::size_t(y) * width + x];
            if (d >= ring.from && d < ring.from + 2 * edge) overlay.setPixel(x, y, colour);
          }
      }
    }
    shown_ = std::move(shown);
    focused_ = focused;
    overlay_ = std::move(overlay);
  }
  QPainter painter(&control);
  painter.drawImage(QPoint(), overlay_);
  if (focused) FollowFocusFrame(control);
}

// The style sets its focus frame on the control as the control takes the
// focus, before the control paints.
void TVisibleFrame::FollowFocusFrame(QWidget& control) {
  control_ = &control;
  if (focusFrame_ && focusFrame_->widget() == &control) return;
  if (!control.parentWidget()) return;
  for (QFocusFrame* frame : control.parentWidget()->findChildren<QFocusFrame*>(Qt::FindDirectChildrenOnly))
    if (frame->widget() == &control) {
      if (focusFrame_) focusFrame_->removeEventFilter(this);
      focusFrame_ = frame;
      frame->installEventFilter(this);
      frame->update();
      return;
    }
}

// The focus frame paints as it would; then the control's edge, and its
// ring, over it where it overlaps the control.
bool TVisibleFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != focusFrame_ || event->type() != QEvent::Paint || paintingFocusFrame_) return false;
  paintingFocusFrame_ = true;
  QCoreApplication::sendEvent(watched, event);
  paintingFocusFrame_ = false;
  if (control_ && focusFrame_->widget() == control_ && control_->hasFocus() && !overlay_.isNull()) {
    QPainter painter(focusFrame_);
    painter.drawImage(control_->mapTo(focusFrame_->parentWidget(), QPoint()) - focusFrame_->pos(), overlay_);
  }
  return true;
}
