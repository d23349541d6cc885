/*
 * Prints the byte ranges in which two files differ, one line each with offset and length, and with
 * --verbose the bytes as well. RunDiff pulls runs from the comparer one at a time and puts each
 * into the buffered output before asking for the next. Those runs cover the length both files
 * share; what a longer file has beyond it is reported last.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/cli/commands.h"
#include "core/file/file_comparer.h"

namespace quib::cli {

namespace {

// Bytes of a run read at once for --verbose.
constexpr std::size_t VerboseChunk = 65536;

// Goes through the run in chunks, so memory stays bounded however long the run is: 70000 bytes
// take two, of 65536 and 4464.
void PutHexBytes(TOutput& out, TDataFile& file, TFileOffset offset, TFileOffset length) {
  std::vector<std::uint8_t> chunk(VerboseChunk);
  const char* const digits = "0123456789ABCDEF";
  for (TFileOffset done = 0; done < length;) {
    const auto size = static_cast<std::size_t>(
        std::min<TFileOffset>(static_cast<TFileOffset>(VerboseChunk), length - done));
    // The comparer works on the same file objects, so the position is set anew for each chunk
    // rather than assumed.
    file.Seek(offset + done);
    file.ReadExact(chunk.data(), size);
    char* p = out.Reserve(3 * size);
    for (std::size_t i = 0; i < size; ++i) {
      p[3 * i] = ' ';
      p[3 * i + 1] = digits[chunk[i] >> 4];
      p[3 * i + 2] = digits[chunk[i] & 0xF];
    }
    out.Commit(3 * size);
    done += static_cast<TFileOffset>(size);
  }
}

void PutRunHead(TOutput& out, TFileOffset offset, TFileOffset length, int digits) {
  // Enough for 16 hex digits, a blank and 20 decimal digits, 37 characters at worst.
  char* p = out.Reserve(40);
  std::size_t used = PutHex(p, static_cast<std::uint64_t>(offset), digits);
  p[used++] = ' ';
  used += PutDecimal(p + used, static_cast<std::uint64_t>(length));
  out.Commit(used);
}

}  // namespace

int RunDiff(const std::vector<std::string>& arguments, TOutput& out, TFileSystem& files) {
  const TArguments read =
      ReadArguments(arguments, {{"--verbose", "-v", false}, {"--first", "", false}});
  if (read.operands.size() != 2) throw TCliError{"needs two files, A and B"};
  const std::string& nameA = read.operands[0];
  const std::string& nameB = read.operands[1];
  const bool verbose = read.Has("--verbose");
  const bool firstOnly = read.Has("--first");
  const std::unique_ptr<TDataFile> a = OpenForReading(files, nameA);
  const std::unique_ptr<TDataFile> b = OpenForReading(files, nameB);

  bool differ = false;
  std::string failing = nameA;
  try {
    TFileComparer comparer(*a, *b);
    // The larger size sets the width, so the tail's line aligns with the others.
    const int digits = OffsetDigits(std::max(comparer.SizeA(), comparer.SizeB()));
    while (const std::optional<TDifferingRun> run = comparer.Next()) {
      differ = true;
      PutRunHead(out, run->Offset, run->Length, digits);
      if (verbose) {
        PutHexBytes(out, *a, run->Offset, run->Length);
        out.Append(" |");
        PutHexBytes(out, *b, run->Offset, run->Length);
      }
      out.Append("\n");
      // Under --first the tail below is therefore reported only when the common part is equal.
      if (firstOnly) return 1;
    }
    // What only the longer file has is a run of its own.
    if (comparer.SizeA() != comparer.SizeB()) {
      differ = true;
      const bool longerA = comparer.SizeA() > comparer.SizeB();
      const TFileOffset tail =
          longerA ? comparer.SizeA() - comparer.SizeB() : comparer.SizeB() - comparer.SizeA();
      // With A of 10 bytes and B of 7 the line starts "00000007 3" and ends "only in A".
      PutRunHead(out, comparer.CommonLength(), tail, digits);
      if (verbose) PutHexBytes(out, longerA ? *a : *b, comparer.CommonLength(), tail);
      out.Append(longerA ? " only in A\n" : " only in B\n");
    }
  } catch (const IoError& error) {
    // The file layer names no file; the message says what failed.
    throw TCliError{nameA + " or " + nameB + ": " + error.code().message()};
  }
  return differ ? 1 : 0;
}

}  // namespace quib::cli
