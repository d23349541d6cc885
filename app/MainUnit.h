// The main window: the dump, its scroll bar and the menu, and the commands that view, edit and
// search the one open file through the core.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/frame_pacer.h"
#include "app/settings.h"
#include "core/byte_editor.h"
#include "core/command_runner.h"
#include "core/commands.h"
#include "core/language_file.h"
#include "core/messages.h"
#include "core/recent_files.h"
#include "core/scrolling.h"
#include "core/search_engine.h"
#include "core/viewer_host.h"
#include "core/viewer_state.h"

class QLabel;
class QString;
class QMenu;
class QProgressBar;
class QScrollBar;
class QStatusBar;

namespace Ui {
class TMainForm;
}

namespace quib {

class TDumpView;
class TInspectorDock;
class TScrollBarAdapter;
class TSessionEnd;
class TStatusField;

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

class TMainForm : public QMainWindow,
                  private ViewerHost,
                  private LanguageHost,
                  private SearchWindow {
  Q_OBJECT
 public:
  // How long a search runs before the status bar shows its progress.
  static constexpr std::chrono::nanoseconds ProgressDelay = std::chrono::milliseconds(250);

  // Builds the window and runs FormCreate: language file, state, the file of the command line.
  TMainForm(TDialogs& dialogs, TFormOptions options, QWidget* parent = nullptr);
  // Detaches the dialogs from the window.
  ~TMainForm() override;

  // The desktop session ends (commitDataRequest): pending edits are offered as Quit offers them
  // when `session` lets the window ask, and nothing is written when it does not. Edits still
  // pending after the question (their write-back failed) cancel the session's end. The window
  // stays open: the session manager ends the program.
  void CommitSessionData(TSessionEnd& session);

  // SIGTERM, SIGHUP or SIGINT `signalNumber`, passed on by the signal bridge. With no dialog open
  // the window closes as its close button does, question included. Under a pending-edits
  // question the question stays to be answered and the close follows the answer; the same
  // signal again ends the program, writing nothing. Under any other dialog the program ends at
  // once (EndBySignal) when no edit is pending, and else after the question, asked once.
  void CloseForSignal(int signalNumber);

  // The one document state, for reading.
  [[nodiscard]] const TViewerState& State() const { return viewer_.State(); }
  // The cursor, the selection and the edit history, for reading.
  [[nodiscard]] const TByteEditor& Editor() const { return editor_; }
  // True once ShutDown has run to its end; how tests see that the window has let go of its file.
  [[nodiscard]] bool IsShutDown() const { return runner_.Stopped(); }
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
  [[nodiscard]] const TRecentFiles& RecentFiles() const { return recent_; }
  // True when the settings gave the window its size and place, so start-up leaves them alone.
  [[nodiscard]] bool RestoredGeometry() const { return restoredGeometry_; }
  // The window's font as set by the language file or the Font command.
  [[nodiscard]] const QFont& WindowFont() const { return windowFont_; }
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
  // Shows the captions of the core's caption table in the menu.
  void ShowMenuCaptions();
  void SetUpStatusBar();
  // The byte under the pointer and the read-only and pending-edits marks, as the state is now;
  // the inspector's values.
  void UpdateStatus();
  // The inspected byte follows the pointer over the dump and each new mark, and stays in the
  // view; the dock shows its values.
  void UpdateInspector();
  void ConnectMenu();
  void ConnectControls();
  void ApplyWindowFont();
  // The entries of Open Recent, a missing file marked as such.
  void FillRecentMenu();
  // Takes what the settings file remembers: the recent files, the window's size and place, the
  // font when no language file set one.
  void RestoreRemembered();
  // What the window would remember now; written only where it differs from the file.
  [[nodiscard]] TRemembered Remembered() const;
  void SaveRemembered();

  // Every handler runs through the command runner: an escaping error goes to the error report,
  // and commands deferred during a search run once no search and no other handler runs.
  void Guarded(const std::function<void()>& handler);
  void ReportError(const std::exception& error);

  void FormCreate();
  void FormResize();
  void FormClose(QCloseEvent* event);
  void ShutDown();

  void miOpenClick();
  void miOpenRecentClick(std::size_t index);
  void miClearRecentClick();
  void miSaveBufferClick();
  void miQuitClick();
  void miJumpClick();
  void miSearchHexClick();
  void miSearchStringClick();
  void miSearchNextClick();
  void miSearchPreviousClick();
  // Runs `search`; a match it marks gets the cursor on its first byte.
  void CursorToNewMatch(const std::function<void()>& search);
  void miGoToOffsetClick();
  void miInspectorClick();
  // A shown window too narrow for the whole dump line grows to fit it, up to the screen's width.
  void WidenForDump();
  // Ctrl+F6: the focus goes from the dump to the inspector's values and back.
  void MoveFocusToOtherPane();
  void InspectorFieldEdited(TInspectorField field, const std::string& typed);
  void miAbortSearchClick();
  void miEditHexClick();
  void miEditStringClick();
  void miFontClick();
  void miHelpMeClick();
  void miAboutClick();
  void MemoClick(const TCaretByte& byte);
  // Editing in place: the dump's keys and drags, and the Edit menu's items for them.
  void BytePressed(const TCaretByte& byte, bool extend);
  void ByteDragged(const TCaretByte& byte);
  void CursorKey(TCursorMove move, bool extend);
  void ScrollKey(int action, bool extend);
  void SwitchField();
  void ClearSelection();
  void TypeText(const QString& text);
  void CopyClick();
  void miCopyAsCArrayClick();
  void PasteClick();
  void miSelectAllClick();
  void miUndoClick();
  void miRedoClick();
  // The cursor and the shown part of the selection into the dump, as the editor has them.
  void ShowCursor();
  // Undo and Redo name what they would take back or bring again.
  void ShowHistoryCaptions();
  void ScrollBarScroll(TScrollCode scrollCode, std::int32_t scrollPos);
  void FilesDropped(const std::vector<std::string>& fileNames);

  // ViewerHost and SearchWindow
  void SetAppTitle(const std::string& text) override;
  void SetWindowCaption(const std::string& text) override;
  void EnableSaveBuffer(bool enabled) override;
  void SetScrollMax(std::int32_t max) override;
  void SetScrollPosition(std::int32_t position) override;
  bool AskYesNo(const std::string& text) override;
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override;
  void ShowNotice(const std::string& text) override;
  void Relayout() override;
  std::string GetAppTitle() override;
  void ProcessPendingEvents() override;
  void RenderPage() override;
  void ShowSearchProgress(std::int64_t from, std::int64_t at, std::int64_t to) override;
  void EndSearchProgress() override;

  // LanguageHost
  void SetFontName(const std::string& name) override;
  void SetFontSize(std::int32_t points) override;
  void SetFontColor(std::int32_t color) override;
  void SetMenuCaption(TMenuItem item, const std::string& caption) override;

  // Every dialog opens through here: a signal read while it is open knows it (CloseForSignal).
  // False, with nothing opened, once a signal has ended the program.
  template <class TOpen>
  bool InDialog(bool question, TOpen open);
  // Ends the program by `signalNumber`, remembering what the settings keep first.
  void EndForSignal(int signalNumber);

  std::unique_ptr<Ui::TMainForm> ui_;
  TDialogs& dialogs_;
  TFormOptions options_;
  TMessages messages_;
  TMenuCaptions captions_;  // what the menu shows; the language file replaces them
  TViewer viewer_;
  TSearchEngine search_;  // holds SearchAborted
  TCommandRunner runner_;
  TRecentFiles recent_;
  TCommands commands_;
  TByteEditor editor_;
  // While a key scrolls through the scroll bar: the scroll is the editor's, with Shift's extend.
  std::optional<bool> keyScroll_;
  QFont windowFont_;
  QColor fontColor_;
  TScrollBarAdapter* scrollAdapter_ = nullptr;
  TStatusField* cursorLabel_ = nullptr;     // the cursor's byte
  TStatusField* byteLabel_ = nullptr;       // the byte under the pointer
  TStatusField* selectionLabel_ = nullptr;  // while bytes are selected: how many, where
  TStatusField* overwriteLabel_ = nullptr;  // typing overwrites: the only mode
  TStatusField* readOnlyLabel_ = nullptr;   // msgReadOnly, for a file opened for reading only
  TStatusField* pendingLabel_ = nullptr;    // while the page holds edits not yet written back
  QProgressBar* progressBar_ = nullptr;     // while a search runs: the share of its way done
  TStatusField* rateLabel_ = nullptr;       // beside it: the rate it reads at
  TFrameClock clock_;                       // times the rate
  bool progressRunning_ = false;            // a search has shown its first block
  bool progressShown_ = false;
  std::int64_t progressFrom_ = 0;               // where the shown search started
  std::chrono::nanoseconds progressStart_{};    // when it showed its first block
  std::chrono::nanoseconds progressShownAt_{};  // when the texts were last set
  TFramePacer pacer_;  // the title and the event passes while a search runs
  TSettingsFile settings_;
  TRemembered remembered_;        // as read from the settings file
  bool languageSetFont_ = false;  // the language file named a font or its size: it keeps its say
  bool fontChosen_ = false;       // View > Font was accepted in this run
  bool restoredGeometry_ = false;
  TInspectorDock* inspector_ = nullptr;
  int dialogsOpen_ = 0;         // modal dialogs open now, one inside another
  bool questionOpen_ = false;   // one of them is the pending-edits question
  int signalWaiting_ = 0;       // a signal whose close waits for that question's answer
  bool endedBySignal_ = false;  // EndBySignal has run (it returns only in tests)
};

}  // namespace quib
