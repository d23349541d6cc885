#!/bin/sh
# Every include of the project's own headers in core/ and app/ is used: include-what-you-use reads
# each source file (and its own header) with the build's flags and names what it could do without.
# Prints each such include and fails on any. Its word on the standard and Qt headers is left out:
# it maps libstdc++'s and Qt 6's headers wrongly. Usage: unused_includes.sh [BUILD_DIR [FILE...]]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[ $# -gt 0 ] && shift
cd "$root" || exit 2
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json"; exit 2; }
if [ $# -eq 0 ]; then
  set -- core/*/*.cpp app/*/*.cpp app/main.cpp
fi
mapping=/usr/share/include-what-you-use/qt5_11.imp
# iwyu_tool's own status tells nothing: include-what-you-use exits non-zero on every file.
report=$(iwyu_tool -p "$build" -j "${JOBS:-4}" "$@" -- -Xiwyu --no_fwd_decls -Xiwyu --cxx17ns \
  -Xiwyu --mapping_file="$mapping" 2>&1)
case $report in
  *"should remove these lines"* | *"has correct #includes"*) ;;
  *) printf '%s\n' "$report"; echo "include-what-you-use gave no verdict"; exit 2 ;;
esac
unused=$(printf '%s\n' "$report" | awk '
  /should remove these lines:/ { file = $1; on = 1; next }
  /^$/ { on = 0 }
  on && /^- #include "(core|app)\// { print file ": " substr($0, 3) }')
if [ -n "$unused" ]; then
  printf '%s\n' "$unused" | sed "s|$root/||"
  exit 1
fi
