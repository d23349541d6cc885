/*
 * Turns patch script text into runs of bytes, and an edit history back into such text. Reading
 * splits a line into columns and hands them to ReadStrictOffset and ReadStrictHex; the first
 * refusal ends it with no runs. CheckPatchRuns is a separate call because it needs the file's
 * length, and it leaves the runs sorted. In the other direction NetChanges folds the steps done
 * into runs and WritePatchScript prints them. No data file is touched here: only streams, strings
 * and vectors are.
 */
#include "core/edit/patch_script.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

#include "core/text/conversions.h"

namespace quib {

bool IsScriptBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

namespace {

// Digits come out lowest first and are then appended in reverse: 0x12A at width 8 gives 0000012A.
// `width` is a minimum, and may be 16 at most, the size of `digits`.
void AppendHex(std::string& text, std::uint64_t value, int width) {
  char digits[16];
  int count = 0;
  do {
    digits[count++] = HexDigits[value & 0x0F];
    value >>= 4;
  } while (value != 0 || count < width);
  while (count > 0) text += digits[--count];
}

void AppendBytes(std::string& text, const std::vector<std::uint8_t>& bytes) {
  for (const std::uint8_t b : bytes) AppendHex(text, b, 2);
}

}  // namespace

std::optional<std::int64_t> ReadStrictOffset(std::string_view text, std::string_view what,
                                             TScriptRefusal& refusal) {
  const auto refuse = [&]() -> std::optional<std::int64_t> {
    refusal.Text = std::string(what) + " is no offset: '" + std::string(text) + "'";
    return std::nullopt;
  };
  int base = 10;
  std::string_view digits = text;
  // A bare "0x" is too short for the prefix, so it is read as decimal and refused at the 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return refuse();
  std::uint64_t value = 0;
  constexpr std::uint64_t Largest = std::numeric_limits<std::int64_t>::max();
  for (const char c : digits) {
    const int digit = DigitValue(c, 16);
    if (digit < 0 || digit >= base) return refuse();
    // Tested before multiplying, so `value` cannot overflow. In decimal, 922337203685477580 may
    // take a final 7, which gives the largest offset; with 8 the limit drops to 922337203685477579
    // and the text is refused.
    if (value > (Largest - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
      return refuse();
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  return static_cast<std::int64_t>(value);
}

std::optional<std::vector<std::uint8_t>> ReadStrictHex(std::string_view text, std::string_view what,
                                                       std::size_t most, TScriptRefusal& refusal) {
  const auto refuse = [&](const std::string& reason) -> std::optional<std::vector<std::uint8_t>> {
    refusal.Text = std::string(what) + reason;
    return std::nullopt;
  };
  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsScriptBlank(text[i])) {
      ++i;
      continue;
    }
    const int high = DigitValue(text[i], 16);
    if (high < 0) return refuse(": '" + std::string(1, text[i]) + "' is no hex digit");
    // Both digits of a byte must stand together: "4F 50" is two bytes, "4 F" is refused as odd.
    if (i + 1 >= text.size() || IsScriptBlank(text[i + 1])) {
      return refuse(": an odd number of hex digits");
    }
    const int low = DigitValue(text[i + 1], 16);
    if (low < 0) return refuse(": '" + std::string(1, text[i + 1]) + "' is no hex digit");
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    if (bytes.size() > most) return refuse(": longer than " + std::to_string(most) + " bytes");
    i += 2;
  }
  if (bytes.empty()) return refuse(": no bytes");
  return bytes;
}

TPatchScript ReadPatchScript(std::istream& in, const std::string& name) {
  TPatchScript script;
  // Runs already read are cleared, so a refused script never hands its caller a part of the
  // changes.
  const auto refuse = [&](std::string text) {
    script.Runs.clear();
    script.Refusal = TScriptRefusal{std::move(text)};
    return script;
  };
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Blank and comment lines are skipped below but still counted, so `number` matches what an
    // editor shows.
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::vector<std::string> columns;
    for (std::string column; fields >> column;) columns.push_back(column);
    if (columns.empty()) continue;
    const std::string where = name + ":" + std::to_string(number);
    if (columns.size() != 2 && columns.size() != 3) {
      return refuse(where + ": give OFFSET HEX or OFFSET OLD NEW");
    }
    TPatchRun run;
    run.Origin = where;
    TScriptRefusal refusal;
    const std::optional<std::int64_t> offset =
        ReadStrictOffset(columns[0], where + ": OFFSET", refusal);
    if (!offset) return refuse(refusal.Text);
    run.Offset = *offset;
    // The last column holds the new bytes in both forms of the line; a middle one, if there is
    // any, is OLD.
    std::optional<std::vector<std::uint8_t>> bytes =
        ReadStrictHex(columns.back(), where + ": HEX", MaxPatchRunBytes, refusal);
    if (!bytes) return refuse(refusal.Text);
    run.New = std::move(*bytes);
    if (columns.size() == 3) {
      std::optional<std::vector<std::uint8_t>> old =
          ReadStrictHex(columns[1], where + ": OLD", MaxPatchRunBytes, refusal);
      if (!old) return refuse(refusal.Text);
      run.Old = std::move(*old);
      if (run.Old.size() != run.New.size()) return refuse(where + ": OLD and NEW differ in length");
    }
    script.Runs.push_back(std::move(run));
  }
  // Only bad() tells a read error; the ordinary end of the text sets eof and fail as well.
  if (in.bad()) return refuse(name + ": cannot be read");
  if (script.Runs.empty()) return refuse(name + ": no changes");
  return script;
}

std::string PatchRunName(const TPatchRun& run) {
  std::string name;
  AppendHex(name, static_cast<std::uint64_t>(run.Offset), 8);
  return name + " (" + std::to_string(run.New.size()) +
         (run.New.size() == 1 ? " byte)" : " bytes)");
}

std::optional<TScriptRefusal> CheckPatchRuns(std::vector<TPatchRun>& runs, const std::string& name,
                                             std::int64_t length) {
  // With the runs in order, comparing each with its neighbour finds any overlap. Stability keeps
  // runs at one offset in script order, so the later line is the one reported.
  std::stable_sort(runs.begin(), runs.end(),
                   [](const TPatchRun& a, const TPatchRun& b) { return a.Offset < b.Offset; });
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TPatchRun& run = runs[i];
    const auto size = static_cast<std::int64_t>(run.New.size());
    // Subtracting avoids the overflow that adding a size to a 63-bit offset could cause. For 100
    // bytes, a run of 3 at 98 is refused, since only 2 remain.
    if (run.Offset > length || size > length - run.Offset) {
      return TScriptRefusal{name + ": " + PatchRunName(run) + " reaches past the end (" +
                            std::to_string(length) + " bytes)"};
    }
    // The previous run has passed the length test, so this sum cannot overflow. A run of 4 at 10
    // ends at 14: the next may start at 14, not at 13.
    if (i > 0 &&
        runs[i - 1].Offset + static_cast<std::int64_t>(runs[i - 1].New.size()) > run.Offset) {
      return TScriptRefusal{run.Origin + ": overlaps " + runs[i - 1].Origin};
    }
  }
  return std::nullopt;
}

std::vector<TPatchRun> NetChanges(const TEditHistory& history) {
  // Disjoint runs by their first offset: each byte's first old value and last new one.
  struct TSpan {
    std::vector<std::uint8_t> old, now;
  };
  std::map<std::int64_t, TSpan> spans;
  // The order, oldest first, matters: the first step to touch a byte settles its old value, and
  // each later one replaces its new value.
  history.ForEachDone([&](const TEditStep& step) {
    const std::int64_t from = step.Offset;
    const std::int64_t to = from + step.Count();
    std::int64_t start = from;
    std::int64_t end = to;
    // Only the span just before this one can begin at or before `from` and still reach over it,
    // since spans never overlap.
    auto first = spans.upper_bound(from);
    if (first != spans.begin()) {
      const auto before = std::prev(first);
      if (before->first + static_cast<std::int64_t>(before->second.old.size()) > from) {
        first = before;
      }
    }
    auto last = first;
    while (last != spans.end() && last->first < to) {
      start = std::min(start, last->first);
      end = std::max(end, last->first + static_cast<std::int64_t>(last->second.old.size()));
      ++last;
    }
    TSpan merged;
    const std::vector<std::uint8_t> stepOld = step.Side(false);
    const std::vector<std::uint8_t> stepNew = step.Side(true);
    merged.old.assign(static_cast<std::size_t>(end - start), 0);
    merged.now.assign(static_cast<std::size_t>(end - start), 0);
    // Marks bytes whose old value an earlier step gave. With a span over 10-13 and a step over
    // 12-15, the merged span is 10-15: old values at 10-13 stay, those at 14-15 come from the
    // step.
    std::vector<bool> known(static_cast<std::size_t>(end - start), false);
    for (auto it = first; it != last; ++it) {
      const auto at = static_cast<std::size_t>(it->first - start);
      std::copy(it->second.old.begin(), it->second.old.end(),
                merged.old.begin() + static_cast<std::ptrdiff_t>(at));
      std::copy(it->second.now.begin(), it->second.now.end(),
                merged.now.begin() + static_cast<std::ptrdiff_t>(at));
      std::fill_n(known.begin() + static_cast<std::ptrdiff_t>(at), it->second.old.size(), true);
    }
    for (std::size_t i = 0; i < stepNew.size(); ++i) {
      const auto at = static_cast<std::size_t>(from - start) + i;
      if (!known[at]) merged.old[at] = stepOld[i];
      merged.now[at] = stepNew[i];
    }
    // Erase first: the merged span may start at the key of an old one, and emplace would then
    // insert nothing.
    spans.erase(first, last);
    spans.emplace(start, std::move(merged));
  });

  std::vector<TPatchRun> runs;
  std::optional<std::int64_t> lastEnd;
  for (const auto& [start, span] : spans) {
    for (std::size_t i = 0; i < span.old.size(); ++i) {
      // A byte that ended at its first value is no change; it is left out and splits the run
      // around it.
      if (span.old[i] == span.now[i]) continue;
      const std::int64_t offset = start + static_cast<std::int64_t>(i);
      // Continues the last run when it ends here and has room.
      if (runs.empty() || lastEnd != offset || runs.back().New.size() >= MaxPatchRunBytes) {
        runs.push_back({offset, {}, {}, {}});
      }
      runs.back().Old.push_back(span.old[i]);
      runs.back().New.push_back(span.now[i]);
      lastEnd = offset + 1;
    }
  }
  return runs;
}

std::string WritePatchScript(const std::vector<TPatchRun>& runs, const std::string& heading) {
  std::string text;
  if (!heading.empty()) text += "# " + heading + "\n";
  for (const TPatchRun& run : runs) {
    // Without the prefix ReadStrictOffset would take the digits as decimal.
    text += "0x";
    AppendHex(text, static_cast<std::uint64_t>(run.Offset), 8);
    text += ' ';
    AppendBytes(text, run.Old);
    text += ' ';
    AppendBytes(text, run.New);
    text += '\n';
  }
  return text;
}

}  // namespace quib
