/*
 * Checks a list of bookmarked byte runs on its own, with no viewer or file behind it. The tests
 * fill a list through Add, change it by index, walk it round the file, cut it to a shorter file
 * and turn it into text and back. What ties these together is the order by offset, then by length:
 * an index holds only until the next Add or Remove, so the tests read Items again after each
 * change.
 */
#include "core/edit/bookmark_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace quib {
namespace {

using enum TBookmarkColour;
using ::testing::ElementsAre;

std::vector<TFileOffset> Offsets(const TBookmarkList& list) {
  std::vector<TFileOffset> offsets;
  for (const TBookmark& b : list.Items()) offsets.push_back(b.Offset);
  return offsets;
}

// Goes through Add and ignores the index it returns, so the bookmarks may be given in any order
// and the list still comes out sorted.
TBookmarkList Of(std::initializer_list<TBookmark> bookmarks) {
  TBookmarkList list;
  for (const TBookmark& b : bookmarks) list.Add(b);
  return list;
}

TEST(BookmarkListTest, KeepsTheBookmarksInTheOrderOfTheirOffsets) {
  TBookmarkList list;
  EXPECT_EQ(list.Add({0x300, 1, Yellow, "c"}), 0U);
  EXPECT_EQ(list.Add({0x100, 4, Green, "a"}), 0U);
  EXPECT_EQ(list.Add({0x200, 1, Blue, ""}), 1U);
  // At equal offsets the shorter run comes first: length 1 goes to index 0 and pushes the run of
  // length 4 to index 1.
  EXPECT_EQ(list.Add({0x100, 1, Red, "shorter"}), 0U);
  EXPECT_THAT(Offsets(list), ElementsAre(0x100, 0x100, 0x200, 0x300));
  EXPECT_EQ(list.Items()[1], (TBookmark{0x100, 4, Green, "a"}));
  // The same run again: its name and colour change, nothing is added.
  EXPECT_EQ(list.Add({0x200, 1, Red, "named now"}), 2U);
  EXPECT_EQ(list.Items().size(), 4U);
  EXPECT_EQ(list.Items()[2], (TBookmark{0x200, 1, Red, "named now"}));
  EXPECT_EQ(list.Find(0x100, 4), 1U);
  // Both offset and length must match: a run of 4 at 0x100 is not found as a run of 2.
  EXPECT_EQ(list.Find(0x100, 2), std::nullopt);
  // Nothing for an empty run or a run before the file.
  EXPECT_EQ(list.Add({0x400, 0, Red, ""}), std::nullopt);
  EXPECT_EQ(list.Add({-1, 1, Red, ""}), std::nullopt);
  EXPECT_EQ(list.Items().size(), 4U);
}

TEST(BookmarkListTest, RemovesRenamesAndRecoloursByIndex) {
  TBookmarkList list = Of({{0x10, 1, Yellow, "one"}, {0x20, 1, Red, "two"}});
  // Each line break character becomes one blank, since the text form gives a bookmark a single
  // line.
  EXPECT_TRUE(list.Rename(1, "line\nbreak\r"));
  EXPECT_EQ(list.Items()[1].Name, "line break ");
  EXPECT_TRUE(list.NextColour(0));
  EXPECT_EQ(list.Items()[0].Colour, Green);
  EXPECT_TRUE(list.NextColour(1));
  EXPECT_EQ(list.Items()[1].Colour, Yellow);  // after the last, the first
  EXPECT_FALSE(list.Rename(2, "x"));
  EXPECT_FALSE(list.NextColour(2));
  EXPECT_FALSE(list.Remove(2));
  EXPECT_TRUE(list.Remove(0));
  EXPECT_THAT(Offsets(list), ElementsAre(0x20));
  EXPECT_EQ(list.ColourForNew(), Green);
  EXPECT_EQ(TBookmarkList().ColourForNew(), Yellow);
}

TEST(BookmarkListTest, NextAndPreviousGoRoundTheFile) {
  const TBookmarkList list =
      Of({{0x10, 1, Yellow, ""}, {0x80, 2, Yellow, ""}, {0x200, 1, Yellow, ""}});
  // Both searches leave out the offset they start from. From 0x11 the next is 0x80, index 1, and
  // the previous 0x10, index 0; from 0x80 itself they are 0x200 and 0x10.
  const struct {
    TFileOffset from;
    std::size_t next, previous;
  } cases[] = {
      {0, 0, 2},      // before the first: the last one is the previous, round the end
      {0x10, 1, 2},   // on a bookmark: the next and previous are its neighbours
      {0x11, 1, 0},   //
      {0x80, 2, 0},   //
      {0x200, 0, 1},  // on the last: round to the first
      {0x5000, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(list.Next(c.from), c.next);
    EXPECT_EQ(list.Previous(c.from), c.previous);
  }
  EXPECT_EQ(TBookmarkList().Next(0), std::nullopt);
  EXPECT_EQ(TBookmarkList().Previous(0), std::nullopt);
}

TEST(BookmarkListTest, AFileThatShrankDropsTheBookmarksPastItsEnd) {
  // A run across the new end is shortened, not dropped. At length 0x110 both runs at 0x100 shrink
  // to 0x10 bytes and become the same run, so the first, Green, stays; the other and the one at
  // 0xFFF make the count of 2.
  const struct {
    const char* name;
    TFileOffset length;
    std::size_t dropped;
    std::vector<TBookmark> left;
  } cases[] = {
      {"as long as before",
       0x1000,
       0,
       {{0x10, 1, Yellow, "a"},
        {0x100, 0x20, Green, "b"},
        {0x100, 0x40, Blue, "c"},
        {0xFFF, 1, Red, "d"}}},
      {"the last byte gone",
       0xFFF,
       1,
       {{0x10, 1, Yellow, "a"}, {0x100, 0x20, Green, "b"}, {0x100, 0x40, Blue, "c"}}},
      {"two runs cut to one", 0x110, 2, {{0x10, 1, Yellow, "a"}, {0x100, 0x10, Green, "b"}}},
      {"only the first left", 0x11, 3, {{0x10, 1, Yellow, "a"}}},
      {"empty", 0, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBookmarkList list = Of({{0x10, 1, Yellow, "a"},
                             {0x100, 0x20, Green, "b"},
                             {0x100, 0x40, Blue, "c"},
                             {0xFFF, 1, Red, "d"}});
    EXPECT_EQ(list.FitInto(c.length), c.dropped);
    EXPECT_EQ(list.Items(), c.left);
  }
}

TEST(BookmarkListTest, TheTextFormReadsBackForTheSameFileOnly) {
  const TBookmarkList list = Of({{0x7FFFFFF0, 0x10, Red, "at the end"},
                                 {0, 1, Yellow, ""},
                                 {0x1A2B, 3, Blue, "  spaced  name \\ with \xA5"}});
  const std::string name = "/home/me/odd\nname\\.bin";
  const std::string text = list.ToText(name);
  // Offset and length are hexadecimal and the colour is a number. One blank ends the colour and
  // further blanks belong to the name. Only the file's name in the heading has its line break and
  // backslash escaped.
  EXPECT_EQ(text,
            "QUIB bookmarks of /home/me/odd\\0Aname\\5C.bin\n"
            "0 1 0 \n"
            "1a2b 3 2   spaced  name \\ with \xA5\n"
            "7ffffff0 10 3 at the end\n");
  const std::optional<TBookmarkList> read = TBookmarkList::FromText(text, name);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Items(), list.Items());
  EXPECT_EQ(TBookmarkList::FromText(text, "/home/me/other.bin"), std::nullopt);
  EXPECT_EQ(TBookmarkList::FromText("", name), std::nullopt);
  // An empty list still writes its heading, so it reads back as an empty list, whereas empty text
  // gives no list.
  EXPECT_TRUE(TBookmarkList::FromText(TBookmarkList().ToText(name), name)->Empty());
}

TEST(BookmarkListTest, LinesThatAreNoBookmarkAreSkipped) {
  const std::string head = "QUIB bookmarks of f\n";
  const struct {
    const char* line;
    std::vector<TBookmark> read;
  } cases[] = {
      {"10 2 1 name", {{0x10, 2, Green, "name"}}},
      {"10 2 1", {{0x10, 2, Green, ""}}},
      {"10 2 1\r", {}},  // a line break of two is no colour
      {"", {}},
      {"10", {}},
      {"10 2", {}},
      {"10 2 4 name", {}},  // no such colour
      {"10 2 12 name", {}},
      {"zz 2 1 name", {}},
      {"10 0 1 empty", {}},
      {"-10 2 1 before", {}},
      {"10 -2 1 back", {}},
      {"10x 2 1 name", {}},
      {"FFFFFFFFFFFFFFFFFFFF 1 1 huge", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The good line after the tested one shows that a skipped line does not end the reading.
    const std::optional<TBookmarkList> read =
        TBookmarkList::FromText(head + c.line + "\n" + "20 1 0 kept\n", "f");
    ASSERT_TRUE(read);
    std::vector<TBookmark> expected = c.read;
    expected.push_back({0x20, 1, Yellow, "kept"});
    EXPECT_EQ(read->Items(), expected);
  }
}

}  // namespace
}  // namespace quib
