// Every text the program shows, in one place: the sixteen replaceable messages, the menu
// captions, both read by index and replaced by the language file, and the few fixed texts that
// nothing replaces.
#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

namespace quib {

enum class TFileStep : int;  // core/file/data_file.h

inline constexpr int MessageCount = 16;

// Indexes of the entries; msgKeptFirst to msgKeptLast are filled from the language file only
// and never shown.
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
  msgKeptFirst = 10,
  msgKeptLast = 15,
};
static_assert(msgSaveBuffer + 1 == msgKeptFirst && msgKeptLast + 1 == MessageCount,
              "every entry of the table has a place in the enum");

using TMessages = std::array<std::string, MessageCount>;

// Sets every entry to its built-in default (0 and the kept ones empty).
void InitMessages(TMessages& messages);

// The menu items whose captions the language file sets, in the file's order: the first
// BaseMenuItemCount on lines 4 to 20, the others one a line from ExtraCaptionFirstLine on.
enum class TMenuItem : int {
  miFile,
  miOpen,
  miSaveBuffer,
  miQuit,
  miEdit,
  miJump,
  miSearchHex,
  miSearchString,
  miSearchNext,
  miAbortSearch,
  miEditHex,
  miEditString,
  miView,
  miFont,
  miHelp,
  miHelpMe,
  miAbout,
  // Lines 37 on. New items go at the end, so that a translation made before them stays right.
  miOpenRecent,
  miClearRecent,
  miUndo,
  miRedo,
  miCopyAsCArray,
  miSelectAll,
  miGoToOffset,
  miSearchPrevious,
  miInspector,
  // The map and the bookmarks: lines 46 to 50.
  miMap,
  miBookmarks,
  miSetBookmark,
  miNextBookmark,
  miPreviousBookmark,
  // The checksums, the edits before they are saved, the byte statistics: lines 51 to 55.
  miChecksum,
  miPendingEdits,
  miExportEdits,
  miApplyPatch,
  miStatistics,
  // More windows and the compare: lines 56 to 60.
  miNewWindow,
  miCompareWith,
  miWindow,
  miNextDifference,
  miPreviousDifference,
  // Every match: lines 61 to 63.
  miFindAll,
  miSearchNumber,
  miReplace,
};
// The items of lines 4 to 20.
inline constexpr int BaseMenuItemCount = 17;
// Every item.
inline constexpr int MenuItemCount = 44;
// The language file's line of the first item after the base ones (lines 1 to 36 come first).
inline constexpr int ExtraCaptionFirstLine = 37;
static_assert(static_cast<int>(TMenuItem::miAbout) + 1 == BaseMenuItemCount,
              "BaseMenuItemCount counts the items of lines 4 to 20");
static_assert(static_cast<int>(TMenuItem::miReplace) + 1 == MenuItemCount,
              "MenuItemCount counts the enum");

// The captions the menu shows now, by item; the dialogs of a command take theirs from here.
class TMenuCaptions {
 public:
  // Every item with its built-in caption.
  TMenuCaptions();
  // The caption of `item` as the menu shows it.
  [[nodiscard]] const std::string& Caption(TMenuItem item) const;
  // Replaces the caption of `item`, the empty text included; an item outside the enum is ignored.
  void SetCaption(TMenuItem item, std::string caption);

 private:
  std::array<std::string, MenuItemCount> captions_;
};

// The built-in caption of a menu item ("File", "Open", ...); "" outside the enum.
const char* DefaultMenuCaption(TMenuItem item);

// The texts the program shows that the language file does not replace.
enum class TFixedText : int {
  ftPendingEdits,     // the status bar's mark while the page holds edits
  ftQuestionTitle,    // the caption of the write-back question
  ftStatusOffset,     // the status bar's word before the offset under the pointer
  ftStatusByte,       // the status bar's word before that byte's value
  ftAboutTitle,       // the About box's label of the program's name
  ftAboutVersion,     // the About box's label of the version
  ftAboutCopyright,   // the About box's copyright line
  ftAboutHomepage,    // the About box's address of the program's home
  ftOpenHint,         // what the empty window's dump says
  ftMissingFile,      // after a recent file's name in the menu when the file is gone
  ftRateUnit,         // after the search's rate in the status bar
  ftStatusCursor,     // the status bar's word before the cursor's offset and byte
  ftOverwrite,        // the status bar's mark that typing overwrites
  ftCopyTooLarge,     // a copy of more than a copy may hold
  ftPasteInvalidHex,  // pasted hex text that is no whole bytes
  ftPasteUnmapped,    // pasted text with a character the code page lacks
  ftPasteLeftOne,     // after "1": one pasted byte ran past the page's end
  ftPasteLeftMany,    // after a count: pasted bytes that ran past the page's end
  ftHistoryStale,     // an undo or redo whose bytes another program changed
  ftSelectionOne,     // after "1": the status bar's size of a selection of one byte
  ftSelectionMany,    // after a count: the status bar's size of a larger selection
  // Go to Offset's refusal of an empty text
  ftOffsetEmpty,
  // %1 the text as typed, quoted
  ftOffsetInvalid,
  // %1 the text
  ftOffsetTooLarge,
  // %1 the text, %2 the offset in decimal
  ftOffsetBeforeStart,
  // %1 the text, %2 the offset, %3 the length
  ftOffsetPastEnd,
  // the inspector's refusals: %1 the typed value, quoted, %2 the field's name
  ftValueInvalid,
  // %1 the value, %2 the field
  ftValueOutOfRange,
  // after ftValueOutOfRange: %1 the field's range
  ftValueRange,
  // %1 the value, %2 its bytes, %3 the field, %4 the bytes left
  ftValuePastEndOne,
  // the same, for more than one byte
  ftValuePastEndMany,
  // %1 the value
  ftValueNotInCodePage,
  // the inspector's field names, in the order of TInspectorKind
  ftFieldInt8,
  ftFieldUInt8,
  ftFieldInt16,
  ftFieldUInt16,
  ftFieldInt32,
  ftFieldUInt32,
  ftFieldInt64,
  ftFieldUInt64,
  ftFieldFloat32,
  ftFieldFloat64,
  ftFieldBinary,
  ftFieldOctal,
  ftFieldWindows1252,
  ftFieldUtf8,
  ftFieldUtf16,
  ftFieldUnixTime32,
  ftFieldUnixTime64,
  // after the name of a field wider than a byte, by its byte order
  ftFieldLittleEndian,
  ftFieldBigEndian,
  // the kinds of an edit step, in the Undo and Redo captions
  ftStepTyping,
  ftStepPaste,
  ftStepEdit,
  // an edit step: %1 its kind, %2 its bytes, %3 its offset
  ftStepOne,
  // the same, for more than one byte
  ftStepMany,
  // the names a screen reader gives the controls
  ftNameDump,
  ftNameScrollBar,
  ftNameSearchProgress,
  ftNameCursorByte,
  ftNamePointerByte,
  ftNameSelection,
  ftNameOverwrite,
  ftNameReadOnly,
  ftNamePendingEdits,
  ftNameSearchRate,
  // the command line's help: what the program does
  ftHelpIntro,
  // %1 the language file beside the program
  ftHelpLanguageFile,
  // %1 the user's language file, %2 the one beside the program
  ftHelpLanguageFiles,
  ftHelpHelp,
  ftHelpVersion,
  ftHelpFile,
  // the name of a Qt option's value
  ftHelpValue,
  // %1 the command's name; the ignored names follow
  ftIgnoredFiles,
  // the map's tooltip: what a row holds
  ftMapPending,
  ftMapZeros,
  ftMapText,
  ftMapLowEntropy,
  ftMapHighEntropy,
  ftMapUnreadable,
  // between the first and the last offset of the map's row
  ftMapTo,
  // after the row's entropy
  ftMapBitsPerByte,
  // Ctrl+B's question for the bookmark's name
  ftBookmarkPrompt,
  // after "1": bookmarks past the end of a file that shrank
  ftBookmarkDroppedOne,
  // after a count: the same
  ftBookmarkDroppedMany,
  // F8 or Shift+F8 in a file without bookmarks
  ftNoBookmarks,
  // the name a screen reader gives the map
  ftNameMap,
  ftBytesChanged,     // the bytes summed or counted changed before the end
  ftOfSelection,      // the checksums' and the statistics' title word for the selection
  ftOfFile,           // the same for the whole file
  ftCopy,             // the checksums' copy buttons
  ftNoPendingEdits,   // Pending Edits with none
  ftPatchMismatch,    // after the run named: Apply Patch found other old bytes there
  ftPatchApplied,     // after a count: the runs Apply Patch made pending edits
  ftPatchStopped,     // Apply Patch ended by an answer No, after what it left pending
  ftNoEditsToExport,  // Export Edits with an empty history
  ftPatchReadOnly,    // Apply Patch on a file opened for reading only
  ftColumnSum,        // the checksums' column of the sums' names
  ftColumnValue,      // the checksums' column of their values
  ftColumnBytes,      // Pending Edits' column of the bytes before and after
  ftColumnText,       // Pending Edits' column of the same as characters
  ftStatBytes,        // the statistics' labels: the bytes counted,
  ftStatEntropy,      // the entropy,
  ftStatBitsPerByte,  // after the entropy's value
  ftStatMost,         // the most frequent value,
  ftStatLeast,        // the least frequent one,
  ftStatText,         // the share of text,
  ftStatZeros,        // the share of zeros
  ftLogScale,         // the statistics' switch to a logarithmic scale
  ftCount,            // the statistics' button that counts the bytes again
  // the kind of an edit step that Apply Patch made, in the Undo and Redo captions
  ftStepPatch,
  // a compare's status bar: no byte differs up to the shorter length
  ftCompareIdentical,
  // before the first difference's offset, when the compare opens
  ftCompareFirst,
  // before a difference's offset, after F7 or Shift+F7
  ftCompareRun,
  // after the run's length in bytes
  ftCompareRunBytes,
  // after the count of differing bytes the view shows
  ftCompareInView,
  // F7 or Shift+F7 found no further run that way
  ftCompareNoMore,
  // the difference search was stopped
  ftCompareAborted,
  // after ftCompareIdentical when the lengths differ, before the shorter one's length
  ftCompareLengths,
  // the command line's help of --compare
  ftHelpCompare,
  // %1 the command's name: --compare without two files
  ftCompareUsage,
  // Replace and Replace All
  ftReplaceLength,     // %1 and %2 the pattern's and the replacement's lengths in bytes
  ftReplaceReadOnly,   // Replace or Replace All in a file open read-only
  ftReplaceWildcard,   // a replacement in hex with ?? or a half-byte
  ftReplaceAsk,        // %1 the count of matches
  ftReplaceAskOne,     // the question for one match
  ftReplaceDone,       // %1 the matches replaced
  ftReplaceStopped,    // %1 the matches replaced before F4, %2 of how many
  ftReplaceSkipped,    // %1 the matches whose bytes had changed since Find All
  ftUndoReplaceAsk,    // %1 the matches whose old bytes Undo writes back
  ftRedoReplaceAsk,    // %1 the matches whose new bytes Redo writes again
  ftWriteBackStopped,  // %1 the matches written back before F4, %2 of how many
  ftStepReplace,       // the kind of Replace's step in the Undo and Redo captions
  ftStepReplaceAll,    // the kind of Replace All's step
  ftReplacePattern,    // the Replace dialog's labels and buttons
  ftReplaceWith,
  ftReplaceHex,
  ftReplaceText,
  ftReplaceAllButton,
  ftReplaceClose,
  ftReplaceNumber,    // the choice of a number's field
  ftReplaceNoNumber,  // %1 the text typed, %2 the field's name
  // the file layer's failed steps, in TFileStep's order (FileStepText), before the code's message
  ftFileOpen,
  ftFileSize,
  ftFileSeek,
  ftFileRead,
  ftFileOpenForWriting,
  ftFileWrite,
  ftFileSync,
  ftFileCheckSameFile,
  ftFileClose,
  ftFileWriteBack,
  // Compare With... from a window with no file: %1 the item's caption, asking for each file
  ftCompareAskFirst,
  ftCompareAskSecond,
  // Find All's list and the search dialogs' options
  ftMatchColumnOffset,   // the list's column of offsets in hex
  ftMatchColumnDecimal,  // its column of offsets in decimal
  ftMatchColumnBytes,    // its column of the bytes around each match in hex
  ftMatchColumnText,     // the same bytes as characters
  ftMatchCountOne,       // the list's count of one match
  ftMatchCount,          // %1 the count of matches
  ftMatchListFull,       // %1 the count, %2 how many the list holds
  ftMatchSearching,      // %1 the matches so far, while Find All runs
  ftMatchStopped,        // %1 "1 match" or "N matches", found before F4 stopped Find All
  ftMatchCase,           // Search(String)'s box: letters only in the case typed
  ftTextEncoding,        // Search(String)'s label of the text's encoding
  ftEncodingWindows1252,
  ftEncodingUtf8,
  ftEncodingUtf16Le,
  ftEncodingUtf16Be,
  ftInputNumber,    // Search(Number)'s prompt
  ftNumberType,     // Search(Number)'s label of the number's type
  ftInSelection,    // the box that keeps a search inside the selection
  ftNumberRefused,  // %1 the text, %2 the type: a number that is no value of the type
};
inline constexpr int FixedTextCount = 173;
static_assert(static_cast<int>(TFixedText::ftNumberRefused) + 1 == FixedTextCount,
              "FixedTextCount counts the enum");

// The fixed text `text`; "" outside the enum.
const char* FixedText(TFixedText text);
// The fixed text `text` with each "%1" to "%9" replaced by that value of `values`, in one pass:
// a value's own "%1" stays as it is, and so does a placeholder without a value.
std::string FixedText(TFixedText text, std::initializer_list<std::string_view> values);

// A failure of the file layer's `step` with `code` as the window shows it, without a full stop:
// the step's fixed text, ": " and the code's message ("Cannot read the file: Input/output
// error"). A step with no text gives the code's message alone.
std::string FileErrorText(TFileStep step, const std::error_code& code);
// Any error that reaches the window's error report: an IoError worded by FileErrorText, one with a
// context of its own (TFileStep::Unnamed) and every other exception by what().
std::string ShownErrorText(const std::exception& error);

// The About text before msgAboutExtra: four lines, each ended by a carriage return.
std::string AboutText();

}  // namespace quib
