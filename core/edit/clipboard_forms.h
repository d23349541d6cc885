// The forms selected bytes are copied in, and the bytes a pasted text or a pasted run of raw
// bytes stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// The largest selection a copy takes: beyond it the clipboard would hold several times as much.
inline constexpr std::int32_t MaxCopyBytes = 16 << 20;

enum class TCopyForm {
  HexText,  // "41 42 43"
  Text,     // the display text the character field shows: one 8-bit character a byte
  CArray,   // "{ 0x41, 0x42, 0x43 }"
  Raw,      // the bytes themselves
};

// The text of a copy built part by part, as the bytes are read: the parts join as the bytes
// would in one piece, and the memory is that of the finished text alone.
class TCopyText {
 public:
  // A copy of `count` bytes in `form`; reserves the whole text.
  TCopyText(TCopyForm form, std::int64_t count);
  // The next `count` bytes.
  void Append(const std::uint8_t* bytes, std::int32_t count);
  // The text: the bytes appended so far in the form; raw bytes as a string of the same bytes.
  std::string Finish();
  // What the parts appended since the last take make, the copy's end included once `last`;
  // the text then starts empty again with its room kept, for a copy handed on part by part.
  std::string_view TakePart(bool last);

 private:
  TCopyForm form_;
  std::string text_;
  std::string taken_;  // the part last taken; its room goes back to text_ on the next take
  bool first_ = true;
};

// Where a copy goes as the selection is read, each part once in every form asked for.
class TCopySink {
 public:
  virtual ~TCopySink() = default;
  TCopySink() = default;
  TCopySink(const TCopySink&) = delete;
  TCopySink& operator=(const TCopySink&) = delete;
  // Before the first part: `count` bytes will be copied.
  virtual void Begin(std::int64_t count) = 0;
  // The next piece of the copy in `form`, valid only during the call.
  virtual void Append(TCopyForm form, std::string_view part) = 0;
};

// `bytes` in `form`, in one piece.
std::string CopyForm(TCopyForm form, const std::vector<std::uint8_t>& bytes);

enum class TPasteKind {
  HexText,  // pairs of hex digits; blank-like characters anywhere are skipped
  Text,     // one byte a character of the program's 8-bit code page
  Raw,      // the bytes themselves
};

// The bytes `data` stands for as `kind`; nothing for hex text with an odd number of digits or
// a character that is neither a hex digit nor blank-like.
std::optional<std::vector<std::uint8_t>> PastedBytes(TPasteKind kind, std::string_view data);

// What the clipboard offers a paste: raw bytes, or a text as its UTF-8 and, where every
// character has a byte in the program's code page, as those bytes.
struct TClipboardPaste {
  bool Raw = false;
  std::string Bytes;                        // the raw bytes, or the text's UTF-8
  std::optional<std::string> CodePageText;  // the text in the code page
};

}  // namespace quib
