// Tests for core/recent_files: the order, the bound, repeats, and names made absolute.
#include "core/command/recent_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quib {
namespace {

using Names = std::vector<std::string>;

// "f0" to "f<count - 1>".
Names Numbered(int count) {
  Names names;
  for (int i = 0; i < count; ++i) names.push_back("f" + std::to_string(i));
  return names;
}

// Twelve names go in, f0 first, so f0 and f1 are the oldest and fall off, leaving f11 down to f2.
TEST(RecentFilesTest, NewestFirstEachOnceAtMostTen) {
  TRecentFiles recent;
  for (const std::string& name : Numbered(12)) recent.Add(name);
  EXPECT_EQ(recent.Names(), (Names{"f11", "f10", "f9", "f8", "f7", "f6", "f5", "f4", "f3", "f2"}));

  recent.Add("f5");  // again: moves to the front, nothing falls off
  EXPECT_EQ(recent.Names(), (Names{"f5", "f11", "f10", "f9", "f8", "f7", "f6", "f4", "f3", "f2"}));
  // The list is full here, so its size alone can't tell an ignored empty name from one that pushed
  // f2 out; the comparison after the removals does, since f2 is still last there.
  recent.Add("");
  EXPECT_EQ(recent.Names().size(), RecentFileCount);

  // Removing closes the gap and keeps the order of the other nine; a name that isn't in the list
  // changes nothing.
  recent.Remove("f10");
  recent.Remove("absent");
  EXPECT_EQ(recent.Names(), (Names{"f5", "f11", "f9", "f8", "f7", "f6", "f4", "f3", "f2"}));
  recent.Clear();
  EXPECT_TRUE(recent.Names().empty());
}

TEST(RecentFilesTest, AssignDropsEmptyNamesRepeatsAndTheSurplus) {
  const struct {
    const char* name;
    Names stored;
    Names kept;
  } cases[] = {
      {"as stored", {"a", "b"}, {"a", "b"}},
      {"empty names", {"", "a", "", "b"}, {"a", "b"}},
      {"a repeat keeps its first place", {"a", "b", "a", "c"}, {"a", "b", "c"}},
      {"past ten", Numbered(15), Numbered(10)},
      {"ten after repeats and empties",
       [] {
         Names n = Numbered(10);
         // Gives f0, f1, f2, f1, "", f3 to f9: twelve entries, ten of them distinct. If the bound
         // were applied before the cleaning, f8 and f9 would be lost.
         n.insert(n.begin() + 3, {"f1", ""});
         return n;
       }(),
       Numbered(10)},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRecentFiles recent;
    // Assign replaces the list rather than adding to it, so this name must be gone afterwards.
    recent.Add("old");
    recent.Assign(c.stored);
    EXPECT_EQ(recent.Names(), c.kept);
  }
}

// The join is purely textual: "." and ".." stay in the name, and a directory ending in a slash
// gets no second one.
TEST(AbsoluteFileNameTest, RelativeNamesGoBehindTheWorkingDirectory) {
  const struct {
    const char* name;
    const char* directory;
    const char* absolute;
  } cases[] = {
      {"/etc/passwd", "/home/u", "/etc/passwd"},
      {"data.bin", "/home/u", "/home/u/data.bin"},
      {"../x/./y", "/home/u", "/home/u/../x/./y"},
      {"data.bin", "/", "/data.bin"},
      {"data.bin", "/home/u/", "/home/u/data.bin"},
      {"data.bin", "", "data.bin"},
      {"", "/home/u", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AbsoluteFileName(c.name, c.directory), c.absolute) << c.name << " in " << c.directory;
  }
  EXPECT_EQ(WorkingDirectory(), std::filesystem::current_path().string());
}

}  // namespace
}  // namespace quib
