/*
 * Keeps a separate capped list for each search form, indexed by the form's numeric value, with the
 * same rules for one added text as for a whole loaded list.
 */
#include "core/command/remembered_patterns.h"

#include <algorithm>

namespace quib {

const std::vector<std::string>& TRememberedPatterns::Of(TSearchForm form) const {
  // The checked access throws std::out_of_range for a form outside the array.
  return texts_.at(static_cast<std::size_t>(form));
}

void TRememberedPatterns::Add(TSearchForm form, const std::string& text) {
  if (text.empty()) return;
  std::vector<std::string>& texts = texts_.at(static_cast<std::size_t>(form));
  std::erase(texts, text);
  texts.insert(texts.begin(), text);
  if (texts.size() > RememberedPatternCount) texts.resize(RememberedPatternCount);
}

void TRememberedPatterns::Assign(TSearchForm form, const std::vector<std::string>& texts) {
  std::vector<std::string>& kept = texts_.at(static_cast<std::size_t>(form));
  kept.clear();
  for (const std::string& text : texts) {
    // Only kept texts count towards the limit; blanks and repeats do not.
    if (kept.size() == RememberedPatternCount) break;
    if (text.empty() || std::find(kept.begin(), kept.end(), text) != kept.end()) continue;
    kept.push_back(text);
  }
}

}  // namespace quib
