#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/cli/commands.h"
#include "core/cli/match_scanner.h"
#include "core/data_inspector.h"

namespace quib::cli {

namespace {

// Bytes read at once; a block starts PatternLength - 1 bytes before the last one's end, so a
// match across a block's end lies whole in the next one.
constexpr std::int32_t FindBlockSize = std::int32_t{1} << 20;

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
    const TInspectorEdit edit =
        EncodeField(field, value, static_cast<std::int32_t>(MaxPatternBytes));
    if (!edit.Accepted() || edit.bytes.empty()) {
      throw TCliError{"'" + value + "' is no value of type " + type};
    }
    return edit.bytes;
  }
  std::string known;
  for (const TInspectorField& field : InspectorFields()) known += " " + NumberTypeName(field);
  throw TCliError{"unknown type '" + type + "'; the types are:" + known};
}

struct TFindRequest {
  std::vector<std::uint8_t> pattern;
  TFindMode mode = TFindMode::All;
  bool backward = false;
  bool namesFiles = false;
};

// The matches in one file, printed as they are found; true when there was one.
bool FindInFile(const TFindRequest& request, const TMatchScanner& scanner, TDataFile& file,
                const std::string& name, TOutput& out) {
  const std::int64_t length = file.Size();
  const std::int32_t m = scanner.PatternLength();
  const int digits = OffsetDigits(length);
  std::int64_t count = 0;
  const auto print = [&](std::int64_t offset) {
    char* line = out.Reserve(name.size() + 48);
    std::size_t used = 0;
    if (request.namesFiles) {
      std::memcpy(line, name.data(), name.size());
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
  const auto take = [&](std::int64_t offset) {
    ++count;
    if (request.mode != TFindMode::Count) print(offset);
    return request.mode != TFindMode::First;
  };

  const std::int32_t blockSize = std::max(FindBlockSize, 2 * m);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(blockSize));
  std::vector<std::int64_t> found;
  if (length >= m) file.AdviseSequential();
  if (!request.backward) {
    for (std::int64_t start = 0; length - start >= m;) {
      const auto size =
          static_cast<std::int32_t>(std::min<std::int64_t>(blockSize, length - start));
      file.Seek(start);
      file.ReadExact(block.data(), static_cast<std::size_t>(size));
      const bool goesOn =
          scanner.Scan(block.data(), size, [&](std::int32_t p) { return take(start + p); });
      if (!goesOn) break;
      start += size - m + 1;
    }
  } else {
    for (std::int64_t end = length; end >= m;) {
      const std::int64_t start = std::max<std::int64_t>(0, end - blockSize);
      const auto size = static_cast<std::int32_t>(end - start);
      file.Seek(start);
      file.ReadExact(block.data(), static_cast<std::size_t>(size));
      found.clear();
      scanner.Scan(block.data(), size, [&](std::int32_t p) {
        found.push_back(start + p);
        return true;
      });
      bool goesOn = true;
      for (auto it = found.rbegin(); goesOn && it != found.rend(); ++it) goesOn = take(*it);
      if (!goesOn || start == 0) break;
      end = start + m - 1;
    }
  }
  if (request.mode == TFindMode::Count) {
    char* line = out.Reserve(name.size() + 24);
    std::size_t used = 0;
    if (request.namesFiles) {
      std::memcpy(line, name.data(), name.size());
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
    request.pattern = ReadHexBytes(typed, "PATTERN");
  } else if (read.Has("--number")) {
    request.pattern = NumberPattern(read.Value("--number"), typed);
  } else {
    request.pattern.assign(typed.begin(), typed.end());
  }
  if (request.pattern.empty()) throw TCliError{"PATTERN: no bytes"};
  if (request.pattern.size() > MaxPatternBytes) {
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
