// Tests for core/messages: the sixteen messages, their names and their defaults, the menu
// captions, and the fixed texts.
#include "core/text/messages.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/data_file.h"
#include "core/text/program.h"

namespace quib {
namespace {

// The table is checked in two ways: the constant's value against its index, and the stored text
// against the default. A constant that moved to another slot fails the first check even where both
// slots happen to hold the same text.
TEST(MessagesTest, InitMessagesSetsEveryEntryToItsDefault) {
  // Entries 10 to 15 have no named constant, so their name column repeats the number and the name
  // check says nothing about them. What counts for those rows is that the text comes out empty.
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
  // The number of messages is part of what this test pins down. If MessageCount changes, the build
  // stops here, which is the cue to bring the table of entries above into line with it.
  static_assert(MessageCount == 16);
  // tuple_size_v works on the type alone, so the table's length is checked at compile time,
  // without an object. It has to agree with MessageCount, as code that indexes up to that count
  // would otherwise run past the table.
  static_assert(std::tuple_size_v<TMessages> == 16);

  // Start from a table that the language file has filled, to see every entry reset.
  TMessages messages;
  // The filler matters most for entry 0 and entries 10 to 15, whose default is the empty text. In
  // a fresh table they could look right although InitMessages had skipped them; with the filler in
  // place a skipped entry shows up as a mismatch.
  messages.fill("from the language file");
  InitMessages(messages);
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.index);
    // The index column is the position in the table and the name column is the constant, so
    // msgHelp, for example, has to be 3. Code that reads a message through its constant depends on
    // this numbering.
    EXPECT_EQ(entry.name, entry.index);
    EXPECT_EQ(messages[static_cast<std::size_t>(entry.index)], entry.text);
  }
}

// The captions go through three stages on one object: untouched, two items replaced, and writes
// with values outside the enum. The order matters, because the last checks of each stage rely on
// what the earlier calls left behind.
TEST(MenuCaptionsTest, StartWithTheDefaultsAndTakeAReplacementForOneItem) {
  TMenuCaptions captions;
  // The item numbers are cast straight to the enum, so the loop counts on the items running from 0
  // to MenuItemCount - 1. The trace names the number of the item that differs.
  for (int item = 0; item < MenuItemCount; ++item) {
    SCOPED_TRACE(item);
    EXPECT_EQ(captions.Caption(static_cast<TMenuItem>(item)),
              DefaultMenuCaption(static_cast<TMenuItem>(item)));
  }
  // The loop compares two functions of the same unit with each other and would pass if both were
  // wrong in the same way. One caption spelled out here ties them to a real text.
  EXPECT_EQ(captions.Caption(TMenuItem::miSearchNext), "Search Next");

  captions.SetCaption(TMenuItem::miSearchString, "Suche");
  // An empty replacement is a replacement like another one. The item must then show an empty
  // caption and not fall back to its default, which is what the check of miJump below looks for.
  captions.SetCaption(TMenuItem::miJump, "");
  EXPECT_EQ(captions.Caption(TMenuItem::miSearchString), "Suche");
  EXPECT_EQ(captions.Caption(TMenuItem::miJump), "");
  // An item that was not replaced keeps its default after the two others have changed, so a
  // replacement reaches its own item and does not spill over to a different one.
  EXPECT_EQ(captions.Caption(TMenuItem::miSearchHex), "Search(Hex)");

  // Items outside the enum have no caption and take none.
  captions.SetCaption(static_cast<TMenuItem>(MenuItemCount), "x");
  // The two values sit directly outside the range: MenuItemCount is one past the last item and -1
  // is one before the first. Testing both ends catches a bounds check that looks at the upper
  // limit alone. The reads that follow must give the empty text, neither the \"x\" just offered
  // nor a default.
  captions.SetCaption(static_cast<TMenuItem>(-1), "x");
  EXPECT_EQ(captions.Caption(static_cast<TMenuItem>(MenuItemCount)), "");
  EXPECT_EQ(captions.Caption(static_cast<TMenuItem>(-1)), "");
}

// The texts are written out here in full, so a change of wording has to be made in this table too
// and cannot slip through unnoticed. The %1 to %4 in them appear as they stand, because FixedText
// called without values fills nothing in.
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
      {TFixedText::ftOffsetEmpty, "No offset was typed"},
      {TFixedText::ftOffsetInvalid,
       "%1 is not an offset: type 0x1F, 1Fh or $1F for hex, 31 for decimal, +100 or -0x40 for a "
       "move, 50% for a share of the file"},
      {TFixedText::ftOffsetTooLarge, "%1 is too large for an offset"},
      {TFixedText::ftOffsetBeforeStart, "%1 leads to offset %2, before the start of the file"},
      {TFixedText::ftOffsetPastEnd, "%1 is offset %2, past the end of the file (%3 bytes)"},
      {TFixedText::ftValueInvalid, "%1 is not a value for %2"},
      {TFixedText::ftValueOutOfRange, "%1 does not fit in %2"},
      {TFixedText::ftValueRange, " (%1)"},
      {TFixedText::ftValuePastEndOne, "%1 needs %2 byte for %3; the file has %4 from here"},
      {TFixedText::ftValuePastEndMany, "%1 needs %2 bytes for %3; the file has %4 from here"},
      {TFixedText::ftValueNotInCodePage, "%1 has no byte in Windows-1252"},
      {TFixedText::ftFieldInt8, "Int8"},
      {TFixedText::ftFieldUInt8, "UInt8"},
      {TFixedText::ftFieldInt16, "Int16"},
      {TFixedText::ftFieldUInt16, "UInt16"},
      {TFixedText::ftFieldInt32, "Int32"},
      {TFixedText::ftFieldUInt32, "UInt32"},
      {TFixedText::ftFieldInt64, "Int64"},
      {TFixedText::ftFieldUInt64, "UInt64"},
      {TFixedText::ftFieldFloat32, "Float32"},
      {TFixedText::ftFieldFloat64, "Float64"},
      {TFixedText::ftFieldBinary, "Binary"},
      {TFixedText::ftFieldOctal, "Octal"},
      {TFixedText::ftFieldWindows1252, "Windows-1252"},
      {TFixedText::ftFieldUtf8, "UTF-8"},
      {TFixedText::ftFieldUtf16, "UTF-16"},
      {TFixedText::ftFieldUnixTime32, "Unix time 32"},
      {TFixedText::ftFieldUnixTime64, "Unix time 64"},
      {TFixedText::ftFieldLittleEndian, " LE"},
      {TFixedText::ftFieldBigEndian, " BE"},
      {TFixedText::ftStepTyping, "typing"},
      {TFixedText::ftStepPaste, "paste"},
      {TFixedText::ftStepEdit, "edit"},
      {TFixedText::ftStepOne, "%1, %2 byte at %3"},
      {TFixedText::ftStepMany, "%1, %2 bytes at %3"},
      {TFixedText::ftNameDump, "Hex dump"},
      {TFixedText::ftNameScrollBar, "Position in the file"},
      {TFixedText::ftNameSearchProgress, "Search progress"},
      {TFixedText::ftNameCursorByte, "Byte at the cursor"},
      {TFixedText::ftNamePointerByte, "Byte under the pointer"},
      {TFixedText::ftNameSelection, "Selection"},
      {TFixedText::ftNameOverwrite, "Typing overwrites"},
      {TFixedText::ftNameReadOnly, "Read-only"},
      {TFixedText::ftNamePendingEdits, "Pending edits"},
      {TFixedText::ftNameSearchRate, "Search rate"},
      {TFixedText::ftHelpIntro,
       "Shows FILE as a hex dump, 16 bytes a line, and overwrites its bytes in place.\n"},
      {TFixedText::ftHelpLanguageFile,
       "The window's font, menu captions and messages come from\n%1 when that file exists."},
      {TFixedText::ftHelpLanguageFiles,
       "The window's font, menu captions and messages come from the first of these files\nthat "
       "exists (only that one is read):\n  %1  (your own)\n  %2  (beside the program)"},
      {TFixedText::ftHelpHelp, "Shows this help."},
      {TFixedText::ftHelpVersion, "Shows the version."},
      {TFixedText::ftHelpFile, "The file to open; put -- before a name that begins with \"-\"."},
      {TFixedText::ftHelpValue, "value"},
      {TFixedText::ftIgnoredFiles, "%1: only the first file is opened; ignored:"},
      {TFixedText::ftMapPending, "not mapped yet"},
      {TFixedText::ftMapZeros, "zeros"},
      {TFixedText::ftMapText, "text"},
      {TFixedText::ftMapLowEntropy, "low entropy"},
      {TFixedText::ftMapHighEntropy, "high entropy (compressed or encrypted)"},
      {TFixedText::ftMapUnreadable, "unreadable"},
      {TFixedText::ftMapTo, " to "},
      {TFixedText::ftMapBitsPerByte, " bits per byte"},
      {TFixedText::ftBookmarkPrompt, "Name of the bookmark (may stay empty):"},
      {TFixedText::ftBookmarkDroppedOne,
       " bookmark lay past the end of the file, which is shorter now: it was dropped."},
      {TFixedText::ftBookmarkDroppedMany,
       " bookmarks lay past the end of the file, which is shorter now: they were dropped."},
      {TFixedText::ftNoBookmarks,
       "This file has no bookmarks: Ctrl+B sets one on the cursor's byte or the selection."},
      {TFixedText::ftNameMap, "Map of the file"},
      {TFixedText::ftBytesChanged,
       "The bytes changed before they were all read (an edit, a save or the view moved): try "
       "again."},
      {TFixedText::ftOfSelection, "selection"},
      {TFixedText::ftOfFile, "file"},
      {TFixedText::ftCopy, "Copy"},
      {TFixedText::ftNoPendingEdits, "The page holds no pending edits."},
      {TFixedText::ftPatchMismatch, ": the file holds other bytes there. Nothing was changed."},
      {TFixedText::ftPatchApplied, " runs of the patch are pending edits now."},
      {TFixedText::ftPatchStopped, "Apply Patch stopped: the last page's edits were not kept."},
      {TFixedText::ftNoEditsToExport, "There are no edits to export."},
      {TFixedText::ftPatchReadOnly,
       "The file is open for reading only: a patch cannot be applied to it."},
      {TFixedText::ftColumnSum, "Sum"},
      {TFixedText::ftColumnValue, "Value"},
      {TFixedText::ftColumnBytes, "Bytes (old -> new)"},
      {TFixedText::ftColumnText, "Characters (old -> new)"},
      {TFixedText::ftStatBytes, "Bytes"},
      {TFixedText::ftStatEntropy, "Entropy"},
      {TFixedText::ftStatBitsPerByte, " bits per byte"},
      {TFixedText::ftStatMost, "Most frequent"},
      {TFixedText::ftStatLeast, "Least frequent"},
      {TFixedText::ftStatText, "Text"},
      {TFixedText::ftStatZeros, "Zeros"},
      {TFixedText::ftLogScale, "Logarithmic scale"},
      {TFixedText::ftCount, "Count"},
      {TFixedText::ftStepPatch, "patch"},
      {TFixedText::ftCompareIdentical, "Identical up to the shorter length"},
      {TFixedText::ftCompareFirst, "First difference at "},
      {TFixedText::ftCompareRun, "Difference at "},
      {TFixedText::ftCompareRunBytes, " bytes"},
      {TFixedText::ftCompareInView, " differing bytes in view"},
      {TFixedText::ftCompareNoMore, "No further difference"},
      {TFixedText::ftCompareAborted, "Difference search stopped"},
      {TFixedText::ftCompareLengths, "; the shorter file ends at "},
      {TFixedText::ftHelpCompare,
       "Shows the two files A and B side by side, their differences marked."},
      {TFixedText::ftCompareUsage, "%1: --compare needs two files, A and B"},
      {TFixedText::ftReplaceLength,
       "The replacement must be as long as the pattern (%1 bytes, not %2): QUIB keeps the "
       "file's length"},
      {TFixedText::ftReplaceReadOnly, "The file is open read-only: nothing can be replaced"},
      {TFixedText::ftReplaceWildcard,
       "The replacement must give every byte: no ?? and no half-bytes"},
      {TFixedText::ftReplaceAsk, "Replace %1 matches?"},
      {TFixedText::ftReplaceAskOne, "Replace 1 match?"},
      {TFixedText::ftReplaceDone, "Replaced %1 matches."},
      {TFixedText::ftReplaceStopped, "Replace All stopped: %1 of %2 matches replaced."},
      {TFixedText::ftReplaceSkipped,
       "%1 left as they were: their bytes had changed since they were found."},
      {TFixedText::ftUndoReplaceAsk, "Undo Replace All: write the old bytes of %1 matches back?"},
      {TFixedText::ftRedoReplaceAsk, "Redo Replace All: write the new bytes of %1 matches again?"},
      {TFixedText::ftWriteBackStopped, "Stopped: %1 of %2 matches written back."},
      {TFixedText::ftStepReplace, "replace"},
      {TFixedText::ftStepReplaceAll, "replace all"},
      {TFixedText::ftReplacePattern, "Find:"},
      {TFixedText::ftReplaceWith, "Replace with:"},
      {TFixedText::ftReplaceHex, "Hex"},
      {TFixedText::ftReplaceText, "Text"},
      {TFixedText::ftReplaceAllButton, "Replace &All"},
      {TFixedText::ftReplaceClose, "Close"},
      {TFixedText::ftReplaceNumber, "Number"},
      {TFixedText::ftReplaceNoNumber, "\"%1\" is no value of %2"},
      {TFixedText::ftFileOpen, "Cannot open the file"},
      {TFixedText::ftFileSize, "Cannot take the file's size"},
      {TFixedText::ftFileSeek, "Cannot seek in the file"},
      {TFixedText::ftFileRead, "Cannot read the file"},
      {TFixedText::ftFileOpenForWriting, "Cannot open the file for writing"},
      {TFixedText::ftFileWrite, "Cannot write the file"},
      {TFixedText::ftFileSync, "Cannot write the file"},
      {TFixedText::ftFileCheckSameFile, "Cannot write the file"},
      {TFixedText::ftFileClose, "Cannot close the file"},
      {TFixedText::ftFileWriteBack, "Cannot write the page back"},
      {TFixedText::ftCompareAskFirst, "%1: the first file (A)"},
      {TFixedText::ftCompareAskSecond, "%1: the second file (B)"},
      {TFixedText::ftMatchColumnOffset, "Offset"},
      {TFixedText::ftMatchColumnDecimal, "Decimal"},
      {TFixedText::ftMatchColumnBytes, "Bytes"},
      {TFixedText::ftMatchColumnText, "Characters"},
      {TFixedText::ftMatchCountOne, "1 match"},
      {TFixedText::ftMatchCount, "%1 matches"},
      {TFixedText::ftMatchListFull, "%1 matches; the list holds the first %2"},
      {TFixedText::ftMatchSearching, "Searching: %1 matches so far"},
      {TFixedText::ftMatchStopped, "Stopped: %1 before the stop"},
      {TFixedText::ftMatchCase, "Match case"},
      {TFixedText::ftTextEncoding, "Encoding"},
      {TFixedText::ftEncodingWindows1252, "Windows-1252"},
      {TFixedText::ftEncodingUtf8, "UTF-8"},
      {TFixedText::ftEncodingUtf16Le, "UTF-16 LE"},
      {TFixedText::ftEncodingUtf16Be, "UTF-16 BE"},
      {TFixedText::ftInputNumber, "Input Number"},
      {TFixedText::ftNumberType, "Type"},
      {TFixedText::ftInSelection, "Only in the selection"},
      {TFixedText::ftNumberRefused, "%1 is not a value of the type %2"},
  };
  // If FixedTextCount grows, the build fails here until the table has a row more. A new text can
  // therefore not be added without also stating its wording in this test.
  static_assert(std::size(texts) == FixedTextCount);
  // The loop needs no trace: a failure prints both texts, and with them the wording that differs
  // is easy to find in the table.
  for (const auto& entry : texts) EXPECT_EQ(FixedText(entry.text), entry.shown);
  // The value is one past the last text. The result must be an empty string and not a null
  // pointer, since EXPECT_STREQ treats the two as different; callers can thus print or append the
  // result without testing it first.
  EXPECT_STREQ(FixedText(static_cast<TFixedText>(FixedTextCount)), "");
}

// The placeholders of a fixed text take their values in one pass, whatever the values hold.
TEST(FixedTextTest, PlaceholdersTakeTheirValuesOnceAndInPlace) {
  // Each row shows one rule of the filling. With \"%2\" as first value and -1 as second, a filling
  // that replaced one placeholder after the other would also change the quoted %2 into -1; a
  // single pass leaves it alone. A value that was not given leaves its %2 standing in the text.
  // The percent sign in \"50% for\" is followed by a blank, not by a number, and stays. An empty
  // value leaves nothing between the brackets, and a value without a placeholder is ignored.
  const struct {
    const char* name;
    TFixedText text;
    // The views point at string literals, which live as long as the program, so the rows can keep
    // them without owning the characters.
    std::vector<std::string_view> values;
    std::string filled;
  } cases[] = {
      {"in order",
       TFixedText::ftOffsetPastEnd,
       {"\"x\"", "00000010", "16"},
       "\"x\" is offset 00000010, past the end of the file (16 bytes)"},
      {"a value holding a placeholder",
       TFixedText::ftOffsetBeforeStart,
       {"\"%2\"", "-1"},
       "\"%2\" leads to offset -1, before the start of the file"},
      {"a value missing",
       TFixedText::ftOffsetBeforeStart,
       {"\"-5\""},
       "\"-5\" leads to offset %2, before the start of the file"},
      {"a percent sign that is no placeholder",
       TFixedText::ftOffsetInvalid,
       {"\"q\""},
       "\"q\" is not an offset: type 0x1F, 1Fh or $1F for hex, 31 for decimal, +100 or -0x40 "
       "for a move, 50% for a share of the file"},
      {"an empty value", TFixedText::ftValueRange, {""}, " ()"},
      {"no placeholder", TFixedText::ftFieldUtf8, {"x"}, "UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string filled;
    // The values are passed as a braced list, whose length is fixed when the code is compiled,
    // while the length of the vector is known at run time. So each number of values gets a call of
    // its own.
    switch (c.values.size()) {
      case 1:
        filled = FixedText(c.text, {c.values[0]});
        break;
      case 2:
        filled = FixedText(c.text, {c.values[0], c.values[1]});
        break;
      // The last branch reads three values without looking at the size, so a row of the table must
      // carry one, two or three of them. With none it would read past the end of the vector, and a
      // fourth would be left out of the call.
      default:
        filled = FixedText(c.text, {c.values[0], c.values[1], c.values[2]});
    }
    EXPECT_EQ(filled, c.filled);
  }
}

// Each step of the file layer is worded by its own entry of the fixed texts (their words are
// listed above), and the code's message follows it as the system or the layer gave it; the
// exception's own what() says the same.
TEST(FileErrorTextTest, EachStepNamesWhatFailedAndKeepsTheCodesMessage) {
  // Write, Sync and CheckSameFile have the same wording, \"Cannot write the file\", so the shown
  // text cannot tell these three apart. The step kept in the exception can, and that is why it is
  // checked below beside the text.
  const struct {
    TFileStep step;
    TFixedText text;
  } steps[] = {
      {TFileStep::Open, TFixedText::ftFileOpen},
      {TFileStep::Size, TFixedText::ftFileSize},
      {TFileStep::Seek, TFixedText::ftFileSeek},
      {TFileStep::Read, TFixedText::ftFileRead},
      {TFileStep::OpenForWriting, TFixedText::ftFileOpenForWriting},
      {TFileStep::Write, TFixedText::ftFileWrite},
      {TFileStep::Sync, TFixedText::ftFileSync},
      {TFileStep::CheckSameFile, TFixedText::ftFileCheckSameFile},
      {TFileStep::Close, TFixedText::ftFileClose},
      {TFileStep::WriteBack, TFixedText::ftFileWriteBack},
  };
  // TFileStep::Unnamed is the one step without a row, hence the minus one. It has no words of its
  // own and is tested separately. A new named step stops the build here until it is given its
  // text.
  static_assert(std::size(steps) == FileStepCount - 1, "every named step");
  // Two codes carry an errno value in the system category and two come from the file layer's own
  // errors. Their messages have different sources, and the wording around them must be the same
  // for both.
  const std::error_code codes[] = {
      std::error_code(EIO, std::system_category()),
      std::error_code(EACCES, std::system_category()),
      MakeErrorCode(TFileLayerError::DiskFull),
      MakeErrorCode(TFileLayerError::FileReplaced),
  };
  // Steps and codes are independent of each other, so they are crossed: ten steps with four codes
  // give forty combinations.
  for (const auto& entry : steps) {
    for (const std::error_code& code : codes) {
      // The expected line is the step's words, a colon with a blank, and the code's message. For
      // Read with EIO it starts with \"Cannot read the file: \". The rest is asked from the code
      // itself and not spelled out, because the wording of system messages differs between
      // platforms.
      const std::string expected = std::string(FixedText(entry.text)) + ": " + code.message();
      SCOPED_TRACE(expected);
      EXPECT_EQ(FileErrorText(entry.step, code), expected);
      // The same pair of code and step now travels inside an exception. Both must come out
      // unchanged, and the text shown for the exception must equal the one that FileErrorText
      // makes from the pair directly.
      const IoError error(code, entry.step);
      EXPECT_EQ(error.Step(), entry.step);
      // Two error codes are equal when both value and category agree. The check therefore also
      // fails if the exception kept the number but lost the category that gives it its message.
      EXPECT_EQ(error.code(), code);
      EXPECT_EQ(ShownErrorText(error), expected);
      // what() returns a pointer to characters; wrapping it in a string makes this a comparison of
      // the text.
      EXPECT_EQ(std::string(error.what()), expected);
    }
  }
}

// What has no step of the file layer is shown by its own text.
TEST(FileErrorTextTest, OtherErrorsAreShownByTheirOwnText) {
  const std::error_code code(EIO, std::system_category());
  // Without a named step there is nothing to put in front, so the result is the bare message, with
  // no colon before it.
  EXPECT_EQ(FileErrorText(TFileStep::Unnamed, code), code.message());
  // This constructor takes a text of the caller's own in place of a step. The step is then
  // Unnamed, and the caller's text stands where the step's words would have been, again joined to
  // the code's message with a colon.
  const IoError ownContext(code, "injected failure of read");
  EXPECT_EQ(ownContext.Step(), TFileStep::Unnamed);
  EXPECT_EQ(ShownErrorText(ownContext), "injected failure of read: " + code.message());
  // An exception that carries neither a step nor a code is shown by its what() alone, with nothing
  // added.
  EXPECT_EQ(ShownErrorText(std::runtime_error("Too many edits")), "Too many edits");
}

// The last line ends with a carriage return like the three before it, so a reader that splits the
// text there must expect nothing after the final one. Version, vendor, year and homepage are taken
// from the program's constants, which keeps this test valid when their values change.
TEST(AboutTextTest, FourLinesEachEndedByACarriageReturn) {
  EXPECT_EQ(AboutText(), std::string("Title: QUIB\rVersion: ") + ProgramVersion + "\r" +
                             ProgramVendor + ", " + CopyrightYear + "\r" + ProgramHomepage + "\r");
}

}  // namespace
}  // namespace quib
