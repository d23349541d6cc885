#!/usr/bin/env bash
# Typing in place on a real X server: "41 42" typed over the first bytes, Ctrl+S, Ctrl+Z,
# Ctrl+S; the bytes on disk go there and back, and nothing else of the file changes.
#   in_place_test.sh BUILD_DIR
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1
command -v perl >/dev/null || skip "perl is not installed"
start_x_server
P="$SCRATCH/prefix"
install_into "$BUILD_DIR" "$P"

LENGTH=4096
data="$SCRATCH/typed.bin"
perl -e 'open my $f, ">:raw", $ARGV[0] or die; print $f join "", map { chr($_ % 251) } 0 .. $ARGV[1] - 1' \
  "$data" "$LENGTH"
cp "$data" "$SCRATCH/original.bin"
cp "$data" "$SCRATCH/typed-expected.bin"
printf 'AB' | dd of="$SCRATCH/typed-expected.bin" bs=1 seek=0 conv=notrunc status=none

"$P/bin/quib" "$data" &
program=$!
OWN_PIDS+=("$program")
main=$(wait_window '^QUIB ')
focus "$main"
# The cursor starts on the first byte, in the hex field; the blank is no digit and is refused.
xdotool type --delay 30 "41 42"
sleep 0.3
cmp -s "$data" "$SCRATCH/original.bin" || fail "typing wrote to the file before Ctrl+S"
xdotool key ctrl+s
wait_file_holds "$data" "$SCRATCH/typed-expected.bin"
xdotool key ctrl+z
xdotool key ctrl+s
wait_file_holds "$data" "$SCRATCH/original.bin"
# Redo after that save brings the typed bytes back once more.
xdotool key ctrl+y
xdotool key ctrl+s
wait_file_holds "$data" "$SCRATCH/typed-expected.bin"
xdotool key ctrl+q
wait_exit "$program"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Quit"
[ "$(stat -c %s "$data")" = "$LENGTH" ] || fail "the file's length changed"
echo "PASS: typed, saved, undone, saved, redone on $DISPLAY"
