// Tests for the search dialogs' remembered patterns: newest first, each once, at most twenty a
// form, the forms apart; a list read back from the settings cleaned the same way.
#include "core/command/remembered_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quib {
namespace {

using Texts = std::vector<std::string>;

TEST(RememberedPatternsTest, AddPutsFirstOnceAndDropsTheOldestPastTwenty) {
  TRememberedPatterns patterns;
  patterns.Add(TSearchForm::Hex, "AA");
  patterns.Add(TSearchForm::Hex, "BB");
  patterns.Add(TSearchForm::Hex, "");
  // The repeat moves AA back in front of BB instead of adding a third entry, and the empty text
  // before it leaves no trace.
  patterns.Add(TSearchForm::Hex, "AA");
  patterns.Add(TSearchForm::Number, "1234");
  EXPECT_EQ(patterns.Of(TSearchForm::Hex), (Texts{"AA", "BB"}));
  EXPECT_EQ(patterns.Of(TSearchForm::String), Texts{});
  EXPECT_EQ(patterns.Of(TSearchForm::Number), Texts{"1234"});
  // Twenty-seven distinct texts have now been added, so the twenty kept are 24 down to 5; AA and
  // BB fall off with 0 to 4.
  for (int i = 0; i < 25; ++i) patterns.Add(TSearchForm::Hex, std::to_string(i));
  ASSERT_EQ(patterns.Of(TSearchForm::Hex).size(), RememberedPatternCount);
  EXPECT_EQ(patterns.Of(TSearchForm::Hex).front(), "24");
  EXPECT_EQ(patterns.Of(TSearchForm::Hex).back(), "5");
}

// Assign keeps the order it reads, first text in front, whereas a series of Add calls would
// reverse it.
TEST(RememberedPatternsTest, AssignDropsEmptyTextsRepeatsAndThosePastTwenty) {
  const struct {
    const char* name;
    Texts read;
    Texts kept;
  } cases[] = {
      {"as read", {"a", "b"}, {"a", "b"}},
      {"empty and repeated", {"", "a", "b", "a", ""}, {"a", "b"}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRememberedPatterns patterns;
    patterns.Assign(TSearchForm::String, c.read);
    EXPECT_EQ(patterns.Of(TSearchForm::String), c.kept);
  }
  Texts many;
  // Yields 0 to 24, then 0 to 4 again. The first twenty distinct texts are kept, so the last is 19
  // and the repeats at the end don't move forward.
  for (int i = 0; i < 30; ++i) many.push_back(std::to_string(i % 25));
  TRememberedPatterns patterns;
  patterns.Assign(TSearchForm::Hex, many);
  ASSERT_EQ(patterns.Of(TSearchForm::Hex).size(), RememberedPatternCount);
  EXPECT_EQ(patterns.Of(TSearchForm::Hex).back(), "19");
}

}  // namespace
}  // namespace quib
