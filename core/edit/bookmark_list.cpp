/*
 * Keeps the bookmarks as one vector sorted by offset and then length, and turns that vector into
 * text and back. Entries come in through Add, which cleans the name, replaces an entry of the same
 * run or finds the sorted place. Next, Previous, ColourForNew and FitInto all rely on that order.
 * FromText sends each line it can read through Add as well, so lines in any order, or two lines
 * for one run, still give a sorted list without duplicates. An index names a place in the vector
 * and holds only until an entry before it comes or goes.
 */
#include "core/edit/bookmark_list.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <utility>

namespace quib {

namespace {

constexpr std::string_view Header = "QUIB bookmarks of ";

// Name and colour take no part in the order, so changing them in place never calls for a new sort.
bool Before(const TBookmark& a, const TBookmark& b) {
  return std::tie(a.Offset, a.Length) < std::tie(b.Offset, b.Length);
}

// A name stays on its line.
std::string OneLine(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return name;
}

// The file's name on the first line: every byte below 0x20, and the backslash, as \xx.
std::string Escaped(std::string_view name) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    // Without the unsigned type, bytes from 0x80 up could count as negative: they would pass the
    // test below 0x20 and index Digits out of its range.
    const auto byte = static_cast<unsigned char>(c);
    // A line break in the name would end the first line early. The backslash is escaped too, so
    // that two names never give the same text: a real line feed becomes \0A, while a typed \0A
    // becomes \5C0A.
    if (byte < 0x20 || c == '\\') {
      out += '\\';
      out += Digits[byte >> 4];
      out += Digits[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// One hex number and the blank after it, at the front of `rest`; nothing when it is not there.
std::optional<TFileOffset> TakeHex(std::string_view& rest) {
  TFileOffset value = 0;
  // from_chars skips no blanks and takes no 0x prefix, and a number too large for the type is an
  // error. A minus sign does pass here; Add refuses a negative offset or length later.
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, 16);
  if (error != std::errc() || end == rest.data()) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  // The digits are already off `rest` when this refuses, as for "1Fz", so a caller has to give up
  // the whole line.
  if (!rest.empty() && rest.front() != ' ') return std::nullopt;
  if (!rest.empty()) rest.remove_prefix(1);
  return value;
}

}  // namespace

std::optional<std::size_t> TBookmarkList::Add(TBookmark bookmark) {
  if (bookmark.Length < 1 || bookmark.Offset < 0) return std::nullopt;
  // ToText writes the name as it stands, and a line break in it would split the entry into two
  // lines.
  bookmark.Name = OneLine(std::move(bookmark.Name));
  if (const std::optional<std::size_t> same = Find(bookmark.Offset, bookmark.Length)) {
    // The run is the same, so the entry can be overwritten where it stands without upsetting the
    // order.
    items_[*same] = std::move(bookmark);
    return same;
  }
  const auto at = std::upper_bound(items_.begin(), items_.end(), bookmark, Before);
  const auto added = items_.insert(at, std::move(bookmark));
  // The index comes from the iterator that insert returns, since `at` may be invalid once the
  // vector has grown.
  return static_cast<std::size_t>(added - items_.begin());
}

std::optional<std::size_t> TBookmarkList::Find(TFileOffset offset, TFileOffset length) const {
  const auto at = std::find_if(items_.begin(), items_.end(), [&](const TBookmark& b) {
    return b.Offset == offset && b.Length == length;
  });
  if (at == items_.end()) return std::nullopt;
  return static_cast<std::size_t>(at - items_.begin());
}

bool TBookmarkList::Remove(std::size_t index) {
  if (index >= items_.size()) return false;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool TBookmarkList::Rename(std::size_t index, std::string name) {
  if (index >= items_.size()) return false;
  items_[index].Name = OneLine(std::move(name));
  return true;
}

bool TBookmarkList::NextColour(std::size_t index) {
  if (index >= items_.size()) return false;
  // After Red, (3 + 1) % 4 gives 0, which is Yellow again. The count has to match the enumerators.
  const int next = (static_cast<int>(items_[index].Colour) + 1) % BookmarkColourCount;
  items_[index].Colour = static_cast<TBookmarkColour>(next);
  return true;
}

TBookmarkColour TBookmarkList::ColourForNew() const {
  if (items_.empty()) return TBookmarkColour::Yellow;
  // The back entry is the one furthest into the file, not the one added latest.
  return static_cast<TBookmarkColour>((static_cast<int>(items_.back().Colour) + 1) %
                                      BookmarkColourCount);
}

std::optional<std::size_t> TBookmarkList::Next(TFileOffset offset) const {
  if (items_.empty()) return std::nullopt;
  // Strictly greater, so that stepping from a bookmark's own start leaves it. With starts 10, 10
  // and 20, Next(10) gives index 2 and Next(20) goes round to 0.
  const auto at = std::find_if(items_.begin(), items_.end(),
                               [&](const TBookmark& b) { return b.Offset > offset; });
  return at == items_.end() ? 0 : static_cast<std::size_t>(at - items_.begin());
}

std::optional<std::size_t> TBookmarkList::Previous(TFileOffset offset) const {
  if (items_.empty()) return std::nullopt;
  const auto at = std::find_if(items_.rbegin(), items_.rend(),
                               [&](const TBookmark& b) { return b.Offset < offset; });
  const auto last = items_.size() - 1;
  // Turns the distance from the back into an index: of three entries, one found a single step from
  // the back is 2 - 1 = 1.
  return at == items_.rend() ? last : last - static_cast<std::size_t>(at - items_.rbegin());
}

std::size_t TBookmarkList::FitInto(TFileOffset fileLength) {
  const std::size_t before = items_.size();
  // Has to come before the cut below: only for starts inside the file is fileLength - Offset at
  // least 1, the smallest length allowed.
  std::erase_if(items_, [&](const TBookmark& b) { return b.Offset >= fileLength; });
  // The cut keeps the order, so runs that became equal stand side by side, where std::unique finds
  // them. In a file of 100 bytes, 90+20 and 90+30 both become 90+10, and the first keeps its name
  // and colour.
  for (TBookmark& b : items_) b.Length = std::min(b.Length, fileLength - b.Offset);
  // Two runs cut to the same end are one now.
  items_.erase(std::unique(items_.begin(), items_.end(),
                           [](const TBookmark& a, const TBookmark& b) {
                             return a.Offset == b.Offset && a.Length == b.Length;
                           }),
               items_.end());
  // Counts the merged entries along with those past the end.
  return before - items_.size();
}

std::string TBookmarkList::ToText(std::string_view fileName) const {
  std::string text(Header);
  text += Escaped(fileName);
  text += '\n';
  for (const TBookmark& b : items_) {
    char numbers[64];
    // A 64-bit number takes at most 17 characters in hex, sign included, so 24 for each always
    // suffice and the error codes need no look. Offset 0x1F0, length 16, Blue and the name "x"
    // give "1f0 10 2 x".
    const auto [offsetEnd, e1] = std::to_chars(numbers, numbers + 24, b.Offset, 16);
    *offsetEnd = ' ';
    const auto [lengthEnd, e2] = std::to_chars(offsetEnd + 1, offsetEnd + 25, b.Length, 16);
    text.append(numbers, lengthEnd);
    text += ' ';
    text += static_cast<char>('0' + static_cast<int>(b.Colour));
    text += ' ';
    text += b.Name;
    text += '\n';
  }
  return text;
}

std::optional<TBookmarkList> TBookmarkList::FromText(std::string_view text,
                                                     std::string_view fileName) {
  const std::size_t firstEnd = text.find('\n');
  const std::string_view first = text.substr(0, firstEnd);
  // Comparing the escaped forms spares any unescaping.
  if (first != std::string(Header) + Escaped(fileName)) return std::nullopt;
  TBookmarkList list;
  // npos + 1 wraps to 0, which would hand the whole text back as the rest; the loop below guards
  // its own step the same way, or it would never end.
  std::string_view rest =
      firstEnd == std::string_view::npos ? std::string_view() : text.substr(firstEnd + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::optional<TFileOffset> offset = TakeHex(line);
    if (!offset) continue;
    const std::optional<TFileOffset> length = TakeHex(line);
    // The colour is one digit with a blank or the line's end after it: "1f0 10 2" is a bookmark
    // without a name, "1f0 10 25" is skipped.
    if (!length || line.empty() || line.front() < '0' ||
        line.front() >= '0' + BookmarkColourCount || (line.size() > 1 && line[1] != ' ')) {
      continue;
    }
    const auto colour = static_cast<TBookmarkColour>(line.front() - '0');
    const std::string_view name = line.size() > 2 ? line.substr(2) : std::string_view();
    list.Add({*offset, *length, colour, std::string(name)});
  }
  return list;
}

}  // namespace quib
