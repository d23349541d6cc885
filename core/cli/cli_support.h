// What the subcommands share: their usage errors, strict readings of offsets and hex bytes,
// the buffered output and the opening of the files they read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/data_file.h"
#include "core/text/byte_pattern.h"
#include "core/file/file_offset.h"

namespace quib::cli {

// A usage error or a refused input: the one line printed after "quib SUBCOMMAND: ", status 2.
struct TCliError {
  std::string message;
};

// Longest pattern, old or new byte string a subcommand takes: the window's pattern buffer.
inline constexpr std::size_t MaxPatternBytes = 4096;

// An offset as decimal digits or 0x and hex digits (either case); throws TCliError naming
// `what` for anything else, a sign included, or a value beyond 63 bits.
TFileOffset ReadOffset(std::string_view text, std::string_view what);

// Pairs of hex digits, blanks allowed between bytes (not inside one); throws TCliError for an
// odd number of digits, any other character, nothing at all or more than MaxPatternBytes bytes.
std::vector<std::uint8_t> ReadHexBytes(std::string_view text, std::string_view what);
// As ReadHexBytes, where "?" may stand for either digit of a byte: "??" any byte, "4?" one whose
// high half is 4, "?F" one whose low half is F.
TBytePattern ReadHexPattern(std::string_view text, std::string_view what);

// The options and operands of one subcommand's arguments. An option given twice keeps the last
// value; "--" ends the options; "--name=value" gives a value inline.
struct TArguments {
  std::vector<std::pair<std::string, std::string>> options;  // name (as spelt) and value
  std::vector<std::string> operands;
  [[nodiscard]] bool Has(std::string_view name) const;
  // The last value of `name`, or empty.
  [[nodiscard]] std::string Value(std::string_view name) const;
};

// One option a subcommand knows: its long name, its short one (or empty) and whether it takes
// a value.
struct TKnownOption {
  std::string_view longName;
  std::string_view shortName;
  bool takesValue = false;
};

// Reads `arguments` against the `known` options; options are stored under their long names. Throws
// TCliError for an unknown option or a missing value.
TArguments ReadArguments(const std::vector<std::string>& arguments,
                         const std::vector<TKnownOption>& known);

// Output gathered in a large buffer and handed to the stream in few, large writes.
class TOutput {
 public:
  explicit TOutput(std::ostream& stream, std::size_t capacity = std::size_t{1} << 20);
  ~TOutput();
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  // Room for `count` more characters, to be filled and then Commit-ted.
  char* Reserve(std::size_t count);
  void Commit(std::size_t count) { used_ += count; }
  void Append(std::string_view text);
  // Hands what is gathered to the stream; false once the stream failed.
  bool Flush();

 private:
  std::ostream& stream_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
};

// Writes `value` as upper-case hex digits, at least `width` of them, at `dest`; returns the
// characters written (at most 16).
std::size_t PutHex(char* dest, std::uint64_t value, int width, bool upper = true);
// Writes `value` in decimal at `dest`; returns the characters written (at most 20).
std::size_t PutDecimal(char* dest, std::uint64_t value);

// The hex digits an offset column needs for a file of `length` bytes: the window's rule
// (OffsetDigitsFor): 8, or more when the last offset needs more.
int OffsetDigits(TFileOffset length);

// Opens `name` for reading through `files`; throws TCliError with the name and the system's
// reason (a directory, a FIFO, a missing file) when it cannot.
std::unique_ptr<TDataFile> OpenForReading(TFileSystem& files, const std::string& name);

// "NAME: reason" for a failure of the file layer.
std::string FileFailure(const std::string& name, const IoError& error);

// Appends the UTF-8 form of a text in the program's code page, each control character (the
// code page's undefined bytes included) shown as the replacement character U+00A5, so that no
// byte of a file reaches a terminal as a control.
void AppendCodePageText(std::string& out, std::string_view text);

}  // namespace quib::cli
