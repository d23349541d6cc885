#!/usr/bin/env bash
# The installed desktop entry offers QUIB for the types a hex viewer is opened on, as GLib's own
# list of applications for a type (`gio mime`) sees it: for the type of /usr/bin/ls first.
#   mime_test.sh BUILD_DIR DESKTOP_ID
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1 ID=$2
command -v gio >/dev/null || skip "gio (libglib2.0-bin) is not installed"
command -v update-desktop-database >/dev/null || skip "desktop-file-utils is not installed"
[ -d /usr/share/mime/application ] || skip "shared-mime-info is not installed"
P="$SCRATCH/prefix"
install_into "$BUILD_DIR" "$P"

# As the package's trigger does after an install: GLib finds an entry's types in this cache.
update-desktop-database "$P/share/applications"
# Only the scratch tree and the system's types: no entry of the user's own counts. GLib offers
# only an entry whose program it finds on the PATH.
export XDG_DATA_HOME="$SCRATCH/data" XDG_CONFIG_HOME="$SCRATCH/config"
export XDG_DATA_DIRS="$P/share:/usr/share" PATH="$P/bin:$PATH"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

# offered TYPE: QUIB is among the applications GLib registers for TYPE.
offered() {
  local listed
  listed=$(gio mime "$1" 2>&1) || true
  grep -q "^[[:space:]]*$ID\.desktop\$" <<<"$listed" ||
    fail "QUIB is not offered for $1; gio mime says: $listed"
}

type=$(gio info -a standard::content-type /usr/bin/ls | sed -n 's/^ *standard::content-type: //p')
[ -n "$type" ] || fail "gio gives no type for /usr/bin/ls"
offered "$type"
echo "PASS: offered for /usr/bin/ls, $type"

# Every type of the entry but the two libmagic alone knows (file(1)'s types of a PIE and of an
# empty file) must be one that shared-mime-info defines, so that a typo cannot pass unnoticed.
types=$(sed -n 's/^MimeType=//p' "$P/share/applications/$ID.desktop" | tr ';' '\n' | sed '/^$/d')
for t in $types; do
  offered "$t"
  [ "$t" = application/x-pie-executable ] || [ "$t" = inode/x-empty ] && continue
  [ -f "/usr/share/mime/$t.xml" ] || fail "$t is no type of shared-mime-info"
done
echo "PASS: offered for each of $(wc -w <<<"$types") types"

# An empty file, by the type file(1) gives it, which programs that ask libmagic use.
if command -v file >/dev/null; then
  : >"$SCRATCH/empty"
  offered "$(file --brief --mime-type "$SCRATCH/empty")"
  echo "PASS: offered for an empty file"
fi
