# Shared by the tests of the installed program: a scratch directory, an install into it, and a
# private X server driven with xdotool. Source it; it removes what it made when the test exits.
set -euo pipefail

SKIP_STATUS=77  # CTest's SKIP_RETURN_CODE for these tests
WAIT_SECONDS=${WAIT_SECONDS:-30}

SCRATCH=$(mktemp -d)
SCRATCH=$(realpath "$SCRATCH")
OWN_PIDS=()

cleanup() {
  local pid
  for pid in "${OWN_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${OWN_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit "$SKIP_STATUS"
}

# install_into BUILD_DIR PREFIX: cmake --install, its output kept for a failure.
install_into() {
  cmake --install "$1" --prefix "$2" >"$SCRATCH/install.log" 2>&1 ||
    { cat "$SCRATCH/install.log" >&2; fail "cmake --install $1 --prefix $2"; }
}

# Starts Xvfb on a display it picks itself and points DISPLAY at it, for xcb only; skips the
# test when Xvfb, xdotool or the server itself is missing.
start_x_server() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed"
  command -v xdotool >/dev/null || skip "xdotool is not installed"
  local numberFile="$SCRATCH/display"
  # -noreset: a server that resets when its last client leaves refuses the next one for a while.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberFile" \
    >"$SCRATCH/xvfb.log" 2>&1 &
  OWN_PIDS+=($!)
  local i
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    [ -s "$numberFile" ] && break
    kill -0 "${OWN_PIDS[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$numberFile" ] || { cat "$SCRATCH/xvfb.log"; skip "no X server could start"; }
  export DISPLAY=":$(tr -d '[:space:]' <"$numberFile")"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  export XDG_RUNTIME_DIR="$SCRATCH/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  # The program reads and writes its own files there: never the user's.
  export XDG_CONFIG_HOME="$SCRATCH/config"
  mkdir -p "$XDG_CONFIG_HOME"
  start_session_bus
}

# A session has its D-Bus session bus, which Qt's accessibility and portals look for: a private
# one. Without dbus-daemon the bus address names nothing, so that libdbus does not try to
# autolaunch one through X11 (whose failure leaks in libdbus).
start_session_bus() {
  if ! command -v dbus-daemon >/dev/null; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$SCRATCH/no-bus"
    return
  fi
  local addressFile="$SCRATCH/bus-address"
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$SCRATCH/bus" \
    --print-address=3 3>"$addressFile" >"$SCRATCH/dbus.log" 2>&1 &
  OWN_PIDS+=($!)
  local i
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    [ -s "$addressFile" ] && break
    kill -0 "${OWN_PIDS[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$addressFile" ] || { cat "$SCRATCH/dbus.log"; fail "the session bus did not start"; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$addressFile")
  export DBUS_SESSION_BUS_ADDRESS
}

# wait_window REGEX [OTHER_THAN]: the id of a visible window whose name matches REGEX (and is
# not OTHER_THAN), once it is there.
wait_window() {
  local i id
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
      if [ "$id" != "${2:-}" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  fail "no window named /$1/ appeared; windows: $(window_names)"
}

# wait_file_holds FILE EXPECTED: waits for FILE to hold the bytes of EXPECTED.
wait_file_holds() {
  local i
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    cmp -s "$1" "$2" && return 0
    sleep 0.1
  done
  cmp -l "$1" "$2" | head -n 5 >&2
  fail "$(basename "$1") on disk does not hold $(basename "$2")"
}

# wait_closed ID: until the window is no longer shown.
wait_closed() {
  local i shown
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    shown=$(xdotool search --onlyvisible --name . 2>/dev/null || true)
    grep -qx "$1" <<<"$shown" || return 0
    sleep 0.1
  done
  fail "window $1 ($(xdotool getwindowname "$1")) did not close"
}

window_names() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
    printf '[%s] ' "$(xdotool getwindowname "$id")"
  done
}

# focus ID: gives the window the keyboard; there is no window manager to do it.
focus() {
  xdotool windowfocus --sync "$1"
}

# wait_exit PID: waits for a program this test started to end; its status goes to EXIT_STATUS
# (not printed: a command substitution's subshell could not wait for it).
wait_exit() {
  local i
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && fail "the program did not end; windows: $(window_names)"
  EXIT_STATUS=0
  wait "$1" || EXIT_STATUS=$?
}
