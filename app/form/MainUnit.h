// The document's form: the main window over one open file. It holds that file's document (the
// core's viewer, search, commands and editor), the dump, its scroll bar, the status bar and the
// menu, and wires each key, drag and menu item to one verb of the core. What several windows
// would share (the language file's texts, the settings, the recent files) is the session's.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/dialogs.h"
#include "app/form/frame_pacer.h"
#include "core/edit/bookmark_list.h"
#include "core/file/file_offset.h"
#include "core/page/document_state.h"
#include "core/text/messages.h"

class QMenu;
class QScrollBar;
class QStatusBar;

namespace Ui {
class TMainForm;
}

namespace quib {

class TBookmarkDock;
class TBookmarkWiring;
class TByteEditor;
class TDocument;
class TDocumentView;
class TDumpView;
class TFileMapStrip;
class TFindAllDock;
class TFileSystem;
class TFormHost;
class TFormLayout;
class TInspectorDock;
class TMainMenu;
class TMapWiring;
class TMenuLists;
class TRecentFiles;
class TReplaceFlow;
class TSession;
class TSessionEnd;
class TSignalClose;
class TStatusFields;
class TSumsAndPatches;
class TWindowFont;
class SearchWindow;
struct TMenuEntry;
struct TViewerState;

class TMainForm;

// What a window asks of the other windows of its run; each call may be empty (a window alone).
struct TWindowCalls {
  std::function<void()> NewWindow;  // File > New Window
  // File > Compare With...: the compare of the first file with the second
  std::function<void(const std::string&, const std::string&)> CompareWith;
  std::function<void()> QuitAll;  // File > Quit: every window asked
  // The windows' titles, in the order they opened, and a call that brings each one forward.
  std::function<std::vector<std::pair<QString, std::function<void()>>>()> List;
};

// What a window that is one side of a compare asks of the compare; empty outside one.
struct TCompareCalls {
  std::function<void(bool)> Step;  // View > Next Difference (true) and Previous Difference
  std::function<void()> Abort;     // Edit > Abort Search reaches the difference search too
  std::function<bool()> Running;   // the difference search runs: the title is paced as a search's
  std::function<void()> Remember;  // the compare's window remembers its place and the recent files
};

// What the window is started with; tests replace each part.
struct TFormOptions {
  std::string UserLanguageFile;             // the per-user QUIB.LNG, read instead when it opens
  std::string LanguageFile;                 // the QUIB.LNG to read (a missing file is fine)
  std::optional<std::string> FileArgument;  // the first command-line argument, if any
  std::function<void()> RequestQuit;        // ends the message loop; empty: QCoreApplication::quit
  TFileSystem* Files = nullptr;             // the file layer; null: the real one
  TFileSystem* MapFiles = nullptr;  // the layer the map reads the file through; null: the real one
  std::string SettingsFile;         // what the window remembers between runs; empty: nothing
  TFrameClock FrameClock;  // paces the window's side of a search; empty: the monotonic clock
  // Ends the program by a signal at once, writing nothing; empty: EndBySignal.
  std::function<void(int)> EndBySignal;
  TSession* Session = nullptr;  // shared by the windows of a run; null: the window's own
  TWindowCalls Windows;
  TCompareCalls Compare;
  // A side of a compare: a widget inside another window, its shortcuts only while the focus is
  // in it.
  bool Embedded = false;
};

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the window and runs FormCreate: language file, state, the file of the command line.
  TMainForm(TDialogs& dialogs, TFormOptions options, QWidget* parent = nullptr);
  // Detaches the dialogs from the window.
  ~TMainForm() override;

  // The desktop session ends (commitDataRequest): pending edits are offered as Quit offers them
  // when `session` lets the window ask, and nothing is written when it does not. Edits still
  // pending after the question (their write-back failed) cancel the session's end. The window
  // stays open: the session manager ends the program.
  void CommitSessionData(TSessionEnd& session);

  // SIGTERM, SIGHUP or SIGINT `signalNumber`, passed on by the signal bridge: as
  // TSignalClose::CloseForSignal says.
  void CloseForSignal(int signalNumber);

  // The one document state, for reading.
  [[nodiscard]] const TViewerState& State() const;
  // The document, for a compare to read both sides and move them together.
  [[nodiscard]] TDocument& Document() const { return *document_; }
  // The window's side of a search: title, events, progress.
  [[nodiscard]] SearchWindow& Window() const;
  // Every handler runs through the command runner: an escaping error goes to the error report,
  // and commands deferred during a search run once no search and no other handler runs.
  // Afterwards the window shows what the handler changed.
  void RunGuarded(const std::function<void()>& handler);
  // Shows the line of `offset` at the top, the pending edits offered first; nothing when it is
  // there already or no file is open.
  void ShowTopOffset(TFileOffset offset);
  // Brings the line of `offset` to the top with the cursor on its byte (the last shown byte
  // when the file ends before it), the pending edits offered first.
  void ShowRunAtTop(TFileOffset offset);
  // The title the window shows in the Window menu: its file's name, or "QUIB".
  [[nodiscard]] QString ListTitle() const;
  // The cursor, the selection and the edit history, for reading.
  [[nodiscard]] const TByteEditor& Editor() const;
  // True once ShutDown has run to its end; how tests see that the window has let go of its file.
  [[nodiscard]] bool IsShutDown() const;
  // The dump's text area, the scroll bar, the client area and the menu items, for start-up and
  // tests to look at and to drive.
  [[nodiscard]] TDumpView* Memo() const;
  [[nodiscard]] QScrollBar* ScrollBar() const;
  [[nodiscard]] QStatusBar* StatusBar() const;
  [[nodiscard]] QWidget* CentralWidget() const;
  [[nodiscard]] QAction* MenuAction(TMenuItem item) const;
  // File > Open Recent; its entries are made each time it is about to show.
  [[nodiscard]] QMenu* RecentMenu() const;
  // View > Inspector's dock; closed unless shown or remembered shown.
  [[nodiscard]] TInspectorDock* Inspector() const { return inspector_; }
  // View > Bookmarks' dock; closed unless shown, or opened with a file that has bookmarks.
  [[nodiscard]] TBookmarkDock* Bookmarks() const;
  // The open file's bookmarks.
  [[nodiscard]] const TBookmarkList& BookmarkList() const;
  // Edit > Find All's dock; hidden until Find All runs.
  [[nodiscard]] TFindAllDock* FindAll() const { return findAll_; }
  // The map of the file beside the scroll bar; shown unless View > Map hid it.
  [[nodiscard]] TFileMapStrip* Map() const;
  // The recent files as they are now, newest first.
  [[nodiscard]] const TRecentFiles& RecentFiles() const;
  // True when the settings gave the window its size and place, so start-up leaves them alone.
  [[nodiscard]] bool RestoredGeometry() const;
  // The window's font as set by the language file or the Font command.
  [[nodiscard]] const QFont& WindowFont() const;
  // The distance in pixels between two dump lines in the window's font, as the text area draws
  // them: the pitch of the tallest line the dump can show.
  [[nodiscard]] int LineHeight() const;

 signals:
  // The dump shows a page anew (a move, an edit, a file opened or closed).
  void PageRendered();

 protected:
  // Asks as File > Quit does; a search still running closes the window once it ends.
  void closeEvent(QCloseEvent* event) override;

 private:
  // The menu's one table: each item's place, shortcuts and the core verb it calls.
  [[nodiscard]] std::vector<TMenuEntry> MenuEntries();
  // The menu's captions as the session has them, and the docks' titles.
  void ShowMenuCaptions();
  // The dump's keys, clicks and drags, the inspector, the scroll bar, dropped files and the
  // client area's resizes, each to its verb.
  void ConnectControls();
  void ReportError(const std::exception& error);

  void FormCreate();
  void ShutDown();

  void SaveRemembered();

  std::unique_ptr<Ui::TMainForm> ui_;
  TDialogs& dialogs_;
  TFormOptions options_;
  std::unique_ptr<TSession> ownSession_;  // while the window is the only one
  TSession* session_ = nullptr;
  std::unique_ptr<TWindowFont> font_;
  std::unique_ptr<TStatusFields> status_;
  std::unique_ptr<TSignalClose> signals_;
  std::unique_ptr<TFormHost> host_;
  std::unique_ptr<TDocument> document_;
  std::unique_ptr<TDocumentView> view_;
  TMainMenu* menu_ = nullptr;
  TInspectorDock* inspector_ = nullptr;
  std::unique_ptr<TMapWiring> map_;
  std::unique_ptr<TBookmarkWiring> bookmarks_;
  std::unique_ptr<TSumsAndPatches> sums_;
  std::unique_ptr<TFormLayout> layout_;
  std::unique_ptr<TMenuLists> lists_;
  TFindAllDock* findAll_ = nullptr;
  std::unique_ptr<TReplaceFlow> replace_;  // made at the first Edit > Replace
};

}  // namespace quib
