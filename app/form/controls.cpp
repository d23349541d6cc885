// The window's controls wired to the core: the dump's keys, clicks and drags, the inspector,
// the scroll bar, Open Recent's entries; and what the window does around them of its own.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <algorithm>

#include "app/dump/dump_view.h"
#include "app/dump/scroll_bar_adapter.h"
#include "app/form/MainUnit.h"
#include "app/form/document_view.h"
#include "app/form/inspector_dock.h"
#include "app/form/session.h"
#include "app/platform/byte_clipboard.h"
#include "app/platform/code_page.h"
#include "core/command/document.h"
#include "ui_MainForm.h"

namespace quib {

void TMainForm::ConnectControls() {
  ui_->centralwidget->installEventFilter(this);
  connect(RecentMenu(), &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  TDocument& d = *document_;
  connect(inspector_, &TInspectorDock::FieldEdited, this,
          [this, &d](TInspectorField field, const std::string& typed) {
            Guarded([&] {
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
    Guarded([&] {
      if (d.Commands.EditAtByte(kind, byte.Index)) view_->RenderPage();
    });
  });
  connect(memo, &TDumpView::BytePressed, this, [this, &d](TCaretByte byte, bool extend) {
    Guarded([&] { d.Editor.Place(byte, extend); });
  });
  connect(memo, &TDumpView::ByteDragged, this,
          [this, &d](TCaretByte byte) { Guarded([&] { d.Editor.Place(byte, true); }); });
  connect(memo, &TDumpView::CursorKey, this, [this, &d](TCursorMove move, bool extend) {
    Guarded([&] {
      if (d.Editor.Move(move, extend)) view_->RenderPage();
    });
  });
  // The paging keys scroll through the core as the scroll bar's codes do, write-back question
  // included, and select on with Shift.
  connect(memo, &TDumpView::ScrollKey, this,
          [this, &d](QAbstractSlider::SliderAction action, bool extend) {
            const std::optional<TScrollCode> code = ScrollCodeFor(action);
            if (!code) return;
            Guarded([&] {
              const TByteEditor::TKeyScroll scroll =
                  d.Editor.ScrollKey(*code, ui_->ScrollBar->value(), extend);
              if (scroll.Moved) view_->RenderPage();
              ui_->ScrollBar->setValue(scroll.Thumb);
            });
          });
  connect(memo, &TDumpView::FieldSwitchRequested, this,
          [this, &d] { Guarded([&] { d.Editor.SwitchField(); }); });
  connect(memo, &TDumpView::SelectionClearRequested, this,
          [this, &d] { Guarded([&] { d.Editor.ClearSelection(); }); });
  connect(memo, &TDumpView::Typed, this, [this, &d](const QString& text) {
    const TCodePageText typed = ToCodePagePrefix(text);
    Guarded([&] {
      const TCommands::TTyping typing = d.Commands.Type(d.Editor, typed.Bytes, typed.Whole);
      if (typing.Render) view_->RenderPage();
      if (typing.Refused) QApplication::beep();
    });
  });
  connect(memo, &TDumpView::CopyRequested, this, [this, &d] {
    Guarded([&] {
      TClipboardCopy copy;
      if (d.Commands.CopyToClipboard(d.Editor, copy)) {
        QGuiApplication::clipboard()->setMimeData(copy.TakeData());
      }
    });
  });
  connect(memo, &TDumpView::PasteRequested, this, [this, &d] {
    Guarded([&] {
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
        Guarded([&] {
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
  connect(nextPane, &QAction::triggered, this, [this] { MoveFocusToOtherPane(); });
  memo->setFocus();
}

void TMainForm::FillRecentMenu() {
  QMenu* menu = RecentMenu();
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) break;
    menu->removeAction(action);
    action->deleteLater();
  }
  QAction* before = menu->actions().isEmpty() ? nullptr : menu->actions().front();
  const std::vector<std::string>& names = session_->Recent.Names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    QString text = QFile::decodeName(QByteArray::fromStdString(names[i]));
    text.replace(u'&', QStringLiteral("&&"));
    if (!document_->Viewer.Files().Exists(names[i])) {
      text += u' ' + QString::fromLatin1(FixedText(TFixedText::ftMissingFile));
    }
    auto* action = new QAction(text, menu);
    action->setObjectName(QStringLiteral("RecentFile%1").arg(i));
    connect(action, &QAction::triggered, this,
            [this, i] { Guarded([this, i] { document_->Commands.OpenRecent(i); }); });
    menu->insertAction(before, action);
  }
  MenuAction(TMenuItem::miClearRecent)->setEnabled(!names.empty());
}

void TMainForm::WidenForDump() {
  if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) return;
  // The dock and the dump share the width: lay them out now, then make up what the dump lacks,
  // as far as the screen allows.
  layout()->activate();
  const int needed =
      ui_->Memo->DumpLineWidth() + 2 * ui_->Memo->frameWidth() + ui_->ScrollBar->width();
  const int lacking = needed - ui_->centralwidget->width();
  if (lacking <= 0) return;
  const QRect screenArea = screen()->availableGeometry();
  resize(std::min(width() + lacking, screenArea.width()), height());
}

void TMainForm::MoveFocusToOtherPane() {
  if (inspector_->isHidden()) return;
  if (!ui_->Memo->hasFocus()) {
    ui_->Memo->setFocus(Qt::ShortcutFocusReason);
    return;
  }
  QTableWidget* table = inspector_->Table();
  if (table->currentRow() < 0) table->setCurrentCell(0, 1);  // the first value
  table->setFocus(Qt::ShortcutFocusReason);
}

}  // namespace quib
