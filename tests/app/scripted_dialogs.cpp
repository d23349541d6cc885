/*
 * Answers the program's dialogs from queues that a test fills beforehand, and records what was
 * asked. Each call first adds an entry to one shared log, so a test can check the order across
 * different kinds of dialog, then takes the front answer of its queue. Answers must therefore be
 * queued in the order the questions will come. For most questions an empty queue fails the test
 * but still returns, so that the run can go on to its end.
 */
#include "tests/app/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quib::test {

TTextAnswer Accept(std::string text, std::function<void()> whileOpen) {
  return TTextAnswer{true, std::move(text), std::move(whileOpen)};
}

// No text at all differs from an empty one: the caller's text stays as offered, whereas Accept("")
// would clear it.
TTextAnswer AcceptUnchanged() {
  return TTextAnswer{true, std::nullopt, {}};
}

TTextAnswer Cancel() {
  return TTextAnswer{false, std::nullopt, {}};
}

bool TScriptedDialogs::AskText(const std::string& caption, const std::string& prompt,
                               std::string& text) {
  Log.push_back("AskText(" + caption + ")");
  // Copied before the answer is applied, so the record shows the text that was offered.
  TextCalls.push_back({caption, prompt, text});
  if (TextAnswers.empty()) {
    ADD_FAILURE() << "unexpected AskText: " << caption << " / " << prompt;
    return false;
  }
  // Taken off the queue before While runs, because that may lead to another question, which must
  // get the next answer and not this one.
  TTextAnswer answer = std::move(TextAnswers.front());
  TextAnswers.pop_front();
  if (answer.While) answer.While();
  if (!answer.Accept) return false;
  if (answer.Text) text = *answer.Text;
  return true;
}

TSearchAnswer AcceptSearch(std::function<void(TSearchQuestion&)> answer) {
  return TSearchAnswer{true, std::move(answer)};
}

bool TScriptedDialogs::AskSearch(TSearchQuestion& question) {
  SearchCalls.push_back(question);
  // Without a search answer, a plain text answer serves and changes only the question's text.
  // AskText then does the logging; the lines below write the same entry, so the log looks alike
  // either way.
  if (SearchAnswers.empty()) return AskText(question.Caption, question.Prompt, question.Text);
  Log.push_back("AskText(" + question.Caption + ")");
  TextCalls.push_back({question.Caption, question.Prompt, question.Text});
  TSearchAnswer answer = std::move(SearchAnswers.front());
  SearchAnswers.pop_front();
  if (!answer.Accept) return false;
  if (answer.Answer) answer.Answer(question);
  return true;
}

bool TScriptedDialogs::AskYesNo(const std::string& text) {
  Log.push_back("AskYesNo(" + text + ")");
  // Runs before an answer is looked up, so it can still queue one.
  if (WhileYesNo) WhileYesNo();
  // When set, this decides every yes-or-no question and the queued answers stay untouched.
  if (Question != nullptr) return Question->AskYesNo(text);
  if (YesNoAnswers.empty()) {
    ADD_FAILURE() << "unexpected AskYesNo: " << text;
    return true;
  }
  const bool answer = YesNoAnswers.front();
  YesNoAnswers.pop_front();
  return answer;
}

void TScriptedDialogs::ShowNotice(const std::string& text) {
  Log.push_back("ShowNotice(" + text + ")");
  Notices.push_back(text);
  // One entry per notice, at the same index as in Notices; without an owner it counts as not
  // visible.
  NoticeOwnerVisible.push_back(owner_ != nullptr && owner_->isVisible());
  if (WhileNotice) WhileNotice();
}

// Open and save share one queue of answers and one list of filters. An empty optional means
// cancelled and leaves fileName as it was.
bool TScriptedDialogs::AnswerFileName(const std::string& asked, const std::string& title,
                                      const std::string& filter, std::string& fileName) {
  Log.push_back(asked + "(" + title + ")");
  OpenFilters.push_back(filter);
  if (FileAnswers.empty()) {
    ADD_FAILURE() << "unexpected " << asked;
    return false;
  }
  std::optional<std::string> answer = std::move(FileAnswers.front());
  FileAnswers.pop_front();
  if (!answer) return false;
  fileName = *answer;
  return true;
}

bool TScriptedDialogs::AskOpenFileName(const std::string& title, const std::string& filter,
                                       std::string& fileName) {
  return AnswerFileName("AskOpenFileName", title, filter, fileName);
}

bool TScriptedDialogs::AskSaveFileName(const std::string& title, const std::string& filter,
                                       std::string& fileName) {
  return AnswerFileName("AskSaveFileName", title, filter, fileName);
}

void TScriptedDialogs::ShowTable(const TTableContent& table) {
  Log.push_back("ShowTable(" + table.Title + ")");
  Tables.push_back(table);
}

TReplaceChoice TScriptedDialogs::AskReplace(const std::string& caption,
                                            const std::string& /*replaceCaption*/,
                                            TReplaceTexts& texts) {
  Log.push_back("AskReplace(" + caption + ")");
  ReplaceOffered.push_back(texts);
  // No failure here: the window opens this dialog again after each replacement, so running out of
  // answers is the usual way to end it.
  if (ReplaceAnswers.empty()) return TReplaceChoice::Close;
  TReplaceAnswer answer = std::move(ReplaceAnswers.front());
  ReplaceAnswers.pop_front();
  if (answer.Texts) texts = *answer.Texts;
  return answer.Choice;
}

bool TScriptedDialogs::AskFont(QFont& font) {
  Log.push_back("AskFont");
  if (FontAnswers.empty()) {
    ADD_FAILURE() << "unexpected AskFont";
    return false;
  }
  std::optional<QFont> answer = std::move(FontAnswers.front());
  FontAnswers.pop_front();
  if (!answer) return false;
  font = *answer;
  return true;
}

void TScriptedDialogs::ShowError(const std::string& caption, const std::string& text) {
  Log.push_back("ShowError(" + caption + "|" + text + ")");
  Errors.push_back(caption + "|" + text);
}

std::vector<std::string> TScriptedDialogs::LogOf(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& entry : Log) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // an empty prefix returns the whole log.
    if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
  }
  return found;
}

}  // namespace quib::test
