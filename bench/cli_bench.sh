#!/usr/bin/env bash
# The command line beside its peers on the same page-cached files in the same run: quib find -c
# against rg -c -F, quib dump --xxd against xxd -g1 (their outputs compared), quib diff against
# cmp on two files that differ in their last byte; and quib find on repetitive data, at two
# sizes, to show the time grows with the file alone. Each figure is the best of RUNS runs.
#   bench/cli_bench.sh [QUIB_EXECUTABLE] [SIZE_MIB]   (defaults build-bench/app/quib, 1024)
# Needs rg (ripgrep), xxd and cmp; writes 2 x SIZE_MIB + SIZE_MIB / 4 MiB into a scratch
# directory of its own under ${TMPDIR:-/tmp}, and removes it at the end.
set -euo pipefail
QUIB=$(realpath "${1:-build-bench/app/quib}")
MIB=${2:-1024}
RUNS=${RUNS:-5}
for tool in rg xxd cmp python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
cd "$SCRATCH"

# Text-like data (lower-case words and line breaks), so that rg reads it as text too, with a
# needle at a few places; B is A but for its last byte.
python3 - "$MIB" <<'PY'
import random, sys
mib = int(sys.argv[1])
random.seed(28)
words = [bytes(random.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(random.randint(2, 9)))
         for _ in range(5000)]
chunk = bytearray()
while len(chunk) < 1 << 20:
    chunk += b" ".join(random.choice(words) for _ in range(12)) + b"\n"
chunk = bytes(chunk[: 1 << 20])
with open("a.bin", "wb") as f:
    for i in range(mib):
        f.write(chunk if i % 97 else chunk[:1000] + b"QUIBNEEDLE" + chunk[1010:])
with open("a.bin", "rb") as f, open("b.bin", "wb") as g:
    while block := f.read(1 << 24):
        g.write(block)
with open("b.bin", "r+b") as g:
    g.seek(-1, 2)
    last = g.read(1)
    g.seek(-1, 2)
    g.write(bytes([last[0] ^ 1]))
with open("same.bin", "wb") as f:
    for _ in range(mib // 4):
        f.write(b"a" * (1 << 20))
PY
cat a.bin b.bin same.bin >/dev/null

# The best wall time of RUNS runs of the command, in seconds.
best() {
  local best_ns="" start end
  for _ in $(seq "$RUNS"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || [ $? -le 1 ]
    end=$(date +%s%N)
    if [ -z "$best_ns" ] || [ $((end - start)) -lt "$best_ns" ]; then best_ns=$((end - start)); fi
  done
  awk -v ns="$best_ns" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "load: $(uptime)"
echo "files: $MIB MiB each, best of $RUNS runs"

[ "$("$QUIB" find -c QUIBNEEDLE a.bin)" = "$(rg -c -F -a --mmap QUIBNEEDLE a.bin)" ] ||
  echo "WARNING: find and rg count differently"
q=$(best "$QUIB" find -c QUIBNEEDLE a.bin)
r=$(best rg -c -F -a --mmap QUIBNEEDLE a.bin)
echo "find -c:        quib $q s   rg -c -F --mmap $r s   rg/quib $(ratio "$r" "$q")"

q=$(best "$QUIB" dump --xxd a.bin)
x=$(best xxd -g1 a.bin)
w=$(best "$QUIB" dump a.bin)
echo "dump --xxd:     quib $q s   xxd -g1 $x s   xxd/quib $(ratio "$x" "$q")   (window lines: $w s)"
if [ "$("$QUIB" dump --xxd a.bin | md5sum)" = "$(xxd -g1 a.bin | md5sum)" ]; then
  echo "                output byte-identical to xxd -g1"
else
  echo "WARNING: dump --xxd differs from xxd -g1"
fi

q=$(best "$QUIB" diff a.bin b.bin)
c=$(best cmp a.bin b.bin)
echo "diff:           quib $q s   cmp $c s   cmp/quib $(ratio "$c" "$q")"

# Repetitive data: every offset of a file of a's is a match of "aaaa"; the time per byte at a
# quarter of the size and at the whole size.
cut=$((MIB / 16))
head -c $((cut * 1048576)) same.bin >quarter.bin
full=$(best "$QUIB" find -c aaaa same.bin)
part=$(best "$QUIB" find -c aaaa quarter.bin)
full64=$(best "$QUIB" find -c "$(printf 'a%.0s' $(seq 4096))" same.bin)
echo "repetitive:     find -c aaaa $((MIB / 4)) MiB $full s, $cut MiB $part s: ratio $(ratio "$full" "$part") (4 if linear); a 4096-byte pattern $full64 s"
