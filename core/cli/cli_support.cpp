/*
 * Helpers for command-line programs: they turn text arguments into offsets, byte patterns and
 * option lists, and gather output in a buffer before it reaches a stream. Refused input and files
 * that fail to open end in a TCliError carrying the message, so callers check no error codes.
 * PutHex and PutDecimal write into memory the caller has made room for, such as what
 * TOutput::Reserve returns, and give back the length used.
 */
#include "core/cli/cli_support.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/edit/patch_script.h"
#include "core/page/dump_layout.h"
#include "core/text/windows_1252.h"

namespace quib::cli {

namespace {

// The size of the code point decides between one and four bytes; the lead byte marks the length
// and each later byte holds six bits, so U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

TFileOffset ReadOffset(std::string_view text, std::string_view what) {
  TScriptRefusal refusal;
  const std::optional<std::int64_t> offset = ReadStrictOffset(text, what, refusal);
  if (!offset) throw TCliError{refusal.Text};
  return *offset;
}

std::vector<std::uint8_t> ReadHexBytes(std::string_view text, std::string_view what) {
  TScriptRefusal refusal;
  std::optional<std::vector<std::uint8_t>> bytes =
      ReadStrictHex(text, what, MaxPatternBytes, refusal);
  if (!bytes) throw TCliError{refusal.Text};
  return std::move(*bytes);
}

TBytePattern ReadHexPattern(std::string_view text, std::string_view what) {
  TBytePattern bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsScriptBlank(text[i])) {
      ++i;
      continue;
    }
    const int high = text[i] == '?' ? 0 : DigitValue(text[i], 16);
    if (high < 0) {
      throw TCliError{std::string(what) + ": '" + std::string(1, text[i]) + "' is no hex digit"};
    }
    // Blanks may stand between pairs but not inside one: "41 42" is two bytes, while "4 1" is
    // refused as odd.
    if (i + 1 >= text.size() || IsScriptBlank(text[i + 1])) {
      throw TCliError{std::string(what) + ": an odd number of hex digits"};
    }
    const int low = text[i + 1] == '?' ? 0 : DigitValue(text[i + 1], 16);
    if (low < 0) {
      throw TCliError{std::string(what) + ": '" + std::string(1, text[i + 1]) +
                      "' is no hex digit"};
    }
    // A '?' counts as 0 in the value and clears its half of the mask, so "4?" becomes 0x40 with
    // mask 0xF0.
    const int mask = (text[i] == '?' ? 0 : 0xF0) | (text[i + 1] == '?' ? 0 : 0x0F);
    bytes.AddMasked(static_cast<std::uint8_t>(high * 16 + low), static_cast<std::uint8_t>(mask));
    if (static_cast<std::size_t>(bytes.Length()) > MaxPatternBytes) {
      throw TCliError{std::string(what) + ": longer than " + std::to_string(MaxPatternBytes) +
                      " bytes"};
    }
    i += 2;
  }
  if (bytes.Empty()) throw TCliError{std::string(what) + ": no bytes"};
  return bytes;
}

bool TArguments::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const auto& option) { return option.first == name; });
}

std::string TArguments::Value(std::string_view name) const {
  // Searched from the end, so the last of a repeated option wins. An absent option and an empty
  // value both give an empty string; Has tells them apart.
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return {};
}

TArguments ReadArguments(const std::vector<std::string>& arguments,
                         const std::vector<TKnownOption>& known) {
  TArguments read;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is an operand, as is everything after "--".
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      read.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> inlineValue;
    if (argument.starts_with("--")) {
      const std::size_t equals = argument.find('=');
      if (equals != std::string::npos) {
        name = argument.substr(0, equals);
        inlineValue = argument.substr(equals + 1);
      }
    }
    const auto option = std::find_if(known.begin(), known.end(), [&](const TKnownOption& o) {
      return o.longName == name || (!o.shortName.empty() && o.shortName == name);
    });
    if (option == known.end()) throw TCliError{"unknown option '" + name + "'"};
    std::string value;
    if (option->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like, even "--" or another option, and
        // advancing i keeps it from being read again.
        value = arguments[++i];
      } else {
        throw TCliError{"option '" + name + "' needs a value"};
      }
    } else if (inlineValue) {
      throw TCliError{"option '" + name + "' takes no value"};
    }
    // Stored under the long name whichever form was typed, so Has and Value must be asked for that
    // one.
    read.options.emplace_back(std::string(option->longName), std::move(value));
  }
  return read;
}

TOutput::TOutput(std::ostream& stream, std::size_t capacity)
    : stream_(stream), buffer_(new char[capacity]), capacity_(capacity) {}

TOutput::~TOutput() {
  Flush();
}

// The pointer is good for count bytes until the next Reserve, which may flush or replace the
// buffer. Growth comes after a flush, so the old buffer holds nothing that needs copying.
char* TOutput::Reserve(std::size_t count) {
  if (capacity_ - used_ < count) {
    Flush();
    if (capacity_ < count) {
      buffer_.reset(new char[count]);
      capacity_ = count;
    }
  }
  return buffer_.get() + used_;
}

void TOutput::Append(std::string_view text) {
  std::memcpy(Reserve(text.size()), text.data(), text.size());
  Commit(text.size());
}

bool TOutput::Flush() {
  if (used_ > 0) {
    stream_.write(buffer_.get(), static_cast<std::streamsize>(used_));
    // Emptied without looking at the write's outcome; a failure stays in the stream's state and
    // shows in the result.
    used_ = 0;
  }
  stream_.flush();
  return static_cast<bool>(stream_);
}

std::size_t PutHex(char* dest, std::uint64_t value, int width, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Starting at one digit makes 0 print as "0". The width pads with zeros but never cuts: 0x1A3 at
  // width 2 still takes three digits. The bound of 16 keeps the shift below 64 bits, where it
  // would be undefined.
  int count = 1;
  while (count < 16 && (value >> (4 * count)) != 0) ++count;
  count = std::max(count, width);
  for (int i = count - 1; i >= 0; --i) {
    dest[i] = digits[value & 0xF];
    value >>= 4;
  }
  return static_cast<std::size_t>(count);
}

std::size_t PutDecimal(char* dest, std::uint64_t value) {
  // Twenty digits hold the largest 64-bit value; they come out lowest first and are turned round
  // below.
  char reversed[20];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) dest[i] = reversed[count - 1 - i];
  return count;
}

int OffsetDigits(TFileOffset length) {
  return OffsetDigitsFor(length);
}

std::string FileFailure(const std::string& name, const IoError& error) {
  return name + ": " + error.code().message();
}

std::unique_ptr<TDataFile> OpenForReading(TFileSystem& files, const std::string& name) {
  try {
    return files.Open(name, TOpenMode::ReadOnly);
  } catch (const IoError& error) {
    throw TCliError{FileFailure(name, error)};
  }
}

void AppendCodePageText(std::string& out, std::string_view text) {
  for (const char c : text) {
    // Control characters are judged after the conversion, because byte 0x80 is the euro sign in
    // Windows-1252 and must stay, while U+0080 itself would be replaced.
    const char32_t character = Windows1252ToUnicode(static_cast<std::uint8_t>(c));
    const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
    AppendUtf8(out, control ? char32_t{0xA5} : character);
  }
}

}  // namespace quib::cli
