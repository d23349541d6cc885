// The patterns the search dialogs offer again: the last ones typed in each form, newest first,
// each once.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/page/viewer_host.h"

namespace quib {

// Patterns kept a form at most.
inline constexpr std::size_t RememberedPatternCount = 20;

class TRememberedPatterns {
 public:
  // The patterns of `form`, newest first: at most RememberedPatternCount, none empty, none twice.
  [[nodiscard]] const std::vector<std::string>& Of(TSearchForm form) const;
  // Puts `text` first among `form`'s, taking it out of the place it had; past
  // RememberedPatternCount the oldest falls off. An empty text is ignored.
  void Add(TSearchForm form, const std::string& text);
  // Replaces `form`'s patterns with `texts`, newest first, as a settings file held them: empty
  // texts, repeats and those past RememberedPatternCount are dropped.
  void Assign(TSearchForm form, const std::vector<std::string>& texts);

  friend bool operator==(const TRememberedPatterns&, const TRememberedPatterns&) = default;

 private:
  std::array<std::vector<std::string>, SearchFormCount> texts_;
};

}  // namespace quib
