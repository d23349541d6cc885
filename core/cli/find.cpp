#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cli/commands.h"
#include "core/cli/match_scanner.h"
#include "core/file/read_buffer.h"
#include "core/search/block_reader.h"
#include "core/search/hole_map.h"
#include "core/search/search_engine.h"
#include "core/text/data_inspector.h"

namespace quib::cli {

namespace {

// Bytes read at once, the search's block size; a block starts PatternLength - 1 bytes before
// the last one's end, so a match across a block's end lies whole in the next one.
constexpr std::int32_t FindBlockSize = SearchBlockSize;
// Blocks read and examined ahead on helper threads, as the window's search does.
constexpr int FindHelpers = 3;

enum class TFindMode { All, Count, First };

// The name --number takes for a field: its inspector name in lower case without blanks
// ("int16le", "float64be", "utf-8", "unixtime32le").
std::string NumberTypeName(TInspectorField field) {
  std::string name;
  for (const char c : FieldName(field)) {
    if (c == ' ') continue;
    name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return name;
}

std::vector<std::uint8_t> NumberPattern(const std::string& type, const std::string& value) {
  for (const TInspectorField& field : InspectorFields()) {
    if (NumberTypeName(field) != type) continue;
    std::optional<std::vector<std::uint8_t>> bytes = NumberToBytes(field, value);
    if (!bytes) {
      std::string message = "'";
      message += value;
      message += "' is no value of type ";
      message += type;
      throw TCliError{message};
    }
    return std::move(*bytes);
  }
  std::string known;
  for (const TInspectorField& field : InspectorFields()) {
    known += ' ';
    known += NumberTypeName(field);
  }
  throw TCliError{"unknown type '" + type + "'; the types are:" + known};
}

struct TFindRequest {
  TBytePattern pattern;
  TFindMode mode = TFindMode::All;
  bool backward = false;
  bool namesFiles = false;
};

// The matches in one file, printed as they are found; true when there was one.
bool FindInFile(const TFindRequest& request, const TMatchScanner& scanner, TDataFile& file,
                const std::string& name, TOutput& out) {
  const TFileOffset length = file.Size();
  const std::int32_t m = scanner.PatternLength();
  const int digits = OffsetDigits(length);
  TFileOffset count = 0;
  const auto print = [&](TFileOffset offset) {
    char* line = out.Reserve(name.size() + 48);
    std::size_t used = 0;
    if (request.namesFiles) {
      name.copy(line, name.size());
      used = name.size();
      line[used++] = ':';
    }
    used += PutHex(line + used, static_cast<std::uint64_t>(offset), digits);
    line[used++] = ' ';
    used += PutDecimal(line + used, static_cast<std::uint64_t>(offset));
    line[used++] = '\n';
    out.Commit(used);
  };
  // True while the walk goes on.
  const auto take = [&](TFileOffset offset) {
    ++count;
    if (request.mode != TFindMode::Count) print(offset);
    return request.mode != TFindMode::First;
  };

  // The blocks in the walk's direction: forward from the start, or backward from the end. The
  // holes the file system tells of are not read: a hole reads as zeros, so the starts whose
  // match would lie wholly in one either all match (the pattern takes a zero at each position),
  // a block of `zeroStarts` starts and no bytes, or none does and they are passed over.
  struct TBlock {
    TFileOffset start = 0;
    std::int32_t size = 0;
    TFileOffset zeroStarts = 0;
  };
  THoleMap holes(file, length);
  const bool zeros =
      request.pattern.Matches(std::vector<std::uint8_t>(static_cast<std::size_t>(m), 0).data());
  const auto forwardFrom = [&](TFileOffset start) -> std::optional<TBlock> {
    if (length - start < m) return std::nullopt;
    if (const std::optional<TFileOffset> holeEnd = holes.HoleEnd(start);
        holeEnd && start + m <= *holeEnd) {
      // The first start whose match reaches into the data after the hole.
      const TFileOffset past = *holeEnd - m + 1;
      if (zeros) return TBlock{start, 0, past - start};
      start = past;
      if (length - start < m) return std::nullopt;
    }
    return TBlock{
        start, static_cast<std::int32_t>(std::min<TFileOffset>(FindBlockSize, length - start)), 0};
  };
  // The block whose last start's match ends at `end`.
  const auto backwardTo = [&](TFileOffset end) -> std::optional<TBlock> {
    if (end < m) return std::nullopt;
    if (const std::optional<TFileOffset> holeEnd = holes.HoleEnd(end - m);
        holeEnd && end <= *holeEnd) {
      const TFileOffset holeStart = holes.HoleStart(end - m);
      if (zeros) return TBlock{holeStart, 0, end - m - holeStart + 1};
      // Down to the last start whose match reaches into the data before the hole.
      end = holeStart + m - 1;
      if (end < m) return std::nullopt;
    }
    const TFileOffset start = std::max<TFileOffset>(0, end - FindBlockSize);
    return TBlock{start, static_cast<std::int32_t>(end - start), 0};
  };
  const auto next = [&](const TBlock& block) -> std::optional<TBlock> {
    if (request.backward) {
      return block.start == 0 ? std::nullopt : backwardTo(block.start + m - 1);
    }
    if (block.zeroStarts > 0) return forwardFrom(block.start + block.zeroStarts);
    return forwardFrom(block.start + block.size - m + 1);
  };
  const std::optional<TBlock> first = request.backward ? backwardTo(length) : forwardFrom(0);

  // What the helpers find in a block: its first or last match for --first, else its count.
  const bool firstOnly = request.mode == TFindMode::First;
  const bool backward = request.backward;
  const TExamine examine = [&scanner, firstOnly, backward](const std::uint8_t* data,
                                                           std::int32_t size) {
    std::int32_t result = firstOnly ? -1 : 0;
    scanner.Scan(data, size, [&](std::int32_t p) {
      result = firstOnly ? p : result + 1;
      return !firstOnly || backward;
    });
    return result;
  };

  const TReadBuffer block = MakeReadBuffer(static_cast<std::size_t>(FindBlockSize));
  std::vector<TFileOffset> found;
  TBlockReader reader(static_cast<std::size_t>(FindBlockSize), FindHelpers,
                      TSearchEngine::DefaultReadAheadPatience, examine);
  if (first) file.AdviseSequential();
  for (std::optional<TBlock> at = first; at; at = next(*at)) {
    if (at->zeroStarts > 0) {
      // Every start of the run matches, unread, in the walk's order.
      const TFileOffset last = at->start + at->zeroStarts - 1;
      if (request.mode == TFindMode::First) {
        take(request.backward ? last : at->start);
        break;
      }
      if (request.mode == TFindMode::Count) {
        count += at->zeroStarts;
        continue;
      }
      for (TFileOffset i = 0; i < at->zeroStarts; ++i) {
        take(request.backward ? last - i : at->start + i);
      }
      continue;
    }
    const auto size = static_cast<std::size_t>(at->size);
    std::optional<std::int32_t> result = reader.TakeAhead(file, at->start, size, true);
    if (!result) {
      for (std::optional<TBlock> ahead = next(*at); ahead && ahead->zeroStarts == 0;
           ahead = next(*ahead)) {
        if (!reader.ReadAhead(file, ahead->start, static_cast<std::size_t>(ahead->size))) break;
      }
      result = reader.ExamineHere(file, at->start, size);
    }
    if (request.mode == TFindMode::First) {
      if (*result >= 0) {
        take(at->start + *result);
        break;
      }
      continue;
    }
    if (request.mode == TFindMode::Count || *result == 0) {
      count += *result;
      continue;
    }
    // A block with matches is read again here for their offsets: the helpers only count.
    file.Seek(at->start);
    file.ReadExact(block.get(), size);
    found.clear();
    scanner.Scan(block.get(), at->size, [&](std::int32_t p) {
      found.push_back(at->start + p);
      return true;
    });
    if (request.backward) std::reverse(found.begin(), found.end());
    for (const TFileOffset offset : found) take(offset);
  }
  if (request.mode == TFindMode::Count) {
    char* line = out.Reserve(name.size() + 24);
    std::size_t used = 0;
    if (request.namesFiles) {
      name.copy(line, name.size());
      used = name.size();
      line[used++] = ':';
    }
    used += PutDecimal(line + used, static_cast<std::uint64_t>(count));
    line[used++] = '\n';
    out.Commit(used);
  }
  return count > 0;
}

}  // namespace

int RunFind(const std::vector<std::string>& arguments, TOutput& out, std::ostream& err,
            TFileSystem& files) {
  const TArguments read = ReadArguments(arguments, {{"--hex", "-x", false},
                                                    {"--text", "-t", false},
                                                    {"--number", "", true},
                                                    {"--all", "-a", false},
                                                    {"--count", "-c", false},
                                                    {"--first", "", false},
                                                    {"--backward", "-b", false}});
  const int kinds = int{read.Has("--hex")} + int{read.Has("--text")} + int{read.Has("--number")};
  if (kinds > 1) throw TCliError{"give one of --hex, --text and --number"};
  const int modes = int{read.Has("--all")} + int{read.Has("--count")} + int{read.Has("--first")};
  if (modes > 1) throw TCliError{"give one of --all, --count and --first"};
  if (read.operands.size() < 2) throw TCliError{"needs a PATTERN and a FILE"};

  TFindRequest request;
  const std::string& typed = read.operands[0];
  if (read.Has("--hex")) {
    request.pattern = ReadHexPattern(typed, "PATTERN");
  } else if (read.Has("--number")) {
    request.pattern = TBytePattern(NumberPattern(read.Value("--number"), typed));
  } else {
    request.pattern = TBytePattern(std::vector<std::uint8_t>(typed.begin(), typed.end()));
  }
  if (request.pattern.Empty()) throw TCliError{"PATTERN: no bytes"};
  if (static_cast<std::size_t>(request.pattern.Length()) > MaxPatternBytes) {
    throw TCliError{"PATTERN: longer than " + std::to_string(MaxPatternBytes) + " bytes"};
  }
  if (read.Has("--count")) request.mode = TFindMode::Count;
  if (read.Has("--first")) request.mode = TFindMode::First;
  request.backward = read.Has("--backward");
  request.namesFiles = read.operands.size() > 2;

  const TMatchScanner scanner(request.pattern);
  bool anyFound = false;
  bool anyFailed = false;
  for (std::size_t i = 1; i < read.operands.size(); ++i) {
    const std::string& name = read.operands[i];
    try {
      const std::unique_ptr<TDataFile> file = OpenForReading(files, name);
      anyFound = FindInFile(request, scanner, *file, name, out) || anyFound;
    } catch (const TCliError& error) {
      out.Flush();
      err << "quib find: " << error.message << '\n';
      anyFailed = true;
    } catch (const IoError& error) {
      out.Flush();
      err << "quib find: " << FileFailure(name, error) << '\n';
      anyFailed = true;
    }
  }
  if (anyFailed) return 2;
  return anyFound ? 0 : 1;
}

}  // namespace quib::cli
