// The bookmarks of one file: runs of bytes the user keeps going back to, each with an optional
// name and one of a few colours, kept in the order of their offsets; and their text form, which
// the window keeps per file in QUIB's settings folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/file_offset.h"

namespace quib {

// The colours a bookmark may have; the window paints each in its own hue.
enum class TBookmarkColour : std::uint8_t { Yellow, Green, Blue, Red };
inline constexpr int BookmarkColourCount = 4;

struct TBookmark {
  TFileOffset Offset = 0;  // the first byte
  TFileOffset Length = 1;  // at least 1
  TBookmarkColour Colour = TBookmarkColour::Yellow;
  std::string Name;  // may be empty; 8-bit text of the code page, no line break
  bool operator==(const TBookmark&) const = default;
};

class TBookmarkList {
 public:
  // The bookmarks by offset, then by length; equal runs never occur twice.
  [[nodiscard]] const std::vector<TBookmark>& Items() const { return items_; }
  [[nodiscard]] bool Empty() const { return items_.empty(); }

  // Adds `bookmark` in its place, or, where one marks the same run, replaces its name and
  // colour. A length below 1 or a negative offset adds nothing (nullopt). Returns its index.
  std::optional<std::size_t> Add(TBookmark bookmark);
  // The index of the bookmark of exactly the run [offset, offset + length), if any.
  [[nodiscard]] std::optional<std::size_t> Find(TFileOffset offset, TFileOffset length) const;
  // Removes entry `index`; false for an index past the list.
  bool Remove(std::size_t index);
  // Gives entry `index` the name `name` (line breaks become blanks); false past the list.
  bool Rename(std::size_t index, std::string name);
  // Gives entry `index` the next colour of the few, after the last the first; false past the list.
  bool NextColour(std::size_t index);
  // The colour a new bookmark takes: the one after the last bookmark's, so that neighbours differ.
  [[nodiscard]] TBookmarkColour ColourForNew() const;

  // The first bookmark that starts after `offset`, or else the first of all (round to the
  // file's start); nullopt for an empty list.
  [[nodiscard]] std::optional<std::size_t> Next(TFileOffset offset) const;
  // The last bookmark that starts before `offset`, or else the last of all; nullopt when empty.
  [[nodiscard]] std::optional<std::size_t> Previous(TFileOffset offset) const;

  // Fits the list to a file of `fileLength` bytes: a bookmark that starts at or past its end is
  // dropped, one that runs past it ends there. Returns how many were dropped.
  std::size_t FitInto(TFileOffset fileLength);

  // The text form: a first line naming the file, then one line a bookmark,
  // "OFFSET LENGTH COLOUR NAME" (hex offset and length, colour 0 to 3).
  [[nodiscard]] std::string ToText(std::string_view fileName) const;
  // Reads what ToText wrote for `fileName`; a line that is not a bookmark is skipped. Nothing
  // when the text names another file, or names none (not a bookmark file at all).
  static std::optional<TBookmarkList> FromText(std::string_view text, std::string_view fileName);

 private:
  std::vector<TBookmark> items_;
};

}  // namespace quib
