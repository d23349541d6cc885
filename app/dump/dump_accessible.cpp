/*
 * Answers the questions of assistive technology about a dump view as if it were one multi-line
 * text. Qt calls the factory for an object, and the factory wraps a dump view in an interface that
 * stores no text of its own but asks the view each time. Offsets count characters of the view's
 * whole text; Place() turns one into a line and column, and TextOffset() does the reverse.
 * Requests to move the cursor, select or scroll do nothing.
 */
#include "app/dump/dump_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>

#include "app/dump/dump_view.h"

namespace quib {

namespace {

class TDumpAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TDumpAccessible(TDumpView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The text interface is a second base at its own address, so the pointer must be converted
    // before it becomes void*.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }

  // --- the text ---

  [[nodiscard]] QString text(int startOffset, int endOffset) const override {
    const QString all = View()->Text();
    // Offsets out of range are clamped, and an end before the start gives an empty text.
    const auto from = std::clamp<qsizetype>(startOffset, 0, all.size());
    const auto to = std::clamp<qsizetype>(endOffset, from, all.size());
    return all.mid(from, to - from);
  }
  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    return QAccessibleWidget::text(kind);
  }
  [[nodiscard]] int characterCount() const override {
    return static_cast<int>(View()->Text().size());
  }

  // A negative caret offset is reported as 0.
  [[nodiscard]] int cursorPosition() const override { return std::max(View()->CaretOffset(), 0); }
  void setCursorPosition(int) override {
    // The cursor moves by the keys and the mouse, which go through the pending-edits rules.
  }

  [[nodiscard]] int selectionCount() const override { return View()->SelectionOffsets() ? 1 : 0; }
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    const auto offsets = View()->SelectionOffsets();
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && offsets) {
      *startOffset = offsets->first;
      *endOffset = offsets->second;
    }
  }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}

  [[nodiscard]] QRect characterRect(int offset) const override {
    const auto [line, column] = Place(offset);
    const TDumpView* view = View();
    const QRect caret = view->CaretRect(line, column);
    // The character reaches to the left edge of the next column and is at least one pixel wide.
    const int right = qRound(view->ColumnX(line, column + 1));
    const QRect local(caret.left(), caret.top(), std::max(right - caret.left(), 1), caret.height());
    return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
  }
  [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
    const TDumpView* view = View();
    const TDumpCaret caret = view->CaretAt(view->viewport()->mapFromGlobal(point));
    return view->TextOffset(caret.Line, caret.Column);
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = offset;
    *endOffset = offset + 1;
    return QString();
  }

 private:
  [[nodiscard]] TDumpView* View() const { return static_cast<TDumpView*>(widget()); }
  // The line and column of a text offset.
  [[nodiscard]] std::pair<int, int> Place(int offset) const {
    const int full = static_cast<int>(View()->LineText(0).size()) + 1;
    if (full <= 1) return {0, 0};
    return {offset / full, offset % full};
  }
};

QAccessibleInterface* DumpAccessibleFactory(const QString& className, QObject* object) {
  // The name must match the class with its namespace, as the cast below relies on it. Returning
  // null leaves other objects to Qt's other factories.
  if (className == QLatin1String("quib::TDumpView") && object != nullptr &&
      object->isWidgetType()) {
    return new TDumpAccessible(static_cast<TDumpView*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallDumpAccessible() {
  // The static's initializer runs once, so repeated calls install one factory.
  static const bool installed = [] {
    QAccessible::installFactory(DumpAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace quib
