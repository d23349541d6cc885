// The language file QUIB.LNG: window font, seventeen menu captions and the sixteen messages on
// its first 36 lines, the captions of the later menu items after them; read once at start-up.
// Nothing about it is ever reported.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/data_file.h"
#include "core/text/language_host.h"
#include "core/text/messages.h"

namespace quib {

// The language file's name, beside the executable and in the user's folder.
inline constexpr const char* LanguageFileName = "QUIB.LNG";

// The running executable's full path (from /proc/self/exe); empty when it cannot be read.
std::string RunningExecutablePath();

// The language file's path for an executable path: its directory, then "QUIB.LNG"; the bare
// name when the path has no "/".
std::string LanguageFilePath(const std::string& executablePath);

// The user's folder of QUIB's own files: $XDG_CONFIG_HOME/quib, or $HOME/.config/quib when
// XDG_CONFIG_HOME is empty or not absolute (a relative one is invalid and ignored); empty when
// neither gives an absolute path. Pass the variables' values, "" for one that is not set.
std::string UserConfigDirectory(std::string_view xdgConfigHome, std::string_view home);

// The per-user language file: UserConfigDirectory, then "QUIB.LNG"; empty with no such folder.
std::string UserLanguageFilePath(std::string_view xdgConfigHome, std::string_view home);

// Bytes the reader takes from the file at a time.
inline constexpr std::size_t LanguageReadChunkSize = std::size_t{64} * 1024;

// Reads the file at `path` and applies it line by line to `host` and `messages`, each line whole
// (its memory bounded by the file's size); stops quietly at the first invalid number or
// failure, keeping what was applied. What the file layer refuses to open, a FIFO for one, is
// no language file. True when the file was opened, however far it was read. Never throws.
bool LoadLanguageFile(const std::string& path, LanguageHost& host, TMessages& messages,
                      TFileSystem& files = PosixFileSystem());

// Loads the first of `paths` that the file layer opens and no other: an earlier one wins over a
// later one whenever it exists, even when it ends early. Empty paths are skipped. The index of
// the one loaded, or nothing when none opened. Never throws.
std::optional<std::size_t> LoadFirstLanguageFile(const std::vector<std::string>& paths,
                                                 LanguageHost& host, TMessages& messages,
                                                 TFileSystem& files = PosixFileSystem());

// The same for the file's bytes in memory, handed to the line reader `chunkSize` bytes at a time
// (0 counts as 1). Never throws.
void LoadLanguageBytes(std::string_view bytes, LanguageHost& host, TMessages& messages,
                       std::size_t chunkSize = LanguageReadChunkSize);

}  // namespace quib
