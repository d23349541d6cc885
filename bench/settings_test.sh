#!/bin/bash
# The start-up benchmark's children open files as the program would: what they remember must go
# to the benchmark's own scratch folder, never to the settings of the user who runs it.
set -u
bench="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/home" "$work/scratch"
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
# One round; its figures and its pass or fail do not matter here.
"$bench" 1 "$work/scratch" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -gt 1 ] || grep -q '^startup_bench:' "$work/err" || ! grep -q 'first dump, ms' "$work/out"; then
  echo "the benchmark did not run to its end (status $status):"
  cat "$work/err"
  exit 1
fi
left=$(find "$work/config" "$work/home" -mindepth 1)
if [ -n "$left" ]; then
  echo "the benchmark wrote into the user's settings:"
  echo "$left"
  exit 1
fi
echo "settings untouched"
