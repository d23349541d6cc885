#include "core/edit/clipboard_forms.h"

#include <algorithm>
#include <utility>

#include "core/text/conversions.h"

namespace quib {

namespace {}  // namespace

TCopyText::TCopyText(TCopyForm form, std::int64_t count) : form_(form) {
  const auto n = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
  switch (form) {
    case TCopyForm::HexText:
      text_.reserve(n * 3);
      break;
    case TCopyForm::CArray:
      text_.reserve(n * 6 + 3);
      text_ = "{ ";
      break;
    case TCopyForm::Text:
    case TCopyForm::Raw:
      text_.reserve(n);
      break;
  }
}

void TCopyText::Append(const std::uint8_t* bytes, std::int32_t count) {
  if (count <= 0) return;
  if (form_ == TCopyForm::Text) {
    text_ += BytesToText(bytes, count);
  } else if (form_ == TCopyForm::Raw) {
    text_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  } else {
    const char* const separator = form_ == TCopyForm::HexText ? " " : ", ";
    const char* const prefix = form_ == TCopyForm::HexText ? "" : "0x";
    for (std::int32_t i = 0; i < count; ++i) {
      if (!first_ || i > 0) text_ += separator;
      text_ += prefix;
      text_ += HexDigits[bytes[i] >> 4];
      text_ += HexDigits[bytes[i] & 0x0F];
    }
  }
  first_ = false;
}

std::string TCopyText::Finish() {
  if (form_ == TCopyForm::CArray) text_ += first_ ? "}" : " }";
  return std::move(text_);
}

std::string_view TCopyText::TakePart(bool last) {
  if (!taken_.empty()) taken_.clear();
  if (last && form_ == TCopyForm::CArray) text_ += first_ ? "}" : " }";
  taken_.swap(text_);
  return taken_;
}

std::string CopyForm(TCopyForm form, const std::vector<std::uint8_t>& bytes) {
  TCopyText text(form, static_cast<std::int64_t>(bytes.size()));
  text.Append(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  return text.Finish();
}

std::optional<std::vector<std::uint8_t>> PastedBytes(TPasteKind kind, std::string_view data) {
  if (kind != TPasteKind::HexText) return std::vector<std::uint8_t>(data.begin(), data.end());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(data.size() / 2);
  int high = -1;
  for (const char c : data) {
    // Only what a text editor's copy puts between digits; a NUL or another control says the
    // text is not hex.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') continue;
    const int value = DigitValue(c, 16);
    // Unlike a dialog's text, a pasted text may be anything: a guessed 00 would go unnoticed.
    if (value < 0) return std::nullopt;
    if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
      high = -1;
    }
  }
  if (high >= 0) return std::nullopt;
  return bytes;
}

}  // namespace quib
