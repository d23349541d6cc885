#!/usr/bin/env bash
# The installed program, started through bin/quib, reads the QUIB.LNG placed in lib/quib/ beside
# the real executable (not one beside the link): the Jump dialog takes its caption from it.
#   language_file_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1 SOURCE_DIR=$2
start_x_server
P="$SCRATCH/prefix"
install_into "$BUILD_DIR" "$P"

# Line 9 of the example is the caption of Jump.
translate_jump() {
  sed "9s/^Jump\r\$/$1\r/" "$SOURCE_DIR/resources/QUIB.LNG" >"$2"
  [ "$(sed -n 9p "$2")" = "$1"$'\r' ] || fail "could not write $2"
}
translate_jump Springen "$P/lib/quib/QUIB.LNG"
translate_jump Wrong "$P/bin/QUIB.LNG"

printf 'sixteen bytes...' >"$SCRATCH/small.bin"
"$P/bin/quib" "$SCRATCH/small.bin" &
program=$!
OWN_PIDS+=("$program")
main=$(wait_window '^QUIB small\.bin 16 ')
focus "$main"
xdotool key ctrl+j
jump=$(wait_window '^(Springen|Wrong|Jump)' "$main")
caption=$(xdotool getwindowname "$jump")
[[ $caption == Springen* ]] || fail "the Jump dialog is captioned \"$caption\", not Springen"
xdotool key Escape
wait_closed "$jump"
focus "$main"
xdotool key ctrl+q
wait_exit "$program"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Quit"
echo "PASS: lib/quib/QUIB.LNG read through bin/quib"
