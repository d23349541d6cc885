// The program's name, version and desktop id, the one source for each: the version and the id
// come from CMake, so About, --version, the package and the desktop files agree.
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

#ifndef QUIB_DESKTOP_ID
#error "QUIB_DESKTOP_ID comes from QUIB_DESKTOP_ID in CMakeLists.txt"
#endif
// The program's reverse-DNS id: the name of its desktop entry, icon and metadata.
inline constexpr const char* DesktopId = QUIB_DESKTOP_ID;

}  // namespace quib
