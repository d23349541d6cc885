/*
 * Holds a page of 8-bit lines, maps pixels to lines and columns by adding up glyph advances, and
 * paints the page from glyph runs collected per font and colour. Hit testing, caret geometry and
 * painting share Glyphs() and Pitch(), which are made on first use and dropped together on a font
 * change, so that they agree. The mouse moves anchor_ and caret_, and the selection is whatever
 * lies between them. Wheel and paging keys only emit ScrollRequested; what is shown changes when
 * SetLines is called, which resets caret and selection but leaves the mark.
 */
#include "app/dump_memo.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/code_page.h"
#include "app/mark_colours.h"

namespace quib {

namespace {

constexpr int AnglePerNotch = 120;

}  // namespace

TDumpMemo::TDumpMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  // The viewport is filled with the Base colour before paintEvent runs, which therefore draws only
  // highlights and glyphs and can return at once when there are no lines.
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // The status bar follows the byte under the pointer, also without a button held.
  viewport()->setMouseTracking(true);
}

TDumpMemo::~TDumpMemo() = default;

int TDumpMemo::LinePitch(const QString& sample) const {
  // The lines are as far apart as the plain-text layout's blocks are high: the line height
  // rounded up, with positive leading and without negative leading. QFontMetrics::lineSpacing
  // rounds to nearest and subtracts negative leading, so it can come out a pixel or two short.
  QTextDocument probe;
  probe.setDocumentLayout(new QPlainTextDocumentLayout(&probe));
  probe.setDefaultFont(font());
  probe.setDocumentMargin(Margin);
  // Only the last block's height includes the bottom margin; the first one's does not.
  probe.setPlainText(sample + u'\n' + sample);
  const QRectF first = probe.documentLayout()->blockBoundingRect(probe.firstBlock());
  // A block 17.2 pixels high gives 18. The minimum of 1 keeps the result off 0, which Pitch()
  // reads as not measured and by which CaretAt and ByteAt would divide.
  return std::max(1, qCeil(first.height()));
}

// The reference is good until the next font change, which destroys the table; callers fetch it
// anew for each operation and don't store it.
const TDumpGlyphs& TDumpMemo::Glyphs() const {
  if (!glyphs_) glyphs_ = std::make_unique<TDumpGlyphs>(font());
  return *glyphs_;
}

int TDumpMemo::Pitch() const {
  // Measured over all characters a line can hold, so the pitch doesn't depend on the page shown.
  if (pitch_ == 0) pitch_ = LinePitch(DumpCharacters());
  return pitch_;
}

void TDumpMemo::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    glyphs_.reset();
    pitch_ = 0;
    viewport()->update();
  }
  QAbstractScrollArea::changeEvent(event);
}

void TDumpMemo::scrollContentsBy(int, int) {
  // The first line shown is always the view's top line.
}

// --- the lines ---

void TDumpMemo::SetLines(std::vector<std::string> lines) {
  // Taken before the lines are replaced: where the old page was wider or longer than the new one,
  // its remains must be repainted too.
  const QRect before = TextExtent();
  lines_ = std::move(lines);
  anchor_ = caret_ = TDumpCaret{};
  // Ends a drag in progress, so that further mouse moves don't select from an anchor that belonged
  // to the old lines.
  selecting_ = false;
  // Only where text was or is now: the rest of the viewport stays blank.
  viewport()->update(before | TextExtent());
  emit LinesChanged();
  // A resting pointer sends no mouse move, yet another byte may now lie under it.
  if (pointer_) emit PointerMoved();
}

QString TDumpMemo::LineText(int line) const {
  if (line < 0 || line >= LineCount()) return QString();
  return ToQString(lines_[static_cast<std::size_t>(line)]);
}

QString TDumpMemo::Text() const {
  QString text;
  for (const std::string& line : lines_) {
    text += ToQString(line);
    text += u'\n';
  }
  return text;
}

// --- positions ---

QPointF TDumpMemo::TextOrigin() const {
  return QPointF(Margin, Margin);
}

int TDumpMemo::LineTop(int line) const {
  return Margin + line * Pitch();
}

// Adds up the advances before the column, since characters may differ in width. A column past the
// end gives the end of the line, a negative one its start, and a line that is not there the left
// margin.
qreal TDumpMemo::ColumnX(int line, int column) const {
  qreal x = TextOrigin().x();
  if (line < 0 || line >= LineCount()) return x;
  const std::string& text = lines_[static_cast<std::size_t>(line)];
  const auto end =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(column, 0)), text.size());
  const TDumpGlyphs& glyphs = Glyphs();
  for (std::size_t i = 0; i < end; ++i) x += glyphs.Of(static_cast<std::uint8_t>(text[i])).Advance;
  return x;
}

QRect TDumpMemo::TextExtent() const {
  if (lines_.empty()) return QRect();
  qreal widest = 0;
  for (int line = 0; line < LineCount(); ++line) {
    widest = std::max(widest, ColumnX(line, static_cast<int>(lines_[std::size_t(line)].size())));
  }
  // Room for glyphs that reach out of their cells, and for the selected line breaks.
  const int right = qCeil(widest + 2 * Glyphs().MaxAdvance());
  // LineTop(LineCount()) is the top of the empty line behind the last break; the added pitch takes
  // that line in as well.
  return QRect(0, 0, right, LineTop(LineCount()) + Pitch());
}

TDumpCaret TDumpMemo::CaretAt(QPoint point) const {
  const int pitch = Pitch();
  const int line = point.y() < Margin ? 0 : std::min((point.y() - Margin) / pitch, LineCount());
  if (line >= LineCount()) return TDumpCaret{line, 0};
  const std::string& text = lines_[static_cast<std::size_t>(line)];
  const TDumpGlyphs& glyphs = Glyphs();
  qreal x = TextOrigin().x();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const qreal advance = glyphs.Of(static_cast<std::uint8_t>(text[i])).Advance;
    // The caret goes to the nearer side of a character: with the first cell from x 3 to 11, a
    // click at 6 gives column 0 and one at 7 gives column 1.
    if (point.x() < x + advance / 2) return TDumpCaret{line, static_cast<int>(i)};
    x += advance;
  }
  return TDumpCaret{line, static_cast<int>(text.size())};
}

QRect TDumpMemo::CaretRect(int line, int column) const {
  return QRect(qRound(ColumnX(line, column)), LineTop(line), 1, Pitch());
}

std::optional<TCaretByte> TDumpMemo::ByteAt(QPoint point) const {
  if (point.y() < Margin) return std::nullopt;
  const int line = (point.y() - Margin) / Pitch();
  if (line >= LineCount()) return std::nullopt;
  const std::string& text = lines_[static_cast<std::size_t>(line)];
  const TDumpGlyphs& glyphs = Glyphs();
  qreal x = TextOrigin().x();
  for (std::size_t i = 0; i < text.size(); ++i) {
    x += glyphs.Of(static_cast<std::uint8_t>(text[i])).Advance;
    // Here the whole cell counts, not its nearer side as in CaretAt: with a first cell from 3 to
    // 11, x 8 is still column 0. Points left of the text or behind its end match no cell.
    if (point.x() >= TextOrigin().x() && point.x() < x) {
      return CaretToByte(line, static_cast<std::int32_t>(i));
    }
  }
  return std::nullopt;
}

std::optional<TCaretByte> TDumpMemo::ByteUnderPointer() const {
  if (!pointer_) return std::nullopt;
  return ByteAt(*pointer_);
}

bool TDumpMemo::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave && pointer_) {
    // Forgotten before the signal, so that a receiver asking ByteUnderPointer already gets
    // nullopt.
    pointer_.reset();
    emit PointerMoved();
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void TDumpMemo::SetMark(std::int32_t first, std::int32_t count) {
  // All empty marks are stored as 0, 0, so clearing a mark twice ends at the comparison below
  // without a repaint.
  if (count <= 0) first = count = 0;
  if (first == markFirst_ && count == markCount_) return;
  markFirst_ = first;
  markCount_ = count;
  viewport()->update();
}

// --- selection and copying ---

void TDumpMemo::SetCaret(TDumpCaret caret, bool extend) {
  const bool hadSelection = HasSelection();
  caret_ = caret;
  if (!extend) anchor_ = caret;
  // No caret is painted, so a move matters on screen only if there was a selection before it or is
  // one after it.
  if (hadSelection || HasSelection()) viewport()->update();
}

QString TDumpMemo::SelectedText() const {
  // Carets compare by line, then by column, so this puts them in text order also when the drag
  // went upwards or to the left.
  const TDumpCaret from = std::min(anchor_, caret_);
  const TDumpCaret to = std::max(anchor_, caret_);
  QString text;
  for (int line = from.Line; line <= to.Line && line < LineCount(); ++line) {
    const QString shown = LineText(line);
    const int start = line == from.Line ? from.Column : 0;
    const int end = line == to.Line ? to.Column : static_cast<int>(shown.size());
    text += shown.mid(start, end - start);
    // A selection reaching LineCount() ends with a break although the loop stops at the last line:
    // "ab" and "cd" selected whole give "ab\ncd\n".
    if (line < to.Line) text += u'\n';
  }
  text.replace(QChar::Nbsp, u' ');  // as a text area copies plain text
  return text;
}

void TDumpMemo::Copy() const {
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

void TDumpMemo::SelectAll() {
  anchor_ = TDumpCaret{};
  // The start of the empty line behind the last break. Without lines this equals the anchor, and
  // nothing is selected.
  caret_ = TDumpCaret{LineCount(), 0};
  viewport()->update();
}

// --- painting ---

void TDumpMemo::PaintLine(QPainter& painter, int line, qreal top) {
  // Fills the line's backgrounds at once but only collects its glyphs in runIndexes_ and
  // runPositions_; paintEvent draws them after the last line.
  const std::string& text = lines_[static_cast<std::size_t>(line)];
  const TDumpGlyphs& glyphs = Glyphs();
  const int pitch = Pitch();
  const qreal baseline = top + glyphs.Ascent();
  const qreal right = viewport()->width();
  const auto columns = static_cast<int>(text.size());

  // The selected columns of this line, and whether its line break is selected too.
  const TDumpCaret from = std::min(anchor_, caret_);
  const TDumpCaret to = std::max(anchor_, caret_);
  int selectedFrom = 0;
  int selectedTo = 0;
  if (HasSelection() && line >= from.Line && line <= to.Line) {
    selectedFrom = line == from.Line ? from.Column : 0;
    // Column ranges exclude their end, so columns + 1 stands for the line break as one more
    // column.
    selectedTo = line == to.Line ? to.Column : columns + 1;
  }
  // The marked bytes of this line: their hex digits and their characters.
  const std::int32_t lineFirst = line * BytesPerLine;
  const std::int32_t markFrom = std::max(markFirst_, lineFirst) - lineFirst;
  const std::int32_t markTo =
      std::min(markFirst_ + markCount_, lineFirst + BytesPerLine) - lineFirst;  // exclusive
  const auto fillColumns = [&](int first, int last, const QColor& colour) {
    if (last <= first) return;
    const qreal x0 = ColumnX(line, first);
    qreal x1 = ColumnX(line, std::min(last, columns));
    if (last > columns) x1 += glyphs.Of(' ').Advance;  // the line break
    painter.fillRect(QRectF(x0, top, x1 - x0, pitch), colour);
  };
  const bool marked = markCount_ > 0 && markFrom < markTo;
  // A byte takes three columns in the hex field, and the minus 1 leaves out the blank after the
  // last one: bytes 2 and 3 cover columns 6 to 10 of the field. This must match the fills below,
  // or text and background colours would part.
  const auto isMarked = [&](int column) {
    return marked &&
           ((column >= HexFieldColumn + 3 * markFrom && column < HexFieldColumn + 3 * markTo - 1) ||
            (column >= CharFieldColumn + markFrom && column < CharFieldColumn + markTo));
  };
  if (marked) {
    const QColor mark = MarkColours(palette()).Fill;
    fillColumns(HexFieldColumn + 3 * markFrom, HexFieldColumn + 3 * markTo - 1, mark);
    fillColumns(CharFieldColumn + markFrom, CharFieldColumn + markTo, mark);
  }
  // Filled after the mark and so on top of it; the shade chosen below likewise puts selected
  // before marked.
  fillColumns(selectedFrom, selectedTo, palette().color(QPalette::Highlight));

  // Glyph runs by font, three a font: plain, selected, marked.
  qreal x = TextOrigin().x();
  for (int column = 0; column < columns && x < right; ++column) {
    const TDumpGlyphs::TGlyph& glyph =
        glyphs.Of(static_cast<std::uint8_t>(text[std::size_t(column)]));
    if (glyph.Font >= 0) {
      const bool selected = column >= selectedFrom && column < selectedTo;
      const std::size_t shade = selected ? 1 : isMarked(column) ? 2 : 0;
      // Three slots a font: a marked glyph of font 1 goes to slot 5, which paintEvent takes apart
      // again as 5 / 3 = 1 and 5 % 3 = 2.
      const std::size_t slot = 3 * static_cast<std::size_t>(glyph.Font) + shade;
      runIndexes_[slot].append(glyph.Index);
      runPositions_[slot].append(QPointF(x, baseline));
    }
    x += glyph.Advance;
  }
}

void TDumpMemo::paintEvent(QPaintEvent* event) {
  if (lines_.empty()) return;
  QPainter painter(viewport());
  const TDumpGlyphs& glyphs = Glyphs();
  const std::size_t runCount = 3 * glyphs.Fonts().size();
  runIndexes_.resize(runCount);
  runPositions_.resize(runCount);
  // The lists outlive a paint; uncleared, they would draw the previous glyphs again.
  for (std::size_t slot = 0; slot < runCount; ++slot) {
    runIndexes_[slot].clear();
    runPositions_[slot].clear();
  }
  const QRect dirty = event->rect();
  const int pitch = Pitch();
  const int first = std::max(0, (dirty.top() - Margin) / pitch);
  for (int line = first; line < LineCount(); ++line) {
    const int top = LineTop(line);
    if (top > dirty.bottom()) break;
    PaintLine(painter, line, top);
  }
  const QColor plain = palette().color(QPalette::Text);
  const QColor selected = palette().color(QPalette::HighlightedText);
  const QColor marked = MarkColours(palette()).Text;
  QGlyphRun run;
  for (std::size_t slot = 0; slot < runCount; ++slot) {
    if (runIndexes_[slot].isEmpty()) continue;
    run.setRawFont(glyphs.Fonts()[slot / 3]);
    run.setGlyphIndexes(runIndexes_[slot]);
    run.setPositions(runPositions_[slot]);
    painter.setPen(slot % 3 == 0 ? plain : slot % 3 == 1 ? selected : marked);
    // The positions are already in viewport coordinates, hence the zero origin. All fills are done
    // by now, so no line's background covers glyph parts that reach in from its neighbour.
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
}

// --- input ---

void TDumpMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  selecting_ = true;
  // With Shift the anchor stays and the selection grows or shrinks to the click.
  SetCaret(CaretAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  event->accept();
}

void TDumpMemo::mouseMoveEvent(QMouseEvent* event) {
  // The button alone is not enough: SetLines clears selecting_ while it may still be held.
  if (selecting_ && (event->buttons() & Qt::LeftButton)) {
    SetCaret(CaretAt(event->position().toPoint()), true);
  }
  pointer_ = event->position().toPoint();
  emit PointerMoved();
  event->accept();
}

void TDumpMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  selecting_ = false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Only platforms with a separate mouse selection, such as X11, take this; the ordinary clipboard
  // is left to Copy().
  if (HasSelection() && clipboard->supportsSelection()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
  event->accept();
  // Sent last, and after a drag too: a receiver that calls SetLines clears the selection, which
  // has been copied by then.
  emit Clicked();
}

void TDumpMemo::wheelEvent(QWheelEvent* event) {
  event->accept();
  wheelRest_ += event->angleDelta().y();
  // Whole notches are taken out and the rest waits: three steps of 50 make 150, which sends three
  // line requests and keeps 30. A turn the other way first uses up that rest.
  while (wheelRest_ >= AnglePerNotch || wheelRest_ <= -AnglePerNotch) {
    const bool up = wheelRest_ > 0;
    wheelRest_ += up ? -AnglePerNotch : AnglePerNotch;
    for (int i = 0; i < LinesPerNotch; ++i) {
      emit ScrollRequested(up ? QAbstractSlider::SliderSingleStepSub
                              : QAbstractSlider::SliderSingleStepAdd);
    }
  }
}

void TDumpMemo::keyPressEvent(QKeyEvent* event) {
  // Compared for equality, so Ctrl+Shift+Home, for one, is not taken as Ctrl+Home.
  const bool control = event->modifiers() == Qt::ControlModifier;
  const bool plain = event->modifiers() == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_PageUp) {
    emit ScrollRequested(QAbstractSlider::SliderPageStepSub);
  } else if (plain && event->key() == Qt::Key_PageDown) {
    emit ScrollRequested(QAbstractSlider::SliderPageStepAdd);
  } else if (control && event->key() == Qt::Key_Home) {
    emit ScrollRequested(QAbstractSlider::SliderToMinimum);
  } else if (control && event->key() == Qt::Key_End) {
    emit ScrollRequested(QAbstractSlider::SliderToMaximum);
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else {
    // Left unaccepted, the key goes on to the parent widget.
    event->ignore();
    return;
  }
  event->accept();
}

void TDumpMemo::contextMenuEvent(QContextMenuEvent* event) {
  // What a read-only text area offers, in Qt's own words.
  QMenu menu(this);
  // Looked up in the context of Qt's own text control, so Qt's translations apply where they are
  // loaded.
  QAction* copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"));
  copy->setEnabled(HasSelection());
  connect(copy, &QAction::triggered, this, [this] { Copy(); });
  menu.addSeparator();
  QAction* all = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"));
  all->setEnabled(!lines_.empty());
  connect(all, &QAction::triggered, this, [this] { SelectAll(); });
  // Returns only when the menu has closed, so the menu can live on the stack.
  menu.exec(event->globalPos());
}

}  // namespace quib
