/*
 * Turns mouse and key events into signals and keeps the state its setters hand in: mark,
 * differences, matches, cursor and selection. Input does not move the cursor or the selection
 * here; it emits a request, and the picture changes once SetCursor or SetSelection is called. A
 * setter returns early on an equal value, otherwise reports the old and new lines through
 * RunChanged, and ShadeLine layers the stored state into cell shades. Bytes map to columns through
 * layout_, so it has to match the lines shown. The same state yields the text offsets reported to
 * a screen reader.
 */
#include "app/dump/dump_view.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

#include "app/dump/dump_accessible.h"
#include "core/text/messages.h"

namespace quib {

TDumpView::TDumpView(QWidget* parent) : TGlyphTextArea(DumpTextMargin, parent) {
  InstallDumpAccessible();
  setAccessibleName(QString::fromLatin1(FixedText(TFixedText::ftNameDump)));
  // The status bar follows the byte under the pointer, also without a button held.
  viewport()->setMouseTracking(true);
  dragTimer_.setInterval(DragScrollInterval);
  connect(&dragTimer_, &QTimer::timeout, this, [this] { DragTick(); });
  // New lines can put another byte under a pointer that has not moved, so they count as a pointer
  // move while the pointer is over the view.
  connect(this, &TGlyphTextArea::LinesChanged, this, [this] {
    if (pointer_) emit PointerMoved();
    ReportTextChange();
  });
}

int TDumpView::DumpLineWidth() const {
  // Offset, two blanks, sixteen bytes of two digits and a blank, a blank, the sixteen
  // characters, a blank: each column as wide as the widest character it can hold.
  const QString digits = QStringLiteral("0123456789ABCDEF");
  const QString blank = QStringLiteral(" ");
  // One entry for each text column, holding the characters that may stand there: 8 + 2 + 16 * 3 +
  // 1 + 16 + 1 = 76 entries.
  std::vector<QString> columns(8, digits);
  columns.insert(columns.end(), 2, blank);
  for (int byte = 0; byte < 16; ++byte) {
    columns.insert(columns.end(), {digits, digits, blank});
  }
  columns.push_back(blank);
  columns.insert(columns.end(), 16, DumpCharacters());
  columns.push_back(blank);
  return WidestLineWidth(columns);
}

// Finds the changed run by trimming the common start and then the common end of the old and new
// text; what is left between them is reported as removed and inserted.
void TDumpView::ReportTextChange() {
  // Kept while no reader listens too, so that the first change one hears is the change alone.
  QString now = Text();
  if (!QAccessible::isActive()) {
    accessibleText_ = std::move(now);
    return;
  }
  // Only the run that differs, as Qt's own text widgets report it: a typed digit changes its
  // digit and its character, not the whole view.
  const qsizetype shorter = std::min(now.size(), accessibleText_.size());
  qsizetype first = 0;
  while (first < shorter && now[first] == accessibleText_[first]) ++first;
  qsizetype tail = 0;
  // The end may not reach back into the start already matched. From "aa" to "aaa" the start takes
  // 2, leaving no room for a tail, so the report is one "a" inserted at 2.
  while (tail < shorter - first &&
         now[now.size() - 1 - tail] == accessibleText_[accessibleText_.size() - 1 - tail]) {
    ++tail;
  }
  if (first == now.size() && first == accessibleText_.size()) return;
  QAccessibleTextUpdateEvent changed(
      this, static_cast<int>(first),
      accessibleText_.mid(first, accessibleText_.size() - first - tail),
      now.mid(first, now.size() - first - tail));
  // The event already holds its own copies of the old and new run, so the stored text can be
  // replaced before the reader is told.
  accessibleText_ = std::move(now);
  QAccessible::updateAccessibility(&changed);
}

int TDumpView::TextOffset(int line, int column) const {
  // Every line but the last is a full one, and each is ended by a line break.
  const int full = static_cast<int>(LineText(0).size()) + 1;
  return std::max(line, 0) * full + column;
}

std::pair<int, int> TDumpView::ByteOffsets(std::int32_t index, TDumpField field) const {
  const int line = index / BytesPerLine;
  const int inLine = index % BytesPerLine;
  if (field == TDumpField::Hex) {
    const int first = TextOffset(line, layout_.Hex(inLine));
    return {first, first + 2};
  }
  const int first = TextOffset(line, layout_.CharField() + inLine);
  return {first, first + 1};
}

int TDumpView::CaretOffset() const {
  if (!cursor_ || LineCount() == 0) return -1;
  const int first = ByteOffsets(cursor_->Index, cursor_->Field).first;
  return cursor_->Field == TDumpField::Hex && cursor_->LowHalf ? first + 1 : first;
}

// The range ends after the last selected byte, first + count - 1. Over several lines it also spans
// the text between, such as offsets and line breaks. Without a cursor the hex field is used.
std::optional<std::pair<int, int>> TDumpView::SelectionOffsets() const {
  if (selectionCount_ <= 0 || LineCount() == 0) return std::nullopt;
  const TDumpField field = cursor_ ? cursor_->Field : TDumpField::Hex;
  return std::pair(ByteOffsets(selectionFirst_, field).first,
                   ByteOffsets(selectionFirst_ + selectionCount_ - 1, field).second);
}

std::optional<TCaretByte> TDumpView::ByteAt(QPoint point) const {
  if (point.y() < DumpTextMargin) return std::nullopt;
  const int line = (point.y() - DumpTextMargin) / (LineTop(1) - LineTop(0));
  const int column = ColumnAtX(line, point.x());
  if (column < 0) return std::nullopt;
  return layout_.Caret(line, column);
}

std::optional<TCaretByte> TDumpView::ByteUnderPointer() const {
  if (!pointer_) return std::nullopt;
  return ByteAt(*pointer_);
}

std::optional<TCaretByte> TDumpView::ByteOfClick(QPoint point) const {
  const TDumpCaret caret = CaretAt(point);
  // With no lines shown there is no byte to give, whatever place the caret search returns.
  if (caret.Line >= LineCount()) return std::nullopt;
  return layout_.Caret(caret.Line, caret.Column);
}

// --- the mouse: whole bytes, never characters ---

void TDumpView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    TGlyphTextArea::mousePressEvent(event);
    return;
  }
  event->accept();
  // Empty when the press means no byte; the moves and the release that follow then report no drag
  // and no click.
  pressed_ = ByteOfClick(event->position().toPoint());
  dragged_ = false;
  // A question that comes up during the drag takes the button's release.
  window()->installEventFilter(this);
  if (pressed_) emit BytePressed(*pressed_, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void TDumpView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  pointer_ = event->position().toPoint();
  if (pressed_ && (event->buttons() & Qt::LeftButton)) {
    // Over an offset or between the fields the drag keeps the byte it last reached.
    if (const auto byte = ByteOfClick(*pointer_); byte && (dragged_ || *byte != *pressed_)) {
      // Moving within the pressed place is not yet a drag. Once another place was reached, coming
      // back to the first one is reported too, so a drag can shrink again.
      dragged_ = true;
      emit ByteDragged(*byte);
    }
    FollowDrag(*pointer_);
  }
  emit PointerMoved();
}

// Only a point above or below the viewport starts the timer: at a height of 400, y = -1 and y =
// 400 do, y = 399 stops it. A running timer is left alone, since starting it again would restart
// its interval and steady mouse movement could hold off every tick.
void TDumpView::FollowDrag(QPoint point) {
  dragPoint_ = point;
  const bool outside = point.y() < 0 || point.y() >= viewport()->height();
  if (!outside) {
    dragTimer_.stop();
  } else if (!dragTimer_.isActive()) {
    dragTimer_.start();
  }
}

void TDumpView::DragTick() {
  if (!pressed_) {
    dragTimer_.stop();
    return;
  }
  // Set here too, so that a release after scrolling is not taken for a click, even if the pointer
  // never reached another byte.
  dragged_ = true;
  emit CursorKey(dragPoint_.y() < 0 ? TCursorMove::Up : TCursorMove::Down, true);
}

void TDumpView::EndDrag() {
  dragTimer_.stop();
  pressed_.reset();
  dragged_ = false;
}

bool TDumpView::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends WindowBlocked when a modal dialog blocks the window. Without this the drag would stay
  // alive and the timer would go on moving the cursor. The event itself is passed on.
  if (watched == window() && event->type() == QEvent::WindowBlocked) EndDrag();
  return TGlyphTextArea::eventFilter(watched, event);
}

void TDumpView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    TGlyphTextArea::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  // The press and the drag flag are copied out and the drag is ended before the signal, so a slot
  // that opens a dialog or calls back finds no button held.
  const std::optional<TCaretByte> pressed = std::exchange(pressed_, std::nullopt);
  const bool shifted = (event->modifiers() & Qt::ShiftModifier) != 0;
  const bool dragged = dragged_;
  EndDrag();
  // A press with Shift was already reported as extending, so its release is not a click.
  if (pressed && !dragged && !shifted) emit ByteClicked(*pressed);
}

bool TDumpView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave && pointer_) {
    // Cleared before the signal, so that a slot asking ByteUnderPointer gets nothing.
    pointer_.reset();
    emit PointerMoved();
  }
  return TGlyphTextArea::viewportEvent(event);
}

// --- keys ---

bool TDumpView::focusNextPrevChild(bool) {
  // Tab switches the cursor's field; focus stays on the dump.
  return false;
}

void TDumpView::keyPressEvent(QKeyEvent* event) {
  // Keypad arrows carry the keypad modifier; without dropping it they would not count as plain
  // keys.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool extend = (mods & Qt::ShiftModifier) != 0;
  const Qt::KeyboardModifiers rest = mods & ~Qt::ShiftModifier;
  // Plain still allows Shift, which extends the selection and is part of Backtab and of capital
  // letters. Escape below tests mods instead and so needs no Shift.
  const bool plain = rest == Qt::NoModifier;
  const bool control = rest == Qt::ControlModifier;
  const auto cursorKey = [&](TCursorMove move) { emit CursorKey(move, extend); };
  const auto scrollKey = [&](QAbstractSlider::SliderAction action) {
    emit ScrollKey(action, extend);
  };
  const int key = event->key();
  if (plain && key == Qt::Key_Left) {
    cursorKey(TCursorMove::Left);
  } else if (plain && key == Qt::Key_Right) {
    cursorKey(TCursorMove::Right);
  } else if (plain && key == Qt::Key_Up) {
    cursorKey(TCursorMove::Up);
  } else if (plain && key == Qt::Key_Down) {
    cursorKey(TCursorMove::Down);
  } else if (plain && key == Qt::Key_Home) {
    cursorKey(TCursorMove::LineStart);
  } else if (plain && key == Qt::Key_End) {
    cursorKey(TCursorMove::LineEnd);
  } else if (plain && key == Qt::Key_PageUp) {
    scrollKey(QAbstractSlider::SliderPageStepSub);
  } else if (plain && key == Qt::Key_PageDown) {
    scrollKey(QAbstractSlider::SliderPageStepAdd);
  } else if (control && key == Qt::Key_Home) {
    scrollKey(QAbstractSlider::SliderToMinimum);
  } else if (control && key == Qt::Key_End) {
    scrollKey(QAbstractSlider::SliderToMaximum);
  } else if (plain && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
    emit FieldSwitchRequested();
  } else if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
    emit SelectionClearRequested();
  } else if (event->matches(QKeySequence::Copy)) {
    emit CopyRequested();
  } else if (event->matches(QKeySequence::Paste)) {
    emit PasteRequested();
  } else if (plain && !event->text().isEmpty() && event->text().front().isPrint()) {
    emit Typed(event->text());
  } else {
    event->ignore();
    return;
  }
  event->accept();
}

// --- what the fields show ---

void TDumpView::SetMark(std::int32_t first, std::int32_t count) {
  // All empty marks become (0, 0), so clearing twice, with whatever index, repaints nothing.
  if (count <= 0) first = count = 0;
  if (first == markFirst_ && count == markCount_) return;
  RunChanged(markFirst_, markCount_);
  markFirst_ = first;
  markCount_ = count;
  RunChanged(markFirst_, markCount_);
}

void TDumpView::SetDifferences(std::vector<TByteRun> runs) {
  if (runs == differences_) return;
  // The old runs are reported before they are replaced and the new ones after, so lines that only
  // lose their shade are repainted too.
  for (const TByteRun& run : differences_)
    RunChanged(ClampToInt32(run.Start), ClampToInt32(run.Length));
  differences_ = std::move(runs);
  for (const TByteRun& run : differences_)
    RunChanged(ClampToInt32(run.Start), ClampToInt32(run.Length));
}

void TDumpView::SetEveryMatch(std::vector<TByteRun> runs) {
  if (runs == everyMatch_) return;
  for (const TByteRun& run : everyMatch_)
    RunChanged(ClampToInt32(run.Start), ClampToInt32(run.Length));
  everyMatch_ = std::move(runs);
  for (const TByteRun& run : everyMatch_)
    RunChanged(ClampToInt32(run.Start), ClampToInt32(run.Length));
}

void TDumpView::SetCursor(std::optional<TByteCursor> cursor) {
  if (cursor == cursor_) return;
  if (cursor_) RunChanged(cursor_->Index, 1);
  cursor_ = cursor;
  if (cursor_) {
    RunChanged(cursor_->Index, 1);
    // In a window narrower than the line, the cursor's byte is scrolled into view.
    const int line = cursor_->Index / BytesPerLine;
    const int inLine = cursor_->Index % BytesPerLine;
    const bool hex = cursor_->Field == TDumpField::Hex;
    const int first = hex ? layout_.Hex(inLine) : layout_.CharField() + inLine;
    ShowColumns(line, first, first + (hex ? 2 : 1));
  }
  // A screen reader follows the caret and reads the byte it moved to.
  if (QAccessible::isActive() && CaretOffset() >= 0) {
    QAccessibleTextCursorEvent moved(this, CaretOffset());
    QAccessible::updateAccessibility(&moved);
  }
}

void TDumpView::SetSelection(std::int32_t first, std::int32_t count) {
  if (count <= 0) first = count = 0;
  if (first == selectionFirst_ && count == selectionCount_) return;
  RunChanged(selectionFirst_, selectionCount_);
  selectionFirst_ = first;
  selectionCount_ = count;
  RunChanged(selectionFirst_, selectionCount_);
  if (QAccessible::isActive()) {
    // Offsets of -1 and -1 tell the reader that nothing is selected. Otherwise they lie in the
    // field the cursor has at this moment.
    const auto offsets = SelectionOffsets().value_or(std::pair(-1, -1));
    QAccessibleTextSelectionEvent selected(this, offsets.first, offsets.second);
    QAccessible::updateAccessibility(&selected);
  }
}

void TDumpView::RunChanged(std::int32_t first, std::int32_t count) {
  if (count <= 0) return;
  // In 64 bits: a run near the top of the index range ends beyond it.
  const std::int64_t last = std::int64_t{first} + count - 1;
  const auto line = [](std::int64_t index) {
    return static_cast<int>(std::clamp<std::int64_t>(index < 0 ? -1 : index / BytesPerLine, -1,
                                                     INT32_MAX / BytesPerLine));
  };
  ShadesChanged(line(first), line(last));
}

// Later layers overwrite earlier ones: differences, matches, mark, selection, then the cursor.
// Changing the order changes which shade wins where they overlap.
void TDumpView::ShadeLine(int line, std::vector<TCellShade>& shades) const {
  const auto shade = [&](std::int32_t first, std::int32_t count, TCellShade hex,
                         TCellShade character) {
    const auto columns = layout_.RunColumns(line, first, count);
    if (!columns) return;
    const std::pair<TColumnSpan, TCellShade> spans[] = {{columns->Hex, hex},
                                                        {columns->Character, character}};
    for (const auto& [span, value] : spans) {
      // A line may have fewer cells than the span's end; stopping at its size keeps the writes
      // inside the vector.
      const auto end = std::min<std::size_t>(static_cast<std::size_t>(span.End), shades.size());
      for (auto column = static_cast<std::size_t>(span.First); column < end; ++column) {
        shades[column] = value;
      }
    }
  };
  for (const TByteRun& run : differences_) {
    shade(ClampToInt32(run.Start), ClampToInt32(run.Length), TCellShade::Difference,
          TCellShade::Difference);
  }
  for (const TByteRun& run : everyMatch_) {
    shade(ClampToInt32(run.Start), ClampToInt32(run.Length), TCellShade::EveryMatch,
          TCellShade::EveryMatch);
  }
  shade(markFirst_, markCount_, TCellShade::Mark, TCellShade::Mark);
  shade(selectionFirst_, selectionCount_, TCellShade::Selection, TCellShade::Selection);
  if (!cursor_) return;
  // The cursor's frame keeps the fill its byte has; the other field's box covers it.
  const auto columns = layout_.RunColumns(line, cursor_->Index, 1);
  if (!columns) return;
  const bool hex = cursor_->Field == TDumpField::Hex;
  const std::pair<TColumnSpan, bool> spans[] = {{columns->Hex, hex}, {columns->Character, !hex}};
  for (const auto& [span, own] : spans) {
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(span.End), shades.size());
    for (auto column = static_cast<std::size_t>(span.First); column < end; ++column) {
      // FramedShade is given the shade already in the cell, so the cursor has to come after all
      // the other layers.
      shades[column] = own ? FramedShade(shades[column]) : TCellShade::CursorEcho;
    }
  }
}

}  // namespace quib
