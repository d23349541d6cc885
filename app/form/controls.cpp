// The window's controls wired to the core: the dump's keys, clicks and drags, the inspector,
// the scroll bar, dropped files; and what the window does around them of its own.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>
#include <string>
#include <vector>

#include "app/dump/dump_view.h"
#include "app/dump/scroll_bar_adapter.h"
#include "app/form/MainUnit.h"
#include "app/form/document_view.h"
#include "app/form/form_layout.h"
#include "app/form/inspector_dock.h"
#include "app/form/menu_lists.h"
#include "app/form/session.h"
#include "app/platform/byte_clipboard.h"
#include "app/platform/code_page.h"
#include "app/platform/drop_files.h"
#include "core/command/document.h"
#include "ui_MainForm.h"

namespace quib {

namespace {

// Ctrl+F6: the focus goes from the dump to the inspector's values and back.
void MoveFocusToOtherPane(TInspectorDock& inspector, TDumpView& memo) {
  if (inspector.isHidden()) return;
  if (!memo.hasFocus()) {
    memo.setFocus(Qt::ShortcutFocusReason);
    return;
  }
  QTableWidget* table = inspector.Table();
  if (table->currentRow() < 0) table->setCurrentCell(0, 1);  // the first value
  table->setFocus(Qt::ShortcutFocusReason);
}

}  // namespace

void TMainForm::ConnectControls() {
  ui_->centralwidget->installEventFilter(layout_.get());
  lists_ = std::make_unique<TMenuLists>(
      *menu_, session_->Recent, *document_, options_.Windows.List, [this] { return ListTitle(); },
      [this](const std::function<void()>& handler) { RunGuarded(handler); });
  installEventFilter(new TFileDrop(
      [this](const std::vector<std::string>& names) {
        RunGuarded([this, &names] { document_->Commands.Open(names); });
      },
      this));
  TDocument& d = *document_;
  connect(inspector_, &TInspectorDock::FieldEdited, this,
          [this, &d](TInspectorField field, const std::string& typed) {
            RunGuarded([&] {
              if (d.Commands.EditInspected(d.Editor, field, typed)) view_->RenderPage();
            });
          });
  // Closed with its own button, the dock unchecks its menu item.
  connect(inspector_, &QDockWidget::visibilityChanged, this,
          [this] { MenuAction(TMenuItem::miInspector)->setChecked(!inspector_->isHidden()); });
  TDumpView* memo = ui_->Memo;
  // A window made narrower than the dump's line still reaches all of it.
  memo->SetScrollsSideways(true);
  connect(memo, &TDumpView::ByteClicked, this, [this, &d](TCaretByte byte) {
    // The press has put the cursor there already.
    const TTextKind kind = byte.Field == TDumpField::Hex ? TTextKind::Hex : TTextKind::String;
    RunGuarded([&] {
      if (d.Commands.EditAtByte(kind, byte.Index)) view_->RenderPage();
    });
  });
  connect(memo, &TDumpView::BytePressed, this, [this, &d](TCaretByte byte, bool extend) {
    RunGuarded([&] { d.Editor.Place(byte, extend); });
  });
  connect(memo, &TDumpView::ByteDragged, this,
          [this, &d](TCaretByte byte) { RunGuarded([&] { d.Editor.Place(byte, true); }); });
  connect(memo, &TDumpView::CursorKey, this, [this, &d](TCursorMove move, bool extend) {
    RunGuarded([&] {
      if (d.Editor.Move(move, extend)) view_->RenderPage();
    });
  });
  // The paging keys scroll through the core as the scroll bar's codes do, write-back question
  // included, and select on with Shift.
  connect(memo, &TDumpView::ScrollKey, this,
          [this, &d](QAbstractSlider::SliderAction action, bool extend) {
            const std::optional<TScrollCode> code = ScrollCodeFor(action);
            if (!code) return;
            RunGuarded([&] {
              const TByteEditor::TKeyScroll scroll =
                  d.Editor.ScrollKey(*code, ui_->ScrollBar->value(), extend);
              if (scroll.Moved) view_->RenderPage();
              ui_->ScrollBar->setValue(scroll.Thumb);
            });
          });
  connect(memo, &TDumpView::FieldSwitchRequested, this,
          [this, &d] { RunGuarded([&] { d.Editor.SwitchField(); }); });
  connect(memo, &TDumpView::SelectionClearRequested, this, [this, &d] {
    RunGuarded([&] {
      d.Editor.ClearSelection();
      // Escape puts away the marks of every match too.
      if (d.Viewer.State().EveryMatchMarked) {
        d.Viewer.MarkEveryMatch(false);
        view_->RenderPage();
      }
    });
  });
  connect(memo, &TDumpView::Typed, this, [this, &d](const QString& text) {
    const TCodePageText typed = ToCodePagePrefix(text);
    RunGuarded([&] {
      const TCommands::TTyping typing = d.Commands.Type(d.Editor, typed.Bytes, typed.Whole);
      if (typing.Render) view_->RenderPage();
      if (typing.Refused) QApplication::beep();
    });
  });
  connect(memo, &TDumpView::CopyRequested, this, [this, &d] {
    RunGuarded([&] {
      TClipboardCopy copy;
      if (d.Commands.CopyToClipboard(d.Editor, copy)) {
        QGuiApplication::clipboard()->setMimeData(copy.TakeData());
      }
    });
  });
  connect(memo, &TDumpView::PasteRequested, this, [this, &d] {
    RunGuarded([&] {
      const auto pasted = PastedData(QGuiApplication::clipboard()->mimeData());
      if (pasted && d.Commands.PasteFromClipboard(d.Editor, *pasted)) view_->RenderPage();
    });
  });
  connect(memo, &TDumpView::PointerMoved, this, [this] { view_->UpdateStatus(); });
  // The wheel acts as the scroll bar would, write-back question included.
  connect(memo, &TDumpView::ScrollRequested, ui_->ScrollBar, &QAbstractSlider::triggerAction);
  // The bar and the wheel leave the selection alone.
  new TScrollBarAdapter(
      ui_->ScrollBar,
      [this, &d](TScrollCode code, std::int32_t position) {
        RunGuarded([&] {
          if (d.Viewer.Scroll(code, position)) view_->RenderPage();
        });
      },
      this);
  // Tab and Ctrl+Tab switch the dump's field, and F6 is Edit(String): Ctrl+F6 moves the focus
  // between the dump and the inspector's dock, as it moves between panes elsewhere.
  auto* nextPane = new QAction(this);
  nextPane->setObjectName(QStringLiteral("NextPane"));
  nextPane->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
  addAction(nextPane);
  connect(nextPane, &QAction::triggered, this,
          [this] { MoveFocusToOtherPane(*inspector_, *ui_->Memo); });
  memo->setFocus();
}

}  // namespace quib
