#include "EditPainter.h"

// Qt's line control holds its validator by QPointer without including the
// class; a Qt built without the widgets that bring it in (the browser's)
// needs it here first.
#include <QValidator>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>
#include <QtWidgets/private/qlineedit_p.h>
#include <QtWidgets/private/qwidgetlinecontrol_p.h>

#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLine>

#include <algorithm>

namespace {

// Shorter texts cost QLineEdit little to paint whole.
constexpr qsizetype kLongText = 1024;

// Characters laid out past either edge of what shows, so that shaping at the
// ends of the stretch (kerning, joining, a cluster cut in two) cannot change
// a glyph inside the box.
constexpr int kContext = 32;

// QLineEdit's margins between its contents and its line of text; Qt keeps
// them in its library, out of a program's reach.
constexpr int kVerticalMargin = 1;
constexpr int kHorizontalMargin = 2;

// Right-to-left or embedded runs reorder the line: what shows is then not one
// stretch of the text. A tab reaches the next tab stop from where the line
// starts, which a stretch does not know.
bool ReadsAsStretches(const QString& text) {
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    char32_t code = text[i].unicode();
    if (QChar::isHighSurrogate(code) && i + 1 < size && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      ++i;
    }
    if (code == u'\t') return false;
    switch (QChar::direction(code)) {
      case QChar::DirL: case QChar::DirEN: case QChar::DirES: case QChar::DirET:
      case QChar::DirCS: case QChar::DirNSM: case QChar::DirBN: case QChar::DirB:
      case QChar::DirS: case QChar::DirWS: case QChar::DirON:
        break;
      default:
        return false;
    }
  }
  return true;
}

// The line edit lays out what it shows, with a space for each character
// here; any other text it lays out as it is.
bool ShownAsIs(const QString& text) {
  return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
    return (c.unicode() < 0x20 && c.unicode() != u'\t') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter;
  });
}

// How high a font engine measures a run of glyphs depends only on which
// glyphs it holds at which heights, not on their order or number: a run is
// measured by one of each.
QFixed RunHeight(QFontEngine& font, const QGlyphLayout& glyphs) {
  using Glyph = QPair<glyph_t, QFixed>;
  // A few distinct glyphs are looked through; past them, looked up.
  constexpr qsizetype kLookedThrough = 32;
  QVarLengthArray<Glyph, kLookedThrough> distinct;
  QSet<QPair<glyph_t, int>> many;
  const auto key = [](const Glyph& glyph) { return qMakePair(glyph.first, glyph.second.value()); };
  for (int i = 0; i < glyphs.numGlyphs; ++i) {
    const Glyph glyph(glyphs.glyphs[i], glyphs.offsets[i].y);
    if (!distinct.isEmpty() && distinct.last() == glyph) continue;
    if (many.isEmpty() ? std::find(distinct.cbegin(), distinct.cend(), glyph) != distinct.cend()
                       : many.contains(key(glyph)))
      continue;
    distinct.append(glyph);
    if (!many.isEmpty())
      many.insert(key(glyph));
    else if (distinct.size() > kLookedThrough)
      for (const Glyph& each : distinct) many.insert(key(each));
  }
  QVarLengthGlyphLayoutArray run(static_cast<int>(distinct.size()));
  for (qsizetype k = 0; k < distinct.size(); ++k) {
    run.glyphs[k] = distinct[k].first;
    run.offsets[k].y = distinct[k].second;
  }
  return font.boundingBox(run).height;
}

// The height QFontMetrics::boundingRect gives the text, from the glyphs the
// line edit's own layout has shaped already: measuring it afresh shapes a
// megabyte a second time at every change. The text is as high as its
// highest item.
int BoundingHeight(const QLineEdit& edit, QTextLayout& layout, const QString& text) {
  if (text.isEmpty()) return 0;
  if (layout.text() != text || layout.font() != edit.font() || !ShownAsIs(text))
    return edit.fontMetrics().boundingRect(text).height();
  QTextEngine& engine = *layout.engine();
  engine.itemize();
  QFixed height = 0;
  for (int i = 0; i < engine.layoutData->items.size(); ++i) {
    if (!engine.layoutData->items[i].num_glyphs) engine.shape(i);
    const QScriptItem& item = engine.layoutData->items[i];
    if (item.analysis.flags == QScriptAnalysis::Object || item.analysis.flags == QScriptAnalysis::Tab)
      return qRound(engine.boundingBox(0, static_cast<int>(text.size())).height);
    height = std::max(height, RunHeight(*engine.fontEngine(item), engine.shapedGlyphs(&item)));
  }
  return qRound(height);
}

bool SameMetrics(const QTextLine& a, const QTextLine& b) {
  return a.ascent() == b.ascent() && a.descent() == b.descent() && a.height() == b.height() &&
         a.leading() == b.leading();
}

// The left end of the text, in the line's own coordinates, that QLineEdit
// scrolls to: the text as aligned where it fits; otherwise the cursor kept in
// sight, or the text's end kept at the right edge, moving as little as
// possible from where it was.
int HorizontalScroll(int previous, int cursorX, int widthUsed, int width, Qt::Alignment horizontal) {
  if (widthUsed <= width) {
    if (horizontal & Qt::AlignRight) return widthUsed - width + 1;
    if (horizontal & Qt::AlignHCenter) return (widthUsed - width) / 2;
    return 0;
  }
  if (cursorX - previous >= width) return cursorX - width + 1;
  if (cursorX - previous < 0 && previous < widthUsed) return cursorX;
  if (widthUsed - previous < width) return widthUsed - width + 1;
  return std::max(0, previous);
}

}  // namespace

TEditPainter::TEditPainter() = default;
TEditPainter::~TEditPainter() = default;

TEditPainter::TText& TEditPainter::Measure(const QLineEdit& edit, QTextLayout& layout, const QString& text) {
  if (text != measured_.text || edit.font() != measured_.font) {
    const int boundingHeight = BoundingHeight(edit, layout, text);
    measured_ = TText{text, edit.font(), boundingHeight, ReadsAsStretches(text), {}, {}};
    stretch_.reset();
  }
  return measured_;
}

// Qt walks every glyph before the place asked for: a megabyte's end is tens
// of milliseconds away, and the same places are asked for at every repaint.
qreal TEditPainter::TText::CursorToX(const QTextLine& line, int cursor) {
  if (cursorX.size() > kRemembered) cursorX.clear();
  auto known = cursorX.constFind(cursor);
  if (known == cursorX.cend()) known = cursorX.insert(cursor, line.cursorToX(cursor));
  return *known;
}

int TEditPainter::TText::XToCursor(const QTextLine& line, int x) {
  if (cursorAt.size() > kRemembered) cursorAt.clear();
  auto known = cursorAt.constFind(x);
  if (known == cursorAt.cend()) known = cursorAt.insert(x, line.xToCursor(x));
  return *known;
}

const QTextLayout& TEditPainter::Stretch(const QTextLayout& line, int from, int to) {
  if (!stretch_ || stretchFrom_ != from || stretch_->text().size() != to - from) {
    stretch_ = std::make_unique<QTextLayout>(line.text().mid(from, to - from), line.font());
    stretch_->setTextOption(line.textOption());
    stretch_->setCacheEnabled(true);
    stretch_->beginLayout();
    stretch_->createLine();
    stretch_->endLayout();
    stretchFrom_ = from;
  }
  return *stretch_;
}

bool TEditPainter::Paint(QLineEdit& edit, const QStyleOptionFrame& panel) {
  QLineEditPrivate* d = QLineEditPrivate::get(&edit);
  QWidgetLineControl* control = d->control;
  QTextLayout& layout = *control->textLayout();
  const QString text = control->text();
  // The line edit's direction, unless a key set it, is its text's: left to
  // right for a text that reads as stretches. The layout holds which.
  if (text.size() < kLongText || control->composeMode() || !control->inputMask().isEmpty() ||
      layout.textOption().textDirection() == Qt::RightToLeft || !edit.actions().isEmpty() ||
      edit.style()->inherits("QStyleSheetStyle") || layout.lineCount() != 1)
    return false;
  TText& measured = Measure(edit, layout, text);
  if (!measured.readsAsStretches) return false;
  // Without a direction of its own the layout finds its text's, at each
  // place asked for on the line, by reading on to the first letter: through
  // the whole of a megabyte of digits. A text that reads as stretches has no
  // right-to-left letter, and so reads left to right; the line edit sets the
  // direction again with each change.
  if (layout.textOption().textDirection() != Qt::LeftToRight) {
    QTextOption option = layout.textOption();
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
  }

  // Where QLineEdit would put the line, worked out as it does.
  QStyle& style = *edit.style();
  const QRect contents =
      style.subElementRect(QStyle::SE_LineEditContents, &panel, &edit).marginsRemoved(edit.textMargins());
  const QFontMetrics metrics = edit.fontMetrics();
  const int textHeight = std::max(measured.boundingHeight, metrics.height());
  const Qt::Alignment alignment = QStyle::visualAlignment(Qt::LeftToRight, edit.alignment());
  int vscroll = contents.y() + (contents.height() - textHeight + 1) / 2;
  if (alignment & Qt::AlignBottom)
    vscroll = contents.bottom() + 1 - textHeight - kVerticalMargin;
  else if (alignment & Qt::AlignTop)
    vscroll = contents.y() + kVerticalMargin;
  const QRect lineRect(contents.x() + kHorizontalMargin, vscroll,
                       contents.width() - 2 * kHorizontalMargin, textHeight);
  const QTextLine line = layout.lineAt(0);
  const int cursor = control->cursor();
  const int hscroll = HorizontalScroll(d->hscroll, qRound(measured.CursorToX(line, cursor)),
                                       qRound(line.naturalTextWidth()) + 1, lineRect.width(),
                                       alignment & Qt::AlignHorizontal_Mask);
  // The baseline stays where the font's ascent puts it, whatever the line's.
  const QPoint topLeft = lineRect.topLeft() - QPoint(hscroll, control->ascent() - metrics.ascent());

  // What shows, and a margin of characters either side, in whole clusters.
  const int length = static_cast<int>(layout.text().size());
  int from = std::max(0, measured.XToCursor(line, contents.left() - topLeft.x()) - kContext);
  int to = std::min(length, measured.XToCursor(line, contents.right() + 1 - topLeft.x()) + kContext);
  if (!layout.isValidCursorPosition(from)) from = layout.previousCursorPosition(from);
  if (!layout.isValidCursorPosition(to)) to = layout.nextCursorPosition(to);
  const QTextLayout& stretch = Stretch(layout, from, to);
  // A font of other metrics elsewhere in the text sets the line's height,
  // and with it the selection's and the cursor's: only the whole line has it.
  if (!SameMetrics(line, stretch.lineAt(0))) return false;
  d->vscroll = vscroll;
  d->hscroll = hscroll;

  QPainter painter(&edit);
  style.drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, &edit);
  painter.setClipRect(contents);
  const QPalette palette = edit.palette();
  painter.setPen(palette.text().color());
  QList<QTextLayout::FormatRange> selections;
  if (control->hasSelectedText()) {
    if (control->palette() != palette || control->palette().currentColorGroup() != palette.currentColorGroup())
      control->setPalette(palette);
    const int start = std::max(control->selectionStart(), from);
    const int end = std::min(control->selectionEnd(), to);
    if (start < end) {
      QTextLayout::FormatRange selected;
      selected.start = start - from;
      selected.length = end - start;
      selected.format.setBackground(palette.brush(QPalette::Highlight));
      selected.format.setForeground(palette.brush(QPalette::HighlightedText));
      selections.append(selected);
    }
  }
  control->setCursorWidth(style.pixelMetric(QStyle::PM_TextCursorWidth, &panel));
  const QPointF origin(topLeft.x() + measured.CursorToX(line, from), topLeft.y());
  stretch.draw(&painter, origin, selections, contents);
  if (d->cursorVisible && !edit.isReadOnly() && control->cursorBlinkStatus() && cursor >= from && cursor <= to)
    stretch.drawCursor(&painter, origin, cursor - from, control->cursorWidth());
  return true;
}
