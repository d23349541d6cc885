/*
 * Makes the text of a status label readable to assistive technology. The first TStatusField built
 * registers StatusFieldFactory with Qt, which calls it with an object's class name when an
 * accessible interface is needed and gets a TStatusFieldAccessible for these labels. That
 * interface stores no text but reads the label at each call, so it cannot fall behind. SetText
 * also announces a change; a plain setText skips the update event sent here.
 */
#include "app/form/status_field.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quib {

namespace {

// QLabel's own interface gives only the name: a status field is read by its text.
class TStatusFieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TStatusFieldAccessible(QWidget* field)
      : QAccessibleWidget(field, QAccessible::StatusBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // With two base classes, the text interface lies at another address than the start of this
    // object. The cast yields that address; a bare this, turned into void*, would be read as the
    // wrong type.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value || kind == QAccessible::Description) return Shown();
    return QAccessibleWidget::text(kind);
  }

  // Read-only text: no caret, no selection.
  void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = 0;
  }
  [[nodiscard]] int selectionCount() const override { return 0; }
  void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
  void removeSelection(int /*selectionIndex*/) override {}
  void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
  [[nodiscard]] int cursorPosition() const override { return 0; }
  void setCursorPosition(int /*position*/) override {}
  [[nodiscard]] QString text(int startOffset, int endOffset) const override {
    // The end offset is excluded and mid wants a length: offsets 2 and 5 give the 3 characters
    // from index 2.
    return Shown().mid(startOffset, endOffset - startOffset);
  }
  [[nodiscard]] int characterCount() const override { return static_cast<int>(Shown().size()); }
  [[nodiscard]] QRect characterRect(int /*offset*/) const override { return {}; }
  [[nodiscard]] int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
  void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
  [[nodiscard]] QString attributes(int /*offset*/, int* startOffset,
                                   int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

 private:
  // The cast to QLabel holds because the factory makes this interface for TStatusField alone, by
  // class name.
  [[nodiscard]] QString Shown() const { return static_cast<const QLabel*>(widget())->text(); }
};

QAccessibleInterface* StatusFieldFactory(const QString& className, QObject* object) {
  // The name is the one from Qt's meta-object, namespace included, so renaming the class or the
  // namespace must change this string too. A null result leaves the object to other factories.
  if (className == QLatin1String("quib::TStatusField") && object != nullptr &&
      object->isWidgetType()) {
    return new TStatusFieldAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

TStatusField::TStatusField(const QString& objectName, const QString& accessibleName,
                           QWidget* parent)
    : QLabel(parent) {
  // A local static is initialised once, so the factory is registered a single time however many
  // fields are built.
  static const bool installed = [] {
    QAccessible::installFactory(StatusFieldFactory);
    return true;
  }();
  (void)installed;
  setObjectName(objectName);
  setAccessibleName(accessibleName);
  setTextFormat(Qt::PlainText);
}

void TStatusField::SetText(const QString& shown) {
  // Taken before setText replaces it, since the update event carries both the old and the new
  // text.
  const QString before = text();
  if (shown == before) return;
  setText(shown);
  // A status line: the reader hears the new text when it speaks status changes.
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent changed(this, 0, before, shown);
    QAccessible::updateAccessibility(&changed);
  }
}

}  // namespace quib
