// Tests for core/messages: the sixteen entries, their names and their defaults.
#include "core/messages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quib {
namespace {

TEST(MessagesTest, InitMessagesSetsEveryEntryToItsDefault) {
  const struct {
    int index;
    int name;
    std::string text;
  } entries[] = {
      {0, msgAboutExtra, ""},
      {1, msgFileNotFound, "File Not Found"},
      {2, msgOpenFilter, "All Files (*.*)|*.*"},
      {3, msgHelp, "Help me, please!"},
      {4, msgInputAddress, "Input Address"},
      {5, msgInputHex, "Input Hex"},
      {6, msgInputString, "Input String"},
      {7, msgNotFound, "Not Found"},
      {8, msgReadOnly, "[ReadOnly]"},
      {9, msgSaveBuffer, "Save Buffer?"},
      {10, 10, ""},
      {11, 11, ""},
      {12, 12, ""},
      {13, 13, ""},
      {14, 14, ""},
      {15, 15, ""},
  };
  static_assert(MessageCount == 16);
  static_assert(std::tuple_size_v<TMessages> == 16);

  // Start from a table that the language file has filled, to see every entry reset.
  TMessages messages;
  messages.fill("from the language file");
  InitMessages(messages);
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.index);
    EXPECT_EQ(entry.name, entry.index);
    EXPECT_EQ(messages[static_cast<std::size_t>(entry.index)], entry.text);
  }
}

}  // namespace
}  // namespace quib
