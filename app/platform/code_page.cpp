#include "app/platform/code_page.h"

#include <QList>
#include <QStringView>
#include <algorithm>
#include <array>
#include <utility>

#include "core/text/windows_1252.h"

namespace quib {

namespace {

// Windows-1252 leaves five bytes undefined; they show as block shapes, which no other byte
// shows and which every monospace font draws one column wide.
constexpr std::array<std::pair<unsigned char, char16_t>, 5> UndefinedShown = {{
    {0x81, u'\u2591'},
    {0x8D, u'\u2592'},
    {0x8F, u'\u2593'},
    {0x90, u'\u2588'},
    {0x9D, u'\u25A1'},
}};

// Windows-1252's soft hyphen is drawn with no width at all, which would shift the dump's
// columns; it shows as a minus sign, and a typed soft hyphen still reads as 0xAD. Not U+2010
// HYPHEN: Courier's usual stand-ins lack it, and the taller font Qt draws it in instead made
// its dump line taller than the others.
constexpr unsigned char SoftHyphenByte = 0xAD;
constexpr char16_t SoftHyphen = u'\u00AD';
constexpr char16_t ShownSoftHyphen = u'\u2212';

constexpr char16_t CharOf(unsigned char byte) {
  if (!Windows1252Defined(byte)) {
    for (const auto& [undefined, shown] : UndefinedShown) {
      if (undefined == byte) return shown;
    }
  }
  if (byte == SoftHyphenByte) return ShownSoftHyphen;
  // Every character of the code page lies in the Basic Multilingual Plane.
  return static_cast<char16_t>(Windows1252ToUnicode(byte));
}

// The table's characters sorted, each with its byte, for the way back.
using TReverseTable = std::array<std::pair<char16_t, unsigned char>, 256>;

constexpr TReverseTable MakeReverseTable() {
  TReverseTable table{};
  for (unsigned i = 0; i < 256; ++i) {
    table[i] = {CharOf(static_cast<unsigned char>(i)), static_cast<unsigned char>(i)};
  }
  std::sort(table.begin(), table.end());
  return table;
}

constexpr TReverseTable ReverseTable = MakeReverseTable();

}  // namespace

QChar CodePageChar(unsigned char byte) {
  return QChar(CharOf(byte));
}

unsigned char CodePageByte(char32_t character) {
  if (character > 0xFFFF) return '?';
  if (character == SoftHyphen) return SoftHyphenByte;
  const auto key = static_cast<char16_t>(character);
  const auto* found = std::lower_bound(
      ReverseTable.begin(), ReverseTable.end(), key,
      [](const std::pair<char16_t, unsigned char>& entry, char16_t c) { return entry.first < c; });
  return found != ReverseTable.end() && found->first == key ? found->second : '?';
}

QString ToQString(std::string_view text) {
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < text.size(); ++i) {
    result[static_cast<qsizetype>(i)] = CodePageChar(static_cast<unsigned char>(text[i]));
  }
  return result;
}

std::string FromQString(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (char32_t character : QStringView(text).toUcs4()) {
    result.push_back(static_cast<char>(CodePageByte(character)));
  }
  return result;
}

TCodePageText ToCodePagePrefix(const QString& text) {
  TCodePageText converted;
  converted.Bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const char32_t character : text.toUcs4()) {
    const unsigned char byte = CodePageByte(character);
    // '?' stands for every character outside the table; only '?' itself may give it.
    if (byte == '?' && character != U'?') {
      converted.Whole = false;
      break;
    }
    converted.Bytes.push_back(static_cast<char>(byte));
  }
  return converted;
}

std::optional<std::string> ToCodePage(const QString& text) {
  TCodePageText converted = ToCodePagePrefix(text);
  if (!converted.Whole) return std::nullopt;
  return std::move(converted.Bytes);
}

}  // namespace quib
