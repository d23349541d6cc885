#!/usr/bin/env bash
# The installed program on a real X server, driven by key events only, as a user meets it: the
# caption, Edit(Hex) at an offset, Save Buffer, a search that brings its match to the top line,
# a copy that other programs can paste, and Quit with pending edits answered Yes; then the
# bytes on disk and the file's length.
#   end_to_end_test.sh BUILD_DIR
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1
command -v perl >/dev/null || skip "perl is not installed"
start_x_server
command -v xclip >/dev/null || skip "xclip is not installed"
P="$SCRATCH/prefix"
install_into "$BUILD_DIR" "$P"

# 12288 bytes counting 00..FF, with one "QUIBMARK" at 2345; the expected file after the edits.
LENGTH=12288
data="$SCRATCH/e2e.bin"
write_file() { # write_file PATH [OFFSET HEXBYTES]...
  perl -e '
    my ($path, $length, @edits) = @ARGV;
    my $bytes = join "", map { chr($_ % 256) } 0 .. $length - 1;
    substr($bytes, 0x2345, 8) = "QUIBMARK";
    while (my ($at, $hex) = splice @edits, 0, 2) { substr($bytes, hex $at, length($hex) / 2) = pack "H*", $hex; }
    open my $f, ">:raw", $path or die; print $f $bytes;' "$@"
}
write_file "$data" "$LENGTH"
write_file "$SCRATCH/saved.bin" "$LENGTH" 10 414243
write_file "$SCRATCH/expected.bin" "$LENGTH" 10 414243 2350 5A5A

# ask_text WINDOW TEXT: waits for a dialog other than WINDOW, types TEXT over its field, Enter.
ask_text() {
  local dialog
  dialog=$(wait_window . "$1")
  focus "$dialog"
  xdotool type --delay 20 "$2"
  xdotool key Return
  wait_closed "$dialog"
}

# edit_hex OFFSET BYTES: Edit(Hex) asks the offset, then the bytes there.
edit_hex() {
  focus "$main"
  xdotool key F5
  ask_text "$main" "$1"
  ask_text "$main" "$2"
  focus "$main"
}

"$P/bin/quib" "$data" &
program=$!
OWN_PIDS+=("$program")
main=$(wait_window '^QUIB ')
caption=$(xdotool getwindowname "$main")
[[ $caption == "QUIB e2e.bin $LENGTH $SCRATCH"* ]] || fail "caption \"$caption\""

# Edits stay in the page until Save Buffer.
edit_hex 10 "41 42 43"
write_file "$SCRATCH/original.bin" "$LENGTH"
cmp -s "$data" "$SCRATCH/original.bin" || fail "the file changed before Save Buffer"
xdotool key ctrl+s
wait_file_holds "$data" "$SCRATCH/saved.bin"

# Select All and Ctrl+C: the hex text reaches a program that asks for text as X11 clients
# do (UTF8_STRING, STRING, TEXT, text/plain), beside the raw bytes.
focus "$main"
xdotool key ctrl+shift+a ctrl+c
targets=""
for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
  targets=$(timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null || true)
  grep -qx application/octet-stream <<<"$targets" && break
  sleep 0.1
done
for target in UTF8_STRING STRING TEXT text/plain application/octet-stream; do
  grep -qx "$target" <<<"$targets" || fail "the copy is not offered as $target: $(echo $targets)"
done
perl -e 'local $/; open my $f, "<:raw", $ARGV[0] or die; print join " ", map { sprintf "%02X", ord } split //, <$f>' \
  "$SCRATCH/saved.bin" >"$SCRATCH/saved.hex"
for target in "" UTF8_STRING STRING text/plain; do
  timeout 5 xclip -o -selection clipboard ${target:+-t "$target"} >"$SCRATCH/pasted.hex" 2>/dev/null
  cmp -s "$SCRATCH/pasted.hex" "$SCRATCH/saved.hex" ||
    fail "xclip -o ${target:+-t $target} gives $(head -c 40 "$SCRATCH/pasted.hex"), not the hex text"
done
timeout 5 xclip -o -selection clipboard -t application/octet-stream >"$SCRATCH/pasted.bin" 2>/dev/null
cmp -s "$SCRATCH/pasted.bin" "$SCRATCH/saved.bin" || fail "the raw bytes on the clipboard differ"

# Search(String): the match's line comes to the top; Jump offers the top line's offset, which
# Ctrl+C copies out of its field.
focus "$main"
xdotool key F2
ask_text "$main" QUIBMARK
focus "$main"
xdotool key ctrl+j
jump=$(wait_window . "$main")
focus "$jump"
xdotool key ctrl+c
top=""
for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
  top=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$top" ] && break
  sleep 0.1
done
[ "$top" = 00002340 ] || fail "after the search the top line is \"$top\", not 00002340"
xdotool key Escape
wait_closed "$jump"

# A pending edit, then Quit: the question, answered Yes (Enter), writes it back.
edit_hex 2350 "5A 5A"
xdotool key ctrl+q
question=$(wait_window . "$main")
focus "$question"
xdotool key Return
wait_exit "$program"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Quit"
wait_file_holds "$data" "$SCRATCH/expected.bin"
[ "$(stat -c %s "$data")" = "$LENGTH" ] || fail "the file's length changed"
echo "PASS: edit, save, search and quit on $DISPLAY"
