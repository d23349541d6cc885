// Searches over sparse files: the holes the file system tells of are passed over, and every
// answer is the one a search that reads every byte gives. Files of 2 GiB, 4 GiB and 1 TiB are
// sparse (ftruncate), so they take no disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file/data_file.h"
#include "core/page/viewer.h"
#include "core/search/hole_map.h"
#include "core/search/search_engine.h"
#include "core/text/conversions.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/search_test_support.h"
#include "tests/support/sparse_file.h"
#include "tests/support/temp_dir.h"

namespace quib {

namespace {

using test::CountedFileSystem;
using test::Filled;
using test::HolesAreTold;
using test::MakeSparse;
using test::RecordingSearchWindow;
using test::RecordingViewerHost;
using test::TempDir;
using test::TRun;
using Bytes = std::vector<std::uint8_t>;

constexpr TFileOffset KiB = 1024;
constexpr TFileOffset MiB = KiB * 1024;
constexpr TFileOffset GiB = MiB * 1024;
constexpr TFileOffset TiB = GiB * 1024;

class HoleSearchTest : public ::testing::Test {
 public:
  HoleSearchTest() {
    InitMessages(messages);
    viewer.InitViewerState();
  }

  void Open(const std::string& path) {
    viewer.OpenDataFile(path);
    ASSERT_TRUE(viewer.State().FileIsOpen);
  }
  void SetPattern(const Bytes& pattern) {
    viewer.SetPattern(TTextKind::Hex,
                      BytesToHex(pattern.data(), static_cast<std::int32_t>(pattern.size())));
  }
  // Searches from the view at `top` in one direction; the match's offset, or -1, and the bytes
  // read.
  TFileOffset SearchFrom(TFileOffset top, bool backward) {
    viewer.MoveViewTo(top);
    files.Count.bytes = 0;
    window.Reset();
    if (backward) {
      engine.RunSearchBackward(viewer, window);
    } else {
      engine.RunSearch(viewer, window);
    }
    const std::optional<TMatchMark>& match = viewer.State().Match;
    const bool found =
        std::find(window.Log.begin(), window.Log.end(), "RenderPage") != window.Log.end();
    return found && match ? match->Offset : -1;
  }

  TempDir dir;
  CountedFileSystem files;
  RecordingViewerHost host;
  TMessages messages;
  TViewer viewer{host, messages, files};
  TSearchEngine engine;
  RecordingSearchWindow window{viewer};
};

TEST(DataFileExtentTest, HolesAndDataAsTheFileSystemTellsThem) {
  TempDir dir;
  if (!HolesAreTold(dir)) GTEST_SKIP() << "this file system does not tell its holes";
  const std::string path = MakeSparse(dir, "holes.bin", 64 * MiB, {{8 * MiB, Filled(8 * KiB, 7)}});
  const std::unique_ptr<TDataFile> file = PosixFileSystem().Open(path, TOpenMode::ReadOnly);
  const struct {
    TFileOffset offset;
    std::optional<TExtent> extent;
  } cases[] = {
      {0, TExtent{true, 8 * MiB}},
      {8 * MiB - 1, TExtent{true, 8 * MiB}},
      {8 * MiB, TExtent{false, 8 * MiB + 8 * KiB}},
      {8 * MiB + 8 * KiB, TExtent{true, 64 * MiB}},  // the hole up to the end
      {64 * MiB - 1, TExtent{true, 64 * MiB}},
      {64 * MiB, std::nullopt},  // past the end
      {-1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    const std::optional<TExtent> extent = file->ExtentAt(c.offset);
    ASSERT_EQ(extent.has_value(), c.extent.has_value());
    if (!extent) continue;
    EXPECT_EQ(extent->Hole, c.extent->Hole);
    EXPECT_EQ(extent->End, c.extent->End);
  }
}

TEST(HoleMapTest, FindsTheStartOfAHoleByHalving) {
  TempDir dir;
  if (!HolesAreTold(dir)) GTEST_SKIP() << "this file system does not tell its holes";
  CountedFileSystem files;
  RecordingViewerHost host;
  TMessages messages;
  InitMessages(messages);
  TViewer viewer(host, messages, files);
  viewer.InitViewerState();
  viewer.OpenDataFile(
      MakeSparse(dir, "holes.bin", TiB, {{0, Filled(4 * KiB, 1)}, {3 * GiB, Filled(4 * KiB, 1)}}));
  ASSERT_TRUE(viewer.State().FileIsOpen);
  THoleMap holes(viewer.State());
  EXPECT_EQ(holes.HoleEnd(4 * KiB), 3 * GiB);
  EXPECT_EQ(holes.HoleStart(3 * GiB - 1), 4 * KiB);
  EXPECT_EQ(holes.HoleStart(5 * KiB), 4 * KiB);
  EXPECT_EQ(holes.HoleStart(TiB - 1), 3 * GiB + 4 * KiB);
  EXPECT_EQ(holes.HoleEnd(3 * GiB + 4 * KiB), TiB);
  EXPECT_EQ(holes.HoleEnd(0), std::nullopt);  // data
  EXPECT_EQ(holes.HoleEnd(3 * GiB + 1), std::nullopt);
}

// Every case in both directions from several views, with the holes told and without: the same
// match. The file: data blocks between holes, one hole shorter than the longest pattern of zeros.
TEST_F(HoleSearchTest, EveryAnswerIsTheOneAFullReadGives) {
  if (!HolesAreTold(dir)) GTEST_SKIP() << "this file system does not tell its holes";
  constexpr TFileOffset Length = 24 * MiB;
  Bytes first = Filled(4 * KiB, 0xFF);
  first[4 * KiB - 3] = first[4 * KiB - 2] = first[4 * KiB - 1] = 0;  // zeros up to the hole
  Bytes edge = Filled(4 * KiB, 0x11);
  edge[0] = 0xAB;  // the data after a hole begins with AB CD
  edge[1] = 0xCD;
  edge[4 * KiB - 2] = 0xEF;  // and ends with EF 01 before the next hole
  edge[4 * KiB - 1] = 0x01;
  Open(MakeSparse(dir, "data.bin", Length,
                  {{0, first},
                   {1 * MiB, edge},
                   {2 * MiB, Filled(4 * KiB, 0xFF)},
                   {2 * MiB + 8 * KiB, Filled(4 * KiB, 0xFF)},  // a hole of 4 KiB between
                   {(GiB >> 7) + 5, {1, 2, 3, 4}},              // 8 MiB + 5
                   {Length - 4 * KiB, Filled(4 * KiB, 0xFF)}}));
  const auto hex = [](const Bytes& bytes) {
    return BytesToHex(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  };
  // As Search(Hex) takes them: exact bytes, and positions that stand for several, where a
  // pattern matches in a hole only when each of its positions accepts a zero.
  const struct {
    const char* name;
    std::string pattern;
  } patterns[] = {
      {"half in the hole before the data", hex({0, 0, 0xAB, 0xCD})},
      {"half in the hole after the data", hex({0xEF, 0x01, 0, 0})},
      {"in data alone", hex({1, 2, 3, 4})},
      {"zeros", hex(Filled(8, 0))},
      {"one zero", hex({0})},
      {"zeros longer than the short hole", hex(Filled(5000, 0))},
      {"zeros around data", hex({0, 1, 2})},
      {"absent", hex({9, 9, 9})},
      {"a whole block of data", hex(Filled(4 * KiB, 0xFF))},
      {"any two bytes", "????"},
      {"half-bytes that take a zero", "0??0"},
      {"a high half that takes no zero", "4???"},
      {"any byte, then the data after a hole", "??ABCD"},
      {"the data's end, then any bytes", "EF01????"},
      {"low halves in data", "?F?F?F"},
  };
  const TFileOffset tops[] = {
      0,        16,          4 * KiB, 1 * MiB - 16, 1 * MiB + 4 * KiB, 2 * MiB + 4 * KiB,
      12 * MiB, Length - 16, Length};
  for (const auto& p : patterns) {
    viewer.SetPattern(TTextKind::Hex, p.pattern);
    for (const TFileOffset top : tops) {
      for (const bool backward : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << p.name << (backward ? " backward" : " forward") << " from " << top);
        files.Count.tellHoles = false;
        const TFileOffset full = SearchFrom(top, backward);
        const TFileOffset readFully = files.Count.bytes;
        files.Count.tellHoles = true;
        EXPECT_EQ(SearchFrom(top, backward), full);
        EXPECT_LE(files.Count.bytes, readFully);
      }
    }
  }
}

// Matches either side of 2^31, 2^32 and the end of a 1 TiB file, found in turn forward and
// backward, while the holes between them are never read.
TEST_F(HoleSearchTest, MatchesAcrossTheThirtyTwoBitEdgesOfATerabyte) {
  if (!HolesAreTold(dir)) GTEST_SKIP() << "this file system does not tell its holes";
  const Bytes pattern = {1, 2, 3, 4};
  const std::vector<TFileOffset> at = {(TFileOffset{1} << 31) - 2, (TFileOffset{1} << 32) - 3,
                                       (TFileOffset{1} << 32) + 14, TiB - 20};
  std::vector<TRun> runs;
  runs.reserve(at.size());
  for (const TFileOffset offset : at) runs.push_back({offset, pattern});
  Open(MakeSparse(dir, "data.bin", TiB, runs));
  SetPattern(pattern);

  TFileOffset top = 0;
  for (const TFileOffset expected : at) {
    const TFileOffset found = SearchFrom(top, false);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(viewer.State().TopOffset, expected & ~15);
    EXPECT_LT(files.Count.bytes, 8 * MiB);
    top = viewer.State().TopOffset;
  }
  EXPECT_EQ(SearchFrom(top, false), -1);
  EXPECT_EQ(window.Log[window.Log.size() - 2], test::NotFoundNotice);

  top = TiB;
  for (auto expected = at.rbegin(); expected != at.rend(); ++expected) {
    EXPECT_EQ(SearchFrom(top, true), *expected);
    EXPECT_LT(files.Count.bytes, 8 * MiB);
    top = viewer.State().TopOffset;
  }
  EXPECT_EQ(SearchFrom(top, true), -1);
}

// A pattern of zeros lies at the first start in a hole with room for it, unread; from inside
// a hole, at the search's own first start. Backward, at the last start whose bytes are all hole.
TEST_F(HoleSearchTest, ZerosMatchInAHoleWithoutReadingIt) {
  if (!HolesAreTold(dir)) GTEST_SKIP() << "this file system does not tell its holes";
  Open(MakeSparse(dir, "data.bin", TiB,
                  {{0, Filled(4 * KiB, 0xFF)}, {TiB - 4 * KiB, Filled(4 * KiB, 0xFF)}}));
  SetPattern(Filled(16, 0));
  const struct {
    TFileOffset top;
    bool backward;
    TFileOffset match;
  } cases[] = {
      {0, false, 4 * KiB},
      {GiB, false, GiB + 16},  // the start after the top line
      {TiB - 8 * KiB, false, TiB - 8 * KiB + 16},
      {TiB - 4 * KiB - 16, false, -1},  // no room before the data
      {TiB, true, TiB - 4 * KiB - 16},
      {GiB, true, GiB - 1},
      {4 * KiB + 16, true, 4 * KiB + 15},
      {4 * KiB, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << (c.backward ? " backward" : " forward"));
    EXPECT_EQ(SearchFrom(c.top, c.backward), c.match);
    EXPECT_LT(files.Count.bytes, 4 * MiB);
  }
}

}  // namespace

}  // namespace quib
