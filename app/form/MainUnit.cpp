#include "app/form/MainUnit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <utility>

#include "app/dump/dump_glyphs.h"
#include "app/dump/dump_view.h"
#include "app/form/document_view.h"
#include "app/form/form_host.h"
#include "app/form/inspector_dock.h"
#include "app/form/main_menu.h"
#include "app/form/session.h"
#include "app/form/signal_close.h"
#include "app/form/status_fields.h"
#include "app/form/window_font.h"
#include "app/platform/code_page.h"
#include "app/platform/drop_files.h"
#include "app/platform/session_end.h"
#include "app/platform/signal_bridge.h"
#include "core/command/document.h"
#include "core/page/dump_layout.h"
#include "core/text/messages.h"
#include "core/text/program.h"
#include "ui_MainForm.h"

namespace quib {

namespace {

TFrameClock ClockOr(const TFrameClock& clock) {
  if (clock) return clock;
  return [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  };
}

}  // namespace

TMainForm::TMainForm(TDialogs& dialogs, TFormOptions options, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TMainForm>()),
      dialogs_(dialogs),
      options_(std::move(options)),
      session_(std::make_unique<TSession>(options_.SettingsFile)) {
  ui_->setupUi(this);
  inspector_ = new TInspectorDock(this);
  addDockWidget(Qt::RightDockWidgetArea, inspector_);
  inspector_->hide();
  font_ = std::make_unique<TWindowFont>(ui_->centralwidget, this);
  status_ = std::make_unique<TStatusFields>(ui_->StatusBar, ClockOr(options_.FrameClock));
  menu_ = new TMainMenu(ui_->MainMenu, MenuEntries(), session_->Captions,
                        [this](const std::function<void()>& handler) { Guarded(handler); });
  signals_ = std::make_unique<TSignalClose>(TSignalCloseCalls{
      [this] { close(); },
      [this](int signalNumber) {
        SaveRemembered();
        if (options_.EndBySignal) {
          options_.EndBySignal(signalNumber);
        } else {
          EndBySignal(signalNumber);
        }
      },
      [this] { return State().FileIsOpen && State().Modified; },
      [this] {
        bool pending = true;
        Guarded([&] { pending = document_->Commands.OfferEditsBeforeSessionEnd(); });
        return pending;
      },
      [this] { return IsShutDown(); }});
  host_ = std::make_unique<TFormHost>(
      this, ui_->ScrollBar, menu_->Action(TMenuItem::miSaveBuffer), dialogs_, *signals_, *status_,
      options_.FrameClock,
      TFormHostCalls{[this] { view_->RenderPage(); }, [this] { return State().FileIsOpen; },
                     [this] { view_->UpdateStatus(); },
                     [this] { return document_->Search.IsRunning(); }});
  document_ = std::make_unique<TDocument>(
      *host_, *host_, session_->Messages, session_->Captions, session_->Recent,
      options_.Files != nullptr ? *options_.Files : PosixFileSystem(),
      [this](const std::exception& error) { ReportError(error); });
  view_ = std::make_unique<TDocumentView>(*document_, *session_, ui_->Memo, *status_, *inspector_,
                                          *menu_);
  ShowMenuCaptions();
  ui_->ScrollBar->setAccessibleName(QString::fromLatin1(FixedText(TFixedText::ftNameScrollBar)));
  dialogs_.SetOwner(this);
  ConnectControls();
  Guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() {
  dialogs_.SetOwner(nullptr);
  // QWidget's destructor hides the dock after the menu is gone: it must not reach the menu then.
  disconnect(inspector_, nullptr, this, nullptr);
}

const TViewerState& TMainForm::State() const {
  return document_->Viewer.State();
}

const TByteEditor& TMainForm::Editor() const {
  return document_->Editor;
}

bool TMainForm::IsShutDown() const {
  return document_->Runner.Stopped();
}

TDumpView* TMainForm::Memo() const {
  return ui_->Memo;
}

QScrollBar* TMainForm::ScrollBar() const {
  return ui_->ScrollBar;
}

QStatusBar* TMainForm::StatusBar() const {
  return ui_->StatusBar;
}

QWidget* TMainForm::CentralWidget() const {
  return ui_->centralwidget;
}

QAction* TMainForm::MenuAction(TMenuItem item) const {
  return menu_->Action(item);
}

QMenu* TMainForm::RecentMenu() const {
  return menu_->Menu(TMenuItem::miOpenRecent);
}

const TRecentFiles& TMainForm::RecentFiles() const {
  return session_->Recent;
}

bool TMainForm::RestoredGeometry() const {
  return session_->Remembered.RestoredGeometry();
}

const QFont& TMainForm::WindowFont() const {
  return font_->Font();
}

int TMainForm::LineHeight() const {
  // The font's line spacing is not always the distance the text area really puts between its
  // lines, so the text area measures it, on a line that holds every character a
  // dump line can: a character the font lacks is drawn in another font, which may be taller.
  return ui_->Memo->LinePitch(DumpCharacters());
}

void TMainForm::ShowMenuCaptions() {
  for (int item = 0; item < MenuItemCount; ++item) {
    menu_->ShowCaption(static_cast<TMenuItem>(item), session_->Captions);
  }
  inspector_->setWindowTitle(ToQString(session_->Captions.Caption(TMenuItem::miInspector)));
}

// --- the guard around every handler ---

void TMainForm::Guarded(const std::function<void()>& handler) {
  document_->Runner.Run(handler);
  // A search that ended by an error never reached its own end of the progress.
  if (!document_->Search.IsRunning()) status_->EndSearchProgress();
  // A file that is no longer open (a failed open closed it) leaves no bytes on show.
  if (!State().FileIsOpen) view_->RenderPage();
  // Whatever the handler changed (a file opened, an edit, a write-back) shows in the dump's
  // cursor, the status bar and the Edit menu.
  document_->Editor.ViewChanged();
  view_->ShowCursor();
  view_->UpdateStatus();
  view_->ShowHistoryCaptions();
  // A file opened or a list cleared is remembered at once, not only at a clean end.
  if (!IsShutDown() && session_->Remembered.RecentChanged(session_->Recent)) SaveRemembered();
  signals_->AfterHandler();
}

void TMainForm::ReportError(const std::exception& error) {
  // A failure may have left the page empty (a read that failed): the dump must not go on
  // showing, and offering for edits, the page that was there before.
  view_->RenderPage();
  signals_->InDialog(
      false, [&] { dialogs_.ShowError(host_->GetAppTitle(), std::string(error.what()) + "."); });
}

// --- start-up, layout, shutdown ---

void TMainForm::FormCreate() {
  // The user's own file wins; the one beside the executable is read only when it is missing.
  session_->LoadLanguage({options_.UserLanguageFile, options_.LanguageFile}, *font_);
  ShowMenuCaptions();
  session_->Remembered.Restore(*this, *inspector_, *MenuAction(TMenuItem::miInspector),
                               session_->Recent, *font_);
  setWindowTitle(QString::fromLatin1(ProgramName));
  document_->Viewer.InitViewerState();
  setAcceptDrops(true);
  // Laid out once before any file opens: an open renders into the view as it is then.
  FormResize();
  if (options_.FileArgument) document_->Commands.Open({*options_.FileArgument});
}

void TMainForm::FormResize() {
  const QRect client = ui_->centralwidget->rect();
  const int barWidth = ui_->ScrollBar->width();
  // One repaint for the new layout, not one for each control moved.
  ui_->centralwidget->setUpdatesEnabled(false);
  ui_->Memo->setGeometry(0, 0, client.width() - barWidth, client.height());
  ui_->ScrollBar->setGeometry(client.width() - barWidth, 0, barWidth, client.height());
  ui_->centralwidget->setUpdatesEnabled(true);

  // The dump is drawn in the viewport, which the text area's frame surrounds; above the
  // horizontal scroll bar when the window is narrower than the dump's line.
  TViewer& viewer = document_->Viewer;
  viewer.SetViewSize(ViewSizeFor(ui_->Memo->LinesHeight(), LineHeight()));
  ui_->ScrollBar->setPageStep(viewer.PageStep());
  view_->RenderPage();
}

void TMainForm::FormClose(QCloseEvent* event) {
  event->ignore();
  if (document_->Search.IsRunning()) {
    document_->Runner.RunOrDefer([this] { close(); });
    return;
  }
  ShutDown();
  event->setAccepted(IsShutDown());
}

void TMainForm::ShutDown() {
  document_->Commands.EndSession();
  SaveRemembered();
  // The message table lives as long as the window; from here on nothing reads it.
  document_->Runner.Stop();
  if (options_.RequestQuit) {
    options_.RequestQuit();
  } else {
    QCoreApplication::quit();
  }
}

void TMainForm::CommitSessionData(TSessionEnd& session) {
  // The session manager may end the program without a close: what it remembers goes first.
  if (!IsShutDown()) SaveRemembered();
  if (IsShutDown() || !State().FileIsOpen || !State().Modified) return;
  // Without leave to ask, no answer: the edits are neither written nor dropped here.
  if (!session.AllowsInteraction()) return;
  // A failed write-back is reported inside the guard and leaves the edits pending, as No does
  // not: either way the session's end must not take them.
  bool pending = true;
  Guarded([this, &pending] { pending = document_->Commands.OfferEditsBeforeSessionEnd(); });
  session.Release();
  if (pending) session.Cancel();
}

void TMainForm::CloseForSignal(int signalNumber) {
  signals_->CloseForSignal(signalNumber);
}

void TMainForm::SaveRemembered() {
  session_->Remembered.Save(*this, *inspector_, session_->Recent, *font_);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (IsShutDown()) {
    event->accept();
    return;
  }
  event->ignore();
  Guarded([this, event] { FormClose(event); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->centralwidget && event->type() == QEvent::Resize) {
    Guarded([this] { FormResize(); });
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- dropped files ---

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFileNames(*event->mimeData()).empty()) event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedFileNames(*event->mimeData()).empty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  std::vector<std::string> names = DroppedFileNames(*event->mimeData());
  if (names.empty()) return;
  event->acceptProposedAction();
  Guarded([this, &names] { document_->Commands.Open(names); });
}

}  // namespace quib
