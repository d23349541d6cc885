/*
 * Prints a byte range of one file as lines of up to sixteen bytes, in the window's layout or in
 * that of xxd -g1. RunDump turns the options into a range and flags; DumpFile reads that range
 * block by block, folds repeated lines if asked and picks the line writer. The line writers check
 * no room themselves: they rely on the stretch of output that DumpFile reserves for a whole block
 * and commits once the block is formatted.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/cli/commands.h"
#include "core/page/dump_layout.h"
#include "core/page/page_geometry.h"
#include "core/text/conversions.h"

namespace quib::cli {

namespace {

// Bytes read at once: whole lines, so only the last line of the dump can be short.
constexpr std::size_t DumpBlockSize = std::size_t{1} << 20;
// A block that ended inside a line would put a short line in the middle of the dump.
static_assert(DumpBlockSize % BytesPerLine == 0);

// Blanks between the window's offset and its hex field; the hex field's width.
constexpr std::size_t OffsetGap = HexFieldColumn - 8;
// Includes the blanks between the last byte's digits and the character field.
constexpr std::size_t HexWidth = CharFieldColumn - HexFieldColumn;

// A byte's character in the window's character field, in UTF-8 (one to three bytes).
struct TGlyph {
  std::array<char, 3> bytes{};
  std::uint8_t length = 0;
};

// Converts each byte value once, so that formatting a line needs only table lookups. The copy
// relies on no character taking more than three bytes of UTF-8.
std::array<TGlyph, 256> WindowGlyphs() {
  std::array<TGlyph, 256> glyphs{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    std::string utf8;
    AppendCodePageText(utf8, BytesToText(&byte, 1));
    TGlyph& glyph = glyphs[static_cast<std::size_t>(b)];
    glyph.length = static_cast<std::uint8_t>(utf8.size());
    std::copy(utf8.begin(), utf8.end(), glyph.bytes.begin());
  }
  return glyphs;
}

const char* const UpperDigits = "0123456789ABCDEF";
const char* const LowerDigits = "0123456789abcdef";

// The window's dump line of `count` (1 to 16) bytes, as FormatDumpLine makes it, its
// characters in UTF-8; returns its length.
std::size_t PutWindowLine(char* dest, std::uint64_t offset, int digits, const std::uint8_t* data,
                          std::size_t count, const std::array<TGlyph, 256>& glyphs) {
  char* p = dest + PutHex(dest, offset, digits);
  // Blanks go in first, so a line of fewer than 16 bytes still has its characters in the right
  // column.
  std::memset(p, ' ', OffsetGap + HexWidth);
  p += OffsetGap;
  for (std::size_t i = 0; i < count; ++i) {
    p[3 * i] = UpperDigits[data[i] >> 4];
    p[3 * i + 1] = UpperDigits[data[i] & 0xF];
  }
  p += HexWidth;
  for (std::size_t i = 0; i < count; ++i) {
    const TGlyph& glyph = glyphs[data[i]];
    // Copies a fixed three bytes but advances by the real length, so the next glyph overwrites the
    // surplus. After the last glyph at most two surplus bytes remain, and the closing blank and
    // newline cover them.
    std::memcpy(p, glyph.bytes.data(), 3);
    p += glyph.length;
  }
  *p++ = ' ';
  *p++ = '\n';
  return static_cast<std::size_t>(p - dest);
}

// xxd -g1's line of `count` (1 to 16) bytes; returns its length.
std::size_t PutXxdLine(char* dest, std::uint64_t offset, const std::uint8_t* data,
                       std::size_t count) {
  // Eight digits are the minimum; a larger offset widens the line.
  char* p = dest + PutHex(dest, offset, 8, false);
  *p++ = ':';
  // Each byte takes a blank and two digits, and two more blanks precede the characters: 50 in all
  // for 16 bytes. A short line keeps the same width.
  std::memset(p, ' ', 3 * BytesPerLine + 2);
  for (std::size_t i = 0; i < count; ++i) {
    p[3 * i + 1] = LowerDigits[data[i] >> 4];
    p[3 * i + 2] = LowerDigits[data[i] & 0xF];
  }
  p += 3 * BytesPerLine + 2;
  for (std::size_t i = 0; i < count; ++i) {
    p[i] = data[i] >= 0x20 && data[i] < 0x7F ? static_cast<char>(data[i]) : '.';
  }
  p += count;
  *p++ = '\n';
  return static_cast<std::size_t>(p - dest);
}

// Prints the lines of [skip, skip + wanted) of `file`, cut at its end.
void DumpFile(TDataFile& file, const std::string& name, TFileOffset skip,
              std::optional<TFileOffset> wanted, bool xxd, bool squeeze, TOutput& out) {
  const TFileOffset length = file.Size();
  // A skip equal to the length is accepted and prints nothing.
  if (skip > length) {
    throw TCliError{name + ": offset " + std::to_string(skip) + " is past the end (" +
                    std::to_string(length) + " bytes)"};
  }
  // Clamps before adding, so a huge --length cannot overflow the sum. With 100 bytes, a skip of 90
  // and a length of 50, the end is 100.
  const TFileOffset end = wanted ? skip + std::min(*wanted, length - skip) : length;
  // Taken from the whole file, not the range, so dumps of different parts of it have equally wide
  // offsets.
  const int digits = OffsetDigits(length);
  static const std::array<TGlyph, 256> glyphs = WindowGlyphs();

  std::vector<std::uint8_t> block(DumpBlockSize);
  // These three outlive the block loop, so a run of equal lines folds across block borders too.
  std::array<std::uint8_t, BytesPerLine> previous{};
  bool hasPrevious = false;
  bool folding = false;
  if (end > skip) file.AdviseSequential();
  // Lines count from the skip and are not aligned to multiples of 16: a skip of 5 gives lines at 5
  // and 21.
  for (TFileOffset start = skip; start < end;) {
    const auto size = static_cast<std::size_t>(
        std::min<TFileOffset>(static_cast<TFileOffset>(DumpBlockSize), end - start));
    file.Seek(start);
    file.ReadExact(block.data(), size);
    // A line takes at most 16 offset digits, 2 blanks, 49 of hex, 16 characters of 3 bytes
    // and 2 more.
    char* dest = out.Reserve((size / BytesPerLine + 1) * 128);
    char* p = dest;
    for (std::size_t at = 0; at < size; at += BytesPerLine) {
      const std::size_t count = std::min<std::size_t>(BytesPerLine, size - at);
      const std::uint8_t* line = block.data() + at;
      const auto offset = static_cast<std::uint64_t>(start) + at;
      if (squeeze) {
        // The last line is printed even when it repeats, so the output shows where the range ends.
        // Four equal lines at 0, 16, 32 and 48 print as the first, "*" and the one at 48.
        const bool last = start + static_cast<TFileOffset>(at + count) == end;
        const bool same = hasPrevious && count == BytesPerLine &&
                          std::memcmp(line, previous.data(), BytesPerLine) == 0;
        // Only full lines are remembered, since a short one would leave stale bytes in the
        // comparison.
        if (count == BytesPerLine) {
          std::memcpy(previous.data(), line, BytesPerLine);
          hasPrevious = true;
        }
        if (same && !last) {
          if (!folding) {
            *p++ = '*';
            *p++ = '\n';
            // Keeps a run to a single "*" until a line is printed again.
            folding = true;
          }
          continue;
        }
        folding = false;
      }
      p += xxd ? PutXxdLine(p, offset, line, count)
               : PutWindowLine(p, offset, digits, line, count, glyphs);
    }
    out.Commit(static_cast<std::size_t>(p - dest));
    start += static_cast<TFileOffset>(size);
  }
}

}  // namespace

int RunDump(const std::vector<std::string>& arguments, TOutput& out, TFileSystem& files) {
  const TArguments read = ReadArguments(arguments, {{"--skip", "-s", true},
                                                    {"--length", "-n", true},
                                                    {"--xxd", "", false},
                                                    {"--squeeze", "", false}});
  if (read.operands.size() != 1) throw TCliError{"needs one FILE"};
  const TFileOffset skip = read.Has("--skip") ? ReadOffset(read.Value("--skip"), "OFFSET") : 0;
  // No --length means up to the end of the file, which differs from a given length of 0, which
  // prints nothing.
  const std::optional<TFileOffset> wanted =
      read.Has("--length") ? std::optional(ReadOffset(read.Value("--length"), "LENGTH"))
                           : std::nullopt;
  const std::string& name = read.operands[0];
  const std::unique_ptr<TDataFile> file = OpenForReading(files, name);
  // Only file layer errors are translated here; the TCliError for a skip past the end already
  // carries the name and passes through.
  try {
    DumpFile(*file, name, skip, wanted, read.Has("--xxd"), read.Has("--squeeze"), out);
  } catch (const IoError& error) {
    throw TCliError{FileFailure(name, error)};
  }
  return 0;
}

}  // namespace quib::cli
