// Fuzzes the language file reader with arbitrary file bytes: what it applies must match a plain
// model of the line rules, for every chunk size and when read from a real file.
//
// Input: byte 0 holds options (bits 0-3 the chunk size, bits 4-6 all set to lengthen the line
// that byte 1 chooses past the size of the reader's chunks, bit 7 to read through a real file
// too); the bytes from byte 2 on are the file.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/conversions.h"
#include "core/text/language_file.h"

namespace {

using namespace quib;

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

// Every call in order; enough to compare two loads exactly.
class RecordingHost : public LanguageHost {
 public:
  std::vector<std::string> Calls;

  void SetFontName(const std::string& name) override {
    Require(!name.empty() && name.size() <= 31);
    Calls.push_back("N" + name);
  }
  void SetFontSize(std::int32_t points) override { Calls.push_back("S" + std::to_string(points)); }
  void SetFontColor(std::int32_t color) override { Calls.push_back("C" + std::to_string(color)); }
  void SetMenuCaption(TMenuItem item, const std::string& caption) override {
    const int index = static_cast<int>(item);
    // Captions come in the items' order, after the three font lines.
    Require(index >= 0 && index < MenuItemCount);
    Calls.push_back("M" + std::to_string(index) + ":" + caption);
  }
};

struct Result {
  std::vector<std::string> calls;
  TMessages messages;
  bool operator==(const Result&) const = default;
};

// Lines of the font, the captions and the messages, then one for each later caption.
constexpr std::size_t ModelLineCount =
    ExtraCaptionFirstLine - 1 + MenuItemCount - BaseMenuItemCount;

// The lines by the rules, read from the whole text at once; empty past its end.
std::vector<std::string> ModelLines(std::string_view bytes) {
  const std::size_t end = std::min(bytes.find('\x1A'), bytes.size());
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (lines.size() < ModelLineCount) {
    if (at >= end) {
      lines.emplace_back();
      continue;
    }
    const std::size_t cr = std::min(bytes.find('\r', at), end);
    lines.emplace_back(bytes.substr(at, cr - at));
    at = cr + 1;
    if (at < end && bytes[at] == '\n') ++at;
  }
  return lines;
}

Result ModelLoad(std::string_view bytes) {
  Result result;
  InitMessages(result.messages);
  const std::vector<std::string> lines = ModelLines(bytes);
  if (!lines[0].empty()) result.calls.push_back("N" + lines[0].substr(0, 31));
  for (int n = 1; n <= 2; ++n) {
    const std::int32_t a = TextToIntDefault(lines[static_cast<std::size_t>(n)], 0);
    const std::int32_t b = TextToIntDefault(lines[static_cast<std::size_t>(n)], 1);
    if (a != b) return result;
    result.calls.push_back((n == 1 ? "S" : "C") + std::to_string(a));
  }
  for (int item = 0; item < BaseMenuItemCount; ++item) {
    result.calls.push_back("M" + std::to_string(item) + ":" +
                           lines[3 + static_cast<std::size_t>(item)]);
  }
  for (std::size_t i = 0; i < result.messages.size(); ++i) result.messages[i] = lines[20 + i];
  // A later caption is set only by a line of its own that holds text.
  for (int item = BaseMenuItemCount; item < MenuItemCount; ++item) {
    const std::string& line =
        lines[static_cast<std::size_t>(ExtraCaptionFirstLine - 1 + item - BaseMenuItemCount)];
    if (!line.empty()) result.calls.push_back("M" + std::to_string(item) + ":" + line);
  }
  return result;
}

Result LoadBytes(std::string_view bytes, std::size_t chunkSize) {
  RecordingHost host;
  Result result;
  InitMessages(result.messages);
  LoadLanguageBytes(bytes, host, result.messages, chunkSize);
  result.calls = std::move(host.Calls);
  return result;
}

// A file in a directory of its own, both removed when the fuzzer exits.
std::string scratchDir;
std::string scratchFile;

const std::string& ScratchFile() {
  if (scratchFile.empty()) {
    char pattern[] = "/tmp/quib-lng-fuzz-XXXXXX";
    Require(mkdtemp(pattern) != nullptr);
    scratchDir = pattern;
    scratchFile = scratchDir + "/QUIB.LNG";
    std::atexit([] {
      ::unlink(scratchFile.c_str());
      ::rmdir(scratchDir.c_str());
    });
  }
  return scratchFile;
}

Result LoadFile(std::string_view bytes) {
  const std::string& path = ScratchFile();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out));
  }
  RecordingHost host;
  Result result;
  InitMessages(result.messages);
  LoadLanguageFile(path, host, result.messages);
  result.calls = std::move(host.Calls);
  return result;
}

// Repeats the `n`th run of bytes between CRs (from 0) until it spans more than one chunk.
void Lengthen(std::string& bytes, std::size_t n) {
  std::size_t begin = 0;
  for (; n > 0; --n) {
    begin = bytes.find('\r', begin);
    if (begin == std::string::npos) return;
    ++begin;
  }
  const std::size_t end = std::min(bytes.find('\r', begin), bytes.size());
  const std::string once = bytes.substr(begin, end - begin);
  if (once.empty()) return;
  std::string longer = once;
  while (longer.size() <= LanguageReadChunkSize) longer += longer;
  bytes.replace(begin, end - begin, longer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 1 << 16) return 0;
  const std::uint8_t options = data[0];
  std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const bool lengthened = (options & 0x70) == 0x70;
  if (lengthened) Lengthen(bytes, data[1] % (ModelLineCount + 1));
  // Small chunks put line ends on chunk boundaries; a lengthened text gets larger ones.
  const std::size_t chunkSize = (std::size_t{options & 0x0Fu} + 1) * (lengthened ? 997 : 1);

  const Result model = ModelLoad(bytes);
  Require(LoadBytes(bytes, chunkSize) == model);
  Require(LoadBytes(bytes, LanguageReadChunkSize) == model);
  if (options & 0x80) Require(LoadFile(bytes) == model);
  return 0;
}
