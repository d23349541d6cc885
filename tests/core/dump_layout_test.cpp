// Tests for core/dump_layout and the shown bytes it takes from the document state.
#include "core/page/dump_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <numeric>
#include <vector>

#include "core/page/shown_bytes.h"
#include "core/page/viewer.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using test::CountingByte;
using ::testing::Each;
using ::testing::SizeIs;

// One expected result of ViewSizeFor: a window's height and its line height go in, and the number
// of bytes that fit comes out, as whole lines of 16 bytes.
struct ViewSizeCase {
  std::int32_t clientHeight;
  std::int32_t lineHeight;
  std::int32_t viewSize;
};

// The expected sizes follow (clientHeight - 6) / lineHeight * 16 with integer division. A height
// of 400 with 16-high lines gives 394 / 16 = 24 lines, so 384 bytes, while 405 falls one short of
// the 25th line that 406 reaches. A line height of zero or below gives 0 instead of a division.
TEST(ViewSizeForTest, LinesTimesSixteen) {
  // The largest multiple of 16 in 32 bits, 2147483632. A result too large is held to this and not
  // to INT32_MAX, so that a view size remains a whole number of lines.
  constexpr std::int32_t Max = INT32_MAX / 16 * 16;
  // INT32_MIN is itself a multiple of 16, so this equals INT32_MIN.
  constexpr std::int32_t Min = INT32_MIN / 16 * 16;
  const ViewSizeCase cases[] = {
      {400, 16, 384},  // 24 lines
      {406, 16, 400},
      {405, 16, 384},
      {22, 16, 16},
      {21, 16, 0},
      {6, 16, 0},
      {0, 16, 0},
      {5, 16, 0},
      {0, 3, -32},      // dividend below zero
      {-100, 16, -96},  // truncates toward zero: -106 / 16 is -6, not -7
      {400, 0, 0},
      {400, -16, 0},
      {INT32_MIN, 0, 0},
      {INT32_MAX, INT32_MAX, 0},
      {INT32_MIN, INT32_MAX, -16},
      {INT32_MAX, 1, Max},
      {INT32_MIN, 1, Min},  // beyond the 32-bit range
      {INT32_MAX, 16, (INT32_MAX - 6) / 16 * 16},
  };
  // Near INT32_MIN, taking 6 from the height already leaves the 32-bit range, so the arithmetic
  // has to be wider than its arguments: INT32_MIN with a line height of INT32_MAX must give -1
  // line, which is -16.
  for (const auto& c : cases) {
    EXPECT_EQ(ViewSizeFor(c.clientHeight, c.lineHeight), c.viewSize)
        << c.clientHeight << " / " << c.lineHeight;
  }
}

// Takes ints so that the cases can list plain hex literals; each value is cut to its low 8 bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

// One line of the dump: the offset and the 1 to 16 bytes put in, and the exact text expected,
// trailing blank included.
struct DumpLineCase {
  const char* name;
  std::int32_t offset;
  std::vector<std::uint8_t> bytes;
  std::string line;
};

// The character field starts at column 59 whatever the byte count, so a short line is padded:
// three bytes end at column 18 and need 41 blanks, one byte ends at column 12 and needs 47. In the
// character field 00, 1F, 7F and FF turn into the replacement character, while 20, 80, A5 and FE
// stay as they are. The hex field shows the real value in either case.
TEST(FormatDumpLineTest, Examples) {
  std::vector<std::uint8_t> aToP(16);
  std::iota(aToP.begin(), aToP.end(), std::uint8_t{0x41});
  // Made a string of one character so that it can be joined with the text around it by +.
  const std::string r(1, static_cast<char>(ReplacementChar));
  const DumpLineCase cases[] = {
      {"full line", 0x1230, aToP,
       "00001230  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP "},
      {"short last line", 0x1240, Bytes({0x58, 0x59, 0x5A}),
       "00001240  58 59 5A" + std::string(41, ' ') + "XYZ "},
      {"one byte", 0, Bytes({0x30}), "00000000  30" + std::string(47, ' ') + "0 "},
      {"replaced bytes", 0x10, Bytes({0x00, 0x1F, 0x20, 0x7F, 0x80, 0xA5, 0xFE, 0xFF}),
       "00000010  00 1F 20 7F 80 A5 FE FF" + std::string(26, ' ') + r + r + " " + r +
           "\x80\xA5\xFE" + r + " "},
      {"negative offset", -16, Bytes({0x41}), "FFFFFFF0  41" + std::string(47, ' ') + "A "},
  };
  for (const auto& c : cases) {
    const std::string line =
        FormatDumpLine(c.offset, c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
    EXPECT_EQ(line, c.line) << c.name;
    // 59 columns before the characters, one column for each byte, and the trailing blank.
    EXPECT_EQ(line.size(), 60 + c.bytes.size()) << c.name;
  }
}

// Checks the column formulas that the caret and run functions rely on: byte j has its digits at 10
// + 3 * j and its character at 59 + j. The bytes A0 to AF are all shown unchanged, so the
// character field can be compared with the data directly.
TEST(FormatDumpLineTest, ColumnsForEveryByteCount) {
  std::vector<std::uint8_t> data(16);
  std::iota(data.begin(), data.end(), std::uint8_t{0xA0});
  for (std::int32_t k = 1; k <= 16; ++k) {
    const std::string line = FormatDumpLine(0x20, data.data(), k);
    ASSERT_EQ(line.size(), static_cast<std::size_t>(60 + k)) << k;
    EXPECT_EQ(line.substr(0, 10), "00000020  ") << k;
    for (std::size_t j = 0; j < static_cast<std::size_t>(k); ++j) {
      EXPECT_EQ(line.substr(10 + 3 * j, 2), BytesToHex(&data[j], 1)) << k;
      EXPECT_EQ(line[12 + 3 * j], ' ') << k << " byte " << j;
      EXPECT_EQ(line[59 + j], static_cast<char>(data[j])) << k;
    }
    // The search starts at the blank right behind the last digit pair, so this proves that nothing
    // but blanks lies between there and column 59. With 16 bytes it starts at column 57, with one
    // byte at column 12.
    EXPECT_EQ(line.find_first_not_of(' ', static_cast<std::size_t>(10 + 3 * k - 1)), 59u) << k;
    EXPECT_EQ(line.back(), ' ') << k;
  }
}

TEST(FormatDumpLineTest, ByteCountOutsideTheLineIsHeldToIt) {
  // A count above 16 must not widen the line or read beyond a line's bytes.
  std::vector<std::uint8_t> data(16, 0x41);
  // 76 is the length of a full line, 60 + 16.
  EXPECT_EQ(FormatDumpLine(0, data.data(), 17).size(), 76u);
  EXPECT_EQ(FormatDumpLine(0, data.data(), INT32_MAX).size(), 76u);
  // With no bytes the line still has its offset and its padding, 10 + 50 = 60 characters. The null
  // pointer shows that the data must not be touched when the count is zero or negative.
  EXPECT_EQ(FormatDumpLine(0, nullptr, 0), "00000000  " + std::string(50, ' '));
  EXPECT_EQ(FormatDumpLine(0, nullptr, -5), "00000000  " + std::string(50, ' '));
}

// A page of `length` counting bytes at `topOffset`, as the page window leaves it.
TViewerState PageState(std::int32_t length, std::int32_t viewSize, TFileOffset topOffset = 0) {
  // The whole buffer is filled whatever `length` says, and `length` is stored unchecked. A test
  // can therefore claim a page that is longer than the buffer, or negative, without changing the
  // memory behind it.
  TViewerState state;
  state.PageCapacity = DefaultPageCapacity;
  state.PageBuffer = std::make_unique<std::uint8_t[]>(DefaultPageCapacity);
  for (std::size_t i = 0; i < DefaultPageCapacity; ++i) {
    state.PageBuffer[i] = CountingByte(static_cast<std::int64_t>(i));
  }
  state.FileIsOpen = true;
  state.FileLength = INT32_MAX;  // a file with bytes; the empty file is a case of its own
  state.PageLength = length;
  state.ViewSize = viewSize;
  state.TopOffset = topOffset;
  return state;
}

// `lines` counts the last line too, and `lastLineBytes` says how many bytes that one holds; the
// lines before it are full.
struct DumpPageCase {
  std::int32_t pageLength;
  std::int32_t viewSize;
  std::size_t lines;
  std::size_t lastLineBytes;
};

// The smaller of page and view decides. A page of 100 bytes in a view of 384 gives six full lines
// and one of 4 bytes; in a view of 32 it gives two full lines. 4095 bytes give 255 full lines and
// one of 15.
TEST(DumpPageTest, ShowsTheSmallerOfPageAndView) {
  const DumpPageCase cases[] = {
      {100, 384, 7, 4}, {100, 32, 2, 16}, {4096, 8192, 256, 16}, {4096, 384, 24, 16},
      {16, 16, 1, 16},  {1, 384, 1, 1},   {4095, 4096, 256, 15},
  };
  for (const auto& c : cases) {
    const TViewerState state = PageState(c.pageLength, c.viewSize, 0x1000);
    const auto lines = DumpPage(ShownBytesOf(state));
    ASSERT_TRUE(lines.has_value()) << c.pageLength << "/" << c.viewSize;
    ASSERT_THAT(*lines, SizeIs(c.lines)) << c.pageLength << "/" << c.viewSize;
    for (std::size_t i = 0; i < c.lines; ++i) {
      const std::size_t first = i * 16;
      // Only the last line may be short.
      const std::int32_t k = i + 1 < c.lines ? 16 : static_cast<std::int32_t>(c.lastLineBytes);
      // Each line's offset is the page's top offset plus 16 for each line before it.
      // FormatDumpLine writes 8 digits, which fits here because PageState's file length is below 4
      // GiB.
      EXPECT_EQ((*lines)[i], FormatDumpLine(0x1000 + static_cast<std::int32_t>(first),
                                            &state.PageBuffer[first], k))
          << c.pageLength << "/" << c.viewSize << " line " << i;
    }
  }
}

// Two results must be kept apart: no value at all when no file is open, and a value holding no
// lines when a file is open but has nothing to show. Callers that treat them alike would leave old
// text standing.
TEST(DumpPageTest, NothingToShow) {
  // The page and its buffer stay filled, so the open flag alone has to make the difference.
  TViewerState closed = PageState(100, 384);
  closed.FileIsOpen = false;
  EXPECT_FALSE(DumpPage(ShownBytesOf(closed)).has_value());
  EXPECT_FALSE(DumpPage(ShownBytesOf(TViewerState{})).has_value());

  // An open file with an empty page shows nothing instead of what the text area held before:
  // an empty file, and a file whose page failed to load (its old lines would take clicks).
  for (const std::int32_t fileLength : {0, 1000}) {
    // A page length of -1 has to act like 0 and must not be turned into a huge unsigned count.
    for (const std::int32_t pageLength : {0, -1}) {
      TViewerState empty = PageState(0, 384);
      empty.FileLength = fileLength;
      empty.PageLength = pageLength;
      const auto none = DumpPage(ShownBytesOf(empty));
      ASSERT_TRUE(none.has_value()) << fileLength << " " << pageLength;
      EXPECT_TRUE(none->empty());
    }
  }

  // A window too low for one line empties the text area.
  for (std::int32_t viewSize : {0, -16, -32, INT32_MIN}) {
    // The state is a temporary and the shown bytes only point into its buffer, so they are good
    // until the end of this statement. The lines outlive it because they hold their own text.
    const auto lines = DumpPage(ShownBytesOf(PageState(100, viewSize)));
    ASSERT_TRUE(lines.has_value()) << viewSize;
    EXPECT_TRUE(lines->empty()) << viewSize;
  }
}

TEST(DumpPageTest, NeverReadsBeyondTheBuffer) {
  // A page length above the capacity would be a fault elsewhere; the dump still stops at the
  // buffer's end (ASan sees any byte read past it).
  TViewerState state = PageState(DefaultPageCapacity + 64, INT32_MAX);
  // Page length and view size both exceed the buffer here, so its capacity is the limit: 4096
  // bytes, which is 256 full lines of 76 characters.
  const auto lines = DumpPage(ShownBytesOf(state));
  ASSERT_TRUE(lines.has_value());
  EXPECT_THAT(*lines, SizeIs(256));
  EXPECT_THAT(*lines, Each(SizeIs(76)));
}

// The top offset is 7FFFFFF0, and the second line's offset, 16 further on, no longer fits a signed
// 32-bit number. It has to appear as 80000000, still in 8 digits.
TEST(DumpPageTest, OffsetsNearTheTopOfTheRangeWrapLikeTheOffsetText) {
  const auto lines = DumpPage(ShownBytesOf(PageState(32, 32, INT32_MAX - 15)));
  ASSERT_TRUE(lines.has_value());
  ASSERT_THAT(*lines, SizeIs(2));
  EXPECT_EQ((*lines)[0].substr(0, 8), "7FFFFFF0");
  EXPECT_EQ((*lines)[1].substr(0, 8), "80000000");
}

// Runs the path from a file on disk through the viewer's page to the text, where the tests above
// build the state by hand.
TEST(DumpPageTest, FirstPageOfARealFile) {
  test::TempDir dir;
  const std::string path = dir.WriteCounting("hundred.bin", 100);
  test::RecordingViewerHost host;
  TMessages messages;
  InitMessages(messages);
  TViewer viewer(host, messages);
  viewer.InitViewerState();
  viewer.OpenDataFile(path);
  ASSERT_TRUE(viewer.State().FileIsOpen);
  // 384 is 24 lines, more than the file fills, so the file's 100 bytes decide the number of lines:
  // six full ones and one of 4 bytes at offset 96.
  viewer.SetViewSize(384);

  const auto lines = DumpPage(ShownBytesOf(viewer.State()));
  ASSERT_TRUE(lines.has_value());
  ASSERT_THAT(*lines, SizeIs(7));
  const std::vector<std::uint8_t> file = test::ReadAll(path);
  EXPECT_EQ((*lines)[0], FormatDumpLine(0, file.data(), 16));
  EXPECT_EQ((*lines)[6], FormatDumpLine(96, file.data() + 96, 4));
  EXPECT_EQ((*lines)[6].size(), 64u);
  viewer.ReleaseViewerState();
}

// ShownBytesOf hands out a view into the page buffer, not a copy, and its count is the smallest of
// page length, view size and buffer capacity. A negative page length passes through as it is, so
// code that uses the count has to expect values below zero.
TEST(ShownBytesOfTest, TheSmallerOfPageViewAndBuffer) {
  const struct {
    std::int32_t pageLength, viewSize, count;
  } cases[] = {
      {100, 384, 100},
      {100, 32, 32},
      {0, 384, 0},
      {-1, 384, -1},
      {DefaultPageCapacity + 64, INT32_MAX, DefaultPageCapacity},
  };
  for (const auto& c : cases) {
    const TViewerState state = PageState(c.pageLength, c.viewSize, 0x1230);
    const TShownBytes shown = ShownBytesOf(state);
    EXPECT_EQ(shown.Data, state.PageBuffer.get()) << c.pageLength << "/" << c.viewSize;
    EXPECT_EQ(shown.TopOffset, 0x1230);
    EXPECT_EQ(shown.Count, c.count) << c.pageLength << "/" << c.viewSize;
  }
  // Null data stands for no open file. An open file with nothing to show keeps its buffer pointer,
  // as the cases with counts 0 and -1 above show.
  TViewerState closed = PageState(100, 384);
  closed.FileIsOpen = false;
  EXPECT_EQ(ShownBytesOf(closed).Data, nullptr);
  EXPECT_EQ(ShownBytesOf(TViewerState{}).Data, nullptr);
}

// Bytes are counted from the page's start, and only the part of the run that lies on the given
// line is returned. Spans are half open. The hex span ends behind the last byte's second digit and
// leaves out the blank after it: bytes 14 and 15 take 10 + 3 * 14 = 52 up to 10 + 3 * 15 + 2 = 57,
// and characters 73 up to 75. A line without any byte of the run gives no value. The run's end,
// first + count, may exceed 32 bits and must not wrap.
TEST(RunColumnsOnLineTest, TheColumnsOfARunOnEachLine) {
  const struct {
    const char* name;
    std::int32_t line, first, count;
    std::optional<TRunColumns> columns;
  } cases[] = {
      {"one byte", 0, 0, 1, TRunColumns{{10, 12}, {59, 60}}},
      {"the whole line", 2, 32, 16, TRunColumns{{10, 57}, {59, 75}}},
      {"the head of a run from the line before", 1, 14, 3, TRunColumns{{10, 12}, {59, 60}}},
      {"the tail of a run going on", 0, 14, 3, TRunColumns{{52, 57}, {73, 75}}},
      {"a run across the line", 1, 0, 64, TRunColumns{{10, 57}, {59, 75}}},
      {"a run that ends before", 1, 0, 16, std::nullopt},
      {"a run that starts after", 1, 32, 4, std::nullopt},
      {"no bytes", 0, 0, 0, std::nullopt},
      {"a negative count", 0, 0, -5, std::nullopt},
      {"a run starting before the page", 0, -3, 5, TRunColumns{{10, 15}, {59, 61}}},
      {"a negative line", -1, 0, 16, std::nullopt},
      {"a run ending beyond 32 bits", INT32_MAX / 16, INT32_MAX - 1, INT32_MAX,
       TRunColumns{{10 + 3 * 14, 57}, {59 + 14, 75}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunColumnsOnLine(c.line, c.first, c.count), c.columns) << c.name;
  }
}

TEST(RunColumnsOnLineTest, AgreesWithCaretToByte) {
  // Every column a run takes maps back to a byte of the run, in the field it was found in.
  for (const auto& [first, count] : {std::pair{5, 7}, {0, 16}, {15, 2}, {20, 1}}) {
    for (std::int32_t line = 0; line < 2; ++line) {
      const auto columns = RunColumnsOnLine(line, first, count);
      // The run does not touch this line.
      if (!columns) continue;
      for (const auto& [span, field] : {std::pair{columns->Hex, TDumpField::Hex},
                                        {columns->Character, TDumpField::Character}}) {
        for (std::int32_t column = span.First; column < span.End; ++column) {
          const auto byte = CaretToByte(line, column);
          ASSERT_TRUE(byte.has_value()) << first << "+" << count << " " << line << ":" << column;
          EXPECT_EQ(byte->Field, field);
          EXPECT_GE(byte->Index, first);
          EXPECT_LT(byte->Index, first + count);
        }
      }
    }
  }
}

// A caret position in the whole text and the byte it belongs to, or no value where there is none.
struct CaretCase {
  std::int32_t position;
  std::optional<TCaretByte> byte;
};

// Shorthands that keep the case tables below readable; the index counts from the start of the
// page, not of the line.
constexpr TCaretByte Hex(std::int32_t index) {
  return {TDumpField::Hex, index};
}
constexpr TCaretByte Char(std::int32_t index) {
  return {TDumpField::Character, index};
}

TEST(CaretToByteTest, Positions) {
  const CaretCase cases[] = {
      {10, Hex(0)},
      {11, Hex(0)},
      {12, Hex(0)},
      {13, Hex(1)},
      {55, Hex(15)},
      {56, Hex(15)},
      {57, Hex(15)},
      {58, std::nullopt},
      {59, Char(0)},
      {74, Char(15)},
      {75, std::nullopt},
      {76, std::nullopt},
      {77, std::nullopt},
      {78 + 59, Char(16)},
      {2 * 78 + 10, Hex(32)},
      {5, std::nullopt},
      {0, std::nullopt},
      {9, std::nullopt},
      {78, std::nullopt},
      {3 * 78, std::nullopt},  // behind the final line break
      {-1, std::nullopt},
      {INT32_MIN, std::nullopt},
      {INT32_MAX, Hex(27531841 * 16 + 13)},  // column 49 of line 27531841
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CaretToByte(c.position), c.byte) << c.position;
    if (c.position >= 0) {
      EXPECT_EQ(CaretToByte(c.position / 78, c.position % 78), c.byte) << c.position;
    }
  }
}

// The mapping knows only the layout, not how many bytes are shown. On this line column 22 gives
// (22 - 10) / 3 = 4 and so byte 100, although the page ends at byte 99. Whoever uses an index has
// to compare it with the shown count first.
TEST(CaretToByteTest, ShortLastLine) {
  // Line 6 of a 100-byte dump holds 4 bytes and has 64 characters.
  constexpr std::int32_t Line = 6;
  const std::pair<std::int32_t, std::optional<TCaretByte>> cases[] = {
      {21, Hex(16 * Line + 3)},  // the blank behind the fourth byte's digits: shown
      {22, Hex(16 * Line + 4)},  // hex field behind the shown bytes
      {59 + 3, Char(16 * Line + 3)}, {63, Char(16 * Line + 4)},  // before the trailing blank
      {64, Char(16 * Line + 5)},                                 // the line's end
  };
  for (const auto& [column, byte] : cases) {
    EXPECT_EQ(CaretToByte(Line, column), byte) << column;
    EXPECT_EQ(CaretToByte(Line * 78 + column), byte) << column;
  }
}

TEST(CaretToByteTest, LineAndColumnOutOfRange) {
  EXPECT_EQ(CaretToByte(-1, 10), std::nullopt);
  EXPECT_EQ(CaretToByte(0, -1), std::nullopt);
  EXPECT_EQ(CaretToByte(INT32_MIN, INT32_MIN), std::nullopt);
  EXPECT_EQ(CaretToByte(0, 78 + 10), std::nullopt);
  EXPECT_EQ(CaretToByte(INT32_MAX, 10), std::nullopt);  // index beyond 32 bits
  EXPECT_EQ(CaretToByte(INT32_MAX / 16, 10 + 3 * 15), Hex(INT32_MAX));
}

TEST(CaretToByteTest, AgreesWithTheLineText) {
  // Every column that maps to a byte sits on that byte's digits, the blank behind them, or its
  // character; every other column of the line maps to nothing.
  std::vector<std::uint8_t> data(16);
  std::iota(data.begin(), data.end(), std::uint8_t{0x61});
  const std::string line = FormatDumpLine(0, data.data(), 16);
  for (std::int32_t column = 0; column < 78; ++column) {
    const auto byte = CaretToByte(1, column);
    const std::size_t at = static_cast<std::size_t>(column);
    if (!byte) {
      // The test for 76 has to come first: the line break's two columns are not part of the
      // string, and `line[at]` would read past its text.
      EXPECT_TRUE(column >= 76 || line[at] == ' ' || column < 8) << column;
      continue;
    }
    const std::int32_t j = byte->Index - 16;
    ASSERT_TRUE(j >= 0 && j < 16) << column;
    if (byte->Field == TDumpField::Hex) {
      EXPECT_GE(column, 10 + 3 * j) << column;
      EXPECT_LE(column, 12 + 3 * j) << column;
    } else {
      EXPECT_EQ(line[at], static_cast<char>(data[static_cast<std::size_t>(j)])) << column;
    }
  }
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// The width comes from the last offset, which is length - 1, and not from the length. A file of
// exactly 4 GiB still fits 8 digits, and one byte more makes the last offset 100000000, which
// needs 9. Eight is the least, even for an empty file.
TEST(OffsetDigitsForTest, EightUpToFourGiBThenWhatTheLastOffsetNeeds) {
  // A 64-bit one, since shifting a plain int by 32 or more is undefined.
  constexpr std::int64_t One = 1;
  const struct {
    std::int64_t length;
    std::int32_t digits;
  } cases[] = {
      {0, 8},
      {1, 8},
      {INT32_MAX, 8},
      {One << 32, 8},  // the last offset is FFFFFFFF
      {(One << 32) + 1, 9},
      {One << 36, 9},
      {(One << 36) + 1, 10},
      {One << 40, 10},  // 1 TiB
      {(One << 44) - 4096, 11},
      {std::numeric_limits<std::int64_t>::max(), 16},
  };
  for (const auto& c : cases) EXPECT_EQ(OffsetDigitsFor(c.length), c.digits) << c.length;
}

// Every width moves the columns right of the offset by its extra digits, and the way back from
// a column to a byte, the run's columns and the line's text agree on every column.
TEST(DumpLayoutTest, EveryWidthAgreesWithItsLineText) {
  // Letters from 41 on are shown unchanged in the character field, so text and data can be
  // compared directly.
  std::vector<std::uint8_t> data(16);
  std::iota(data.begin(), data.end(), std::uint8_t{0x41});
  for (const std::int32_t digits : {8, 9, 10, 16}) {
    SCOPED_TRACE(digits);
    const TDumpLayout layout(digits);
    // With 10 digits, for example, the hex field starts at 12, the characters at 61, and a line
    // takes 80 positions.
    const std::int32_t extra = digits - 8;
    EXPECT_EQ(layout.HexField(), 10 + extra);
    EXPECT_EQ(layout.CharField(), 59 + extra);
    EXPECT_EQ(layout.LineLength(), 76 + extra);
    EXPECT_EQ(layout.Positions(), 78 + extra);
    // An offset whose top digit is 7, so that each width is filled by real digits: 7FFFFFF0 for 8.
    // The shift is done unsigned because for 16 digits it gives 2 to the 63rd, which a signed
    // 64-bit number cannot hold; after taking off 16 it fits.
    const auto offset = static_cast<std::int64_t>((std::uint64_t{1} << (4 * digits - 1)) - 16);
    const std::string line = layout.FormatLine(offset, data.data(), 16);
    ASSERT_EQ(static_cast<std::int32_t>(line.size()), layout.LineLength());
    EXPECT_EQ(line.substr(0, static_cast<std::size_t>(digits)), OffsetToHex(offset, digits));
    for (std::int32_t column = 0; column < layout.LineLength(); ++column) {
      const auto byte = layout.Caret(1, column);
      const char shown = line[static_cast<std::size_t>(column)];
      if (!byte) {
        // Columns without a byte are the offset with its two blanks, the one blank between the
        // fields that no byte owns, and the trailing blank.
        EXPECT_TRUE(column < layout.HexField() || column == layout.LastHex() + 1 ||
                    column > layout.LastChar())
            << column;
        continue;
      }
      const std::int32_t inLine = byte->Index - 16;
      ASSERT_GE(inLine, 0);
      ASSERT_LT(inLine, 16);
      if (byte->Field == TDumpField::Character) {
        // The rest of a byte's three hex columns is its blank, so only the first two are checked
        // against digits: the upper four bits first, then the lower. Byte 4A shows 4 and then A.
        EXPECT_EQ(shown, static_cast<char>(data[static_cast<std::size_t>(inLine)])) << column;
      } else if (column < layout.Hex(inLine) + 2) {
        EXPECT_EQ(
            shown,
            HexDigits[column == layout.Hex(inLine) ? data[static_cast<std::size_t>(inLine)] >> 4
                                                   : data[static_cast<std::size_t>(inLine)] & 0x0F])
            << column;
      }
      // A run of just this byte must cover the column that led to it, in the field it was found
      // in.
      const auto run = layout.RunColumns(1, byte->Index, 1);
      ASSERT_TRUE(run.has_value());
      const TColumnSpan span = byte->Field == TDumpField::Hex ? run->Hex : run->Character;
      EXPECT_GE(column, span.First);
      EXPECT_LE(column, span.End);  // the blank after a byte's digits is that byte's
      // The same place counted from the text's start.
      EXPECT_EQ(layout.Caret(layout.Positions() + column), byte);
    }
  }
  // The 8-digit layout is the constants'.
  EXPECT_EQ(TDumpLayout{}.RunColumns(2, 32, 16), RunColumnsOnLine(2, 32, 16));
  EXPECT_EQ(TDumpLayout(3), TDumpLayout{});  // below 8: 8
  // Above 16 the width is held to 16, the digits of a 64-bit number.
  EXPECT_EQ(TDumpLayout(40).Digits(), 16);
}

// The width is chosen once from the file's length and applies to the whole page, so that the
// columns line up from line to line.
TEST(DumpPageTest, ATerabyteFileShowsTenDigitsOnEveryLine) {
  TViewerState state = PageState(32, 384, (std::int64_t{1} << 40) - 32);
  // Replaces the length PageState set, which would call for only 8 digits.
  state.FileLength = std::int64_t{1} << 40;
  const auto lines = DumpPage(ShownBytesOf(state));
  ASSERT_TRUE(lines.has_value());
  ASSERT_THAT(*lines, SizeIs(2));
  const TDumpLayout wide(10);
  EXPECT_EQ((*lines)[0], wide.FormatLine(state.TopOffset, &state.PageBuffer[0], 16));
  EXPECT_EQ((*lines)[1].substr(0, 12), "FFFFFFFFF0  ");
  // Two more digits than the 76 characters of a full line with the narrowest offset.
  EXPECT_THAT(*lines, Each(SizeIs(78)));
  // Up to 4 GiB the column stays 8 digits, also on the last line.
  state.FileLength = std::int64_t{1} << 32;
  // The last 32 bytes of the file, so the second line starts at FFFFFFF0, the highest line offset
  // that a 4 GiB file has.
  state.TopOffset = state.FileLength - 32;
  const auto small = DumpPage(ShownBytesOf(state));
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ((*small)[1].substr(0, 10), "FFFFFFF0  ");
}

}  // namespace
}  // namespace quib
