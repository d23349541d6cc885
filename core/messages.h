// The message table: sixteen replaceable texts that the program shows, read by index.
#pragma once

#include <array>
#include <string>

namespace quib {

inline constexpr int MessageCount = 16;

// Indexes of the entries that are read; 10 to 15 are filled from the language file only.
enum TMessageIndex : int {
  msgAboutExtra = 0,
  msgFileNotFound = 1,
  msgOpenFilter = 2,
  msgHelp = 3,
  msgInputAddress = 4,
  msgInputHex = 5,
  msgInputString = 6,
  msgNotFound = 7,
  msgReadOnly = 8,
  msgSaveBuffer = 9,
};

using TMessages = std::array<std::string, MessageCount>;

// Sets every entry to its built-in default (0 and 10 to 15 empty).
void InitMessages(TMessages& messages);

}  // namespace quib
