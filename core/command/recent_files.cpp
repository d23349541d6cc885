/*
 * Keeps a capped list of unique, non-empty names, and makes relative names absolute by joining
 * text.
 */
#include "core/command/recent_files.h"

#include "core/file/data_file.h"

#include <algorithm>

namespace quib {

void TRecentFiles::Add(const std::string& name) {
  if (name.empty()) return;
  // Removing first also protects a full list: adding one of its 10 names again leaves 10, and the
  // oldest stays.
  Remove(name);
  names_.insert(names_.begin(), name);
  if (names_.size() > RecentFileCount) names_.resize(RecentFileCount);
}

void TRecentFiles::Remove(const std::string& name) {
  names_.erase(std::remove(names_.begin(), names_.end(), name), names_.end());
}

void TRecentFiles::Assign(const std::vector<std::string>& names) {
  names_.clear();
  for (const std::string& name : names) {
    // The limit counts names kept, so dropped blanks and repeats take up no places.
    if (names_.size() == RecentFileCount) break;
    if (name.empty() || std::find(names_.begin(), names_.end(), name) != names_.end()) continue;
    names_.push_back(name);
  }
}

std::string AbsoluteFileName(const std::string& name, const std::string& workingDirectory) {
  if (name.empty() || name.front() == '/' || workingDirectory.empty()) return name;
  // A directory of "/" and the name "a" give "/a", not "//a".
  if (workingDirectory.back() == '/') return workingDirectory + name;
  return workingDirectory + "/" + name;
}

std::string WorkingDirectory() {
  return PosixFileSystem().WorkingDirectory();
}

}  // namespace quib
