// Tests for the search of patterns whose bytes may stand for several and for the search kept
// inside bounds (TSearchEngine::Within), both directions, through the core with recording
// hosts, each answer checked against a plain scan of the file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/page/page_geometry.h"
#include "core/search/every_match.h"
#include "core/search/search_engine.h"
#include "core/text/byte_pattern.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/search_test_support.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using test::FaultyFileSystem;
using test::RecordingSearchWindow;
using test::RecordingViewerHost;
using test::TempDir;
using Bytes = std::vector<std::uint8_t>;

class MaskedSearchTest : public ::testing::Test {
 public:
  MaskedSearchTest() {
    InitMessages(messages);
    viewer.InitViewerState();
  }

  void Open(const Bytes& bytes) {
    content = bytes;
    viewer.OpenDataFile(dir.Write("data.bin", bytes));
    ASSERT_TRUE(viewer.State().FileIsOpen);
  }

  // The offset of the match the search marked, or -1 when it marked none.
  std::int64_t Search(bool backward, TFileOffset top) {
    viewer.MoveViewTo(top);
    const std::optional<TMatchMark> before = viewer.State().Match;
    if (backward) {
      engine.RunSearchBackward(viewer, window);
    } else {
      engine.RunSearch(viewer, window);
    }
    const std::optional<TMatchMark>& match = viewer.State().Match;
    if (!match ||
        (before && before->PageChanges == match->PageChanges && before->Offset == match->Offset)) {
      return -1;
    }
    return match->Offset;
  }

  // The plain scan: the first start from `from` (forward) or the last below `below` (backward)
  // whose bytes the pattern accepts, inside [lowest, highest).
  [[nodiscard]] std::int64_t Scan(const TBytePattern& pattern, bool backward, std::int64_t limit,
                                  std::int64_t lowest, std::int64_t highest) const {
    const std::int64_t m = pattern.Length();
    const auto at = [&](std::int64_t p) {
      return p >= lowest && p + m <= highest && pattern.Matches(content.data() + p);
    };
    if (backward) {
      for (std::int64_t p = limit - 1; p >= 0; --p) {
        if (at(p)) return p;
      }
    } else {
      for (std::int64_t p = limit; p + m <= std::ssize(content); ++p) {
        if (at(p)) return p;
      }
    }
    return -1;
  }

  TempDir dir;
  Bytes content;
  TMessages messages;
  RecordingViewerHost host;
  FaultyFileSystem files;
  TViewer viewer{host, messages, files};
  TSearchEngine engine;
  RecordingSearchWindow window{viewer};
};

// A file of many blocks, so that the read-ahead's helpers examine some, with the pattern's
// accepted forms planted across block edges; each search from a few places, both ways.
TEST_F(MaskedSearchTest, EveryFormIsFoundBothWaysAsAPlainScanFindsIt) {
  const TFileOffset length = 20 * SearchBlockSize + 77;
  Bytes bytes(static_cast<std::size_t>(length));
  std::mt19937 random(5);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 200);
  const auto plant = [&](TFileOffset at, const Bytes& what) {
    std::copy(what.begin(), what.end(), bytes.begin() + at);
  };
  plant(SearchBlockSize - 3, {0x4D, 0x5A, 0xEE, 0xEF, 0x50, 0x45});
  plant(3 * SearchBlockSize - 2, {0x4D, 0x5A, 0x00, 0x01, 0x50, 0x45});
  plant(18 * SearchBlockSize + 5, {0x4D, 0x5A, 0x90, 0x00, 0x50, 0x45});
  plant(2 * SearchBlockSize - 1, {'m', 'A', 'g', 'I', 'c'});
  plant(17 * SearchBlockSize - 4, {'M', 'a', 'G', 'i', 'C'});
  plant(SearchBlockSize * 5 - 2, {0, 'M', 0, 'a', 0, 'g', 0, 'i', 0, 'c'});
  plant(length - 10, {0xD2, 0x04, 0x00, 0x00});
  plant(7 * SearchBlockSize - 1, {0xD2, 0x04, 0x00, 0x00});
  Open(bytes);

  struct Form {
    const char* name;
    TBytePattern pattern;
  };
  const Form forms[] = {
      {"hex with wildcards", HexToBytePattern("4D 5A ?? ?? 50 45", 4096)},
      {"half-bytes", HexToBytePattern("4? 5? ?? ?? 5? ?5", 4096)},
      {"text in either case", TextToBytePattern("magic", TTextEncoding::Windows1252, false, 4096)},
      {"UTF-16 BE in either case", TextToBytePattern("MAGIC", TTextEncoding::Utf16Be, false, 4096)},
      {"a number",
       TBytePattern(*NumberToBytes({TInspectorKind::Int32, TByteOrder::Little}, "1234"))},
  };
  for (const Form& form : forms) {
    viewer.SetBytePattern(form.pattern);
    for (const TFileOffset top :
         {TFileOffset{0}, TFileOffset{3} * SearchBlockSize, (length - 16) / 16 * 16}) {
      for (const bool backward : {false, true}) {
        SCOPED_TRACE(std::string(form.name) + (backward ? " backward from " : " forward from ") +
                     std::to_string(top));
        const std::int64_t expected =
            Scan(form.pattern, backward, backward ? top : top + BytesPerLine, 0, length);
        EXPECT_EQ(Search(backward, top), expected);
      }
    }
  }
}

// A search in a selection finds a match that lies whole inside it, at either edge, and none
// that reaches one byte out of it.
TEST_F(MaskedSearchTest, ASearchInsideBoundsFindsWhatLiesWholeInThemAtTheirEdges) {
  Bytes bytes(4096, 0);
  for (const TFileOffset at : {TFileOffset{1000}, TFileOffset{1100}, TFileOffset{2000}}) {
    std::copy_n(std::begin({0xAB, 0xCD, 0xEF}), 3, bytes.begin() + at);
  }
  Open(bytes);
  viewer.SetPattern(TTextKind::Hex, "AB ?? EF");
  const TBytePattern pattern = viewer.BytePattern();
  struct Bounds {
    const char* name;
    TSearchBounds within;
  };
  const Bounds cases[] = {
      {"from the first match's first byte to the last one's last", {1000, 2003}},
      {"one byte short at the end", {1000, 2002}},
      {"one byte short at the start", {1001, 2003}},
      {"the middle match alone", {1100, 1103}},
      {"one byte short of it", {1100, 1102}},
      {"none inside", {1200, 1900}},
  };
  for (const Bounds& c : cases) {
    engine.Within = c.within;
    // From the file's start forward, from its end backward.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Search(false, 0), Scan(pattern, false, BytesPerLine, c.within.start, c.within.end));
    EXPECT_EQ(Search(true, 4096 - 16),
              Scan(pattern, true, 4096 - 16, c.within.start, c.within.end));
  }
  engine.Within.reset();
  EXPECT_EQ(Search(false, 0), 1000);
}

// After a search, every match in the view is marked, as the view scrolls and as it is edited,
// until a new pattern is set or the marks are put away.
TEST_F(MaskedSearchTest, EveryMatchInTheViewIsMarkedUntilANewPatternOrEscape) {
  Bytes bytes(8192, 0);
  for (const TFileOffset at : {TFileOffset{20}, TFileOffset{40}, TFileOffset{41}, TFileOffset{63},
                               TFileOffset{100}, TFileOffset{5000}}) {
    bytes[static_cast<std::size_t>(at)] = 0xAB;
    bytes[static_cast<std::size_t>(at) + 1] = 0xAB;
  }
  bytes[79] = 0xAB;  // a match that begins on the view's last byte and ends below it
  Open(bytes);
  viewer.SetViewSize(64);  // four lines
  viewer.SetPattern(TTextKind::Hex, "AB ??");
  using Runs = std::vector<TByteRun>;
  EXPECT_EQ(MatchesInView(viewer.State()), Runs{}) << "no search yet";
  ASSERT_EQ(Search(false, 0), 20);
  // The view now shows 16 to 79: each AB AB holds two matches, the second ending on a 00; 40
  // and 41 overlap; 100 lies below the view.
  EXPECT_EQ(MatchesInView(viewer.State()),
            (Runs{{4, 2}, {5, 2}, {24, 2}, {25, 2}, {26, 2}, {47, 2}, {48, 2}, {63, 2}}));
  viewer.MoveViewTo(4992);
  EXPECT_EQ(MatchesInView(viewer.State()), (Runs{{8, 2}, {9, 2}}));
  const std::uint8_t typed[] = {0xAB};
  viewer.StoreBytes(30, typed, 1);
  EXPECT_EQ(MatchesInView(viewer.State()), (Runs{{8, 2}, {9, 2}, {30, 2}}));
  viewer.MarkEveryMatch(false);
  EXPECT_EQ(MatchesInView(viewer.State()), Runs{});
  viewer.MarkEveryMatch(true);
  viewer.SetPattern(TTextKind::Hex, "AB AB");
  EXPECT_EQ(MatchesInView(viewer.State()), Runs{}) << "a new pattern, not yet searched";
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// Find All lists what a plain scan finds, overlapping matches and those across block edges
// included, exact and masked, in the whole file and inside bounds; each match Search Next stops
// at from the top is in it.
TEST_F(MaskedSearchTest, FindAllListsEveryMatchAPlainScanFinds) {
  const TFileOffset length = 3 * SearchBlockSize + 123;
  Bytes bytes(static_cast<std::size_t>(length));
  std::mt19937 random(9);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 3);
  Open(bytes);
  struct Form {
    const char* name;
    TBytePattern pattern;
    std::optional<TSearchBounds> within;
  };
  const Form forms[] = {
      {"exact, overlapping", HexToBytePattern("01 01 01", 4096), std::nullopt},
      {"masked", HexToBytePattern("02 ?? 02 ?? 02", 4096), std::nullopt},
      {"masked, inside bounds", HexToBytePattern("02 ?? 02", 4096),
       TSearchBounds{SearchBlockSize - 7, 2 * SearchBlockSize + 5}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    viewer.SetBytePattern(form.pattern);
    engine.Within = form.within;
    std::vector<TFileOffset> expected;
    const std::int64_t lowest = form.within ? form.within->start : 0;
    const std::int64_t highest = form.within ? form.within->end : length;
    for (std::int64_t p = lowest; p + form.pattern.Length() <= highest; ++p) {
      if (form.pattern.Matches(content.data() + p)) expected.push_back(static_cast<TFileOffset>(p));
    }
    ASSERT_GT(expected.size(), 100U);
    int filled = 0;
    const TFoundMatches found =
        engine.FindAll(viewer, window, [&](const TFoundMatches&) { ++filled; });
    EXPECT_EQ(found.Listed, expected);
    EXPECT_EQ(found.Count, std::ssize(expected));
    EXPECT_FALSE(found.Stopped);
    EXPECT_GE(filled, 2) << "the list fills block by block";
    // Search Next from the top stops at matches of the list.
    viewer.MoveViewTo(0);
    for (int step = 0; step < 20; ++step) {
      const std::int64_t at = Search(false, viewer.State().TopOffset);
      if (at < 0) break;
      EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), at)) << at;
    }
  }
  engine.Within.reset();
}

// Past MaxListedMatches the list stops and the count goes on; an abort in the first event pass
// ends it after that block, saying so.
TEST_F(MaskedSearchTest, FindAllListsAtMostItsBoundAndStopsWhenAborted) {
  Open(Bytes(static_cast<std::size_t>(MaxListedMatches) + 5000, 0x61));
  viewer.SetPattern(TTextKind::Hex, "61 ??");
  const TFoundMatches all = engine.FindAll(viewer, window);
  EXPECT_EQ(std::ssize(all.Listed), MaxListedMatches);
  EXPECT_EQ(all.Count, MaxListedMatches + 5000 - 1);
  EXPECT_EQ(all.Listed.back(), MaxListedMatches - 1);

  window.OnEvents = [this](int) { engine.SearchAborted = true; };
  const TFoundMatches stopped = engine.FindAll(viewer, window);
  EXPECT_TRUE(stopped.Stopped);
  EXPECT_EQ(stopped.Count, SearchBlockSize - 1) << "the first block only";
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// Past the first sixteen blocks Find All reads and examines blocks ahead on helper threads; the
// list is still what a plain scan finds, also after the window wrote matches into blocks already
// read ahead (they are read again), and a Find All past the bound of searches reads nothing.
TEST_F(MaskedSearchTest, FindAllReadAheadListsWhatAScanOfTheFileAsWrittenFinds) {
  TSearchEngineTestDoor::SetReadAheadPatience(engine, std::chrono::hours(1));
  const TFileOffset length = 40 * SearchBlockSize + 999;
  Bytes bytes(static_cast<std::size_t>(length));
  std::mt19937 random(4);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 4);
  // Written in the event pass before block 20 (from 0), into block 22: blocks 16 to 18 were
  // the first round read ahead, 20 to 25 the second, beside block 19.
  const TFileOffset writtenAt = 22 * (SearchBlockSize - 3) + 100;
  const Bytes written = {0, 1, 2, 3, 0, 1, 2, 3};
  for (const char* hex : {"00 01 02 03", "01 ?? 03 ?0"}) {
    SCOPED_TRACE(hex);
    Open(bytes);
    viewer.SetPattern(TTextKind::Hex, hex);
    int rounds = 0;
    window.OnEvents = [&](int) {
      if (++rounds != 21) return;
      viewer.MoveViewTo(writtenAt);
      const std::int32_t index = static_cast<std::int32_t>(writtenAt - viewer.State().TopOffset);
      viewer.StoreBytes(index, written.data(), static_cast<std::int32_t>(written.size()));
      viewer.WritePage();
    };
    const TFoundMatches found = engine.FindAll(viewer, window);
    window.OnEvents = nullptr;
    Bytes now = bytes;
    std::copy(written.begin(), written.end(), now.begin() + writtenAt);
    const TBytePattern pattern = viewer.BytePattern();
    std::vector<TFileOffset> expected;
    for (TFileOffset p = 0; p + pattern.Length() <= length; ++p) {
      if (pattern.Matches(now.data() + p)) expected.push_back(p);
    }
    EXPECT_EQ(found.Listed, expected);
    EXPECT_EQ(found.Count, std::ssize(expected));
    EXPECT_GT(TSearchEngineTestDoor::LastReadAhead(engine).rounds, 0) << "blocks were read ahead";
  }

  // Searches nested to the bound: the innermost Find All finds nothing and reads nothing.
  std::optional<TFoundMatches> innermost;
  int depth = 0;
  window.OnEvents = [&](int) {
    if (++depth < MaxRunningSearches) {
      engine.RunSearch(viewer, window);
    } else if (!innermost) {
      innermost = engine.FindAll(viewer, window);
    }
  };
  engine.RunSearch(viewer, window);
  ASSERT_TRUE(innermost);
  EXPECT_EQ(innermost->Count, 0);
  EXPECT_FALSE(innermost->Stopped);
}

}  // namespace
}  // namespace quib
