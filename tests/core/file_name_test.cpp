// Tests for core/file_name: the file-name part and the directory part of a path.
#include "core/file/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace quib {
namespace {

TEST(FileNameTest, SplitsAtTheLastSlash) {
  const struct {
    std::string path;
    std::string name;
    std::string directory;
  } cases[] = {
      {"/srv/data/dump.bin", "dump.bin", "/srv/data"},
      {"/dump.bin", "dump.bin", "/"},
      {"dump.bin", "dump.bin", ""},
      {"rel/dir/f", "f", "rel/dir"},
      {"./f", "f", "."},
      {"//x", "x", "//"},  // a slash that follows another one stays
      {"a//b", "b", "a//"},
      {"/srv/data/", "", "/srv/data"},
      {"/", "", "/"},
      {"", "", ""},
      {"C:x.bin", "C:x.bin", ""},      // no drive letters here
      {"dir\\file", "dir\\file", ""},  // nor backslashes
      {"/tmp/donn\xc3\xa9"
       "es.bin",
       "donn\xc3\xa9"
       "es.bin",
       "/tmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNamePart(c.path), c.name);
    EXPECT_EQ(DirectoryPart(c.path), c.directory);
  }
}

TEST(FileNameTest, NamePartIsCutTo255Bytes) {
  for (const std::size_t length : {254u, 255u, 256u, 400u}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    const std::string directory = std::string("/").append(300, 'd');
    const std::string expected = name.substr(0, 255);
    EXPECT_EQ(FileNamePart(name), expected);
    const std::string path = std::string(directory).append(1, '/').append(name);
    EXPECT_EQ(FileNamePart(path), expected);
    // The directory part is never cut.
    EXPECT_EQ(DirectoryPart(path), directory);
  }
}

}  // namespace
}  // namespace quib
