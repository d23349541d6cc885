#include "core/text/messages.h"

#include <iterator>
#include <utility>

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
static_assert(std::size(DefaultMessages) == MessageCount, "one default for every message");

constexpr const char* DefaultCaptions[] = {
    "File", "Open", "Save Buffer", "Quit", "Edit", "Jump", "Search(Hex)", "Search(String)",
    "Search Next", "Abort Search", "Edit(Hex)", "Edit(String)", "View", "Font", "Help", "Help",
    "About",
    // From line 37 on.
    "Open Recent", "Clear", "Undo", "Redo", "Copy as C Array", "Select All", "Go to Offset",
    "Search Previous", "Inspector",
    // From line 46 on.
    "New Window", "Compare With...", "Window", "Next Difference", "Previous Difference"};
static_assert(std::size(DefaultCaptions) == MenuItemCount, "one default for every menu item");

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
    "Nothing was pasted: hex text takes pairs of the digits 0-9 and A-F, blanks between them.",
    "Nothing was pasted: the text holds a character the code page lacks.",
    " byte was left out: a paste never runs past the end of the page.",
    " bytes were left out: a paste never runs past the end of the page.",
    ("The file no longer holds the bytes of that edit (another program changed them): the "
     "edit history was cleared."),         // one entry in two lines
    " byte, ",                             // ftSelectionOne
    " bytes, ",                            // ftSelectionMany
    "Identical up to the shorter length",  // ftCompareIdentical
    "First difference at ",                // ftCompareFirst
    "Difference at ",                      // ftCompareRun
    " bytes",                              // ftCompareRunBytes
    " differing bytes in view",            // ftCompareInView
    "No further difference",               // ftCompareNoMore
    "Difference search stopped",           // ftCompareAborted
    "; the shorter file ends at ",         // ftCompareLengths
};
static_assert(std::size(FixedTexts) == FixedTextCount, "one text for every fixed text");

// The index of an enum value in a table of `count` entries, or `count` when it lies outside.
template <typename Enum>
std::size_t IndexIn(Enum value, int count) {
  const auto index = static_cast<int>(value);
  return static_cast<std::size_t>(index >= 0 && index < count ? index : count);
}

}  // namespace

void InitMessages(TMessages& messages) {
  for (std::size_t i = 0; i < messages.size(); ++i) messages[i] = DefaultMessages[i];
}

TMenuCaptions::TMenuCaptions() {
  for (std::size_t i = 0; i < captions_.size(); ++i) captions_[i] = DefaultCaptions[i];
}

const std::string& TMenuCaptions::Caption(TMenuItem item) const {
  static const std::string none;
  const std::size_t index = IndexIn(item, MenuItemCount);
  return index < captions_.size() ? captions_[index] : none;
}

void TMenuCaptions::SetCaption(TMenuItem item, std::string caption) {
  const std::size_t index = IndexIn(item, MenuItemCount);
  if (index < captions_.size()) captions_[index] = std::move(caption);
}

const char* DefaultMenuCaption(TMenuItem item) {
  const std::size_t index = IndexIn(item, MenuItemCount);
  return index < std::size(DefaultCaptions) ? DefaultCaptions[index] : "";
}

const char* FixedText(TFixedText text) {
  const std::size_t index = IndexIn(text, FixedTextCount);
  return index < std::size(FixedTexts) ? FixedTexts[index] : "";
}

std::string AboutText() {
  return std::string(FixedText(TFixedText::ftAboutTitle)) + ProgramName + "\r" +
         FixedText(TFixedText::ftAboutVersion) + ProgramVersion + "\r" +
         FixedText(TFixedText::ftAboutCopyright) + "\r" + FixedText(TFixedText::ftAboutHomepage) +
         "\r";
}

}  // namespace quib
