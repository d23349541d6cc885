#!/usr/bin/env bash
# The scrolling benchmark: QUIB, the floor, Okteta and GHex under Xvfb, each on the same 1 GiB
# file in a window of 1000x800, get 200 PageDown keys from xdotool after their window has the
# focus; the CPU time each process used for them, from /proc/PID/stat before and after, over the
# steps is its cost of a step. The floor (render_bench --floor) is a window of the same size that
# paints one image rendered before at each step. Every round runs all of them, starting with the
# next one each round; the medians of the rounds and their ratios to QUIB and to the floor come
# last.
#
#   bench/scroll_bench.sh [QUIB_EXECUTABLE]   (default build-bench/app/quib, from `make bench`)
#   ROUNDS=5 STEPS=200 KEY_DELAY_MS=40 GHEX_RENDERER=cairo SCRATCH=/tmp SHOTS=DIR \
#     QUIB_BEFORE=OTHER_QUIB_EXECUTABLE WIDTH=1000 HEIGHT=800 SCALE=1 PEERS=1 \
#     FLOOR=build-bench/bench/render_bench bench/scroll_bench.sh
#   (40 ms is about the repeat rate of a held key; SHOTS: a directory for a screenshot of each
#   viewer after its steps; QUIB_BEFORE: another build of QUIB to run in the same rounds;
#   WIDTH and HEIGHT in device pixels; SCALE: the device pixel ratio of the Qt programs, and of
#   GHex when it is whole; PEERS=0 leaves Okteta and GHex out)
#
# It installs Xvfb, xdotool, Okteta and GHex when they are missing (Debian packages), and skips
# a peer that still cannot be had.
set -euo pipefail

QUIB=${1:-build-bench/app/quib}
ROUNDS=${ROUNDS:-5}
STEPS=${STEPS:-200}
KEY_DELAY_MS=${KEY_DELAY_MS:-40}
# GTK 4 draws with OpenGL where it finds it, which under Xvfb is Mesa's software rasteriser in
# GHex's own process; cairo is GTK's renderer for machines without a GPU.
GHEX_RENDERER=${GHEX_RENDERER:-cairo}
SCRATCH=${SCRATCH:-${TMPDIR:-/tmp}}
WIDTH=${WIDTH:-1000}
HEIGHT=${HEIGHT:-800}
SCALE=${SCALE:-1}
PEERS=${PEERS:-1}
FLOOR=${FLOOR:-build-bench/bench/render_bench}

[ -x "$QUIB" ] || { echo "no executable $QUIB (run make bench first)" >&2; exit 2; }
QUIB=$(realpath "$QUIB")
[ -x "$FLOOR" ] || { echo "no executable $FLOOR (run make bench first)" >&2; exit 2; }
FLOOR=$(realpath "$FLOOR")
QUIB_BEFORE=${QUIB_BEFORE:+$(realpath "$QUIB_BEFORE")}

# --- packages ---
SUDO=$([ "$(id -u)" = 0 ] || echo sudo)
missing=""
PACKAGES="xvfb xdotool"
[ "${PEERS:-1}" = 1 ] && PACKAGES="$PACKAGES okteta ghex"
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  # Other jobs may hold the package lock: wait for it instead of failing.
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update >/dev/null || true
  for p in $missing; do
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y \
      --no-install-recommends "$p" >/dev/null || echo "could not install $p"
  done
fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done

WORK=$(mktemp -d "$SCRATCH/quib-scroll-XXXXXX")
XVFB_PID=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
# The programs remember their window and recent files: here, never in the user's settings.
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME"

FILE=$WORK/random.bin
echo "Writing 1 GiB of random bytes to $FILE ..."
head -c 1073741824 /dev/urandom >"$FILE"
cat "$FILE" >/dev/null  # into the page cache

# --- the X server: a free display, found by Xvfb itself ---
mkfifo "$WORK/display"
SCREEN_WIDTH=$((WIDTH + 200 > 1280 ? WIDTH + 200 : 1280))
SCREEN_HEIGHT=$((HEIGHT + 200 > 1024 ? HEIGHT + 200 : 1024))
Xvfb -displayfd 3 -screen 0 ${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
read -r number <"$WORK/display"
export DISPLAY=:$number
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

TICKS=$(getconf CLK_TCK)

# utime + stime of all the process's threads, in clock ticks.
cpu_ticks() {
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# Waits until the process's CPU time has not moved for a second (at most 60 s).
wait_idle() {
  local pid=$1 before after tries=0
  before=$(cpu_ticks "$pid")
  while sleep 1; do
    after=$(cpu_ticks "$pid")
    [ "$after" -le $((before + 1)) ] && return 0
    before=$after
    tries=$((tries + 1))
    [ $tries -ge 60 ] && return 0
  done
}

# The viewer's top-level window of the process: the largest one it maps.
find_window() {
  local pid=$1 wid
  for _ in $(seq 1 120); do
    wid=$(for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      xdotool getwindowgeometry --shell "$w" 2>/dev/null |
        awk -F= -v w="$w" '$1 == "WIDTH" { x = $2 } $1 == "HEIGHT" { y = $2 } END { print x * y, w }'
    done | sort -n | tail -1 | cut -d' ' -f2)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.5
  done
  return 1
}

# Runs in the background job itself, so that $! is the viewer's own process.
GDK_SCALE_WHOLE=$(awk -v s="$SCALE" 'BEGIN { print (s == int(s)) ? s : "" }')
start_viewer() {
  case $1 in
    quib) exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$SCALE" "$QUIB" "$FILE" ;;
    quib-before) exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$SCALE" "$QUIB_BEFORE" "$FILE" ;;
    floor) exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$SCALE" "$FLOOR" --floor ;;
    okteta) exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$SCALE" okteta "$FILE" ;;
    ghex) exec env GSK_RENDERER="$GHEX_RENDERER" ${GDK_SCALE_WHOLE:+GDK_SCALE=$GDK_SCALE_WHOLE} ghex "$FILE" ;;
  esac
}

VIEWERS=(quib floor)
[ -n "$QUIB_BEFORE" ] && VIEWERS+=(quib-before)
if [ "$PEERS" = 1 ]; then
  command -v okteta >/dev/null && VIEWERS+=(okteta) || echo "okteta is missing: skipped"
  command -v ghex >/dev/null && VIEWERS+=(ghex) || echo "ghex is missing: skipped"
fi
declare -A RESULTS

one_run() {
  local name=$1 pid wid before after idle_before idle_after
  start_viewer "$name" >"$WORK/$name.log" 2>&1 &
  pid=$!
  wid=$(find_window "$pid") || { echo "$name: no window" >&2; kill "$pid"; return 1; }
  xdotool windowmove "$wid" 0 0 windowsize "$wid" "$WIDTH" "$HEIGHT"
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  wait_idle "$pid"
  # What the process uses idle over the same time, for comparison (cursor blinking, timers).
  idle_before=$(cpu_ticks "$pid")
  sleep "$(awk -v n="$STEPS" -v d="$KEY_DELAY_MS" 'BEGIN { print n * d / 1000 + 1 }')"
  idle_after=$(cpu_ticks "$pid")
  before=$(cpu_ticks "$pid")
  xdotool key --clearmodifiers --delay "$KEY_DELAY_MS" $(printf 'Next %.0s' $(seq 1 "$STEPS"))
  sleep 1
  wait_idle "$pid"
  after=$(cpu_ticks "$pid")
  if [ -n "${SHOTS:-}" ]; then  # a look at what the steps left on screen
    xwd -silent -root >"$WORK/$name.xwd" 2>/dev/null && convert "xwd:$WORK/$name.xwd" "$SHOTS/$name.png" 2>/dev/null || true
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v t=$((after - before)) -v i=$((idle_after - idle_before)) -v hz="$TICKS" -v n="$STEPS" \
    'BEGIN { printf "%.4f %.4f\n", t * 1000 / hz / n, i * 1000 / hz / n }'
}

echo
echo "Machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Xvfb on $DISPLAY, window ${WIDTH}x${HEIGHT} device pixels at scale $SCALE, $STEPS PageDown keys $KEY_DELAY_MS ms apart, $ROUNDS rounds"
echo "CPU time per step in ms (utime + stime of the process, /proc/PID/stat, $TICKS ticks a second)"
echo
for round in $(seq 1 "$ROUNDS"); do
  count=${#VIEWERS[@]}
  for k in $(seq 0 $((count - 1))); do
    name=${VIEWERS[$(((k + round - 1) % count))]}
    read -r step idle < <(one_run "$name") || continue
    RESULTS[$name]="${RESULTS[$name]:-} $step"
    printf 'round %d  %-11s %7.3f ms a step  (idle over the same time: %.3f ms a step)\n' \
      "$round" "$name" "$step" "$idle"
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo
echo "Medians of $ROUNDS rounds, ms of CPU a step:"
quib_median=$(echo "${RESULTS[quib]:-}" | median)
floor_median=$(echo "${RESULTS[floor]:-}" | median)
for name in "${VIEWERS[@]}"; do
  m=$(echo "${RESULTS[$name]:-}" | median)
  printf '  %-11s %7.3f ms   QUIB / %-11s %6.3f   %-11s / floor %6.2f\n' "$name" "$m" "$name" \
    "$(awk -v q="$quib_median" -v p="$m" 'BEGIN { print (p > 0) ? q / p : 0 }')" "$name" \
    "$(awk -v f="$floor_median" -v p="$m" 'BEGIN { print (f > 0) ? p / f : 0 }')"
done
