// Tests for core/messages: the sixteen messages, their names and their defaults, the menu
// captions, and the fixed texts.
#include "core/text/messages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/text/program.h"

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

TEST(MenuCaptionsTest, StartWithTheDefaultsAndTakeAReplacementForOneItem) {
  TMenuCaptions captions;
  for (int item = 0; item < MenuItemCount; ++item) {
    SCOPED_TRACE(item);
    EXPECT_EQ(captions.Caption(static_cast<TMenuItem>(item)),
              DefaultMenuCaption(static_cast<TMenuItem>(item)));
  }
  EXPECT_EQ(captions.Caption(TMenuItem::miSearchNext), "Search Next");

  captions.SetCaption(TMenuItem::miSearchString, "Suche");
  captions.SetCaption(TMenuItem::miJump, "");
  EXPECT_EQ(captions.Caption(TMenuItem::miSearchString), "Suche");
  EXPECT_EQ(captions.Caption(TMenuItem::miJump), "");
  EXPECT_EQ(captions.Caption(TMenuItem::miSearchHex), "Search(Hex)");

  // Items outside the enum have no caption and take none.
  captions.SetCaption(static_cast<TMenuItem>(MenuItemCount), "x");
  captions.SetCaption(static_cast<TMenuItem>(-1), "x");
  EXPECT_EQ(captions.Caption(static_cast<TMenuItem>(MenuItemCount)), "");
  EXPECT_EQ(captions.Caption(static_cast<TMenuItem>(-1)), "");
}

TEST(FixedTextTest, EveryTextThatNothingReplaces) {
  const struct {
    TFixedText text;
    std::string shown;
  } texts[] = {
      {TFixedText::ftPendingEdits, "Modified"},
      {TFixedText::ftQuestionTitle, "Warning"},
      {TFixedText::ftStatusOffset, "Offset"},
      {TFixedText::ftStatusByte, "Byte"},
      {TFixedText::ftAboutTitle, "Title: "},
      {TFixedText::ftAboutVersion, "Version: "},
      // The maker, the year and the address come from CMakeLists.txt, as the version does.
      {TFixedText::ftAboutCopyright, std::string(ProgramVendor) + ", " + CopyrightYear},
      {TFixedText::ftAboutHomepage, ProgramHomepage},
      {TFixedText::ftOpenHint, "Open a file with Ctrl+O, or drop one here."},
      {TFixedText::ftMissingFile, "(missing)"},
      {TFixedText::ftRateUnit, "MB/s"},
      {TFixedText::ftStatusCursor, "Cursor:"},
      {TFixedText::ftOverwrite, "OVR"},
      {TFixedText::ftCopyTooLarge,
       "The selection is larger than the 16 MiB a copy may hold: nothing was copied."},
      {TFixedText::ftPasteInvalidHex,
       "Nothing was pasted: hex text takes pairs of the digits 0-9 and A-F, blanks between them."},
      {TFixedText::ftPasteUnmapped,
       "Nothing was pasted: the text holds a character the code page lacks."},
      {TFixedText::ftPasteLeftOne,
       " byte was left out: a paste never runs past the end of the page."},
      {TFixedText::ftPasteLeftMany,
       " bytes were left out: a paste never runs past the end of the page."},
      {TFixedText::ftHistoryStale,
       "The file no longer holds the bytes of that edit (another program changed them): the edit "
       "history was cleared."},
      {TFixedText::ftSelectionOne, " byte, "},
      {TFixedText::ftSelectionMany, " bytes, "},
      {TFixedText::ftCompareIdentical, "Identical up to the shorter length"},
      {TFixedText::ftCompareFirst, "First difference at "},
      {TFixedText::ftCompareRun, "Difference at "},
      {TFixedText::ftCompareRunBytes, " bytes"},
      {TFixedText::ftCompareInView, " differing bytes in view"},
      {TFixedText::ftCompareNoMore, "No further difference"},
      {TFixedText::ftCompareAborted, "Difference search stopped"},
      {TFixedText::ftCompareLengths, "; the shorter file ends at "},
  };
  static_assert(std::size(texts) == FixedTextCount);
  for (const auto& entry : texts) EXPECT_EQ(FixedText(entry.text), entry.shown);
  EXPECT_STREQ(FixedText(static_cast<TFixedText>(FixedTextCount)), "");
}

TEST(AboutTextTest, FourLinesEachEndedByACarriageReturn) {
  EXPECT_EQ(AboutText(), std::string("Title: QUIB\rVersion: ") + ProgramVersion + "\r" +
                             ProgramVendor + ", " + CopyrightYear + "\r" + ProgramHomepage + "\r");
}

}  // namespace
}  // namespace quib
