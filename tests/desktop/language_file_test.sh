#!/usr/bin/env bash
# The installed program, started through bin/quib, reads the QUIB.LNG placed in lib/quib/ beside
# the real executable (not one beside the link); a per-user QUIB.LNG, in $XDG_CONFIG_HOME/quib/
# or else in ~/.config/quib/, wins over it. The Jump dialog takes its caption from the menu item.
#   language_file_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1 SOURCE_DIR=$2
start_x_server
P="$SCRATCH/prefix"
install_into "$BUILD_DIR" "$P"

# Line 9 of the example is the caption of Jump.
translate_jump() {
  mkdir -p "$(dirname "$2")"
  sed "9s/^Jump\r\$/$1\r/" "$SOURCE_DIR/resources/QUIB.LNG" >"$2"
  [ "$(sed -n 9p "$2")" = "$1"$'\r' ] || fail "could not write $2"
}

printf 'sixteen bytes...' >"$SCRATCH/small.bin"

# expect_jump_caption CAPTION WHERE: starts the program, opens Jump and checks its caption.
expect_jump_caption() {
  "$P/bin/quib" "$SCRATCH/small.bin" &
  local program=$!
  OWN_PIDS+=("$program")
  local main jump caption
  main=$(wait_window '^QUIB small\.bin 16 ')
  focus "$main"
  xdotool key ctrl+j
  jump=$(wait_window '^(Springen|Sauter|Saltar|Wrong|Jump)' "$main")
  caption=$(xdotool getwindowname "$jump")
  [[ $caption == "$1"* ]] || fail "$2: the Jump dialog is captioned \"$caption\", not $1"
  xdotool key Escape
  wait_closed "$jump"
  focus "$main"
  xdotool key ctrl+q
  wait_exit "$program"
  [ "$EXIT_STATUS" = 0 ] || fail "$2: exit status $EXIT_STATUS after Quit"
  echo "PASS: $2"
}

translate_jump Springen "$P/lib/quib/QUIB.LNG"
translate_jump Wrong "$P/bin/QUIB.LNG"
expect_jump_caption Springen "lib/quib/QUIB.LNG read through bin/quib"

translate_jump Sauter "$XDG_CONFIG_HOME/quib/QUIB.LNG"
expect_jump_caption Sauter "\$XDG_CONFIG_HOME/quib/QUIB.LNG read before lib/quib/QUIB.LNG"

# Without XDG_CONFIG_HOME the folder is ~/.config.
rm -r "$XDG_CONFIG_HOME/quib"
export HOME="$SCRATCH/home"
translate_jump Saltar "$HOME/.config/quib/QUIB.LNG"
unset XDG_CONFIG_HOME
expect_jump_caption Saltar "~/.config/quib/QUIB.LNG without XDG_CONFIG_HOME"
