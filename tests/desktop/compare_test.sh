#!/usr/bin/env bash
# A compare on a real X server: quib --compare a b shows both files; F7 puts the first run of
# differing bytes on the top line with the cursor on its first byte, which typing there and
# Ctrl+S prove on disk; Ctrl+Q ends the program.
#   compare_test.sh BUILD_DIR
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1
command -v perl >/dev/null || skip "perl is not installed"
start_x_server
P="$SCRATCH/prefix"
install_into "$BUILD_DIR" "$P"

LENGTH=65536
a="$SCRATCH/a.bin"
b="$SCRATCH/b.bin"
perl -e 'open my $f, ">:raw", $ARGV[0] or die; print $f join "", map { chr($_ % 251) } 0 .. $ARGV[1] - 1' \
  "$a" "$LENGTH"
cp "$a" "$b"
# One run, far below the first screen: 3 bytes at 0x9005.
printf '\x01\x02\x03' | dd of="$b" bs=1 seek=$((0x9005)) conv=notrunc status=none
cp "$b" "$SCRATCH/b-original.bin"
cp "$a" "$SCRATCH/a-expected.bin"
printf '\xEE' | dd of="$SCRATCH/a-expected.bin" bs=1 seek=$((0x9005)) conv=notrunc status=none

"$P/bin/quib" --compare "$a" "$b" &
program=$!
OWN_PIDS+=("$program")
main=$(wait_window '^QUIB: a.bin [|] b.bin$')
focus "$main"
sleep 0.3
xdotool key F7
sleep 0.3
# The cursor is on the run's first byte of A, the side with the focus.
xdotool type --delay 30 "EE"
xdotool key ctrl+s
wait_file_holds "$a" "$SCRATCH/a-expected.bin"
cmp -s "$b" "$SCRATCH/b-original.bin" || fail "the other side's file changed"
xdotool key ctrl+q
wait_exit "$program"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Quit"
echo "PASS: --compare showed both files and F7 went to the first difference on $DISPLAY"
