// What the page window and the commands ask of the window that shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/byte_pattern.h"
#include "core/text/data_inspector.h"

namespace quib {

// The forms a search pattern is typed in: Search(Hex), Search(String), Search(Number).
enum class TSearchForm { Hex, String, Number };
inline constexpr int SearchFormCount = 3;

// What a search dialog asks, and what it answers.
struct TSearchQuestion {
  TSearchForm Form = TSearchForm::Hex;
  std::string Caption;
  std::string Prompt;
  std::string Text;                     // offered; when accepted, what was typed
  std::vector<std::string> Remembered;  // the form's last patterns, newest first
  // Search(String): letters only in the case typed, and the encoding the text is searched in.
  bool MatchCase = true;
  TTextEncoding Encoding = TTextEncoding::Windows1252;
  // Search(Number): the type the value is searched as (one of NumberFields).
  TInspectorField NumberType{TInspectorKind::Int32, TByteOrder::Little};
  // A selection exists, so the dialog offers to keep the search inside it; and the answer.
  bool SelectionActive = false;
  bool InSelection = false;
};

class ViewerHost {
 public:
  ViewerHost() = default;
  ViewerHost(const ViewerHost&) = delete;
  ViewerHost& operator=(const ViewerHost&) = delete;
  virtual ~ViewerHost() = default;

  // The application's title (task list, caption of the error report).
  virtual void SetAppTitle(const std::string& text) = 0;
  // The main window's caption.
  virtual void SetWindowCaption(const std::string& text) = 0;
  // Enables or disables the Save Buffer menu item.
  virtual void EnableSaveBuffer(bool enabled) = 0;
  // The scroll range becomes 0 to max (max >= 1); a larger thumb position is pulled back.
  virtual void SetScrollMax(std::int32_t max) = 0;
  // Moves the thumb, pulled into the range; raises no scroll event.
  virtual void SetScrollPosition(std::int32_t position) = 0;
  // The modal Yes/No warning question; true unless the answer is No.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The modal one-line input dialog: offers `text` under `caption` and `prompt`; true when it
  // was accepted, and `text` then holds what was typed (at most 255 characters). On cancel
  // `text` is left as offered.
  virtual bool AskText(const std::string& caption, const std::string& prompt,
                       std::string& text) = 0;
  // A search dialog: the pattern's text with the options of its form. True when it was
  // accepted, and `question` then holds the answers. A host without one asks for the text
  // alone, the options as they are.
  virtual bool AskSearch(TSearchQuestion& question) {
    return AskText(question.Caption, question.Prompt, question.Text);
  }
  // The modal notice captioned "QUIB"; returns when it is closed.
  virtual void ShowNotice(const std::string& text) = 0;
  // A file was opened and its first page loaded: the scroll bar takes `pageStep`, the page step
  // for the view and the new file's scroll shift, and the page is rendered. Nothing of the core
  // is asked back: the view's size stays as the window's layout set it.
  virtual void ShowNewFile(std::int16_t pageStep) = 0;
  // Shows the page buffer as it is now, where the view did not move.
  virtual void RenderPage() = 0;
};

}  // namespace quib
