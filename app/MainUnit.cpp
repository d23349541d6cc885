#include "app/MainUnit.h"

#include <sys/stat.h>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/byte_clipboard.h"
#include "app/code_page.h"
#include "app/drop_files.h"
#include "app/dump_glyphs.h"
#include "app/dump_view.h"
#include "app/inspector_dock.h"
#include "app/scroll_bar_adapter.h"
#include "app/session_end.h"
#include "app/signal_bridge.h"
#include "app/status_field.h"
#include "app/window_font.h"
#include "core/byte_selection.h"
#include "core/conversions.h"
#include "core/dump_layout.h"
#include "core/program.h"
#include "core/search_progress.h"
#include "core/shown_bytes.h"
#include "core/status_text.h"
#include "ui_MainForm.h"

namespace quib {

TMainForm::TMainForm(TDialogs& dialogs, TFormOptions options, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TMainForm>()),
      dialogs_(dialogs),
      options_(std::move(options)),
      viewer_(*this, messages_, options_.Files != nullptr ? *options_.Files : PosixFileSystem()),
      runner_([this] { return search_.IsRunning(); }, [this] { search_.SearchAborted = true; },
              [this](const std::exception& error) { ReportError(error); }),
      commands_(viewer_, *this, search_, *this, runner_, captions_, &recent_),
      editor_(viewer_),
      windowFont_(DefaultWindowFont()),
      clock_(options_.FrameClock ? options_.FrameClock
                                 : [] {
                                     return std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch());
                                   }),
      pacer_(this, options_.FrameClock),
      settings_(QFile::decodeName(QByteArray::fromStdString(options_.SettingsFile))) {
  ui_->setupUi(this);
  inspector_ = new TInspectorDock(this);
  addDockWidget(Qt::RightDockWidgetArea, inspector_);
  inspector_->hide();
  ShowMenuCaptions();
  SetUpStatusBar();
  dialogs_.SetOwner(this);
  fontColor_ = palette().color(QPalette::WindowText);
  ApplyWindowFont();
  ConnectMenu();
  ConnectControls();
  Guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() {
  dialogs_.SetOwner(nullptr);
  // QWidget's destructor hides the dock after the menu is gone: it must not reach the menu then.
  disconnect(inspector_, nullptr, this, nullptr);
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

QMenu* TMainForm::RecentMenu() const {
  return ui_->miOpenRecent;
}

namespace {

// The built-in captions as the menu shows them, each with an access key no other item of its
// menu uses; a caption from the language file is shown as it is, its own '&' included.
QString MenuText(TMenuItem item, const std::string& caption) {
  if (caption != DefaultMenuCaption(item)) return ToQString(caption);
  switch (item) {
    case TMenuItem::miFile:
      return QStringLiteral("&File");
    case TMenuItem::miOpen:
      return QStringLiteral("&Open");
    case TMenuItem::miOpenRecent:
      return QStringLiteral("Open &Recent");
    case TMenuItem::miClearRecent:
      return QStringLiteral("&Clear");
    case TMenuItem::miSaveBuffer:
      return QStringLiteral("&Save Buffer");
    case TMenuItem::miQuit:
      return QStringLiteral("&Quit");
    case TMenuItem::miEdit:
      return QStringLiteral("&Edit");
    case TMenuItem::miUndo:
      return QStringLiteral("&Undo");
    case TMenuItem::miRedo:
      return QStringLiteral("&Redo");
    case TMenuItem::miCopyAsCArray:
      return QStringLiteral("Copy as &C Array");
    case TMenuItem::miSelectAll:
      return QStringLiteral("Select &All");
    case TMenuItem::miJump:
      return QStringLiteral("&Jump");
    case TMenuItem::miGoToOffset:
      return QStringLiteral("&Go to Offset");
    case TMenuItem::miSearchHex:
      return QStringLiteral("Search(&Hex)");
    case TMenuItem::miSearchString:
      return QStringLiteral("Search(&String)");
    case TMenuItem::miSearchNext:
      return QStringLiteral("Search &Next");
    case TMenuItem::miSearchPrevious:
      return QStringLiteral("Search &Previous");
    case TMenuItem::miAbortSearch:
      return QStringLiteral("A&bort Search");
    case TMenuItem::miEditHex:
      return QStringLiteral("Edit(He&x)");
    case TMenuItem::miEditString:
      return QStringLiteral("Edit(S&tring)");
    case TMenuItem::miView:
      return QStringLiteral("&View");
    case TMenuItem::miFont:
      return QStringLiteral("&Font");
    case TMenuItem::miInspector:
      return QStringLiteral("&Inspector");
    case TMenuItem::miHelp:  // the menu and its first item
    case TMenuItem::miHelpMe:
      return QStringLiteral("&Help");
    case TMenuItem::miAbout:
      return QStringLiteral("&About");
  }
  return ToQString(caption);
}

}  // namespace

void TMainForm::ShowMenuCaptions() {
  for (int item = 0; item < MenuItemCount; ++item) {
    const auto menuItem = static_cast<TMenuItem>(item);
    // Items whose caption is kept for a command the window does not offer yet have no action.
    if (QAction* action = MenuAction(menuItem)) {
      action->setText(MenuText(menuItem, captions_.Caption(menuItem)));
    }
  }
  inspector_->setWindowTitle(ToQString(captions_.Caption(TMenuItem::miInspector)));
}

void TMainForm::SetUpStatusBar() {
  // A screen reader names each field of the status bar by what it shows, and reads its text.
  const auto label = [this](const char* name, const char* accessibleName) {
    return new TStatusField(QString::fromLatin1(name), QString::fromLatin1(accessibleName),
                            ui_->StatusBar);
  };
  cursorLabel_ = label("ByteAtCursor", "Byte at the cursor");
  byteLabel_ = label("ByteUnderPointer", "Byte under the pointer");
  selectionLabel_ = label("SelectionSize", "Selection");
  overwriteLabel_ = label("OverwriteMark", "Typing overwrites");
  overwriteLabel_->setText(QString::fromLatin1(FixedText(TFixedText::ftOverwrite)));
  readOnlyLabel_ = label("ReadOnlyMark", "Read-only");
  pendingLabel_ = label("PendingEditsMark", "Pending edits");
  pendingLabel_->setText(QString::fromLatin1(FixedText(TFixedText::ftPendingEdits)));
  rateLabel_ = label("SearchRate", "Search rate");
  progressBar_ = new QProgressBar(ui_->StatusBar);
  progressBar_->setObjectName(QStringLiteral("SearchProgress"));
  progressBar_->setRange(0, 100);
  progressBar_->setMaximumWidth(160);
  // As wide as its widest text: its text changes at every cursor move and scroll, and a label
  // that keeps its size costs no new layout of the status bar.
  const QString widest = QString::fromLatin1(FixedText(TFixedText::ftStatusCursor)) + u' ' +
                         QString::fromLatin1(ShownByteText(TShownByte{INT32_MAX, 0xFF}));
  cursorLabel_->setFixedSize(cursorLabel_->fontMetrics().horizontalAdvance(widest) +
                                 2 * cursorLabel_->fontMetrics().averageCharWidth(),
                             cursorLabel_->sizeHint().height());
  // Opaque, it fills its own background: a new text repaints the label alone, not the status
  // bar behind it.
  cursorLabel_->setAutoFillBackground(true);
  ui_->StatusBar->addWidget(cursorLabel_);
  ui_->StatusBar->addWidget(selectionLabel_);
  ui_->StatusBar->addWidget(byteLabel_, 1);
  ui_->StatusBar->addPermanentWidget(progressBar_);
  ui_->StatusBar->addPermanentWidget(rateLabel_);
  ui_->StatusBar->addPermanentWidget(readOnlyLabel_);
  ui_->StatusBar->addPermanentWidget(pendingLabel_);
  ui_->StatusBar->addPermanentWidget(overwriteLabel_);
  progressBar_->hide();
  rateLabel_->hide();
  readOnlyLabel_->hide();
  pendingLabel_->hide();
  overwriteLabel_->hide();
  selectionLabel_->hide();
  progressBar_->setAccessibleName(QStringLiteral("Search progress"));
  ui_->ScrollBar->setAccessibleName(QStringLiteral("Position in the file"));
}

void TMainForm::UpdateStatus() {
  const TViewerState& s = State();
  const auto under = ui_->Memo->ByteUnderPointer();
  const auto shown = under ? ShownByte(ShownBytesOf(s), under->Index) : std::nullopt;
  byteLabel_->SetText(shown ? QString::fromLatin1(ShownByteText(*shown)) : QString());
  const auto atCursor =
      editor_.CursorOffset() ? ShownByte(ShownBytesOf(s), editor_.Cursor().Index) : std::nullopt;
  cursorLabel_->SetText(atCursor ? QString::fromLatin1(FixedText(TFixedText::ftStatusCursor)) +
                                       u' ' + QString::fromLatin1(ShownByteText(*atCursor))
                                 : QString());
  const std::optional<TByteRange> selected = editor_.Selection();
  selectionLabel_->SetText(selected ? QString::fromLatin1(SelectionText(*selected)) : QString());
  selectionLabel_->setVisible(selected.has_value());
  overwriteLabel_->setVisible(s.FileIsOpen);
  readOnlyLabel_->setText(ToQString(messages_[msgReadOnly]));
  readOnlyLabel_->setVisible(s.FileIsOpen && s.AccessMode == amReadOnly);
  pendingLabel_->setVisible(s.FileIsOpen && s.Modified);
  UpdateInspector();
}

void TMainForm::UpdateInspector() {
  if (inspector_->isHidden()) return;
  const auto inspected = commands_.Inspected(editor_);
  if (!inspected) {
    inspector_->ShowNothing();
    return;
  }
  inspector_->ShowValues(inspected->Offset, inspected->Bytes, inspected->Available);
}

void TMainForm::ConnectMenu() {
  const std::pair<QAction*, void (TMainForm::*)()> handlers[] = {
      {ui_->miOpen, &TMainForm::miOpenClick},
      {ui_->miClearRecent, &TMainForm::miClearRecentClick},
      {ui_->miSaveBuffer, &TMainForm::miSaveBufferClick},
      {ui_->miQuit, &TMainForm::miQuitClick},
      {ui_->miJump, &TMainForm::miJumpClick},
      {ui_->miSearchHex, &TMainForm::miSearchHexClick},
      {ui_->miSearchString, &TMainForm::miSearchStringClick},
      {ui_->miSearchNext, &TMainForm::miSearchNextClick},
      {ui_->miSearchPrevious, &TMainForm::miSearchPreviousClick},
      {ui_->miGoToOffset, &TMainForm::miGoToOffsetClick},
      {ui_->miInspector, &TMainForm::miInspectorClick},
      {ui_->miAbortSearch, &TMainForm::miAbortSearchClick},
      {ui_->miEditHex, &TMainForm::miEditHexClick},
      {ui_->miEditString, &TMainForm::miEditStringClick},
      {ui_->miFont, &TMainForm::miFontClick},
      {ui_->miHelpMe, &TMainForm::miHelpMeClick},
      {ui_->miAbout, &TMainForm::miAboutClick},
      {ui_->miUndo, &TMainForm::miUndoClick},
      {ui_->miRedo, &TMainForm::miRedoClick},
      {ui_->miCopyAsCArray, &TMainForm::miCopyAsCArrayClick},
      {ui_->miSelectAll, &TMainForm::miSelectAllClick},
  };
  // As in most editors' View menus and copy variants.
  ui_->miInspector->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  ui_->miCopyAsCArray->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  // Tab and Ctrl+Tab switch the dump's field, and F6 is Edit(String): Ctrl+F6 moves the focus
  // between the dump and the inspector's dock, as it moves between panes elsewhere.
  auto* nextPane = new QAction(this);
  nextPane->setObjectName(QStringLiteral("NextPane"));
  nextPane->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
  addAction(nextPane);
  connect(nextPane, &QAction::triggered, this, [this] { MoveFocusToOtherPane(); });
  // Ctrl+Y redoes too, as it does in most editors.
  ui_->miRedo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (const auto& [action, handler] : handlers) {
    connect(action, &QAction::triggered, this,
            [this, handler = handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }
}

void TMainForm::ConnectControls() {
  ui_->centralwidget->installEventFilter(this);
  connect(ui_->miOpenRecent, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  connect(inspector_, &TInspectorDock::FieldEdited, this,
          [this](TInspectorField field, const std::string& typed) {
            Guarded([&] { InspectorFieldEdited(field, typed); });
          });
  // Closed with its own button, the dock unchecks its menu item.
  connect(inspector_, &QDockWidget::visibilityChanged, this,
          [this] { ui_->miInspector->setChecked(!inspector_->isHidden()); });
  TDumpView* memo = ui_->Memo;
  // A window made narrower than the dump's line still reaches all of it.
  memo->SetScrollsSideways(true);
  connect(memo, &TDumpView::ByteClicked, this,
          [this](TCaretByte byte) { Guarded([&] { MemoClick(byte); }); });
  connect(memo, &TDumpView::BytePressed, this,
          [this](TCaretByte byte, bool extend) { Guarded([&] { BytePressed(byte, extend); }); });
  connect(memo, &TDumpView::ByteDragged, this,
          [this](TCaretByte byte) { Guarded([&] { ByteDragged(byte); }); });
  connect(memo, &TDumpView::CursorKey, this,
          [this](TCursorMove move, bool extend) { Guarded([&] { CursorKey(move, extend); }); });
  // The paging keys go through the scroll bar as before, write-back question included.
  connect(memo, &TDumpView::ScrollKey, this,
          [this](QAbstractSlider::SliderAction action, bool extend) { ScrollKey(action, extend); });
  connect(memo, &TDumpView::FieldSwitchRequested, this,
          [this] { Guarded([this] { SwitchField(); }); });
  connect(memo, &TDumpView::SelectionClearRequested, this,
          [this] { Guarded([this] { ClearSelection(); }); });
  connect(memo, &TDumpView::Typed, this,
          [this](const QString& text) { Guarded([&] { TypeText(text); }); });
  connect(memo, &TDumpView::CopyRequested, this, [this] { Guarded([this] { CopyClick(); }); });
  connect(memo, &TDumpView::PasteRequested, this, [this] { Guarded([this] { PasteClick(); }); });
  connect(memo, &TDumpView::PointerMoved, this, [this] { UpdateStatus(); });
  // The wheel acts as the scroll bar would, write-back question included.
  connect(memo, &TDumpView::ScrollRequested, ui_->ScrollBar, &QAbstractSlider::triggerAction);
  scrollAdapter_ = new TScrollBarAdapter(
      ui_->ScrollBar,
      [this](TScrollCode code, std::int32_t position) {
        Guarded([&] { ScrollBarScroll(code, position); });
      },
      this);
  ui_->Memo->setFocus();
}

void TMainForm::ApplyWindowFont() {
  // The menu keeps the system's font; the dump takes the window's.
  ui_->centralwidget->setFont(windowFont_);
  QPalette colours = ui_->centralwidget->palette();
  colours.setColor(QPalette::Text, fontColor_);
  colours.setColor(QPalette::WindowText, fontColor_);
  ui_->centralwidget->setPalette(colours);
}

int TMainForm::LineHeight() const {
  // The font's line spacing is not always the distance the text area really puts between its
  // lines, so the text area measures it, on a line that holds every character a
  // dump line can: a character the font lacks is drawn in another font, which may be taller.
  return ui_->Memo->LinePitch(DumpCharacters());
}

// --- the guard around every handler ---

void TMainForm::Guarded(const std::function<void()>& handler) {
  runner_.Run(handler);
  // A search that ended by an error never reached its own end of the progress.
  if (!search_.IsRunning()) EndSearchProgress();
  // A file that is no longer open (a failed open closed it) leaves no bytes on show.
  if (!State().FileIsOpen) RenderPage();
  // Whatever the handler changed (a file opened, an edit, a write-back) shows in the dump's
  // cursor, the status bar and the Edit menu.
  ShowCursor();
  UpdateStatus();
  ShowHistoryCaptions();
  // A file opened or a list cleared is remembered at once, not only at a clean end.
  if (!runner_.Stopped() && recent_.Names() != remembered_.RecentFiles) SaveRemembered();
  // A signal that waited for a question's answer closes once the command has run to its end.
  if (signalWaiting_ != 0 && dialogsOpen_ == 0 && !endedBySignal_ && !runner_.Stopped()) {
    signalWaiting_ = 0;
    close();
  }
}

void TMainForm::ReportError(const std::exception& error) {
  // A failure may have left the page empty (a read that failed): the dump must not go on
  // showing, and offering for edits, the page that was there before.
  RenderPage();
  InDialog(false, [&] { dialogs_.ShowError(GetAppTitle(), std::string(error.what()) + "."); });
}

// --- start-up, layout, shutdown ---

void TMainForm::FormCreate() {
  InitMessages(messages_);
  // The user's own file wins; the one beside the executable is read only when it is missing.
  LoadFirstLanguageFile({options_.UserLanguageFile, options_.LanguageFile}, *this, messages_);
  RestoreRemembered();
  setWindowTitle(QString::fromLatin1(ProgramName));
  viewer_.InitViewerState();
  setAcceptDrops(true);
  RenderPage();
  if (options_.FileArgument) commands_.Open({*options_.FileArgument});
}

void TMainForm::RestoreRemembered() {
  remembered_ = settings_.Read();
  inspector_->setVisible(remembered_.InspectorVisible);
  ui_->miInspector->setChecked(remembered_.InspectorVisible);
  recent_.Assign(remembered_.RecentFiles);
  // What Assign dropped is no change worth a write.
  remembered_.RecentFiles = recent_.Names();
  // A rectangle only, not saveGeometry's frame and screen: it reads back the same under every
  // platform, so that a run that moves nothing writes nothing.
  restoredGeometry_ = remembered_.Geometry.isValid();
  if (restoredGeometry_) {
    const QScreen* on = QGuiApplication::screenAt(remembered_.Geometry.center());
    setGeometry(
        FitOnScreen(remembered_.Geometry, (on != nullptr ? on : screen())->availableGeometry()));
    if (remembered_.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  }
  QFont font;
  if (!languageSetFont_ && !remembered_.Font.isEmpty() && font.fromString(remembered_.Font)) {
    windowFont_ = font;
    ApplyWindowFont();
  }
}

TRemembered TMainForm::Remembered() const {
  TRemembered now = remembered_;
  // A window not yet shown has no place of its own to remember.
  if (isVisible()) {
    now.Geometry = normalGeometry();
    now.Maximized = isMaximized();
  }
  now.RecentFiles = recent_.Names();
  now.InspectorVisible = !inspector_->isHidden();
  // A font the language file set is its own; the settings keep what they had.
  if (fontChosen_ && !languageSetFont_) now.Font = windowFont_.toString();
  return now;
}

void TMainForm::SaveRemembered() {
  const TRemembered now = Remembered();
  settings_.Write(now);
  remembered_ = now;
}

void TMainForm::FormResize() {
  const QRect client = ui_->centralwidget->rect();
  const int barWidth = ui_->ScrollBar->width();
  // One repaint for the new layout, not one for each control moved.
  ui_->centralwidget->setUpdatesEnabled(false);
  ui_->Memo->setGeometry(0, 0, client.width() - barWidth, client.height());
  ui_->ScrollBar->setGeometry(client.width() - barWidth, 0, barWidth, client.height());
  ui_->centralwidget->setUpdatesEnabled(true);

  // The dump is drawn in the viewport, which the text area's frame surrounds.
  // Above the horizontal scroll bar, when the window is narrower than the dump's line.
  viewer_.SetViewSize(ViewSizeFor(ui_->Memo->LinesHeight(), LineHeight()));
  ui_->ScrollBar->setPageStep(viewer_.PageStep());
  RenderPage();
}

void TMainForm::FormClose(QCloseEvent* event) {
  event->ignore();
  if (search_.IsRunning()) {
    runner_.RunOrDefer([this] { close(); });
    return;
  }
  ShutDown();
  event->setAccepted(runner_.Stopped());
}

void TMainForm::ShutDown() {
  commands_.EndSession();
  SaveRemembered();
  // The message table lives as long as the window; from here on nothing reads it.
  runner_.Stop();
  if (options_.RequestQuit) {
    options_.RequestQuit();
  } else {
    QCoreApplication::quit();
  }
}

void TMainForm::CommitSessionData(TSessionEnd& session) {
  // The session manager may end the program without a close: what it remembers goes first.
  if (!runner_.Stopped()) SaveRemembered();
  if (runner_.Stopped() || !State().FileIsOpen || !State().Modified) return;
  // Without leave to ask, no answer: the edits are neither written nor dropped here.
  if (!session.AllowsInteraction()) return;
  // A failed write-back is reported inside the guard and leaves the edits pending, as No does
  // not: either way the session's end must not take them.
  bool pending = true;
  Guarded([this, &pending] { pending = commands_.OfferEditsBeforeSessionEnd(); });
  session.Release();
  if (pending) session.Cancel();
}

void TMainForm::CloseForSignal(int signalNumber) {
  if (runner_.Stopped() || endedBySignal_) return;
  if (dialogsOpen_ == 0) {
    close();
    return;
  }
  // Asked twice: whoever sent it will not wait for the answer, and nothing unanswered is written.
  if (signalWaiting_ == signalNumber) {
    EndForSignal(signalNumber);
    return;
  }
  // The question is the user's to answer; what the answer does, the close follows.
  if (questionOpen_) {
    signalWaiting_ = signalNumber;
    return;
  }
  // No one will answer the dialog that is open: without edits to lose, the program ends now.
  if (!State().FileIsOpen || !State().Modified) {
    EndForSignal(signalNumber);
    return;
  }
  signalWaiting_ = signalNumber;
  bool pending = true;
  Guarded([this, &pending] { pending = commands_.OfferEditsBeforeSessionEnd(); });
  // A failed write-back was reported and keeps the edits: the close waits for the dialogs.
  if (!pending) EndForSignal(signalNumber);
}

void TMainForm::EndForSignal(int signalNumber) {
  endedBySignal_ = true;
  signalWaiting_ = 0;
  SaveRemembered();
  if (options_.EndBySignal) {
    options_.EndBySignal(signalNumber);
  } else {
    EndBySignal(signalNumber);
  }
}

template <class TOpen>
bool TMainForm::InDialog(bool question, TOpen open) {
  // The signal's close waited for a question that is answered now: with nothing left to lose,
  // no further dialog holds the program up.
  if (signalWaiting_ != 0 && !question && !(State().FileIsOpen && State().Modified)) {
    EndForSignal(signalWaiting_);
  }
  if (endedBySignal_) return false;
  const bool outerQuestion = questionOpen_;
  ++dialogsOpen_;
  questionOpen_ = questionOpen_ || question;
  try {
    open();
  } catch (...) {
    --dialogsOpen_;
    questionOpen_ = outerQuestion;
    throw;
  }
  --dialogsOpen_;
  questionOpen_ = outerQuestion;
  return !endedBySignal_;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (runner_.Stopped()) {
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
  Guarded([this, &names] { FilesDropped(names); });
}

void TMainForm::FilesDropped(const std::vector<std::string>& fileNames) {
  commands_.Open(fileNames);
}

// --- File menu ---

void TMainForm::miOpenClick() {
  std::string fileName;
  bool chosen = false;
  InDialog(false, [&] {
    chosen = dialogs_.AskOpenFileName(captions_.Caption(TMenuItem::miOpen),
                                      messages_[msgOpenFilter], fileName);
  });
  if (chosen) commands_.Open({fileName});
}

void TMainForm::FillRecentMenu() {
  QMenu* menu = ui_->miOpenRecent;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) break;
    menu->removeAction(action);
    action->deleteLater();
  }
  QAction* before = menu->actions().isEmpty() ? nullptr : menu->actions().front();
  const std::vector<std::string>& names = recent_.Names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    struct stat info {};
    QString text = QFile::decodeName(QByteArray::fromStdString(names[i]));
    text.replace(u'&', QStringLiteral("&&"));
    if (::stat(names[i].c_str(), &info) != 0) {
      text += u' ' + QString::fromLatin1(FixedText(TFixedText::ftMissingFile));
    }
    auto* action = new QAction(text, menu);
    action->setObjectName(QStringLiteral("RecentFile%1").arg(i));
    connect(action, &QAction::triggered, this,
            [this, i] { Guarded([this, i] { miOpenRecentClick(i); }); });
    menu->insertAction(before, action);
  }
  ui_->miClearRecent->setEnabled(!names.empty());
}

void TMainForm::miOpenRecentClick(std::size_t index) {
  commands_.OpenRecent(index);
}

void TMainForm::miClearRecentClick() {
  commands_.ClearRecentFiles();
}

void TMainForm::miSaveBufferClick() {
  viewer_.WritePage();
}

void TMainForm::miQuitClick() {
  runner_.RunOrDefer([this] { ShutDown(); });
}

// --- moving the view ---

void TMainForm::ScrollBarScroll(TScrollCode scrollCode, std::int32_t scrollPos) {
  // The bar and the wheel leave the selection alone; the keys select with Shift.
  const bool moved = keyScroll_ ? editor_.ScrollView(scrollCode, scrollPos, *keyScroll_)
                                : viewer_.Scroll(scrollCode, scrollPos);
  if (moved) RenderPage();
}

void TMainForm::ScrollKey(int action, bool extend) {
  keyScroll_ = extend;
  ui_->ScrollBar->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
  keyScroll_.reset();
}

void TMainForm::miJumpClick() {
  if (commands_.Jump()) RenderPage();
}

// --- editing ---

void TMainForm::miEditHexClick() {
  if (commands_.EditAt(TTextKind::Hex)) RenderPage();
}

void TMainForm::miEditStringClick() {
  if (commands_.EditAt(TTextKind::String)) RenderPage();
}

void TMainForm::MemoClick(const TCaretByte& byte) {
  // The press has put the cursor there already.
  const TTextKind kind = byte.Field == TDumpField::Hex ? TTextKind::Hex : TTextKind::String;
  if (commands_.EditAtByte(kind, byte.Index)) RenderPage();
}

// --- editing in place ---

void TMainForm::BytePressed(const TCaretByte& byte, bool extend) {
  editor_.Place(byte, extend);
}

void TMainForm::ByteDragged(const TCaretByte& byte) {
  editor_.Place(byte, true);
}

void TMainForm::CursorKey(TCursorMove move, bool extend) {
  if (editor_.Move(move, extend)) RenderPage();
}

void TMainForm::SwitchField() {
  editor_.SwitchField();
}

void TMainForm::ClearSelection() {
  editor_.ClearSelection();
}

void TMainForm::TypeText(const QString& text) {
  for (const QChar typed : text) {
    // A character the code page lacks is refused, not stored as '?'.
    const std::optional<std::string> byte = ToCodePage(QString(typed));
    if (!byte || byte->size() != 1) {
      QApplication::beep();
      return;
    }
    const TEditResult result = editor_.Type(static_cast<std::uint8_t>((*byte)[0]));
    if (result != TEditResult::Done) {
      // Read-only: the status bar's mark says why.
      QApplication::beep();
      return;
    }
  }
  RenderPage();
}

void TMainForm::CopyClick() {
  const TCopyForm forms[] = {
      editor_.Cursor().Field == TDumpField::Hex ? TCopyForm::HexText : TCopyForm::Text,
      TCopyForm::Raw};
  TClipboardCopy copy;
  if (commands_.CopySelection(editor_, forms, copy)) {
    QGuiApplication::clipboard()->setMimeData(copy.TakeData());
  }
}

void TMainForm::miCopyAsCArrayClick() {
  const TCopyForm forms[] = {TCopyForm::CArray};
  TClipboardCopy copy;
  if (commands_.CopySelection(editor_, forms, copy)) {
    QGuiApplication::clipboard()->setMimeData(copy.TakeData());
  }
}

void TMainForm::PasteClick() {
  const std::optional<TPastedData> pasted = PastedData(QGuiApplication::clipboard()->mimeData());
  if (!pasted) return;
  bool render = false;
  if (pasted->Raw) {
    render = commands_.Paste(editor_, TPasteKind::Raw, pasted->Bytes);
  } else if (editor_.Cursor().Field == TDumpField::Hex) {
    render = commands_.Paste(editor_, TPasteKind::HexText, pasted->Bytes);
  } else if (const std::optional<std::string> text = ToCodePage(pasted->Text)) {
    render = commands_.Paste(editor_, TPasteKind::Text, *text);
  } else {
    commands_.RefuseUnmappedText();
  }
  if (render) RenderPage();
}

void TMainForm::miSelectAllClick() {
  editor_.SelectAll();
}

void TMainForm::miUndoClick() {
  if (commands_.Undo(editor_)) RenderPage();
}

void TMainForm::miRedoClick() {
  if (commands_.Redo(editor_)) RenderPage();
}

void TMainForm::ShowCursor() {
  editor_.ViewChanged();
  TDumpView* memo = ui_->Memo;
  memo->SetCursor(editor_.CursorOffset() ? std::optional(editor_.Cursor()) : std::nullopt);
  const std::optional<TByteRange> selected = editor_.Selection();
  const std::optional<TByteRun> shown =
      selected ? ShownPart(State(), *selected) : std::optional<TByteRun>();
  memo->SetSelection(shown ? shown->Start : 0, shown ? shown->Length : 0);
}

void TMainForm::ShowHistoryCaptions() {
  const auto show = [this](QAction* action, TMenuItem item,
                           const std::optional<TStepSummary>& step) {
    QString text = MenuText(item, captions_.Caption(item));
    if (step) text += QStringLiteral(" (") + QString::fromStdString(DescribeStep(*step)) + u')';
    action->setText(text);
    action->setEnabled(step.has_value());
  };
  show(ui_->miUndo, TMenuItem::miUndo, editor_.History().UndoStep());
  show(ui_->miRedo, TMenuItem::miRedo, editor_.History().RedoStep());
}

// --- searching ---

void TMainForm::miSearchHexClick() {
  CursorToNewMatch([this] { commands_.SearchWithNewPattern(TTextKind::Hex); });
}

void TMainForm::miSearchStringClick() {
  CursorToNewMatch([this] { commands_.SearchWithNewPattern(TTextKind::String); });
}

void TMainForm::miSearchNextClick() {
  CursorToNewMatch([this] { commands_.SearchNext(); });
}

void TMainForm::miSearchPreviousClick() {
  CursorToNewMatch([this] { commands_.SearchPrevious(); });
}

void TMainForm::CursorToNewMatch(const std::function<void()>& search) {
  const TViewerState& s = State();
  const auto before = std::pair(s.TopOffset, viewer_.MarkedRun());
  search();
  // Typing and the inspector start on the match; a search that found nothing moves nothing.
  const std::optional<TByteRun> match = viewer_.MarkedRun();
  if (match && std::pair(s.TopOffset, match) != before) {
    editor_.Place(TCaretByte{editor_.Cursor().Field, match->Start}, false);
  }
}

void TMainForm::miGoToOffsetClick() {
  if (commands_.GoToOffset(editor_)) RenderPage();
}

void TMainForm::miInspectorClick() {
  inspector_->setVisible(ui_->miInspector->isChecked());
  if (!inspector_->isHidden()) WidenForDump();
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

void TMainForm::InspectorFieldEdited(TInspectorField field, const std::string& typed) {
  if (!editor_.CursorOffset()) return;
  if (commands_.EditInspectorField(field, editor_.Cursor().Index, typed)) RenderPage();
}

void TMainForm::miAbortSearchClick() {
  commands_.AbortSearch();
}

// --- View and Help menus ---

void TMainForm::miFontClick() {
  QFont chosen = windowFont_;
  bool confirmed = false;
  InDialog(false, [&] { confirmed = dialogs_.AskFont(chosen); });
  if (confirmed) {
    windowFont_ = chosen;
    fontChosen_ = true;
    ApplyWindowFont();
    WidenForDump();
  }
  FormResize();
}

void TMainForm::miHelpMeClick() {
  InDialog(false, [&] { dialogs_.ShowNotice(messages_[msgHelp]); });
}

void TMainForm::miAboutClick() {
  InDialog(false, [&] { dialogs_.ShowNotice(AboutText() + messages_[msgAboutExtra]); });
}

// --- menu captions ---

QAction* TMainForm::MenuAction(TMenuItem item) const {
  switch (item) {
    case TMenuItem::miFile:
      return ui_->miFile->menuAction();
    case TMenuItem::miOpen:
      return ui_->miOpen;
    case TMenuItem::miSaveBuffer:
      return ui_->miSaveBuffer;
    case TMenuItem::miQuit:
      return ui_->miQuit;
    case TMenuItem::miEdit:
      return ui_->miEdit->menuAction();
    case TMenuItem::miJump:
      return ui_->miJump;
    case TMenuItem::miSearchHex:
      return ui_->miSearchHex;
    case TMenuItem::miSearchString:
      return ui_->miSearchString;
    case TMenuItem::miSearchNext:
      return ui_->miSearchNext;
    case TMenuItem::miAbortSearch:
      return ui_->miAbortSearch;
    case TMenuItem::miEditHex:
      return ui_->miEditHex;
    case TMenuItem::miEditString:
      return ui_->miEditString;
    case TMenuItem::miView:
      return ui_->miView->menuAction();
    case TMenuItem::miFont:
      return ui_->miFont;
    case TMenuItem::miHelp:
      return ui_->miHelp->menuAction();
    case TMenuItem::miHelpMe:
      return ui_->miHelpMe;
    case TMenuItem::miAbout:
      return ui_->miAbout;
    case TMenuItem::miOpenRecent:
      return ui_->miOpenRecent->menuAction();
    case TMenuItem::miClearRecent:
      return ui_->miClearRecent;
    case TMenuItem::miUndo:
      return ui_->miUndo;
    case TMenuItem::miRedo:
      return ui_->miRedo;
    case TMenuItem::miCopyAsCArray:
      return ui_->miCopyAsCArray;
    case TMenuItem::miSelectAll:
      return ui_->miSelectAll;
    case TMenuItem::miGoToOffset:
      return ui_->miGoToOffset;
    case TMenuItem::miSearchPrevious:
      return ui_->miSearchPrevious;
    case TMenuItem::miInspector:
      return ui_->miInspector;
  }
  return nullptr;
}

// --- host operations ---

void TMainForm::SetAppTitle(const std::string& text) {
  // Before every block of a search: the title on screen follows once a frame.
  pacer_.SetTitle(ToQString(text), search_.IsRunning());
}

std::string TMainForm::GetAppTitle() {
  return FromQString(QGuiApplication::applicationDisplayName());
}

void TMainForm::SetWindowCaption(const std::string& text) {
  setWindowTitle(ToQString(text));
}

void TMainForm::EnableSaveBuffer(bool enabled) {
  ui_->miSaveBuffer->setEnabled(enabled);
}

void TMainForm::SetScrollMax(std::int32_t max) {
  ui_->ScrollBar->setMaximum(max);
}

void TMainForm::SetScrollPosition(std::int32_t position) {
  ui_->ScrollBar->setValue(position);
}

bool TMainForm::AskYesNo(const std::string& text) {
  bool yes = false;
  // Ended without an answer: No, so that nothing is written.
  InDialog(true, [&] { yes = dialogs_.AskYesNo(text); });
  return yes;
}

bool TMainForm::AskText(const std::string& caption, const std::string& prompt, std::string& text) {
  bool accepted = false;
  InDialog(false, [&] { accepted = dialogs_.AskText(caption, prompt, text); });
  return accepted;
}

void TMainForm::ShowNotice(const std::string& text) {
  // "File Not Found" comes after the previous file was closed: not over its bytes.
  if (!State().FileIsOpen) {
    RenderPage();
    UpdateStatus();
  }
  InDialog(false, [&] { dialogs_.ShowNotice(text); });
}

void TMainForm::Relayout() {
  FormResize();
}

void TMainForm::ProcessPendingEvents() {
  pacer_.ProcessEventsEachFrame();
}

void TMainForm::ShowSearchProgress(std::int64_t from, std::int64_t at, std::int64_t to) {
  const std::chrono::nanoseconds now = clock_();
  if (!progressRunning_ || from != progressFrom_) {
    progressRunning_ = true;
    progressFrom_ = from;
    progressStart_ = now;
  }
  // A search done within the delay shows no bar, which would only flash; after it, blocks come
  // faster than frames, and the texts change at most once a frame, as the title does.
  if (now - progressStart_ < ProgressDelay) return;
  if (progressShown_ && now - progressShownAt_ < FramePeriod) return;
  progressShownAt_ = now;
  progressBar_->setValue(ProgressPercent(from, at, to));
  const std::string rate = RateText(at > from ? at - from : from - at, now - progressStart_);
  rateLabel_->setText(rate.empty() ? QString()
                                   : QString::fromLatin1(rate) + u' ' +
                                         QString::fromLatin1(FixedText(TFixedText::ftRateUnit)));
  if (!progressShown_) {
    progressShown_ = true;
    progressBar_->show();
    rateLabel_->show();
  }
}

void TMainForm::EndSearchProgress() {
  progressRunning_ = false;
  if (!progressShown_) return;
  progressShown_ = false;
  progressBar_->hide();
  rateLabel_->hide();
}

void TMainForm::RenderPage() {
  auto lines = DumpPage(ShownBytesOf(viewer_.State()));
  // No file is open: nothing of the one shown before may stay on show or be clicked, and the
  // empty window tells a newcomer how to begin.
  if (!lines) {
    lines.emplace();
    if (!viewer_.State().FileIsOpen) lines->push_back(FixedText(TFixedText::ftOpenHint));
  }
  ui_->Memo->SetLines(std::move(*lines));
  const std::optional<TByteRun> match = viewer_.MarkedRun();
  ui_->Memo->SetMark(match ? match->Start : 0, match ? match->Length : 0);
  ShowCursor();
}

void TMainForm::SetFontName(const std::string& name) {
  languageSetFont_ = true;
  windowFont_.setFamily(ToQString(name));
  ApplyWindowFont();
}

void TMainForm::SetFontSize(std::int32_t points) {
  // Qt refuses sizes of 0 and below with a warning; the font keeps its size then.
  if (points > 0) {
    languageSetFont_ = true;
    windowFont_.setPointSize(points);
  }
  ApplyWindowFont();
}

void TMainForm::SetFontColor(std::int32_t color) {
  fontColor_ = ColorFromNumber(color, palette());
  ApplyWindowFont();
}

void TMainForm::SetMenuCaption(TMenuItem item, const std::string& caption) {
  captions_.SetCaption(item, caption);
  if (QAction* action = MenuAction(item)) action->setText(MenuText(item, captions_.Caption(item)));
  if (item == TMenuItem::miInspector)
    inspector_->setWindowTitle(ToQString(captions_.Caption(item)));
}

}  // namespace quib
