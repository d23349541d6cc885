// Where the bookmarks of each file are kept: a file of their own for each data file, named by
// the SHA-256 of its path, in the folder "bookmarks" beside the settings file. Never in the data
// file. A folder or file that cannot be read or written is ignored, as the settings are.
#pragma once

#include <string>

#include "core/edit/bookmark_list.h"

namespace quib {

class TBookmarkStore {
 public:
  // Beside the settings file `settingsFile`; empty: nothing is read or written.
  explicit TBookmarkStore(const std::string& settingsFile);

  // The bookmarks kept for the file named `fileName` (its absolute name); none when none are.
  [[nodiscard]] TBookmarkList Load(const std::string& fileName) const;
  // Keeps `bookmarks` for `fileName`, creating the folder when needed; an empty list removes
  // what was kept.
  void Save(const std::string& fileName, const TBookmarkList& bookmarks) const;
  // The file that holds the bookmarks of `fileName`; empty without a settings file.
  [[nodiscard]] std::string PathFor(const std::string& fileName) const;

 private:
  std::string folder_;
};

}  // namespace quib
