// The status bar's fields: the byte at the cursor, the byte under the pointer, the marks
// (typing overwrites, read-only, pending edits) and, while a search runs, its progress and rate.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "app/form/frame_pacer.h"

class QProgressBar;
class QStatusBar;

namespace quib {

class TStatusField;

// What the fields show, as the document is now.
struct TStatusView {
  std::string AtCursor;      // ShownByteText of the cursor's byte; empty: none
  std::string UnderPointer;  // the same for the byte under the pointer
  std::string Selection;     // SelectionText of the selected bytes; empty: none
  bool FileIsOpen = false;
  bool ReadOnly = false;
  bool Modified = false;
  std::string ReadOnlyText;  // msgReadOnly, as the language file has it
};

class TStatusFields {
 public:
  // How long a search runs before the status bar shows its progress.
  static constexpr std::chrono::nanoseconds ProgressDelay = std::chrono::milliseconds(250);

  // Puts the fields into `bar`, which owns them; `clock` times the search's rate.
  TStatusFields(QStatusBar* bar, TFrameClock clock);

  void Show(const TStatusView& view);
  // Before each block of a search from `from` towards `to`, come to `at`: the bar once the
  // search has run for ProgressDelay, its texts at most once a frame.
  void ShowSearchProgress(std::int64_t from, std::int64_t at, std::int64_t to);
  // After the last block, or after a search that ended by an error.
  void EndSearchProgress();

 private:
  TStatusField* cursorLabel_ = nullptr;     // the cursor's byte
  TStatusField* byteLabel_ = nullptr;       // the byte under the pointer
  TStatusField* selectionLabel_ = nullptr;  // while bytes are selected: how many, where
  TStatusField* overwriteLabel_ = nullptr;  // typing overwrites: the only mode
  TStatusField* readOnlyLabel_ = nullptr;   // msgReadOnly, for a file opened for reading only
  TStatusField* pendingLabel_ = nullptr;    // while the page holds edits not yet written back
  QProgressBar* progressBar_ = nullptr;     // while a search runs: the share of its way done
  TStatusField* rateLabel_ = nullptr;       // beside it: the rate it reads at
  TFrameClock clock_;
  bool progressRunning_ = false;  // a search has shown its first block
  bool progressShown_ = false;
  std::int64_t progressFrom_ = 0;               // where the shown search started
  std::chrono::nanoseconds progressStart_{};    // when it showed its first block
  std::chrono::nanoseconds progressShownAt_{};  // when the texts were last set
};

}  // namespace quib
