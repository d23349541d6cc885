#include "app/MainUnit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QStatusBar>
#include <utility>
#include <vector>

#include "app/code_page.h"
#include "app/drop_files.h"
#include "app/dump_glyphs.h"
#include "app/dump_view.h"
#include "app/scroll_bar_adapter.h"
#include "app/session_end.h"
#include "app/window_font.h"
#include "core/conversions.h"
#include "core/dump_layout.h"
#include "core/program.h"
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
      commands_(viewer_, *this, search_, *this, runner_, captions_),
      windowFont_(DefaultWindowFont()),
      pacer_(this, options_.FrameClock) {
  ui_->setupUi(this);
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

void TMainForm::ShowMenuCaptions() {
  for (int item = 0; item < MenuItemCount; ++item) {
    const auto menuItem = static_cast<TMenuItem>(item);
    MenuAction(menuItem)->setText(ToQString(captions_.Caption(menuItem)));
  }
}

void TMainForm::SetUpStatusBar() {
  // Plain text only: a message from the language file must not turn into markup.
  const auto label = [this](const char* name) {
    auto* made = new QLabel(ui_->StatusBar);
    made->setObjectName(QString::fromLatin1(name));
    made->setTextFormat(Qt::PlainText);
    return made;
  };
  byteLabel_ = label("ByteUnderPointer");
  readOnlyLabel_ = label("ReadOnlyMark");
  pendingLabel_ = label("PendingEditsMark");
  pendingLabel_->setText(QString::fromLatin1(FixedText(TFixedText::ftPendingEdits)));
  ui_->StatusBar->addWidget(byteLabel_, 1);
  ui_->StatusBar->addPermanentWidget(readOnlyLabel_);
  ui_->StatusBar->addPermanentWidget(pendingLabel_);
  readOnlyLabel_->hide();
  pendingLabel_->hide();
}

void TMainForm::UpdateStatus() {
  const TViewerState& s = State();
  const auto under = ui_->Memo->ByteUnderPointer();
  const auto shown = under ? ShownByte(ShownBytesOf(s), under->Index) : std::nullopt;
  byteLabel_->setText(shown ? QString::fromLatin1(ShownByteText(*shown)) : QString());
  readOnlyLabel_->setText(ToQString(messages_[msgReadOnly]));
  readOnlyLabel_->setVisible(s.FileIsOpen && s.AccessMode == amReadOnly);
  pendingLabel_->setVisible(s.FileIsOpen && s.Modified);
}

void TMainForm::ConnectMenu() {
  const std::pair<QAction*, void (TMainForm::*)()> handlers[] = {
      {ui_->miOpen, &TMainForm::miOpenClick},
      {ui_->miSaveBuffer, &TMainForm::miSaveBufferClick},
      {ui_->miQuit, &TMainForm::miQuitClick},
      {ui_->miJump, &TMainForm::miJumpClick},
      {ui_->miSearchHex, &TMainForm::miSearchHexClick},
      {ui_->miSearchString, &TMainForm::miSearchStringClick},
      {ui_->miSearchNext, &TMainForm::miSearchNextClick},
      {ui_->miAbortSearch, &TMainForm::miAbortSearchClick},
      {ui_->miEditHex, &TMainForm::miEditHexClick},
      {ui_->miEditString, &TMainForm::miEditStringClick},
      {ui_->miFont, &TMainForm::miFontClick},
      {ui_->miHelpMe, &TMainForm::miHelpMeClick},
      {ui_->miAbout, &TMainForm::miAboutClick},
  };
  for (const auto& [action, handler] : handlers) {
    connect(action, &QAction::triggered, this,
            [this, handler = handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }
}

void TMainForm::ConnectControls() {
  ui_->centralwidget->installEventFilter(this);
  connect(ui_->Memo, &TDumpView::Clicked, this, [this] { Guarded([this] { MemoClick(); }); });
  connect(ui_->Memo, &TDumpView::PointerMoved, this, [this] { UpdateStatus(); });
  // Wheel and paging keys on the dump act as the scroll bar would, write-back question included.
  connect(ui_->Memo, &TDumpView::ScrollRequested, ui_->ScrollBar, &QAbstractSlider::triggerAction);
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
  // A file that is no longer open (a failed open closed it) leaves no bytes on show.
  if (!State().FileIsOpen) RenderPage();
  // Whatever the handler changed (a file opened, an edit, a write-back) shows in the status bar.
  UpdateStatus();
}

void TMainForm::ReportError(const std::exception& error) {
  // A failure may have left the page empty (a read that failed): the dump must not go on
  // showing, and offering for edits, the page that was there before.
  RenderPage();
  dialogs_.ShowError(GetAppTitle(), std::string(error.what()) + ".");
}

// --- start-up, layout, shutdown ---

void TMainForm::FormCreate() {
  InitMessages(messages_);
  LoadLanguageFile(options_.LanguageFile, *this, messages_);
  setWindowTitle(QString::fromLatin1(ProgramName));
  viewer_.InitViewerState();
  setAcceptDrops(true);
  if (options_.FileArgument) viewer_.OpenDataFile(*options_.FileArgument);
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
  viewer_.SetViewSize(ViewSizeFor(ui_->Memo->contentsRect().height(), LineHeight()));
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
  // The message table lives as long as the window; from here on nothing reads it.
  runner_.Stop();
  if (options_.RequestQuit) {
    options_.RequestQuit();
  } else {
    QCoreApplication::quit();
  }
}

void TMainForm::CommitSessionData(TSessionEnd& session) {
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
  if (dialogs_.AskOpenFileName(captions_.Caption(TMenuItem::miOpen), messages_[msgOpenFilter],
                               fileName)) {
    commands_.Open({fileName});
  }
}

void TMainForm::miSaveBufferClick() {
  viewer_.WritePage();
}

void TMainForm::miQuitClick() {
  runner_.RunOrDefer([this] { ShutDown(); });
}

// --- moving the view ---

void TMainForm::ScrollBarScroll(TScrollCode scrollCode, std::int32_t scrollPos) {
  if (viewer_.Scroll(scrollCode, scrollPos)) RenderPage();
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

void TMainForm::MemoClick() {
  // The click that ends a selection is no edit.
  if (ui_->Memo->HasSelection()) return;
  const TDumpCaret caret = ui_->Memo->Caret();
  const auto byte = CaretToByte(caret.Line, caret.Column);
  if (!byte) return;
  const TTextKind kind = byte->Field == TDumpField::Hex ? TTextKind::Hex : TTextKind::String;
  if (commands_.EditAtByte(kind, byte->Index)) RenderPage();
}

// --- searching ---

void TMainForm::miSearchHexClick() {
  commands_.SearchWithNewPattern(TTextKind::Hex);
}

void TMainForm::miSearchStringClick() {
  commands_.SearchWithNewPattern(TTextKind::String);
}

void TMainForm::miSearchNextClick() {
  commands_.SearchNext();
}

void TMainForm::miAbortSearchClick() {
  commands_.AbortSearch();
}

// --- View and Help menus ---

void TMainForm::miFontClick() {
  QFont chosen = windowFont_;
  if (dialogs_.AskFont(chosen)) {
    windowFont_ = chosen;
    ApplyWindowFont();
  }
  FormResize();
}

void TMainForm::miHelpMeClick() {
  dialogs_.ShowNotice(messages_[msgHelp]);
}

void TMainForm::miAboutClick() {
  dialogs_.ShowNotice(AboutText() + messages_[msgAboutExtra]);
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
  return dialogs_.AskYesNo(text);
}

bool TMainForm::AskText(const std::string& caption, const std::string& prompt, std::string& text) {
  return dialogs_.AskText(caption, prompt, text);
}

void TMainForm::ShowNotice(const std::string& text) {
  // "File Not Found" comes after the previous file was closed: not over its bytes.
  if (!State().FileIsOpen) {
    RenderPage();
    UpdateStatus();
  }
  dialogs_.ShowNotice(text);
}

void TMainForm::Relayout() {
  FormResize();
}

void TMainForm::ProcessPendingEvents() {
  pacer_.ProcessEventsEachFrame();
}

void TMainForm::RenderPage() {
  auto lines = DumpPage(ShownBytesOf(viewer_.State()));
  // No file is open: nothing of the one shown before may stay on show or be clicked.
  if (!lines) lines.emplace();
  ui_->Memo->SetLines(std::move(*lines));
  const std::optional<TByteRun> match = viewer_.MarkedRun();
  ui_->Memo->SetMark(match ? match->Start : 0, match ? match->Length : 0);
}

void TMainForm::SetFontName(const std::string& name) {
  windowFont_.setFamily(ToQString(name));
  ApplyWindowFont();
}

void TMainForm::SetFontSize(std::int32_t points) {
  // Qt refuses sizes of 0 and below with a warning; the font keeps its size then.
  if (points > 0) windowFont_.setPointSize(points);
  ApplyWindowFont();
}

void TMainForm::SetFontColor(std::int32_t color) {
  fontColor_ = ColorFromNumber(color, palette());
  ApplyWindowFont();
}

void TMainForm::SetMenuCaption(TMenuItem item, const std::string& caption) {
  captions_.SetCaption(item, caption);
  MenuAction(item)->setText(ToQString(captions_.Caption(item)));
}

}  // namespace quib
