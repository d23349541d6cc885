// Patch scripts: a text of `OFFSET OLD NEW` lines (or `OFFSET NEW`), the offset decimal or 0x and
// hex digits, the bytes as pairs of hex digits, '#' to the line's end a comment. The `patch`
// subcommand and the window's Apply Patch read them, Export Edits writes one from the edit
// history; one reader and one writer for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edit/edit_history.h"

namespace quib {

// A blank between the fields and the digits of a script's line: space, tab, CR or LF.
bool IsScriptBlank(char c);

// Bytes a line's OLD or NEW holds at most: the search pattern's capacity.
inline constexpr std::size_t MaxPatchRunBytes = 4096;

// One line: `New` at `Offset`; with `Old`, only over exactly those bytes.
struct TPatchRun {
  std::int64_t Offset = 0;        // as written: the script's offsets are 63-bit, whatever the file
  std::vector<std::uint8_t> Old;  // empty: whatever is there
  std::vector<std::uint8_t> New;
  std::string Origin;  // "NAME:LINE", for messages
};

// A refusal in the words of the value's reader, or nothing.
struct TScriptRefusal {
  std::string Text;
};

// An offset as decimal digits or 0x and hex digits (either case); a refusal naming `what` for
// anything else, a sign included, or a value beyond 63 bits.
std::optional<std::int64_t> ReadStrictOffset(std::string_view text, std::string_view what,
                                             TScriptRefusal& refusal);
// Pairs of hex digits, blanks allowed between bytes (not inside one); a refusal for an odd
// number of digits, any other character, nothing at all or more than `most` bytes.
std::optional<std::vector<std::uint8_t>> ReadStrictHex(std::string_view text, std::string_view what,
                                                       std::size_t most, TScriptRefusal& refusal);

// The lines of the script `name` (for messages) from `in`; a refusal names the line and what
// is wrong with it, or says the script holds no change.
struct TPatchScript {
  std::vector<TPatchRun> Runs;
  std::optional<TScriptRefusal> Refusal;
};
TPatchScript ReadPatchScript(std::istream& in, const std::string& name);

// "0000012A (3 bytes)": a run as messages name it.
std::string PatchRunName(const TPatchRun& run);

// Sorts the runs by offset (a stable sort) and gives the first that reaches past a file of
// `length` bytes or over the run before it, in words naming the file `name`; nothing when none
// does.
std::optional<TScriptRefusal> CheckPatchRuns(std::vector<TPatchRun>& runs, const std::string& name,
                                             std::int64_t length);

// The net change of the history's steps done, in offset order: for each run of bytes whose value
// differs, what it held before the first step that touched it and what the last left there,
// at most MaxPatchRunBytes a run.
std::vector<TPatchRun> NetChanges(const TEditHistory& history);

// The script of `runs`, one `0xOFFSET OLD NEW` line each after a comment `heading` (a line
// that may be empty); ReadPatchScript reads it back.
std::string WritePatchScript(const std::vector<TPatchRun>& runs, const std::string& heading);

}  // namespace quib
