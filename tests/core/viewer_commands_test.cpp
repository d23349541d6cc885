// Tests for the rules the window's commands run through TViewer: scrolling, moving the view,
// the bounds of edits at a page index, the pending edits, the pattern and the view size. No
// window: a recording host over real files, with the fault-injecting file layer in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/page/scrolling.h"
#include "core/page/viewer.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/io_error_of.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/viewer_test_door.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::CountingByte;
using test::CountingBytes;
using test::FaultyFileSystem;
using test::IoErrorOf;
using test::ReadAll;
using test::TempDir;
using test::TFileOp;

// The lowest and highest values of both widths feed the tables below, where a sum or shift done in
// too few bits would wrap round instead of stopping at the end.
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr TFileOffset Int64Min = std::numeric_limits<TFileOffset>::min();
constexpr TFileOffset Int64Max = std::numeric_limits<TFileOffset>::max();
constexpr std::int32_t BigLength = Int32Max;  // the largest file QUIB opens, sparse on disk
// The last byte of a file of 0x7FFFFFFF bytes lies at 0x7FFFFFFE, and clearing its low four bits
// gives this line start. The line holds 15 bytes, not 16.
constexpr std::int32_t BigLastLine = 0x7FFFFFF0;
constexpr std::int32_t ViewBytes = 160;  // ten lines

// Drives a real TViewer over files in a temporary directory. What the viewer does is read from
// three places: its state, the file layer's log and the host's recorded calls. Tests usually call
// Open, act, then compare; those that act more than once call Forget in between, so that the
// counts cover one action only.
class ViewerCommandsTest : public testing::Test {
 protected:
  // Tests that never call Open, such as the one that scrolls without a file, rely on the state set
  // up here.
  ViewerCommandsTest() {
    InitMessages(messages_);
    viewer_.InitViewerState();
  }

  // Opens a fresh state on `path` with a view of ten lines and forgets the calls so far.
  void Open(const std::string& path) {
    // Starting afresh lets a loop of cases reuse one viewer without carrying edits or the view
    // from one case to the next. The view size is set after the file is open, and Forget comes
    // last so that the opening itself is not counted. A failed ASSERT_TRUE returns from this
    // helper only; the calling test goes on.
    viewer_.InitViewerState();
    viewer_.OpenDataFile(path);
    ASSERT_TRUE(viewer_.State().FileIsOpen) << path;
    viewer_.SetViewSize(ViewBytes);
    Forget();
  }
  // The length is part of the name, so files of different lengths exist side by side. Calling it
  // again with the same length writes the content anew, which undoes what an earlier case saved
  // into the file.
  std::string Counting(std::int32_t length) {
    return dir_.WriteCounting("data" + std::to_string(length) + ".bin", length);
  }
  // Growing an empty file with resize_file makes every byte read as zero, so a 2 GiB file needs no
  // data written. Its pages cannot be checked against counting bytes.
  std::string Sparse(std::int64_t length) {
    std::string path = dir_.Write("sparse.bin", "");
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length));
    return path;
  }
  void Forget() {
    files_.Log.clear();
    host_.Calls.clear();
  }
  // Tests the start of each log entry, so every file operation whose logged name begins with
  // "Read" counts, whatever its arguments.
  [[nodiscard]] int Reads() const {
    return static_cast<int>(std::count_if(files_.Log.begin(), files_.Log.end(),
                                          [](const auto& c) { return c.rfind("Read", 0) == 0; }));
  }
  // A write that was made to fail is in the log too: the pending-edit cases expect 1 here even
  // when nothing reached the file.
  [[nodiscard]] int Writes() const {
    return static_cast<int>(std::count_if(files_.Log.begin(), files_.Log.end(),
                                          [](const auto& c) { return c.rfind("Write", 0) == 0; }));
  }
  [[nodiscard]] const TViewerState& State() const { return viewer_.State(); }
  // Copies only the PageLength valid bytes, so a comparison also checks the length: at top 992 of
  // a 1000-byte file it yields 8 bytes.
  [[nodiscard]] Bytes Page() const {
    return Bytes(State().PageBuffer.get(), State().PageBuffer.get() + State().PageLength);
  }
  // The whole page buffer, also past PageLength.
  [[nodiscard]] Bytes Buffer() const {
    return Bytes(State().PageBuffer.get(), State().PageBuffer.get() + State().PageCapacity);
  }

  TempDir dir_;
  TMessages messages_;
  FaultyFileSystem files_;
  test::RecordingViewerHost host_;
  // Declared last because it is built from the three members above: members are constructed in
  // order of declaration and destroyed in reverse, so the viewer never outlives them.
  TViewer viewer_{host_, messages_, files_};
};

// --- scrolling ---

struct TScrollCase {
  const char* name;
  std::int32_t length;  // of a counting file, or BigLength for the sparse one
  std::int32_t from;    // TopOffset before the event
  TScrollCode code;
  // Line and page steps do not depend on it: BigStartPageDown has 0 here and still moves by 160
  // bytes. For a drag it decides the target, as in 20 << 4 = 320 for SmallMiddleDrag.
  std::int32_t scrollPos;  // the thumb position the scroll bar proposes
  std::int32_t top;        // TopOffset after it
  bool reloaded;           // whether the page was read again (and must be rendered)
};

// A 1000-byte file: shift 4, thumb maximum 63, last line 992. The 2 GiB - 1 file: shift 17,
// thumb maximum 16384, last line 7FFFFFF0; steps past its end must not wrap round to the top.
const TScrollCase ScrollCases[] = {
    {"SmallStartLineUpReloadsTheFirstPage", 1000, 0, scLineUp, 0, 0, true},
    {"SmallStartLineDown", 1000, 0, scLineDown, 1, 16, true},
    {"SmallStartPageUp", 1000, 0, scPageUp, 0, 0, true},
    {"SmallStartPageDown", 1000, 0, scPageDown, 10, 160, true},
    {"SmallStartDragToTheSameLineDoesNothing", 1000, 0, scTrack, 0, 0, false},
    {"SmallStartTopDoesNothing", 1000, 0, scTop, 0, 0, false},
    {"SmallStartBottomShowsTheLastLine", 1000, 0, scBottom, 63, 992, true},
    {"SmallStartEndScrollDoesNothing", 1000, 0, scEndScroll, 0, 0, false},
    {"SmallMiddleLineUp", 1000, 496, scLineUp, 30, 480, true},
    {"SmallMiddleLineDown", 1000, 496, scLineDown, 32, 512, true},
    {"SmallMiddlePageUp", 1000, 496, scPageUp, 21, 336, true},
    {"SmallMiddlePageDown", 1000, 496, scPageDown, 41, 656, true},
    {"SmallMiddleReleaseWhereTheDragEnded", 1000, 496, scPosition, 31, 496, false},
    {"SmallMiddleDrag", 1000, 496, scTrack, 20, 320, true},
    {"SmallMiddleTop", 1000, 496, scTop, 0, 0, true},
    {"SmallMiddleBottom", 1000, 496, scBottom, 63, 992, true},
    {"SmallMiddleEndScroll", 1000, 496, scEndScroll, 31, 496, false},
    {"SmallEndLineUp", 1000, 992, scLineUp, 61, 976, true},
    {"SmallEndLineDownRereadsTheLastLine", 1000, 992, scLineDown, 63, 992, true},
    {"SmallEndPageUp", 1000, 992, scPageUp, 52, 832, true},
    {"SmallEndPageDownRereadsTheLastLine", 1000, 992, scPageDown, 63, 992, true},
    {"SmallEndDragToTheSameLine", 1000, 992, scTrack, 62, 992, false},
    {"SmallEndBottomRereadsTheLastLine", 1000, 992, scBottom, 63, 992, true},
    {"BigStartLineUp", BigLength, 0, scLineUp, 0, 0, true},
    {"BigStartPageDown", BigLength, 0, scPageDown, 0, 160, true},
    {"BigStartDragOnePosition", BigLength, 0, scTrack, 1, 131072, true},
    {"BigStartBottomClampsInsteadOfWrapping", BigLength, 0, scBottom, 16384, BigLastLine, true},
    {"BigMiddleLineUp", BigLength, 0x40000000, scLineUp, 8191, 0x3FFFFFF0, true},
    {"BigMiddlePageDown", BigLength, 0x40000000, scPageDown, 8192, 0x400000A0, true},
    {"BigMiddleDragToTheSameOffset", BigLength, 0x40000000, scTrack, 8192, 0x40000000, false},
    {"BigMiddleTop", BigLength, 0x40000000, scTop, 0, 0, true},
    {"BigEndLineDownClampsInsteadOfWrapping", BigLength, BigLastLine, scLineDown, 16384,
     BigLastLine, true},
    {"BigEndPageDownClampsInsteadOfWrapping", BigLength, BigLastLine, scPageDown, 16384,
     BigLastLine, true},
    {"BigEndPageUp", BigLength, BigLastLine, scPageUp, 16383, BigLastLine - 160, true},
    {"BigEndDragBack", BigLength, BigLastLine, scTrack, 16383, 0x7FFE0000, true},
    {"BigEndBottom", BigLength, BigLastLine, scBottom, 16384, BigLastLine, true},
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in
// failures instead of the raw bytes of the struct.
void PrintTo(const TScrollCase& tested, std::ostream* out) {
  *out << tested.name;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScrollTest : public ViewerCommandsTest, public testing::WithParamInterface<TScrollCase> {};

TEST_P(ScrollTest, MovesTheTopOffsetAndReloadsOnlyWhenItChanged) {
  const TScrollCase& c = GetParam();
  Open(c.length == BigLength ? Sparse(BigLength) : Counting(c.length));
  // Brings the view to the case's starting line. The assertion stops a case whose start is not a
  // line of its file, and Forget then drops this load, so that the counts below belong to Scroll
  // alone.
  viewer_.MoveViewTo(c.from);
  ASSERT_EQ(State().TopOffset, c.from);
  Forget();

  // The return value tells the caller whether to render. It is true for a reload even if the
  // offset stays the same, as when a line up is asked for at the top.
  EXPECT_EQ(viewer_.Scroll(c.code, c.scrollPos), c.reloaded);

  EXPECT_EQ(State().TopOffset, c.top);
  EXPECT_EQ(Reads(), c.reloaded ? 1 : 0);
  if (c.reloaded) {
    // The thumb is set from the offset actually reached, not from the position proposed.
    // SmallMiddleBottom proposes 63, but the view stops at 992 and the thumb goes to 992 >> 4 =
    // 62.
    EXPECT_EQ(host_.CallsNamed("SetScrollPosition"),
              std::vector<std::string>{std::to_string(c.top >> State().ScrollShift)});
  }
  if (c.length != BigLength) {
    // A page is at most the 4096 bytes of the buffer, or what is left of the file: at top 480 of
    // 1000 bytes that is 520. The sparse file is left out because it holds zeros.
    EXPECT_EQ(Page(), CountingBytes(c.top, std::min(4096, c.length - c.top)));
  }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Codes, ScrollTest, testing::ValuesIn(ScrollCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(ViewerCommandsTest, ScrollingWithoutAFileDoesNothing) {
  // Walks through the codes as integers, which relies on their values running without a gap from
  // scLineUp to scEndScroll.
  for (int code = scLineUp; code <= scEndScroll; ++code) {
    EXPECT_FALSE(viewer_.Scroll(static_cast<TScrollCode>(code), 5));
  }
  EXPECT_TRUE(host_.Calls.empty());
  EXPECT_TRUE(files_.Log.empty());
}

TEST_F(ViewerCommandsTest, ScrollingOffersPendingEditsFirstButEndOfScrollingDoesNot) {
  const std::string path = Counting(1000);
  Open(path);
  // Changes the first byte in the page buffer only and marks the page as modified; the file keeps
  // its byte until a write-back.
  viewer_.StoreTyped(TTextKind::Hex, 0, "", "EE");
  host_.YesNoAnswers = {false};

  // The end of scrolling moves nothing, so it must leave the edit pending and ask nothing;
  // otherwise the user would be questioned after every drag.
  EXPECT_FALSE(viewer_.Scroll(scEndScroll, 0));
  EXPECT_TRUE(host_.Calls.empty());
  EXPECT_TRUE(State().Modified);

  // The view is already at the top, but a line up still counts as a command that reloads the page,
  // so the pending edit has to be settled first.
  EXPECT_TRUE(viewer_.Scroll(scLineUp, 0));
  EXPECT_EQ(host_.Calls.front(), "AskYesNo(Save Buffer?)");
  // No drops the edit: the reread first page holds the file's bytes again.
  EXPECT_FALSE(State().Modified);
  EXPECT_EQ(Page(), CountingBytes(0, 1000));
  EXPECT_EQ(ReadAll(path), CountingBytes(0, 1000));
}

TEST(ScrollTargetTest, StepsCountFromTheTopOffsetAndThumbCodesFromThePosition) {
  const struct {
    TScrollCode code;
    TFileOffset top;
    std::int32_t viewSize, scrollPos, shift;
    // The target is a plain 64-bit sum or shift that stops at the ends of that range. It is
    // neither aligned to a line nor held inside a file, since the function knows no file length.
    // An empty value means that the code asks for no move.
    std::optional<TFileOffset> target;
  } cases[] = {
      {scLineUp, 0, 160, 0, 4, -16},  // LoadPage brings it back to 0
      {scLineDown, Int32Max, 160, 0, 4, std::int64_t{Int32Max} + 16},
      {scLineUp, Int32Min, 160, 0, 4, std::int64_t{Int32Min} - 16},
      {scLineDown, Int64Max - 3, 160, 0, 4, Int64Max},  // no wrap past either end
      {scLineUp, Int64Min + 3, 160, 0, 4, Int64Min},
      {scPageDown, 32, -32, 0, 4, 0},  // a window too low for a line pages backwards
      {scPageUp, Int64Min + 5, 160, 0, 4, Int64Min},
      {scTrack, 999, 160, 7, 5, 224},
      {scPosition, 999, 160, 32767, 20, std::int64_t{32767} << 20},
      {scPosition, 0, 160, 16385, 26, std::int64_t{16385} << 26},  // past the end of 1 TiB
      {scBottom, 0, 160, 40000, 49, std::int64_t{16383} << 49},    // clamped: beyond 63 bits
      {scTrack, 0, 160, -1, 26, -(std::int64_t{1} << 26)},
      {scTop, 4096, 160, 0, 4, 0},
      {scBottom, 0, 160, 63, 4, 1008},
      {scEndScroll, 16, 160, 1, 4, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " top " << c.top);
    // Worked examples: position 7 with shift 5 gives 7 << 5 = 224, whatever the top offset. At
    // shift 49, 16384 would give 2 to the power 63, one more than a signed 64-bit value holds, so
    // 16383 is the largest position that can be used.
    EXPECT_EQ(ScrollTarget(c.code, c.top, c.viewSize, c.scrollPos, c.shift), c.target);
  }
}

TEST(ProposedThumbTest, StepsFromTheThumbInsideTheRangeAndTheEndsAreTheRangesEnds) {
  const struct {
    TScrollCode code;
    // All values are thumb positions, not bytes. A step is held between 0 and max: 60 + 10 = 70
    // becomes 63, and 5 - 10 becomes 0. Codes that are not steps or ends give back the thumb as it
    // is.
    std::int32_t thumb, pageStep, max, proposed;
  } cases[] = {
      {scPageDown, 5, 10, 63, 15},
      {scPageDown, 60, 10, 63, 63},
      {scPageUp, 5, 10, 63, 0},
      {scPageUp, 30, 10, 63, 20},
      {scLineDown, 63, 10, 63, 63},
      {scLineUp, 0, 10, 63, 0},
      {scLineDown, 7, 10, 63, 8},
      {scTop, 40, 10, 63, 0},
      {scBottom, 4, 10, 63, 63},
      {scTrack, 17, 10, 63, 17},
      {scEndScroll, 9, 10, 63, 9},
      {scPageDown, 0x7FFFFFF0, 0x7FFF, 0x7FFFFFFF, 0x7FFFFFFF},  // no wrap past the top
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProposedThumb(c.code, c.thumb, c.pageStep, c.max), c.proposed)
        << c.code << " from " << c.thumb;
  }
}

TEST(PageStepTest, IsTheViewShiftedByTheScrollShiftCutToSixteenBits) {
  const struct {
    std::int32_t viewSize, shift;
    std::int16_t step;
  } cases[] = {
      {160, 4, 10},
      {160, 5, 5},
      {0, 4, 0},
      {16, 17, 0},              // a line of a 2 GiB file is less than a thumb position
      {-32, 4, -2},             // the unsigned shift of -32 is 0x0FFFFFFE, cut to 0xFFFE
      {0x100000, 4, 0},         // 65536 positions do not fit 16 bits
      {16 * 40000, 4, -25536},  // 40000 lines wrap into the sign bit
      {0, 0, 0},                // no file open yet
  };
  for (const auto& c : cases) {
    // The step is the view's bytes divided by the bytes one thumb position stands for: 160 bytes
    // are 10 positions at shift 4, but 5 at shift 5.
    EXPECT_EQ(PageStepFor(c.viewSize, c.shift), c.step) << c.viewSize << " >> " << c.shift;
  }
}

TEST_F(ViewerCommandsTest, PageStepFollowsTheViewAndTheOpenFile) {
  EXPECT_EQ(viewer_.PageStep(), 0);
  Open(Counting(1000));
  EXPECT_EQ(viewer_.PageStep(), 10);
  Open(Sparse(1 << 24));  // shift 10
  // Has to follow Open, which sets the view back to 160 bytes. At shift 10 those would give a step
  // of 0, while 2048 >> 10 gives 2.
  viewer_.SetViewSize(16 * 128);
  EXPECT_EQ(State().ViewSize, 2048);
  EXPECT_EQ(viewer_.PageStep(), 2);
}

// --- moving the view: Jump and the menu edits ---

TEST_F(ViewerCommandsTest, MoveViewToShowsTheLineOfTheOffsetClampedIntoTheFile) {
  Open(Counting(1000));
  const struct {
    // The page runs from the top line to the end of the file, because 1000 bytes fit in the
    // buffer: offset 0x1F gives top 16 and 1000 - 16 = 984 bytes. Offsets outside the file go to
    // its first or last line rather than being refused.
    std::int32_t offset, top, pageLength;
  } cases[] = {
      {0x1F, 0x10, 984}, {5, 0, 1000},       {-7, 0, 1000},       {1000, 992, 8},
      {200000, 992, 8},  {Int32Max, 992, 8}, {Int32Min, 0, 1000}, {991, 976, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    Forget();
    viewer_.MoveViewTo(c.offset);
    EXPECT_EQ(State().TopOffset, c.top);
    EXPECT_EQ(State().PageLength, c.pageLength);
    EXPECT_EQ(Page(), CountingBytes(c.top, c.pageLength));
    EXPECT_EQ(Reads(), 1);  // also when the offset does not change
  }
}

TEST_F(ViewerCommandsTest, MoveViewToAddressRefusesAddressesOutsideTheFile) {
  Open(Counting(1000));
  viewer_.MoveViewTo(496);
  const struct {
    std::int32_t address;
    // The byte's place in the newly loaded page, which is the address less the new top: 999 - 992
    // = 7. Unlike MoveViewTo, an address outside the file yields no value and is not clamped.
    std::optional<std::int32_t> index;
    // The view carries over from case to case. The refused addresses expect 0x10 because the last
    // accepted one, 0x1F, left it there, so the order of the table matters.
    std::int32_t top;
  } cases[] = {
      {13, 13, 0},
      {0, 0, 0},
      {999, 7, 992},
      {0x1F, 15, 0x10},
      {1000, std::nullopt, 0x10},  // at the end: nothing moves
      {-1, std::nullopt, 0x10},    // negative: the index would lie before the page buffer
      {Int32Min, std::nullopt, 0x10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    Forget();
    EXPECT_EQ(viewer_.MoveViewToAddress(c.address), c.index);
    EXPECT_EQ(State().TopOffset, c.top);
    EXPECT_EQ(Reads(), c.index ? 1 : 0);
  }
}

// --- edits at a page index ---

TEST_F(ViewerCommandsTest, EditsStayInsideThePageBuffer) {
  const struct {
    const char* name;
    TTextKind kind;
    std::int32_t index;
    const char* typed;
    // Can be less than the text yields: four bytes typed at 4094 meet the buffer's end at 4096, so
    // only two are stored.
    std::int32_t stored;  // bytes changed from `index` on
    bool modified;
  } cases[] = {
      {"hex inside the page", TTextKind::Hex, 3, "11 22", 2, true},
      {"text runs on past the first line", TTextKind::String, 10, "ABCDEFGHIJ", 10, true},
      {"hex cut at the end of the buffer", TTextKind::Hex, 4094, "11 22 33 44", 2, true},
      {"text cut at the end of the buffer", TTextKind::String, 4095, "XYZ", 1, true},
      {"past the page but inside the buffer", TTextKind::Hex, 2000, "11", 1, true},
      {"no byte still marks the page edited", TTextKind::Hex, 5, "", 0, true},
      {"before the buffer", TTextKind::Hex, -1, "11", 0, false},
      {"behind the buffer", TTextKind::String, 4096, "A", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(Counting(1000));
    // Taken from the buffer itself, because a case may write behind the 1000 bytes of the page,
    // where the content does not come from the file.
    const Bytes before = Buffer();
    viewer_.StoreTyped(c.kind, c.index, "", c.typed);

    Bytes expected = before;
    Bytes typed(64);
    // Converts the typed text on its own, to learn which bytes should appear; 64 bytes are more
    // than the longest text in the table yields.
    const std::int32_t yielded =
        TypedToBytes(c.kind, c.typed, typed.data(), static_cast<std::int32_t>(typed.size()));
    // Cases with an index outside the buffer store nothing, so the loop does not run and -1 is
    // never turned into a huge unsigned index.
    for (std::int32_t i = 0; i < c.stored; ++i) {
      expected[static_cast<std::size_t>(c.index) + static_cast<std::size_t>(i)] =
          typed[static_cast<std::size_t>(i)];
    }
    // Guards the table itself: a case cannot expect more stored bytes than its text provides.
    EXPECT_LE(c.stored, yielded);
    EXPECT_EQ(Buffer(), expected);
    EXPECT_EQ(State().Modified, c.modified);
    EXPECT_TRUE(files_.Log.empty());  // edits never touch the file
  }
}

TEST_F(ViewerCommandsTest, OfferedTextIsCutAtTheEndOfThePageBuffer) {
  // A file longer than the buffer fills it completely, so the cuts below come from the buffer's
  // end and not from the file's.
  Open(Counting(10000));
  EXPECT_EQ(viewer_.PageText(TTextKind::Hex, 0, 8), BytesToHex(CountingBytes(0, 8).data(), 8));
  // From 4090 only 4096 - 4090 = 6 of the 8 bytes asked for are left.
  EXPECT_EQ(viewer_.PageText(TTextKind::Hex, 4090, 8),
            BytesToHex(CountingBytes(4090, 6).data(), 6));
  EXPECT_EQ(viewer_.PageText(TTextKind::String, 4080, 16),
            BytesToText(CountingBytes(4080, 16).data(), 16));
  EXPECT_EQ(viewer_.PageText(TTextKind::String, 4095, 16).size(), 1u);
  EXPECT_EQ(viewer_.PageText(TTextKind::Hex, -1, 8), "");
  EXPECT_EQ(viewer_.PageText(TTextKind::Hex, 4096, 8), "");
  EXPECT_TRUE(viewer_.IsPageIndex(0));
  EXPECT_TRUE(viewer_.IsPageIndex(4095));
  EXPECT_FALSE(viewer_.IsPageIndex(4096));
  EXPECT_FALSE(viewer_.IsPageIndex(-1));
}

TEST_F(ViewerCommandsTest, OffsetOfAPageIndexPassesThirtyTwoBits) {
  Open(Sparse(BigLength));
  viewer_.MoveViewTo(BigLastLine);
  EXPECT_EQ(viewer_.OffsetOfIndex(3), BigLastLine + 3);
  // 0x7FFFFFF0 + 4095 is 0x80000FEF, past the signed 32-bit range. The cast keeps the test's own
  // sum from overflowing. The index lies behind the 15 bytes the file has there, and its offset is
  // still computed.
  EXPECT_EQ(viewer_.OffsetOfIndex(4095), std::int64_t{BigLastLine} + 4095);
}

// --- the pending edits ---

TEST_F(ViewerCommandsTest, PendingEditsAreOfferedOnceWithOneRuleForEveryAnswer) {
  const std::error_code eio(EIO, std::system_category());
  const struct {
    const char* name;
    bool edited;
    bool readOnly;
    std::optional<bool> answer;  // none: no question expected
    bool failWrite;
    bool written;
    bool modifiedAfter;
  } cases[] = {
      {"nothing pending asks nothing", false, false, std::nullopt, false, false, false},
      {"yes writes the page", true, false, true, false, true, false},
      {"no drops the edits", true, false, false, false, false, false},
      {"a failed write keeps the edits pending", true, false, true, true, false, true},
      // Last: the refused write-open stays refused.
      {"read-only drops them without a question", true, true, std::nullopt, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Counting(1000);
    // Has to come before Open, since the refusal acts when the file is opened for writing.
    if (c.readOnly) files_.RefuseWriteOpen();
    Open(path);
    if (c.edited) viewer_.StoreTyped(TTextKind::Hex, 2, "", "AA");
    if (c.answer) host_.YesNoAnswers = {*c.answer};
    // Armed after Open and counted from here: 1 means the next write, although an earlier case has
    // already written through the same file layer.
    if (c.failWrite) files_.FailNth(TFileOp::Write, 1, eio);

    if (c.failWrite) {
      EXPECT_EQ(IoErrorOf([&] { viewer_.OfferPendingEdits(); }).Code(), EIO);
    } else {
      viewer_.OfferPendingEdits();
    }

    EXPECT_EQ(host_.CallsNamed("AskYesNo").size(), c.answer ? 1u : 0u);
    // A failed write was still attempted, so it counts as one, while the file compared below stays
    // unchanged.
    EXPECT_EQ(Writes(), c.written || c.failWrite ? 1 : 0);
    EXPECT_EQ(State().Modified, c.modifiedAfter);
    Bytes expected = CountingBytes(0, 1000);
    if (c.written) expected[2] = 0xAA;
    EXPECT_EQ(ReadAll(path), expected);
    if (c.edited) {
      // No puts the page back as read at once; otherwise it shows the edit until a reload.
      EXPECT_EQ(Page()[2], c.answer == std::optional<bool>(false) ? CountingByte(2) : 0xAA);
    }
  }
}

TEST_F(ViewerCommandsTest, AFailedWriteBackIsOfferedAgainByTheNextCommand) {
  const std::string path = Counting(1000);
  Open(path);
  viewer_.StoreTyped(TTextKind::Hex, 0, "", "AA");
  files_.FailNth(TFileOp::Write, 1, std::error_code(ENOSPC, std::system_category()));
  // No answer is queued for this scroll; that the write is tried at all means the host then
  // answers Yes. The error leaves Scroll before the view moves, and the edit stays pending.
  EXPECT_EQ(IoErrorOf([&] { viewer_.Scroll(scLineDown, 1); }).Code(), ENOSPC);
  EXPECT_EQ(State().TopOffset, 0);  // the view did not move

  host_.YesNoAnswers = {true};
  EXPECT_TRUE(viewer_.Scroll(scLineDown, 1));
  // Nothing was forgotten between the two scrolls, so both questions are counted: the failed one
  // and its repetition.
  EXPECT_EQ(host_.CallsNamed("AskYesNo").size(), 2u);
  Bytes expected = CountingBytes(0, 1000);
  expected[0] = 0xAA;
  // The edit belongs to the page at offset 0, so it has to be in the file before the view goes on
  // to 16.
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(State().TopOffset, 16);
}

// --- the search pattern ---

TEST_F(ViewerCommandsTest, ThePatternIsSetFromEitherKindOfText) {
  EXPECT_EQ(viewer_.PatternText(TTextKind::Hex), "");
  viewer_.SetPattern(TTextKind::String, "ABC");
  EXPECT_EQ(State().PatternLength, 3);
  EXPECT_EQ(viewer_.PatternText(TTextKind::Hex), "41 42 43");
  EXPECT_FALSE(viewer_.CanSearch());  // no file yet
  // Calls the viewer directly, because the fixture's Open would first start a fresh state, and
  // this test follows one state across the opening.
  viewer_.OpenDataFile(Counting(100));
  EXPECT_TRUE(viewer_.CanSearch());  // the pattern stays across opening a file

  viewer_.SetPattern(TTextKind::Hex, "00 7F FF 41");
  // Bytes without a printable character, here 00, 7F and FF, are shown as A5, while 41 is shown as
  // A. The expected literal is in two pieces because a hex escape takes in every hex digit after
  // it, and the A would become part of the last one.
  EXPECT_EQ(viewer_.PatternText(TTextKind::String),
            "\xA5\xA5\xA5"
            "A");
  // Blanks hold no hex digits, so the pattern becomes empty, and an empty pattern rules out a
  // search even with a file open.
  viewer_.SetPattern(TTextKind::Hex, "  ");
  EXPECT_EQ(State().PatternLength, 0);
  EXPECT_FALSE(viewer_.CanSearch());

  // Text longer than the pattern buffer is cut to its capacity and not refused.
  viewer_.SetPattern(TTextKind::String, std::string(5000, 'x'));
  EXPECT_EQ(State().PatternLength, State().PatternCapacity);
}

}  // namespace
}  // namespace quib
