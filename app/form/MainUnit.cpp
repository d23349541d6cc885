#include "app/form/MainUnit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <utility>

#include "app/dump/dump_view.h"
#include "app/dump/file_map_strip.h"
#include "app/form/bookmark_dock.h"
#include "app/form/bookmark_wiring.h"
#include "app/form/document_view.h"
#include "app/form/find_all_dock.h"
#include "app/form/form_host.h"
#include "app/form/form_layout.h"
#include "app/form/inspector_dock.h"
#include "app/form/main_menu.h"
#include "app/form/map_wiring.h"
#include "app/form/menu_lists.h"
#include "app/form/replace_flow.h"
#include "app/form/session.h"
#include "app/form/signal_close.h"
#include "app/form/statistics_dock.h"
#include "app/form/status_fields.h"
#include "app/form/sums_and_patches.h"
#include "app/form/window_font.h"
#include "app/platform/code_page.h"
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
      ownSession_(options_.Session != nullptr ? nullptr
                                              : std::make_unique<TSession>(options_.SettingsFile)),
      session_(options_.Session != nullptr ? options_.Session : ownSession_.get()) {
  ui_->setupUi(this);
  // A side of a compare lives inside the compare's window.
  if (options_.Embedded) setWindowFlags(Qt::Widget);
  inspector_ = new TInspectorDock(this);
  addDockWidget(Qt::RightDockWidgetArea, inspector_);
  inspector_->hide();
  font_ = std::make_unique<TWindowFont>(ui_->centralwidget, this);
  status_ = std::make_unique<TStatusFields>(ui_->StatusBar, ClockOr(options_.FrameClock));
  menu_ = new TMainMenu(ui_->MainMenu, MenuEntries(), session_->Captions,
                        [this](const std::function<void()>& handler) { RunGuarded(handler); });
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
        RunGuarded([&] { pending = document_->Commands.OfferEditsBeforeSessionEnd(); });
        return pending;
      },
      [this] { return IsShutDown(); }});
  host_ = std::make_unique<TFormHost>(
      this, ui_->ScrollBar, menu_->Action(TMenuItem::miSaveBuffer), dialogs_, *signals_, *status_,
      options_.FrameClock,
      TFormHostCalls{[this] {
                       view_->RenderPage();
                       map_->Show();
                     },
                     [this] { return State().FileIsOpen; }, [this] { view_->UpdateStatus(); },
                     [this] {
                       return document_->Search.IsRunning() ||
                              (options_.Compare.Running && options_.Compare.Running());
                     }});
  document_ = std::make_unique<TDocument>(
      *host_, *host_, session_->Messages, session_->Captions, session_->Recent,
      options_.Files != nullptr ? *options_.Files : PosixFileSystem(),
      [this](const std::exception& error) { ReportError(error); });
  view_ = std::make_unique<TDocumentView>(*document_, *session_, ui_->Memo, *status_, *inspector_,
                                          *menu_);
  view_->Rendered = [this] { emit PageRendered(); };
  const THandlerGuard guarded = [this](const std::function<void()>& handler) {
    RunGuarded(handler);
  };
  // The docks stand in the order they are added.
  bookmarks_ =
      std::make_unique<TBookmarkWiring>(*this, options_.SettingsFile, *document_, *view_, *host_,
                                        *menu_, guarded, [this] { layout_->WidenForDump(); });
  sums_ = std::make_unique<TSumsAndPatches>(*this, *document_, *view_, *session_, dialogs_,
                                            *signals_, *menu_, guarded);
  map_ = std::make_unique<TMapWiring>(ui_->centralwidget, *document_, *view_, options_.MapFiles,
                                      guarded);
  layout_ = std::make_unique<TFormLayout>(*this, ui_->centralwidget, ui_->Memo, ui_->ScrollBar,
                                          *map_, *document_, *view_, guarded);
  document_->Commands.RememberPatternsIn(&session_->Patterns);
  findAll_ = new TFindAllDock(
      *document_, guarded, [this] { view_->RenderPage(); }, this);
  addDockWidget(Qt::BottomDockWidgetArea, findAll_);
  findAll_->hide();
  connect(this, &TMainForm::PageRendered, findAll_, &TFindAllDock::PageShown);
  ShowMenuCaptions();
  menu_->Action(TMenuItem::miNewWindow)->setEnabled(bool(options_.Windows.NewWindow));
  menu_->Action(TMenuItem::miCompareWith)->setEnabled(bool(options_.Windows.CompareWith));
  menu_->Action(TMenuItem::miNextDifference)->setEnabled(bool(options_.Compare.Step));
  menu_->Action(TMenuItem::miPreviousDifference)->setEnabled(bool(options_.Compare.Step));
  if (options_.Embedded) {
    // Two sides in one window: a key reaches the side that has the focus, not both.
    for (int item = 0; item < MenuItemCount; ++item) {
      QAction* action = menu_->Action(static_cast<TMenuItem>(item));
      if (action == nullptr || action->menu() != nullptr) continue;
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(action);
    }
  }
  ui_->ScrollBar->setAccessibleName(QString::fromLatin1(FixedText(TFixedText::ftNameScrollBar)));
  dialogs_.SetOwner(this);
  ConnectControls();
  RunGuarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() {
  dialogs_.SetOwner(nullptr);
  // QWidget's destructor hides the dock after the menu is gone: it must not reach the menu then.
  disconnect(inspector_, nullptr, this, nullptr);
}

const TViewerState& TMainForm::State() const {
  return document_->Viewer.State();
}

SearchWindow& TMainForm::Window() const {
  return *host_;
}

void TMainForm::ShowTopOffset(TFileOffset offset) {
  RunGuarded([this, offset] {
    TViewer& viewer = document_->Viewer;
    if (!State().FileIsOpen || State().TopOffset == offset) return;
    viewer.OfferPendingEdits();
    viewer.MoveViewTo(offset);
    view_->RenderPage();
  });
}

void TMainForm::ShowRunAtTop(TFileOffset offset) {
  RunGuarded([this, offset] {
    if (!State().FileIsOpen) return;
    TViewer& viewer = document_->Viewer;
    viewer.OfferPendingEdits();
    viewer.MoveViewTo(offset);
    // Within the page: a file that ends before `offset` shows its last line.
    const TFileOffset index =
        std::clamp<TFileOffset>(offset - State().TopOffset, 0, State().PageCapacity - 1);
    document_->Editor.Place({TDumpField::Hex, static_cast<std::int32_t>(index)}, false);
    view_->RenderPage();
  });
}

QString TMainForm::ListTitle() const {
  if (!State().FileIsOpen) return QString::fromLatin1(ProgramName);
  return QFile::decodeName(QByteArray::fromStdString(State().FileName));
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

TBookmarkDock* TMainForm::Bookmarks() const {
  return bookmarks_->Dock();
}

const TBookmarkList& TMainForm::BookmarkList() const {
  return document_->Bookmarks;
}

TFileMapStrip* TMainForm::Map() const {
  return map_->Strip();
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
  return layout_->LineHeight();
}

void TMainForm::ShowMenuCaptions() {
  for (int item = 0; item < MenuItemCount; ++item) {
    menu_->ShowCaption(static_cast<TMenuItem>(item), session_->Captions);
  }
  inspector_->setWindowTitle(ToQString(session_->Captions.Caption(TMenuItem::miInspector)));
  bookmarks_->Dock()->setWindowTitle(ToQString(session_->Captions.Caption(TMenuItem::miBookmarks)));
  sums_->Statistics()->setWindowTitle(
      ToQString(session_->Captions.Caption(TMenuItem::miStatistics)));
  findAll_->setWindowTitle(ToQString(session_->Captions.Caption(TMenuItem::miFindAll)));
}

// --- the guard around every handler ---

void TMainForm::RunGuarded(const std::function<void()>& handler) {
  // Of several windows, the one whose handler runs owns the dialogs it opens.
  dialogs_.SetOwner(window());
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
  map_->Show();
  if (!IsShutDown()) bookmarks_->Keep();
  // A file opened or a list cleared is remembered at once, not only at a clean end.
  if (!IsShutDown() && session_->Remembered.RecentChanged(session_->Recent)) SaveRemembered();
  signals_->AfterHandler();
}

void TMainForm::ReportError(const std::exception& error) {
  // A failure may have left the page empty (a read that failed): the dump must not go on
  // showing, and offering for edits, the page that was there before.
  view_->RenderPage();
  signals_->InDialog(
      false, [&] { dialogs_.ShowError(host_->GetAppTitle(), ShownErrorText(error) + "."); });
}

// --- start-up, layout, shutdown ---

void TMainForm::FormCreate() {
  // The user's own file wins; the one beside the executable is read only when it is missing.
  session_->LoadLanguage({options_.UserLanguageFile, options_.LanguageFile}, *font_);
  ShowMenuCaptions();
  // A side of a compare has no frame of its own to restore or to remember.
  if (!options_.Embedded) {
    // The recent files are the session's from its first window on: a later window must not
    // take them back to what the settings held at start.
    TRecentFiles kept = session_->Recent;
    session_->Remembered.Restore(*this, *inspector_, *MenuAction(TMenuItem::miInspector),
                                 session_->RecentRestored ? kept : session_->Recent, *font_);
    session_->RecentRestored = true;
  }
  map_->Strip()->setVisible(session_->Remembered.MapVisible());
  MenuAction(TMenuItem::miMap)->setChecked(session_->Remembered.MapVisible());
  setWindowTitle(QString::fromLatin1(ProgramName));
  document_->Viewer.InitViewerState();
  setAcceptDrops(true);
  // Laid out once before any file opens: an open renders into the view as it is then.
  layout_->Resize();
  if (options_.FileArgument) document_->Commands.Open({*options_.FileArgument});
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
  RunGuarded([this, &pending] { pending = document_->Commands.OfferEditsBeforeSessionEnd(); });
  session.Release();
  if (pending) session.Cancel();
}

void TMainForm::CloseForSignal(int signalNumber) {
  signals_->CloseForSignal(signalNumber);
}

void TMainForm::SaveRemembered() {
  if (options_.Embedded) {
    if (options_.Compare.Remember) options_.Compare.Remember();
    return;
  }
  session_->Remembered.Save(*this, *inspector_, session_->Recent, *font_,
                            !map_->Strip()->isHidden());
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (IsShutDown()) {
    event->accept();
    return;
  }
  event->ignore();
  RunGuarded([this, event] {
    if (document_->Search.IsRunning()) {
      document_->Runner.RunOrDefer([this] { close(); });
      return;
    }
    ShutDown();
    event->setAccepted(IsShutDown());
  });
}

}  // namespace quib
