#include "app/MainUnit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <utility>

#include "app/code_page.h"
#include "app/drop_files.h"
#include "app/window_font.h"
#include "core/conversions.h"
#include "core/dump_layout.h"
#include "core/program.h"

namespace quib {

std::string AboutText() {
  return std::string("Title: ") + ProgramName + "\r" + "Version: " + ProgramVersion + "\r" +
         "QUIB developers, 2026\r"
         "https://example.org/quib\r";
}

namespace {

constexpr std::int32_t MenuEditBytes = 8;  // offered by Edit(Hex), Edit(String) and a hex click
constexpr std::int32_t CharClickBytes = 16;

// A computed top offset kept inside 32 bits: a step past either end clamps instead of wrapping
// round to the other end of the file.
std::int32_t ClampOffset(std::int64_t offset) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      offset, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TMainForm::TMainForm(TDialogs& dialogs, TFormOptions options, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      options_(std::move(options)),
      viewer_(*this, messages_, options_.Files != nullptr ? *options_.Files : PosixFileSystem()),
      windowFont_(DefaultWindowFont()),
      pacer_(this, options_.FrameClock) {
  setupUi(this);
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

void TMainForm::ConnectMenu() {
  const std::pair<QAction*, void (TMainForm::*)()> handlers[] = {
      {miOpen, &TMainForm::miOpenClick},
      {miSaveBuffer, &TMainForm::miSaveBufferClick},
      {miQuit, &TMainForm::miQuitClick},
      {miJump, &TMainForm::miJumpClick},
      {miSearchHex, &TMainForm::miSearchHexClick},
      {miSearchString, &TMainForm::miSearchStringClick},
      {miSearchNext, &TMainForm::miSearchNextClick},
      {miAbortSearch, &TMainForm::miAbortSearchClick},
      {miEditHex, &TMainForm::miEditHexClick},
      {miEditString, &TMainForm::miEditStringClick},
      {miFont, &TMainForm::miFontClick},
      {miHelpMe, &TMainForm::miHelpMeClick},
      {miAbout, &TMainForm::miAboutClick},
  };
  for (const auto& [action, handler] : handlers) {
    connect(action, &QAction::triggered, this,
            [this, handler = handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }
}

void TMainForm::ConnectControls() {
  centralwidget->installEventFilter(this);
  connect(Memo, &TDumpMemo::Clicked, this, [this] { Guarded([this] { MemoClick(); }); });
  // Wheel and paging keys on the dump act as the scroll bar would, write-back question included.
  connect(Memo, &TDumpMemo::ScrollRequested, ScrollBar, &QAbstractSlider::triggerAction);
  scrollAdapter_ = new TScrollBarAdapter(
      ScrollBar,
      [this](TScrollCode code, std::int32_t& position) {
        Guarded([&] { ScrollBarScroll(code, position); });
      },
      this);
  Memo->setFocus();
}

void TMainForm::ApplyWindowFont() {
  // The menu keeps the system's font; the dump and the measuring label take the window's.
  centralwidget->setFont(windowFont_);
  QPalette colours = centralwidget->palette();
  colours.setColor(QPalette::Text, fontColor_);
  colours.setColor(QPalette::WindowText, fontColor_);
  centralwidget->setPalette(colours);
}

int TMainForm::LineHeight() const {
  // Neither LabelX's size nor the font's line spacing is the distance the text area really puts
  // between its lines, so the text area measures it, on a line that holds every character a
  // dump line can: a character the font lacks is drawn in another font, which may be taller.
  static const QString everyDumpCharacter = [] {
    std::array<std::uint8_t, 256> bytes{};
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return QStringLiteral("0123456789ABCDEF ") +
           ToQString(BytesToText(bytes.data(), static_cast<std::int32_t>(bytes.size())));
  }();
  return Memo->LinePitch(everyDumpCharacter);
}

// --- the guard around every handler ---

void TMainForm::Guarded(const std::function<void()>& handler) {
  if (shutDown_) return;
  ++handlerDepth_;
  try {
    handler();
  } catch (const std::exception& error) {
    ReportError(error);
  }
  // Deferred commands wait for the outermost handler: a modal dialog of an inner one would
  // otherwise run them in the middle of the command that opened it.
  while (handlerDepth_ == 1 && !search_.IsRunning() && !deferred_.empty() && !shutDown_) {
    std::function<void()> command = std::move(deferred_.front());
    deferred_.pop_front();
    try {
      command();
    } catch (const std::exception& error) {
      ReportError(error);
    }
  }
  --handlerDepth_;
}

void TMainForm::ReportError(const std::exception& error) {
  dialogs_.ShowError(GetAppTitle(), std::string(error.what()) + ".");
}

void TMainForm::RunOrDefer(std::function<void()> command) {
  if (!search_.IsRunning()) {
    command();
    return;
  }
  // The running search reads the file, the buffers and the pattern to its end: stop it first.
  search_.SearchAborted = true;
  deferred_.push_back(std::move(command));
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
  const QRect client = centralwidget->rect();
  const int barWidth = ScrollBar->width();
  // One repaint for the new layout, not one for each control moved.
  centralwidget->setUpdatesEnabled(false);
  Memo->setGeometry(0, 0, client.width() - barWidth, client.height());
  ScrollBar->setGeometry(client.width() - barWidth, 0, barWidth, client.height());
  centralwidget->setUpdatesEnabled(true);

  TViewerState& s = viewer_.State;
  // The dump is drawn in the viewport, which the text area's frame surrounds.
  s.ViewSize = ViewSizeFor(Memo->contentsRect().height(), LineHeight());
  const auto pageStep = static_cast<std::int16_t>(static_cast<std::uint16_t>(
      static_cast<std::uint32_t>(s.ViewSize) >> static_cast<std::uint32_t>(s.ScrollShift)));
  ScrollBar->setPageStep(pageStep);
  RenderPage();
}

void TMainForm::FormClose(QCloseEvent* event) {
  event->ignore();
  if (search_.IsRunning()) {
    RunOrDefer([this] { close(); });
    return;
  }
  ShutDown();
  event->setAccepted(shutDown_);
}

void TMainForm::ShutDown() {
  TViewerState& s = viewer_.State;
  // Pending edits are offered first: leaving must not drop them without a word. A file opened
  // for reading only is closed without a question.
  if (s.FileIsOpen && s.Modified) {
    try {
      viewer_.ConfirmWriteBack();
    } catch (...) {
      // The question cleared the flag, but the edits never reached the file: the next Quit or
      // close must offer them again instead of dropping them.
      s.Modified = true;
      throw;
    }
  }
  viewer_.ReleaseViewerState();
  // The message table lives as long as the window; from here on nothing reads it.
  shutDown_ = true;
  deferred_.clear();
  if (options_.RequestQuit) {
    options_.RequestQuit();
  } else {
    QCoreApplication::quit();
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (shutDown_) {
    event->accept();
    return;
  }
  event->ignore();
  Guarded([this, event] { FormClose(event); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralwidget && event->type() == QEvent::Resize) {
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
  RunOrDefer([this, fileNames] {
    // A failure escapes the loop: the rest of this drop is not opened.
    for (const std::string& name : fileNames) viewer_.OpenDataFile(name);
  });
}

// --- File menu ---

void TMainForm::miOpenClick() {
  std::string fileName;
  if (!dialogs_.AskOpenFileName(Caption(TMenuItem::miOpen), messages_[msgOpenFilter], fileName)) {
    return;
  }
  RunOrDefer([this, fileName] { viewer_.OpenDataFile(fileName); });
}

void TMainForm::miSaveBufferClick() {
  viewer_.WritePage();
}

void TMainForm::miQuitClick() {
  RunOrDefer([this] { ShutDown(); });
}

// --- moving the view ---

void TMainForm::ScrollBarScroll(TScrollCode scrollCode, std::int32_t& scrollPos) {
  TViewerState& s = viewer_.State;
  if (!s.FileIsOpen || scrollCode == scEndScroll) return;
  if (s.Modified) viewer_.ConfirmWriteBack();
  const std::int32_t before = s.TopOffset;
  const std::int64_t top = before;
  switch (scrollCode) {
    case scLineUp:
      s.TopOffset = ClampOffset(top - BytesPerLine);
      break;
    case scLineDown:
      s.TopOffset = ClampOffset(top + BytesPerLine);
      break;
    case scPageUp:
      s.TopOffset = ClampOffset(top - s.ViewSize);
      break;
    case scPageDown:
      s.TopOffset = ClampOffset(top + s.ViewSize);
      break;
    case scPosition:
    case scTrack:
    case scTop:
    case scBottom:
      s.TopOffset = ClampOffset(std::int64_t{scrollPos} << s.ScrollShift);
      break;
    case scEndScroll:
      break;
  }
  if (s.TopOffset == before) return;
  viewer_.LoadPage();
  RenderPage();
}

void TMainForm::miJumpClick() {
  TViewerState& s = viewer_.State;
  if (!s.FileIsOpen) return;
  if (s.Modified) viewer_.ConfirmWriteBack();
  std::string address = OffsetToHex(s.TopOffset);
  if (!dialogs_.AskText(Caption(TMenuItem::miJump), messages_[msgInputAddress], address)) return;
  s.TopOffset = HexToOffset(address);
  viewer_.LoadPage();
  RenderPage();
}

// --- editing ---

namespace {

std::string OfferedText(bool hex, const std::uint8_t* data, std::int32_t count) {
  return hex ? BytesToHex(data, count) : BytesToText(data, count);
}

// Stores what the accepted text yields at `dest`, never more than `room` bytes; returns how many.
std::int32_t StoreText(bool hex, const std::string& text, std::uint8_t* dest, std::int32_t room) {
  return hex ? HexToBytes(text, dest, room) : TextToBytes(text, dest, room);
}

}  // namespace

void TMainForm::miEditHexClick() {
  EditFromMenu(TTextKind::Hex);
}

void TMainForm::miEditStringClick() {
  EditFromMenu(TTextKind::String);
}

void TMainForm::EditFromMenu(TTextKind kind) {
  TViewerState& s = viewer_.State;
  if (!s.FileIsOpen) return;
  if (s.Modified) viewer_.ConfirmWriteBack();
  const bool hex = kind == TTextKind::Hex;
  const std::string caption = Caption(hex ? TMenuItem::miEditHex : TMenuItem::miEditString);
  std::string address;
  if (!dialogs_.AskText(caption, messages_[msgInputAddress], address)) return;
  const std::int32_t target = HexToOffset(address);
  // A negative address would put the page index before the page buffer.
  if (target < 0 || target >= s.FileLength) return;
  s.TopOffset = target;
  viewer_.LoadPage();
  const std::int32_t index = target - s.TopOffset;
  std::string text = OfferedText(hex, s.PageBuffer.get() + index, MenuEditBytes);
  if (dialogs_.AskText(caption, OffsetToHex(target), text)) {
    StoreText(hex, text, s.PageBuffer.get() + index, s.PageCapacity - index);
    s.Modified = true;
  }
  RenderPage();
}

void TMainForm::MemoClick() {
  TViewerState& s = viewer_.State;
  if (!s.FileIsOpen) return;
  if (Memo->HasSelection()) return;
  const TDumpCaret caret = Memo->Caret();
  const auto byte = CaretToByte(caret.Line, caret.Column);
  // Lines past the 256th would address bytes behind the page buffer.
  if (!byte || byte->Index < 0 || byte->Index >= s.PageCapacity) return;
  const std::int32_t index = byte->Index;
  const bool hex = byte->Field == TDumpField::Hex;
  const std::int32_t room = s.PageCapacity - index;
  std::string text = OfferedText(hex, s.PageBuffer.get() + index,
                                 std::min(hex ? MenuEditBytes : CharClickBytes, room));
  const std::string prompt = OffsetToHex(ClampOffset(std::int64_t{s.TopOffset} + index));
  if (!dialogs_.AskText(Caption(hex ? TMenuItem::miEditHex : TMenuItem::miEditString), prompt,
                        text)) {
    return;
  }
  StoreText(hex, text, s.PageBuffer.get() + index, room);
  s.Modified = true;
  RenderPage();
}

// --- searching ---

void TMainForm::miSearchHexClick() {
  SearchWithNewPattern(TTextKind::Hex);
}

void TMainForm::miSearchStringClick() {
  SearchWithNewPattern(TTextKind::String);
}

void TMainForm::SearchWithNewPattern(TTextKind kind) {
  TViewerState& s = viewer_.State;
  if (!s.FileIsOpen) return;
  if (s.Modified) viewer_.ConfirmWriteBack();
  const bool hex = kind == TTextKind::Hex;
  std::string text = OfferedText(hex, s.PatternBuffer.get(), s.PatternLength);
  if (!dialogs_.AskText(Caption(hex ? TMenuItem::miSearchHex : TMenuItem::miSearchString),
                        messages_[hex ? msgInputHex : msgInputString], text)) {
    return;
  }
  // The pattern changes only once no search reads it any more.
  RunOrDefer([this, hex, text] {
    TViewerState& state = viewer_.State;
    state.PatternLength = StoreText(hex, text, state.PatternBuffer.get(), state.PatternCapacity);
    if (state.FileIsOpen && state.PatternLength >= 1) SearchFromView();
  });
}

void TMainForm::miSearchNextClick() {
  TViewerState& s = viewer_.State;
  if (!s.FileIsOpen || s.PatternLength < 1) return;
  if (s.Modified) viewer_.ConfirmWriteBack();
  SearchFromView();
}

void TMainForm::miAbortSearchClick() {
  search_.SearchAborted = true;
}

void TMainForm::SearchFromView() {
  search_.RunSearch(viewer_, *this);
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
      return miFile->menuAction();
    case TMenuItem::miOpen:
      return miOpen;
    case TMenuItem::miSaveBuffer:
      return miSaveBuffer;
    case TMenuItem::miQuit:
      return miQuit;
    case TMenuItem::miEdit:
      return miEdit->menuAction();
    case TMenuItem::miJump:
      return miJump;
    case TMenuItem::miSearchHex:
      return miSearchHex;
    case TMenuItem::miSearchString:
      return miSearchString;
    case TMenuItem::miSearchNext:
      return miSearchNext;
    case TMenuItem::miAbortSearch:
      return miAbortSearch;
    case TMenuItem::miEditHex:
      return miEditHex;
    case TMenuItem::miEditString:
      return miEditString;
    case TMenuItem::miView:
      return miView->menuAction();
    case TMenuItem::miFont:
      return miFont;
    case TMenuItem::miHelp:
      return miHelp->menuAction();
    case TMenuItem::miHelpMe:
      return miHelpMe;
    case TMenuItem::miAbout:
      return miAbout;
  }
  return nullptr;
}

std::string TMainForm::Caption(TMenuItem item) const {
  return FromQString(MenuAction(item)->text());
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
  miSaveBuffer->setEnabled(enabled);
}

void TMainForm::SetScrollMax(std::int32_t max) {
  ScrollBar->setMaximum(max);
}

void TMainForm::SetScrollPosition(std::int32_t position) {
  ScrollBar->setValue(position);
}

bool TMainForm::AskYesNo(const std::string& text) {
  return dialogs_.AskYesNo(text);
}

void TMainForm::ShowNotice(const std::string& text) {
  dialogs_.ShowNotice(text);
}

void TMainForm::Relayout() {
  FormResize();
}

void TMainForm::ProcessPendingEvents() {
  pacer_.ProcessEventsEachFrame();
}

void TMainForm::RenderPage() {
  auto lines = DumpPage(viewer_.State);
  if (!lines) return;
  Memo->SetLines(std::move(*lines));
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
  MenuAction(item)->setText(ToQString(caption));
}

}  // namespace quib
