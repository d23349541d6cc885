// The language file QUIB.LNG: window font, seventeen menu captions and the sixteen messages,
// read once at start-up. Nothing about it is ever reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/data_file.h"
#include "core/messages.h"

namespace quib {

// What the language file sets in the window.
class LanguageHost {
 public:
  LanguageHost() = default;
  LanguageHost(const LanguageHost&) = delete;
  LanguageHost& operator=(const LanguageHost&) = delete;
  virtual ~LanguageHost() = default;
  // A font name of 1 to 31 bytes.
  virtual void SetFontName(const std::string& name) = 0;
  // The font size in points, as read.
  virtual void SetFontSize(std::int32_t points) = 0;
  // A colour number: top bit clear, 0x00BBGGRR; top bit set, a system colour index.
  virtual void SetFontColor(std::int32_t color) = 0;
  // A menu item's caption, the empty text included.
  virtual void SetMenuCaption(TMenuItem item, const std::string& caption) = 0;
};

// The running executable's full path (from /proc/self/exe); empty when it cannot be read.
std::string RunningExecutablePath();

// The language file's path for an executable path: its directory, then "QUIB.LNG"; the bare
// name when the path has no "/".
std::string LanguageFilePath(const std::string& executablePath);

// Bytes the reader takes from the file at a time.
inline constexpr std::size_t LanguageReadChunkSize = std::size_t{64} * 1024;

// Reads the file at `path` and applies it line by line to `host` and `messages`, each line whole
// (its memory bounded by the file's size); stops quietly at the first invalid number or
// failure, keeping what was applied. What the file layer refuses to open, a FIFO for one, is
// no language file. Never throws.
void LoadLanguageFile(const std::string& path, LanguageHost& host, TMessages& messages,
                      TFileSystem& files = PosixFileSystem());

// The same for the file's bytes in memory, handed to the line reader `chunkSize` bytes at a time
// (0 counts as 1). Never throws.
void LoadLanguageBytes(std::string_view bytes, LanguageHost& host, TMessages& messages,
                       std::size_t chunkSize = LanguageReadChunkSize);

}  // namespace quib
