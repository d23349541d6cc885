#!/usr/bin/env bash
# Editing in place in the window, under Xvfb: the CPU time the program spends on a typed hex
# digit (1,000 digits typed by xdotool, from /proc/PID/stat before and after), the file's reads
# and writes meanwhile (strace on the program, calls on the file's descriptors only), and the
# time from Ctrl+C on a 16 MiB selection (Ctrl+Shift+A) until the clipboard answers with its
# types, with the program's CPU time for it.
#
#   bench/editing_window_bench.sh [QUIB_EXECUTABLE]   (default build/app/quib)
#   ROUNDS=3 DIGITS=1000 KEY_DELAY_MS=10 FILL=random SCRATCH=/tmp bench/editing_window_bench.sh
#   (FILL: the file's bytes, random or zero)
set -euo pipefail

QUIB=$(realpath "${1:-build/app/quib}")
ROUNDS=${ROUNDS:-3}
DIGITS=${DIGITS:-1000}
KEY_DELAY_MS=${KEY_DELAY_MS:-10}
FILL=${FILL:-random}
SCRATCH=${SCRATCH:-${TMPDIR:-/tmp}}
for tool in Xvfb xdotool xclip strace; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
WORK=$(mktemp -d "$SCRATCH/editing-bench.XXXXXX")
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
PIDS+=($!)
for ((i = 0; i < 100; i++)); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config"
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"

TICKS=$(getconf CLK_TCK)
# cpu PID: user + system time of the process so far, in clock ticks.
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }

source=/dev/urandom
[ "$FILL" = zero ] && source=/dev/zero
head -c $((16 << 20)) "$source" >"$WORK/data.bin"
cat "$WORK/data.bin" >/dev/null

start() {
  "$QUIB" "$WORK/data.bin" &
  program=$!
  PIDS+=("$program")
  for ((i = 0; i < 100; i++)); do
    main=$(xdotool search --onlyvisible --name '^QUIB ' 2>/dev/null | head -n 1 || true)
    [ -n "$main" ] && break
    sleep 0.1
  done
  xdotool windowsize --sync "$main" 1000 800
  xdotool windowfocus --sync "$main"
  sleep 0.5
}
stop() {
  # SIGTERM would ask about the pending edits.
  kill -KILL "$program"
  wait "$program" 2>/dev/null || true
}

digits=$(head -c "$DIGITS" /dev/zero | tr '\0' 'a')
for ((round = 1; round <= ROUNDS; round++)); do
  # The CPU time untraced; the reads and writes in a run of their own, under strace.
  start
  sleep 0.5
  before=$(cpu "$program")
  xdotool type --delay "$KEY_DELAY_MS" "$digits"
  sleep 0.5
  after=$(cpu "$program")
  stop
  start
  fds=$(find "/proc/$program/fd" -lname "$WORK/data.bin" -printf '%f\n' | sort -n | paste -sd,)
  strace -f -qq -p "$program" -e trace=read,write,pread64,pwrite64,readv,writev,preadv,pwritev,preadv2,pwritev2 \
    -o "$WORK/strace.log" &
  tracer=$!
  sleep 0.5
  xdotool type --delay "$KEY_DELAY_MS" "$digits"
  sleep 0.5
  kill -INT "$tracer"
  wait "$tracer" 2>/dev/null || true
  onFile=0
  for fd in ${fds//,/ }; do
    onFile=$((onFile + $(grep -cE "(read|write)[a-z0-9]*\($fd," "$WORK/strace.log" || true)))
  done
  calls=$(wc -l <"$WORK/strace.log")
  awk -v t="$((after - before))" -v k="$TICKS" -v n="$DIGITS" -v f="$onFile" -v fds="$fds" -v c="$calls" \
    'BEGIN { printf "round %d typing: %d digits, %.3f s CPU, %.3f ms a digit; traced: %d reads/writes on the file (fds %s) of %d in all\n", '"$round"', n, t / k, 1000 * t / k / n, f, fds, c }'
  stop

  start
  xdotool key ctrl+shift+a
  sleep 0.3
  before=$(cpu "$program")
  t0=$(now)
  xdotool key ctrl+c
  until timeout 5 xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1; do :; done
  t1=$(now)
  sleep 0.2
  after=$(cpu "$program")
  size=$(timeout 20 xclip -o -selection clipboard -t application/octet-stream | wc -c)
  awk -v a="$t0" -v b="$t1" -v t="$((after - before))" -v k="$TICKS" -v s="$size" \
    'BEGIN { printf "round %d copy of 16 MiB (hex field): %.3f s to the clipboard, %.3f s CPU; %d raw bytes on it\n", '"$round"', b - a, t / k, s }'
  stop
done
