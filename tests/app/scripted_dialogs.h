// Dialogs that answer from a script and record every question, for driving a TMainForm
// without a person at the keyboard.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/dialogs.h"

namespace quib::test {

// One scripted answer to AskText.
struct TTextAnswer {
  bool Accept = false;
  std::optional<std::string>
      Text;                     // with Accept: what the user leaves in the field; none: unchanged
  std::function<void()> While;  // runs while the dialog is "open"
};
TTextAnswer Accept(std::string text, std::function<void()> whileOpen = {});
TTextAnswer AcceptUnchanged();
TTextAnswer Cancel();

struct TAskTextCall {
  std::string Caption;
  std::string Prompt;
  std::string Offered;
};

// One scripted answer to AskSearch: the question as it was asked is changed by `Answer`.
struct TSearchAnswer {
  bool Accept = false;
  std::function<void(TSearchQuestion&)> Answer;
};
TSearchAnswer AcceptSearch(std::function<void(TSearchQuestion&)> answer);
// One scripted answer to AskReplace: the button, and the texts left in the fields (none: as
// offered).
struct TReplaceAnswer {
  TReplaceChoice Choice = TReplaceChoice::Close;
  std::optional<TReplaceTexts> Texts;
};

class TScriptedDialogs : public TDialogs {
 public:
  // Every call in order: "AskText(caption)", "AskYesNo(text)", "ShowNotice(text)",
  // "ShowError(caption|text)", "AskOpenFileName(title)", "AskSaveFileName(title)",
  // "ShowTable(title)", "AskFont". AskSaveFileName takes its answers from FileAnswers too.
  std::vector<std::string> Log;
  std::vector<TAskTextCall> TextCalls;
  std::vector<std::string> Notices;
  // Whether the owner window was visible at each notice.
  std::vector<bool> NoticeOwnerVisible;
  std::vector<std::string> Errors;  // "caption|text"
  std::vector<std::string> OpenFilters;
  std::vector<TTableContent> Tables;  // every ShowTable's content, in order

  // Answers, first to last. A question without an answer left fails the test: AskText and
  // AskOpenFileName are then cancelled, AskYesNo answers Yes.
  std::deque<TTextAnswer> TextAnswers;
  // Search dialogs take these; with none left, the text answers answer their text, the
  // options left as asked. Every search dialog's question is kept here as it was asked, and
  // in TextCalls and the log as AskText's.
  std::deque<TSearchAnswer> SearchAnswers;
  std::vector<TSearchQuestion> SearchCalls;
  std::deque<bool> YesNoAnswers;
  std::deque<std::optional<std::string>> FileAnswers;  // none: cancelled
  std::deque<std::optional<QFont>> FontAnswers;        // none: cancelled
  // With none left the Replace dialog is closed (no failure: the flow reopens it until Close).
  std::deque<TReplaceAnswer> ReplaceAnswers;
  std::vector<TReplaceTexts> ReplaceOffered;  // what each Replace dialog opened with
  // Runs while a notice is open (e.g. to look at the application title then).
  std::function<void()> WhileNotice;
  // Runs while the Yes/No question is open, before it is answered.
  std::function<void()> WhileYesNo;
  // When set, the Yes/No question is this one's (the real dialog) instead of the script's.
  TDialogs* Question = nullptr;

  void SetOwner(QWidget* owner) override { owner_ = owner; }
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool AskSearch(TSearchQuestion& question) override;
  bool AskYesNo(const std::string& text) override;
  void ShowNotice(const std::string& text) override;
  bool AskOpenFileName(const std::string& title, const std::string& filter,
                       std::string& fileName) override;
  bool AskSaveFileName(const std::string& title, const std::string& filter,
                       std::string& fileName) override;
  void ShowTable(const TTableContent& table) override;
  bool AskFont(QFont& font) override;
  TReplaceChoice AskReplace(const std::string& caption, const std::string& replaceCaption,
                            TReplaceTexts& texts) override;
  void ShowError(const std::string& caption, const std::string& text) override;

  // The log entries that begin with `prefix`.
  [[nodiscard]] std::vector<std::string> LogOf(const std::string& prefix) const;

 private:
  // Logs the question `asked` with its title and filter, then takes the next of FileAnswers.
  bool AnswerFileName(const std::string& asked, const std::string& title, const std::string& filter,
                      std::string& fileName);

  QPointer<QWidget> owner_;
};

}  // namespace quib::test
