// The modal dialogs every command uses. Texts are the core's 8-bit texts; file names are in
// the file system's own encoding, as open() takes them.
#pragma once

#include <QFont>
#include <string>
#include <vector>

#include "core/command/replace_texts.h"
#include "core/page/viewer_host.h"

class QWidget;

namespace quib {

// A table shown in a dialog of its own: Edit > Checksum's sums, Edit > Pending Edits' runs.
struct TTableContent {
  std::string Title;
  std::string Heading;  // a line above the table; may be empty
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;  // each as many cells as Columns
  // The column whose cell a Copy button beside each row puts on the clipboard; -1: none.
  int CopyColumn = -1;
  std::string CopyCaption;
};

// The button the Replace dialog was closed with; Close also for Escape and the window's close.
enum class TReplaceChoice { Replace, ReplaceAll, Close };

class TDialogs {
 public:
  virtual ~TDialogs() = default;
  // The window that owns the dialogs from now on (null: none).
  virtual void SetOwner(QWidget* owner) { (void)owner; }
  // One-line input. True only for OK, and then `text` is what the field holds; else unchanged.
  virtual bool AskText(const std::string& caption, const std::string& prompt,
                       std::string& text) = 0;
  // A search dialog (ViewerHost::AskSearch). True only for OK, and then `question` holds the
  // answers; else unchanged. Dialogs without one ask for the text alone.
  virtual bool AskSearch(TSearchQuestion& question) {
    return AskText(question.Caption, question.Prompt, question.Text);
  }
  // The warning question with Yes and No; false only for No. Only the two buttons (or their
  // keys) answer it: Escape and closing its window leave it open.
  virtual bool AskYesNo(const std::string& text) = 0;
  // A notice captioned "QUIB" with one OK button; returns when it is closed.
  virtual void ShowNotice(const std::string& text) = 0;
  // The file-open dialog; filter is "description|pattern|...". True when a name was chosen,
  // and then `fileName` is its full name.
  virtual bool AskOpenFileName(const std::string& title, const std::string& filter,
                               std::string& fileName) = 0;
  // The file-save dialog, as AskOpenFileName; a file that exists is replaced only after the
  // dialog's own question.
  virtual bool AskSaveFileName(const std::string& title, const std::string& filter,
                               std::string& fileName) = 0;
  // The table, modal, with a Close button; returns when it is closed.
  virtual void ShowTable(const TTableContent& table) = 0;
  // The font dialog, opening on `font` (the window's own). True when confirmed: `font` is set.
  virtual bool AskFont(QFont& font) = 0;
  // The Replace dialog titled `caption`, its Replace button captioned `replaceCaption`: the
  // pattern and the replacement, as hex or text, start as `texts` holds them and are put back
  // there, whichever button closes it.
  virtual TReplaceChoice AskReplace(const std::string& caption, const std::string& replaceCaption,
                                    TReplaceTexts& texts) = 0;
  // The default error report: a critical box captioned `caption` showing `text`, OK only.
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;
};

}  // namespace quib
