#include "app/form/MainUnit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <utility>

#include "app/dump/dump_glyphs.h"
#include "app/dump/dump_view.h"
#include "app/dump/file_map_strip.h"
#include "app/form/bookmark_dock.h"
#include "app/form/bookmark_store.h"
#include "app/form/document_view.h"
#include "app/form/find_all_dock.h"
#include "app/form/form_host.h"
#include "app/form/inspector_dock.h"
#include "app/form/main_menu.h"
#include "app/form/session.h"
#include "app/form/signal_close.h"
#include "app/form/statistics_dock.h"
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
      ownSession_(options_.Session != nullptr ? nullptr
                                              : std::make_unique<TSession>(options_.SettingsFile)),
      session_(options_.Session != nullptr ? options_.Session : ownSession_.get()) {
  ui_->setupUi(this);
  // A side of a compare lives inside the compare's window.
  if (options_.Embedded) setWindowFlags(Qt::Widget);
  inspector_ = new TInspectorDock(this);
  addDockWidget(Qt::RightDockWidgetArea, inspector_);
  inspector_->hide();
  bookmarkDock_ = new TBookmarkDock(this);
  addDockWidget(Qt::RightDockWidgetArea, bookmarkDock_);
  bookmarkDock_->hide();
  bookmarkStore_ = std::make_unique<TBookmarkStore>(options_.SettingsFile);
  statistics_ = new TStatisticsDock(this);
  addDockWidget(Qt::RightDockWidgetArea, statistics_);
  statistics_->hide();
  font_ = std::make_unique<TWindowFont>(ui_->centralwidget, this);
  map_ = new TFileMapStrip(ui_->centralwidget);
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
      TFormHostCalls{[this] {
                       view_->RenderPage();
                       ShowMap();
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
  document_->Commands.RememberPatternsIn(&session_->Patterns);
  findAll_ = new TFindAllDock(
      *document_, [this](const std::function<void()>& handler) { Guarded(handler); },
      [this] { view_->RenderPage(); }, this);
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
  Guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() {
  dialogs_.SetOwner(nullptr);
  // QWidget's destructor hides the dock after the menu is gone: it must not reach the menu then.
  disconnect(inspector_, nullptr, this, nullptr);
  disconnect(bookmarkDock_, nullptr, this, nullptr);
}

const TViewerState& TMainForm::State() const {
  return document_->Viewer.State();
}

SearchWindow& TMainForm::Window() const {
  return *host_;
}

void TMainForm::ShowTopOffset(TFileOffset offset) {
  Guarded([this, offset] {
    TViewer& viewer = document_->Viewer;
    if (!State().FileIsOpen || State().TopOffset == offset) return;
    viewer.OfferPendingEdits();
    viewer.MoveViewTo(offset);
    view_->RenderPage();
  });
}

void TMainForm::ShowRunAtTop(TFileOffset offset) {
  Guarded([this, offset] {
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

void TMainForm::SetDifferences(std::vector<TByteRun> runs) {
  ui_->Memo->SetDifferences(std::move(runs));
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

const TBookmarkList& TMainForm::BookmarkList() const {
  return document_->Bookmarks;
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
  bookmarkDock_->setWindowTitle(ToQString(session_->Captions.Caption(TMenuItem::miBookmarks)));
  statistics_->setWindowTitle(ToQString(session_->Captions.Caption(TMenuItem::miStatistics)));
  findAll_->setWindowTitle(ToQString(session_->Captions.Caption(TMenuItem::miFindAll)));
}

// --- the guard around every handler ---

void TMainForm::Guarded(const std::function<void()>& handler) {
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
  ShowMap();
  if (!IsShutDown()) KeepBookmarks();
  // A file opened or a list cleared is remembered at once, not only at a clean end.
  if (!IsShutDown() && session_->Remembered.RecentChanged(session_->Recent)) SaveRemembered();
  signals_->AfterHandler();
}

void TMainForm::ShowMap() {
  const TViewerState& s = State();
  const bool shown = !map_->isHidden() && !IsShutDown();
  const bool open = s.FileIsOpen && shown;
  if (!open) {
    if (mapped_) map_->ShowFile(nullptr, {}, 0);
    mapped_ = false;
    return;
  }
  if (!mapped_ || s.OpenCount != mappedOpenCount_) {
    const std::string& name = document_->Commands.OpenFileName();
    // Rendered in the middle of its open, the file has no name yet: the end of the handler maps it.
    if (name.empty()) return;
    // A layer of its own: the map's reads on its thread are no step of a command.
    map_->ShowFile(options_.MapFiles != nullptr ? options_.MapFiles : &PosixFileSystem(), name,
                   s.FileLength);
    mapped_ = true;
    mappedOpenCount_ = s.OpenCount;
  }
  std::vector<std::uint8_t> pending;
  if (s.Modified && s.PageBuffer) {
    pending.assign(s.PageBuffer.get(), s.PageBuffer.get() + s.PageLength);
  }
  map_->ShowPendingEdits(s.TopOffset, std::move(pending));
  map_->ShowView(s.TopOffset, std::min<TFileOffset>(s.ViewSize, s.FileLength - s.TopOffset));
}

void TMainForm::KeepBookmarks() {
  const TViewerState& s = State();
  TBookmarkList& bookmarks = document_->Bookmarks;
  const std::string& name = document_->Commands.OpenFileName();
  if (!s.FileIsOpen) {
    if (bookmarksFile_.empty() && keptBookmarks_.empty() && bookmarks.Empty()) return;
    bookmarks = TBookmarkList();
    bookmarksFile_.clear();
    keptBookmarks_.clear();
  } else if (s.OpenCount != bookmarksOpenCount_ && !name.empty()) {
    bookmarksOpenCount_ = s.OpenCount;
    bookmarksFile_ = name;
    bookmarks = bookmarkStore_->Load(name);
    keptBookmarks_ = bookmarks.Items();
    const std::size_t dropped = bookmarks.FitInto(s.FileLength);
    if (dropped > 0) {
      host_->ShowNotice(std::to_string(dropped) +
                        FixedText(dropped == 1 ? TFixedText::ftBookmarkDroppedOne
                                               : TFixedText::ftBookmarkDroppedMany));
    }
    // Offered again: the dock opens with a file that has bookmarks.
    if (!bookmarks.Empty()) {
      bookmarkDock_->show();
      WidenForDump();
    }
  } else if (bookmarks.Items() == keptBookmarks_) {
    return;
  }
  if (!bookmarksFile_.empty() && bookmarks.Items() != keptBookmarks_) {
    bookmarkStore_->Save(bookmarksFile_, bookmarks);
  }
  keptBookmarks_ = bookmarks.Items();
  bookmarkDock_->ShowBookmarks(bookmarks);
  view_->ShowBookmarks();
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
  // A side of a compare has no frame of its own to restore or to remember.
  if (!options_.Embedded) {
    // The recent files are the session's from its first window on: a later window must not
    // take them back to what the settings held at start.
    TRecentFiles kept = session_->Recent;
    session_->Remembered.Restore(*this, *inspector_, *MenuAction(TMenuItem::miInspector),
                                 session_->RecentRestored ? kept : session_->Recent, *font_);
    session_->RecentRestored = true;
  }
  map_->setVisible(session_->Remembered.MapVisible());
  MenuAction(TMenuItem::miMap)->setChecked(session_->Remembered.MapVisible());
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
  const int mapWidth = map_->isHidden() ? 0 : TFileMapStrip::StripWidth;
  // One repaint for the new layout, not one for each control moved.
  ui_->centralwidget->setUpdatesEnabled(false);
  ui_->Memo->setGeometry(0, 0, client.width() - barWidth - mapWidth, client.height());
  map_->setGeometry(client.width() - barWidth - mapWidth, 0, mapWidth, client.height());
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
  if (options_.Embedded) return;
  session_->Remembered.Save(*this, *inspector_, session_->Recent, *font_, !map_->isHidden());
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
