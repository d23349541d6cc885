// The program's name, version, desktop id, maker, homepage and copyright year, the one source for
// each: all but the name come from CMake, so About, --version, the package and the desktop files
// agree.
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

#if !defined(QUIB_VENDOR) || !defined(QUIB_HOMEPAGE) || !defined(QUIB_COPYRIGHT_YEAR)
#error "QUIB_VENDOR, QUIB_HOMEPAGE and QUIB_COPYRIGHT_YEAR come from CMakeLists.txt"
#endif
// Who makes the program, as the About text and the package name them.
inline constexpr const char* ProgramVendor = QUIB_VENDOR;
// The program's web address.
inline constexpr const char* ProgramHomepage = QUIB_HOMEPAGE;
// The year of the program's copyright, four digits.
inline constexpr const char* CopyrightYear = QUIB_COPYRIGHT_YEAR;

}  // namespace quib
