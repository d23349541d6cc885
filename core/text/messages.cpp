/*
 * Holds the built-in English texts in three constant tables and looks them up by enum value.
 * Messages and menu captions are copied from their tables into strings the program can change, so
 * the lines of a language file can replace them; the fixed texts are read straight from their
 * table. The enum's number is the index into the table, so the order of the entries must follow
 * the enum. Lookups by item or text check the range first and fall back to an empty text. Texts
 * for errors and for the about box are put together from the fixed texts.
 */
#include "core/text/messages.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "core/file/data_file.h"
#include "core/text/program.h"

namespace quib {

namespace {

constexpr const char* DefaultMessages[] = {
    "",                     // msgAboutExtra
    "File Not Found",       // msgFileNotFound
    "All Files (*.*)|*.*",  // msgOpenFilter
    "Help me, please!",     // msgHelp
    "Input Address",        // msgInputAddress
    "Input Hex",            // msgInputHex
    "Input String",         // msgInputString
    "Not Found",            // msgNotFound
    "[ReadOnly]",           // msgReadOnly
    "Save Buffer?",         // msgSaveBuffer
    "",
    "",
    "",
    "",
    "",
    "",
};
// The array takes its length from its entries, so a dropped or extra one stops the build here. Two
// entries in swapped order pass unnoticed, because the check compares counts alone.
static_assert(std::size(DefaultMessages) == MessageCount, "one default for every message");

constexpr const char* DefaultCaptions[] = {
    "File", "Open", "Save Buffer", "Quit", "Edit", "Jump", "Search(Hex)", "Search(String)",
    "Search Next", "Abort Search", "Edit(Hex)", "Edit(String)", "View", "Font", "Help", "Help",
    "About",
    // From line 37 on.
    "Open Recent", "Clear", "Undo", "Redo", "Copy as C Array", "Select All", "Go to Offset",
    "Search Previous", "Inspector",
    // From line 46 on.
    "Map", "Bookmarks", "Set Bookmark", "Next Bookmark", "Previous Bookmark", "Checksum",
    "Pending Edits", "Export Edits", "Apply Patch", "Statistics", "New Window", "Compare With...",
    "Window", "Next Difference", "Previous Difference",
    // From line 61 on.
    "Find All", "Search(Number)", "Replace"};
// DefaultMenuCaption and the constructor of TMenuCaptions index this table with numbers that run
// up to MenuItemCount, so a shorter table must not compile.
static_assert(std::size(DefaultCaptions) == MenuItemCount, "one default for every menu item");

// Indexed by TFixedText; a language file has no line for these. The markers %1 to %9 are places
// for values, which the FixedText overload with a value list fills in; the plain overload returns
// them as they stand. Blanks at either end belong to the text. Neighbouring literals without a
// comma between them join into one entry, which the long texts use, so a forgotten comma merges
// two entries and moves the rest up by one. The entries from ftFileOpen to ftFileWriteBack must
// stay together in the order of TFileStep, as FileErrorText computes its index from them.
constexpr const char* FixedTexts[] = {
    "Modified",   // ftPendingEdits
    "Warning",    // ftQuestionTitle
    "Offset",     // ftStatusOffset
    "Byte",       // ftStatusByte
    "Title: ",    // ftAboutTitle
    "Version: ",  // ftAboutVersion
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line, joined on purpose
    QUIB_VENDOR ", " QUIB_COPYRIGHT_YEAR,          // ftAboutCopyright, from CMakeLists.txt
    QUIB_HOMEPAGE,                                 // ftAboutHomepage, from CMakeLists.txt
    "Open a file with Ctrl+O, or drop one here.",  // ftOpenHint
    "(missing)",                                   // ftMissingFile
    "MB/s",                                        // ftRateUnit
    "Cursor:",                                     // ftStatusCursor
    "OVR",                                         // ftOverwrite
    "The selection is larger than the 16 MiB a copy may hold: nothing was copied.",
    "Nothing was pasted: hex text takes pairs of the digits 0-9 and A-F, blanks "
    "between them.",
    "Nothing was pasted: the text holds a character the code page lacks.",
    " byte was left out: a paste never runs past the end of the page.",
    " bytes were left out: a paste never runs past the end of the page.",
    ("The file no longer holds the bytes of that edit (another program changed them): "
     "the "
     "edit history was cleared."),  // one entry in two lines
    " byte, ",                      // ftSelectionOne
    " bytes, ",                     // ftSelectionMany
    "No offset was typed",          // ftOffsetEmpty
    "%1 is not an offset: type 0x1F, 1Fh or $1F for hex, 31 for decimal, +100 or -0x40 "
    "for a move, 50% for a share of the file",               // ftOffsetInvalid
    "%1 is too large for an offset",                         // ftOffsetTooLarge
    "%1 leads to offset %2, before the start of the file",   // ftOffsetBeforeStart
    "%1 is offset %2, past the end of the file (%3 bytes)",  // ftOffsetPastEnd
    "%1 is not a value for %2",                              // ftValueInvalid
    "%1 does not fit in %2",                                 // ftValueOutOfRange
    " (%1)",                                                 // ftValueRange
    "%1 needs %2 byte for %3; the file has %4 from here",    // ftValuePastEndOne
    "%1 needs %2 bytes for %3; the file has %4 from here",   // ftValuePastEndMany
    "%1 has no byte in Windows-1252",                        // ftValueNotInCodePage
    "Int8",                                                  // ftFieldInt8
    "UInt8",                                                 // ftFieldUInt8
    "Int16",                                                 // ftFieldInt16
    "UInt16",                                                // ftFieldUInt16
    "Int32",                                                 // ftFieldInt32
    "UInt32",                                                // ftFieldUInt32
    "Int64",                                                 // ftFieldInt64
    "UInt64",                                                // ftFieldUInt64
    "Float32",                                               // ftFieldFloat32
    "Float64",                                               // ftFieldFloat64
    "Binary",                                                // ftFieldBinary
    "Octal",                                                 // ftFieldOctal
    "Windows-1252",                                          // ftFieldWindows1252
    "UTF-8",                                                 // ftFieldUtf8
    "UTF-16",                                                // ftFieldUtf16
    "Unix time 32",                                          // ftFieldUnixTime32
    "Unix time 64",                                          // ftFieldUnixTime64
    " LE",                                                   // ftFieldLittleEndian
    " BE",                                                   // ftFieldBigEndian
    "typing",                                                // ftStepTyping
    "paste",                                                 // ftStepPaste
    "edit",                                                  // ftStepEdit
    "%1, %2 byte at %3",                                     // ftStepOne
    "%1, %2 bytes at %3",                                    // ftStepMany
    "Hex dump",                                              // ftNameDump
    "Position in the file",                                  // ftNameScrollBar
    "Search progress",                                       // ftNameSearchProgress
    "Byte at the cursor",                                    // ftNameCursorByte
    "Byte under the pointer",                                // ftNamePointerByte
    "Selection",                                             // ftNameSelection
    "Typing overwrites",                                     // ftNameOverwrite
    "Read-only",                                             // ftNameReadOnly
    "Pending edits",                                         // ftNamePendingEdits
    "Search rate",                                           // ftNameSearchRate
    "Shows FILE as a hex dump, 16 bytes a line, and overwrites its bytes in place.\n",  // ftHelpIntro
    "The window's font, menu captions and messages come from\n%1 when that file "
    "exists.",  // ftHelpLanguageFile
    "The window's font, menu captions and messages come from the first of these "
    "files\nthat exists (only that one is read):\n  %1  (your own)\n  %2  (beside the "
    "program)",                                                        // ftHelpLanguageFiles
    "Shows this help.",                                                // ftHelpHelp
    "Shows the version.",                                              // ftHelpVersion
    "The file to open; put -- before a name that begins with \"-\".",  // ftHelpFile
    "value",                                                           // ftHelpValue
    "%1: only the first file is opened; ignored:",                     // ftIgnoredFiles
    "not mapped yet",                                                  // ftMapPending
    "zeros",                                                           // ftMapZeros
    "text",                                                            // ftMapText
    "low entropy",                                                     // ftMapLowEntropy
    "high entropy (compressed or encrypted)",                          // ftMapHighEntropy
    "unreadable",                                                      // ftMapUnreadable
    " to ",                                                            // ftMapTo
    " bits per byte",                                                  // ftMapBitsPerByte
    "Name of the bookmark (may stay empty):",                          // ftBookmarkPrompt
    " bookmark lay past the end of the file, which is shorter now: it was dropped.",
    " bookmarks lay past the end of the file, which is shorter now: they were dropped.",
    "This file has no bookmarks: Ctrl+B sets one on the cursor's byte or the selection.",
    "Map of the file",  // ftNameMap
    "The bytes changed before they were all read (an edit, a save or the view moved): try again.",
    "selection",                                                            // ftOfSelection
    "file",                                                                 // ftOfFile
    "Copy",                                                                 // ftCopy
    "The page holds no pending edits.",                                     // ftNoPendingEdits
    ": the file holds other bytes there. Nothing was changed.",             // ftPatchMismatch
    " runs of the patch are pending edits now.",                            // ftPatchApplied
    "Apply Patch stopped: the last page's edits were not kept.",            // ftPatchStopped
    "There are no edits to export.",                                        // ftNoEditsToExport
    "The file is open for reading only: a patch cannot be applied to it.",  // ftPatchReadOnly
    "Sum",                                                                  // ftColumnSum
    "Value",                                                                // ftColumnValue
    "Bytes (old -> new)",                                                   // ftColumnBytes
    "Characters (old -> new)",                                              // ftColumnText
    "Bytes",                                                                // ftStatBytes
    "Entropy",                                                              // ftStatEntropy
    " bits per byte",                                                       // ftStatBitsPerByte
    "Most frequent",                                                        // ftStatMost
    "Least frequent",                                                       // ftStatLeast
    "Text",                                                                 // ftStatText
    "Zeros",                                                                // ftStatZeros
    "Logarithmic scale",                                                    // ftLogScale
    "Count",                                                                // ftCount
    "patch",                                                                // ftStepPatch
    "Identical up to the shorter length",                                   // ftCompareIdentical
    "First difference at ",                                                 // ftCompareFirst
    "Difference at ",                                                       // ftCompareRun
    " bytes",                                                               // ftCompareRunBytes
    " differing bytes in view",                                             // ftCompareInView
    "No further difference",                                                // ftCompareNoMore
    "Difference search stopped",                                            // ftCompareAborted
    "; the shorter file ends at ",                                          // ftCompareLengths
    "Shows the two files A and B side by side, their differences marked.",  // ftHelpCompare
    "%1: --compare needs two files, A and B",                               // ftCompareUsage
    "The replacement must be as long as the pattern (%1 bytes, not %2): QUIB keeps the file's "
    "length",                                                                // ftReplaceLength
    "The file is open read-only: nothing can be replaced",                   // ftReplaceReadOnly
    "The replacement must give every byte: no ?? and no half-bytes",         // ftReplaceWildcard
    "Replace %1 matches?",                                                   // ftReplaceAsk
    "Replace 1 match?",                                                      // ftReplaceAskOne
    "Replaced %1 matches.",                                                  // ftReplaceDone
    "Replace All stopped: %1 of %2 matches replaced.",                       // ftReplaceStopped
    "%1 left as they were: their bytes had changed since they were found.",  // ftReplaceSkipped
    "Undo Replace All: write the old bytes of %1 matches back?",             // ftUndoReplaceAsk
    "Redo Replace All: write the new bytes of %1 matches again?",            // ftRedoReplaceAsk
    "Stopped: %1 of %2 matches written back.",                               // ftWriteBackStopped
    "replace",                                                               // ftStepReplace
    "replace all",                                                           // ftStepReplaceAll
    "Find:",                                                                 // ftReplacePattern
    "Replace with:",                                                         // ftReplaceWith
    "Hex",                                                                   // ftReplaceHex
    "Text",                                                                  // ftReplaceText
    "Replace &All",                                                          // ftReplaceAllButton
    "Close",                                                                 // ftReplaceClose
    "Number",                                                                // ftReplaceNumber
    "\"%1\" is no value of %2",                                              // ftReplaceNoNumber
    // The file layer's own exceptions say the same, so the words are kept beside it.
    FileStepText(TFileStep::Open),            // ftFileOpen
    FileStepText(TFileStep::Size),            // ftFileSize
    FileStepText(TFileStep::Seek),            // ftFileSeek
    FileStepText(TFileStep::Read),            // ftFileRead
    FileStepText(TFileStep::OpenForWriting),  // ftFileOpenForWriting
    FileStepText(TFileStep::Write),           // ftFileWrite
    FileStepText(TFileStep::Sync),            // ftFileSync
    FileStepText(TFileStep::CheckSameFile),   // ftFileCheckSameFile
    FileStepText(TFileStep::Close),           // ftFileClose
    FileStepText(TFileStep::WriteBack),       // ftFileWriteBack
    "%1: the first file (A)",                 // ftCompareAskFirst
    "%1: the second file (B)",                // ftCompareAskSecond
    // Find All's list and the search dialogs' options
    "Offset",                                   // ftMatchColumnOffset
    "Decimal",                                  // ftMatchColumnDecimal
    "Bytes",                                    // ftMatchColumnBytes
    "Characters",                               // ftMatchColumnText
    "1 match",                                  // ftMatchCountOne
    "%1 matches",                               // ftMatchCount
    "%1 matches; the list holds the first %2",  // ftMatchListFull
    "Searching: %1 matches so far",             // ftMatchSearching
    "Stopped: %1 before the stop",              // ftMatchStopped
    "Match case",                               // ftMatchCase
    "Encoding",                                 // ftTextEncoding
    "Windows-1252",                             // ftEncodingWindows1252
    "UTF-8",                                    // ftEncodingUtf8
    "UTF-16 LE",                                // ftEncodingUtf16Le
    "UTF-16 BE",                                // ftEncodingUtf16Be
    "Input Number",                             // ftInputNumber
    "Type",                                     // ftNumberType
    "Only in the selection",                    // ftInSelection
    "%1 is not a value of the type %2",         // ftNumberRefused
};
// Catches a forgotten comma as well, since two merged entries leave the table one short. It cannot
// tell whether an entry stands at the right place; the names beside the entries are there for
// that.
static_assert(std::size(FixedTexts) == FixedTextCount, "one text for every fixed text");
// Every named step has its entry, in the same order.
static_assert(static_cast<int>(TFixedText::ftFileWriteBack) -
                      static_cast<int>(TFixedText::ftFileOpen) + 1 ==
                  FileStepCount - 1 &&
              static_cast<int>(TFileStep::WriteBack) + 1 == static_cast<int>(TFileStep::Unnamed));

// The index of an enum value in a table of `count` entries, or `count` when it lies outside.
template <typename Enum>
std::size_t IndexIn(Enum value, int count) {
  // Compared as a signed number, so that a negative value fails the test below instead of turning
  // into a huge index.
  const auto index = static_cast<int>(value);
  // One result stands for everything outside: with a count of 44, both -1 and 44 give 44. Callers
  // need a single test, index < size, before they touch their table.
  return static_cast<std::size_t>(index >= 0 && index < count ? index : count);
}

}  // namespace

// Overwrites every message with its default, so it has to run before a language file is loaded;
// run afterwards, it would discard what the file set. The defaults are a starting point, not a
// fallback: ApplyLines in language_file.cpp assigns the message lines as read, and an empty line
// leaves an empty message.
void InitMessages(TMessages& messages) {
  // The assignment copies the literal into the string. The bound is the size of the target, so
  // DefaultMessages must have at least as many entries.
  for (std::size_t i = 0; i < messages.size(); ++i) messages[i] = DefaultMessages[i];
}

// Starts with a full set of captions, so an item that no SetCaption call reaches still has its
// built-in text.
TMenuCaptions::TMenuCaptions() {
  for (std::size_t i = 0; i < captions_.size(); ++i) captions_[i] = DefaultCaptions[i];
}

// The reference points into this object: it shows a later SetCaption for the same item and must
// not outlive the object.
const std::string& TMenuCaptions::Caption(TMenuItem item) const {
  // Static because the function returns a reference: an ordinary local string would be gone by the
  // time the caller reads it.
  static const std::string none;
  const std::size_t index = IndexIn(item, MenuItemCount);
  return index < captions_.size() ? captions_[index] : none;
}

// Stores the caption as given, the empty text included. Keeping the built-in caption when a line
// for a later item is empty is decided earlier, in ApplyLines, and not here. An item outside the
// menu is ignored.
void TMenuCaptions::SetCaption(TMenuItem item, std::string caption) {
  const std::size_t index = IndexIn(item, MenuItemCount);
  // The parameter is already this function's own copy, so its buffer can be handed over without
  // copying the text again.
  if (index < captions_.size()) captions_[index] = std::move(caption);
}

// Reads the constant table and not a TMenuCaptions object, so the result stays the built-in
// caption whatever SetCaption has stored. The pointer is valid for the whole run; an item out of
// range gives the empty text.
const char* DefaultMenuCaption(TMenuItem item) {
  const std::size_t index = IndexIn(item, MenuItemCount);
  return index < std::size(DefaultCaptions) ? DefaultCaptions[index] : "";
}

// The pointer refers to constant data that lives as long as the program, so callers may keep it
// without a copy. A number outside the table gives the empty text.
const char* FixedText(TFixedText text) {
  const std::size_t index = IndexIn(text, FixedTextCount);
  return index < std::size(FixedTexts) ? FixedTexts[index] : "";
}

// Copies the pattern from left to right and puts the value with index n - 1 in place of %n. For
// ftOffsetPastEnd the values "0x500", "1280" and "1024" give "0x500 is offset 1280, past the end
// of the file (1024 bytes)". A marker may occur twice or out of order. Inserted values are not
// searched again, so a file name that contains "%2" comes out unchanged. The views in the list
// need to live only until the call returns.
std::string FixedText(TFixedText text, std::initializer_list<std::string_view> values) {
  const std::string_view pattern = FixedText(text);
  std::string filled;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The length test comes before the look at the next character, so a % at the very end of the
    // pattern is not read past. One digit counts: "%10" is the marker %1 followed by the character
    // 0.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9') {
      // The digit as an index from 0: '1' gives 0, '9' gives 8.
      const auto value = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (value < values.size()) {
        filled += *(values.begin() + value);
        // Steps over the digit; the loop's own increment then moves past it to the next character.
        ++i;
        continue;
      }
    }
    // Also reached by a % that is no marker, such as the one in "50% for a share", and by a marker
    // without a value: with one value given, %2 stays visible in the text.
    filled += pattern[i];
  }
  return filled;
}

// Gives the step's text, a colon and the message of the error code. The first part comes from
// FixedTexts, the second from the code's own category.
std::string FileErrorText(TFileStep step, const std::error_code& code) {
  // Unnamed directly follows WriteBack and has no entry of its own: the sum below would run on to
  // the text behind ftFileWriteBack, which belongs to comparing files.
  if (step == TFileStep::Unnamed) return code.message();
  // The step's number counts on from ftFileOpen, which needs the steps to be numbered from 0 in
  // the order of their entries. The assertion below the table compares the length of both ranges.
  const auto text =
      static_cast<TFixedText>(static_cast<int>(TFixedText::ftFileOpen) + static_cast<int>(step));
  return std::string(FixedText(text)) + ": " + code.message();
}

// Builds the text anew for an IoError with a named step and takes what() for everything else. The
// argument has to be the exception as it was caught by reference: a copy made as std::exception
// loses the derived type, and the step with it.
std::string ShownErrorText(const std::exception& error) {
  // The cast of a pointer gives null for another type, where a cast to a reference would throw.
  // The null test must stay first in the condition below, since Step() is called through this
  // pointer.
  const auto* io = dynamic_cast<const IoError*>(&error);
  if (io == nullptr || io->Step() == TFileStep::Unnamed) return error.what();
  return FileErrorText(io->Step(), io->code());
}

// Four lines, each ended by a CR, the last one too, so that more text can be appended directly.
// The message msgAboutExtra is not part of the result.
std::string AboutText() {
  // The std::string has to come first: it turns each + after it into an append, whereas two plain
  // character pointers cannot be added.
  return std::string(FixedText(TFixedText::ftAboutTitle)) + ProgramName + "\r" +
         FixedText(TFixedText::ftAboutVersion) + ProgramVersion + "\r" +
         FixedText(TFixedText::ftAboutCopyright) + "\r" + FixedText(TFixedText::ftAboutHomepage) +
         "\r";
}

}  // namespace quib
