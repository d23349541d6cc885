#!/usr/bin/env bash
# cmake --install into a scratch prefix: every file where it belongs, the desktop entry and the
# metadata valid, the manual page without warnings, and the installed program's command line.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION DESKTOP_ID ICON_SIZES (as "16,32,...")
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1 SOURCE_DIR=$2 VERSION=$3 ID=$4
IFS=, read -r -a ICON_SIZES <<<"$5"
P="$SCRATCH/prefix"
install_into "$BUILD_DIR" "$P"

expected=(
  bin/quib
  lib/quib/quib
  lib/quib/quib-window.so
  share/bash-completion/completions/quib
  share/zsh/vendor-completions/_quib
  "share/applications/$ID.desktop"
  "share/metainfo/$ID.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$ID.svg"
  share/man/man1/quib.1.gz
  share/doc/quib/QUIB.LNG
  share/doc/quib/README.md
  share/doc/quib/copyright
  share/doc/quib/changelog.gz
)
for size in "${ICON_SIZES[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$ID.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$P" && find . ! -type d | sed 's|^\./||' | sort) ||
  fail "the installed files differ from the list (< expected, > installed)"

# The program and its relative link.
[ "$(readlink "$P/bin/quib")" = ../lib/quib/quib ] || fail "bin/quib -> $(readlink "$P/bin/quib")"
[ -x "$P/lib/quib/quib" ] || fail "lib/quib/quib is not executable"

# The icons: one picture at each size.
for size in "${ICON_SIZES[@]}"; do
  kind=$(file -b "$P/share/icons/hicolor/${size}x${size}/apps/$ID.png")
  [[ $kind == "PNG image data, $size x $size,"* ]] || fail "the ${size}x${size} icon is $kind"
done
grep -q '<svg ' "$P/share/icons/hicolor/scalable/apps/$ID.svg" || fail "the scalable icon is no SVG"

# The desktop entry: valid (hints allowed: two main categories are meant), and what it holds.
desktop="$P/share/applications/$ID.desktop"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
if grep -E ': (error|warning):' <<<"$report"; then fail "desktop-file-validate complains"; fi
for line in "Exec=quib %f" "Icon=$ID" "Categories=Utility;Development;" "Type=Application" \
  "Name=QUIB"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
# Files of any type first; the binaries' own types are mime_test.sh's.
grep -q '^MimeType=application/octet-stream;application/x-executable;' "$desktop" ||
  fail "the desktop entry's MimeType: $(grep MimeType "$desktop")"

# The metadata: valid without the network, naming this version and the desktop entry.
metainfo="$P/share/metainfo/$ID.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
for text in "<id>$ID</id>" "<release version=\"$VERSION\"" \
  "<launchable type=\"desktop-id\">$ID.desktop</launchable>" '<screenshot type="default">'; do
  grep -qF "$text" "$metainfo" || fail "the metadata lacks $text"
done

# The manual page renders without a warning and covers the language file and exit status.
manual=$(MANWIDTH=80 man --warnings -l "$P/share/man/man1/quib.1.gz" 2>"$SCRATCH/man.err") ||
  fail "man -l failed: $(cat "$SCRATCH/man.err")"
[ ! -s "$SCRATCH/man.err" ] || fail "man -l warns: $(cat "$SCRATCH/man.err")"
for text in "QUIB $VERSION" "lib/quib/QUIB.LNG" "EXIT STATUS" "--version" "Edit(Hex)" \
  "SUBCOMMANDS" "quib find" "quib dump" "quib diff" "quib patch" "quib inspect"; do
  grep -qF -- "$text" <<<"$manual" || fail "the manual page lacks $text"
done

# The copyright file is Debian's machine-readable one, with the licence's whole text.
copyright="$P/share/doc/quib/copyright"
head -n 1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qxF 'License: MIT' "$copyright" || fail "the copyright file names no MIT licence"
grep -qF ' THE SOFTWARE IS PROVIDED "AS IS"' "$copyright" || fail "the copyright file lacks the licence's text"
grep -qF '<project_license>MIT</project_license>' "$metainfo" || fail "the metadata names no licence"

# The releases of the metadata and the Debian changelog are CHANGELOG.md's released entries,
# newest (this version) first.
releases=$(grep -cE '^## \[[0-9]+\.[0-9]+\.[0-9]+\] - ' "$SOURCE_DIR/CHANGELOG.md")
[ "$(grep -c '<release version=' "$metainfo")" = "$releases" ] ||
  fail "the metadata does not list the $releases releases of CHANGELOG.md"
zcat "$P/share/doc/quib/changelog.gz" >"$SCRATCH/changelog"
[ "$(grep -c '^quib (' "$SCRATCH/changelog")" = "$releases" ] ||
  fail "the Debian changelog does not list the $releases releases of CHANGELOG.md"
if command -v dpkg-parsechangelog >/dev/null; then
  version=$(dpkg-parsechangelog -l "$SCRATCH/changelog" -S Version) ||
    fail "dpkg-parsechangelog cannot read the Debian changelog"
  [ "$version" = "$VERSION" ] || fail "the Debian changelog's newest entry is $version"
fi

# The documents are the project's own.
cmp "$P/share/doc/quib/README.md" "$SOURCE_DIR/README.md" || fail "README.md differs"
cmp "$P/share/doc/quib/QUIB.LNG" "$SOURCE_DIR/resources/QUIB.LNG" || fail "QUIB.LNG differs"

# The command line of the installed program, through the link and without any display.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$P/bin/quib" "$@"; }
status=0
out=$(run --version 2>"$SCRATCH/err") || status=$?
[ "$status" = 0 ] && [ "$out" = "QUIB $VERSION" ] && [ ! -s "$SCRATCH/err" ] ||
  fail "--version: status $status, \"$out\", $(cat "$SCRATCH/err")"
# The help names the language file beside the real executable, not beside the link.
out=$(run --help) || fail "--help failed"
grep -qF "$P/lib/quib/QUIB.LNG" <<<"$out" || fail "--help does not name $P/lib/quib/QUIB.LNG: $out"
status=0
out=$(run --bogus 2>"$SCRATCH/err") || status=$?
[ "$status" = 2 ] && [ -z "$out" ] || fail "--bogus: status $status, output \"$out\""
head -n 1 "$SCRATCH/err" | grep -qxF "quib: Unknown option 'bogus'." || fail "--bogus: $(cat "$SCRATCH/err")"
grep -q '^Usage: ' "$SCRATCH/err" || fail "--bogus prints no usage"
# Without a display the program says so itself, before Qt would abort.
status=0
run "$SCRATCH/absent.bin" 2>"$SCRATCH/err" || status=$?
[ "$status" = 1 ] && grep -q '^quib: no graphical session' "$SCRATCH/err" ||
  fail "without a display: status $status, $(cat "$SCRATCH/err")"
# A subcommand of the installed program, through the link and without any display.
printf 'xxabcxxabc' >"$SCRATCH/data.bin"
out=$(run find --count abc "$SCRATCH/data.bin") && [ "$out" = 2 ] || fail "find --count: \"$out\""

# The completions: bash's offers the subcommands and the types find --number takes, zsh's is
# one of zsh's completion functions.
types=$(run find --number bogus 1 "$SCRATCH/data.bin" 2>&1 | sed 's/.*the types are: //' || true)
bash_completion="$P/share/bash-completion/completions/quib"
grep -qF "local types=\"$types\"" "$bash_completion" || fail "bash's types are not find's: $types"
grep -qF "($types)" "$P/share/zsh/vendor-completions/_quib" || fail "zsh's types are not find's"
if command -v zsh >/dev/null; then
  zsh -n "$P/share/zsh/vendor-completions/_quib" || fail "zsh cannot read _quib"
fi
head -n 1 "$P/share/zsh/vendor-completions/_quib" | grep -qxF '#compdef quib' ||
  fail "_quib is no zsh completion function"
if [ -f /usr/share/bash-completion/bash_completion ]; then
  offered=$(bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"
    COMP_WORDS=(quib d); COMP_CWORD=1; COMP_LINE="quib d"; COMP_POINT=6; _quib
    printf "%s\n" "${COMPREPLY[@]}"' - "$bash_completion" 2>&1)
  [ "$(grep -xE 'dump|diff' <<<"$offered" | sort | tr '\n' ' ')" = "diff dump " ] ||
    fail "bash completes \"quib d\" to: $offered"
  offered=$(bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"
    COMP_WORDS=(quib find --number int1); COMP_CWORD=3; COMP_LINE="quib find --number int1"
    COMP_POINT=${#COMP_LINE}; _quib; printf "%s\n" "${COMPREPLY[@]}"' - "$bash_completion" 2>&1)
  [ "$(tr '\n' ' ' <<<"$offered")" = "int16le int16be " ] || fail "bash completes int1 to: $offered"
else
  echo "bash-completion is not installed: the bash completion is not run"
fi
echo "PASS: install tree under $P"
