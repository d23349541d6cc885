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
#include <vector>

#include "app/dialogs/dialogs.h"
#include "app/form/frame_pacer.h"
#include "core/page/document_state.h"
#include "core/text/messages.h"

class QMenu;
class QScrollBar;
class QStatusBar;

namespace Ui {
class TMainForm;
}

namespace quib {

class TByteEditor;
class TDocument;
class TDocumentView;
class TDumpView;
class TFileSystem;
class TFormHost;
class TInspectorDock;
class TMainMenu;
class TRecentFiles;
class TSession;
class TSessionEnd;
class TSignalClose;
class TStatusFields;
class TWindowFont;
struct TMenuEntry;
struct TViewerState;

// What the window is started with; tests replace each part.
struct TFormOptions {
  std::string UserLanguageFile;             // the per-user QUIB.LNG, read instead when it opens
  std::string LanguageFile;                 // the QUIB.LNG to read (a missing file is fine)
  std::optional<std::string> FileArgument;  // the first command-line argument, if any
  std::function<void()> RequestQuit;        // ends the message loop; empty: QCoreApplication::quit
  TFileSystem* Files = nullptr;             // the file layer; null: the real one
  std::string SettingsFile;  // what the window remembers between runs; empty: nothing
  TFrameClock FrameClock;    // paces the window's side of a search; empty: the monotonic clock
  // Ends the program by a signal at once, writing nothing; empty: EndBySignal.
  std::function<void(int)> EndBySignal;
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
  // The recent files as they are now, newest first.
  [[nodiscard]] const TRecentFiles& RecentFiles() const;
  // True when the settings gave the window its size and place, so start-up leaves them alone.
  [[nodiscard]] bool RestoredGeometry() const;
  // The window's font as set by the language file or the Font command.
  [[nodiscard]] const QFont& WindowFont() const;
  // The distance in pixels between two dump lines in the window's font, as the text area draws
  // them: the pitch of the tallest line the dump can show.
  [[nodiscard]] int LineHeight() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The menu's one table: each item's place, shortcuts and the core verb it calls.
  [[nodiscard]] std::vector<TMenuEntry> MenuEntries();
  // The menu's captions as the session has them, and the inspector's title.
  void ShowMenuCaptions();
  // The dump's keys, clicks and drags, the inspector and the scroll bar, each to its verb.
  void ConnectControls();
  // The entries of Open Recent, a missing file marked as such.
  void FillRecentMenu();
  // A shown window too narrow for the whole dump line grows to fit it, up to the screen's width.
  void WidenForDump();
  // Ctrl+F6: the focus goes from the dump to the inspector's values and back.
  void MoveFocusToOtherPane();

  // Every handler runs through the command runner: an escaping error goes to the error report,
  // and commands deferred during a search run once no search and no other handler runs.
  // Afterwards the window shows what the handler changed.
  void Guarded(const std::function<void()>& handler);
  void ReportError(const std::exception& error);

  void FormCreate();
  void FormResize();
  void FormClose(QCloseEvent* event);
  void ShutDown();

  void SaveRemembered();

  std::unique_ptr<Ui::TMainForm> ui_;
  TDialogs& dialogs_;
  TFormOptions options_;
  std::unique_ptr<TSession> session_;  // this window's alone while it is the only one
  std::unique_ptr<TWindowFont> font_;
  std::unique_ptr<TStatusFields> status_;
  std::unique_ptr<TSignalClose> signals_;
  std::unique_ptr<TFormHost> host_;
  std::unique_ptr<TDocument> document_;
  std::unique_ptr<TDocumentView> view_;
  TMainMenu* menu_ = nullptr;
  TInspectorDock* inspector_ = nullptr;
};

}  // namespace quib
