// The program's name and version, the one source for both: the version comes from the CMake
// project, so About, --version, the package and the metadata agree.
#pragma once

namespace quib {

// The program's name: the window caption and application title without a file, the caption of
// notices, the first word of a file's caption.
inline constexpr const char* ProgramName = "QUIB";

#ifndef QUIB_VERSION
#error "QUIB_VERSION comes from project(... VERSION ...) in CMakeLists.txt"
#endif
// The program's version, "major.minor.patch".
inline constexpr const char* ProgramVersion = QUIB_VERSION;

}  // namespace quib
