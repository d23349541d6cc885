// File > Open Recent: the files opened last, newest first, each once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quib {

// Files the list holds at most.
inline constexpr std::size_t RecentFileCount = 10;

class TRecentFiles {
 public:
  // The names, newest first: at most RecentFileCount, none empty, none twice.
  [[nodiscard]] const std::vector<std::string>& Names() const { return names_; }
  // Puts `name` first, taking it out of the place it had; past RecentFileCount the oldest
  // falls off. An empty name is ignored.
  void Add(const std::string& name);
  // Takes `name` out of the list; a name it does not hold is ignored.
  void Remove(const std::string& name);
  // Empties the list.
  void Clear() { names_.clear(); }
  // Replaces the list with `names`, newest first, as a settings file held them: empty names,
  // repeats of a name and those past RecentFileCount are dropped.
  void Assign(const std::vector<std::string>& names);

 private:
  std::vector<std::string> names_;
};

// `name` as an absolute path: unchanged when it begins with "/", else behind
// `workingDirectory` and a "/"; unchanged when `workingDirectory` is empty. Nothing else is
// resolved: "..", "." and links stay as they are, so that the name opens the same file.
std::string AbsoluteFileName(const std::string& name, const std::string& workingDirectory);

// The process's working directory; empty when it cannot be read.
std::string WorkingDirectory();

}  // namespace quib
