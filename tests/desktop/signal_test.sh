#!/usr/bin/env bash
# The installed program on a real X server, ended by a signal while an edit is pending: SIGTERM
# shows the Save Buffer question and Yes (Enter) writes the edit before the program ends with
# status 0; SIGTERM again while the question is shown ends it by that signal, writing nothing.
#   signal_test.sh BUILD_DIR
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1
command -v perl >/dev/null || skip "perl is not installed"
start_x_server
P="$SCRATCH/prefix"
install_into "$BUILD_DIR" "$P"

# write_file PATH [HEXBYTES]: 4096 bytes counting 00..FF, HEXBYTES over the first ones.
write_file() {
  perl -e '
    my ($path, $hex) = @ARGV;
    my $bytes = join "", map { chr($_ % 256) } 0 .. 4095;
    substr($bytes, 0, length($hex) / 2) = pack "H*", $hex if defined $hex;
    open my $f, ">:raw", $path or die; print $f $bytes;' "$@"
}
write_file "$SCRATCH/original.bin"
write_file "$SCRATCH/edited.bin" EEEE

# ask_text WINDOW TEXT: waits for a dialog other than WINDOW, types TEXT over its field, Enter.
ask_text() {
  local dialog
  dialog=$(wait_window . "$1")
  focus "$dialog"
  xdotool type --delay 20 "$2"
  xdotool key Return
  wait_closed "$dialog"
}

# start_with_edit PATH: the program on PATH, EE EE typed over its first two bytes (Edit(Hex));
# sets $program and $main.
start_with_edit() {
  "$P/bin/quib" "$1" &
  program=$!
  OWN_PIDS+=("$program")
  main=$(wait_window '^QUIB ')
  focus "$main"
  xdotool key F5
  ask_text "$main" 0
  ask_text "$main" "EE EE"
  cmp -s "$1" "$SCRATCH/original.bin" || fail "the file changed before the question"
}

# SIGTERM, then Yes.
data="$SCRATCH/yes.bin"
write_file "$data"
start_with_edit "$data"
kill -TERM "$program"
question=$(wait_window . "$main")
focus "$question"
xdotool key Return
wait_exit "$program"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after SIGTERM and Yes"
cmp -s "$data" "$SCRATCH/edited.bin" || fail "Yes after SIGTERM did not write the edit"

# SIGTERM, then SIGTERM again while the question is shown.
data="$SCRATCH/twice.bin"
write_file "$data"
start_with_edit "$data"
kill -TERM "$program"
wait_window . "$main" >/dev/null
kill -TERM "$program"
wait_exit "$program"
[ "$EXIT_STATUS" = 143 ] || fail "exit status $EXIT_STATUS after SIGTERM twice, not 143 (SIGTERM)"
cmp -s "$data" "$SCRATCH/original.bin" || fail "SIGTERM twice wrote to the file"
echo "PASS: SIGTERM with a pending edit on $DISPLAY"
