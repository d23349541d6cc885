#!/usr/bin/env python3
"""quib find, dump --xxd and diff against Python's bytes.find, xxd -g1 and cmp -l on small
fixtures, run without DISPLAY and WAYLAND_DISPLAY.
    compare_test.py QUIB"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

QUIB = sys.argv[1]
for tool in ("xxd", "cmp"):
    if shutil.which(tool) is None:
        print(f"SKIP: {tool} is not installed")
        sys.exit(77)
ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
failures = 0


def fail(message):
    global failures
    failures += 1
    print("FAIL:", message)


def run(*arguments):
    return subprocess.run(list(arguments), capture_output=True, env=ENV)


def every_match(data, pattern):
    found, at = [], data.find(pattern)
    while at >= 0:
        found.append(at)
        at = data.find(pattern, at + 1)
    return found


random.seed(28)
scratch = tempfile.mkdtemp()
try:
    fixtures = {}
    for size in (0, 1, 15, 16, 17, 31, 32, 33, 255, 4095, 4096, 4097, 70000):
        fixtures[f"random{size}"] = bytes(random.randrange(256) for _ in range(size))
    fixtures["letters"] = bytes(random.choice(b"ab") for _ in range(20000))
    fixtures["repeated"] = b"ab" * 5000 + b"a" * 3000
    paths = {}
    for name, data in fixtures.items():
        paths[name] = os.path.join(scratch, name)
        with open(paths[name], "wb") as f:
            f.write(data)

    # find: every match, the count, the first and the last, as bytes.find gives them.
    for name, data in fixtures.items():
        patterns = [b"a", b"ab", b"aba", b"aaaa", b"\x00", bytes(range(4))]
        for _ in range(4):
            if len(data) > 8:
                start = random.randrange(len(data) - 8)
                patterns.append(data[start:start + random.randrange(1, 9)])
        for pattern in patterns:
            expected = every_match(data, pattern)
            lines = "".join(f"{o:08X} {o}\n" for o in expected)
            result = run(QUIB, "find", "--hex", pattern.hex(), paths[name])
            if result.stdout.decode() != lines or result.returncode != (0 if expected else 1):
                fail(f"find {pattern.hex()} in {name}: {result.returncode} {result.stderr}")
            result = run(QUIB, "find", "--count", "--hex", pattern.hex(), paths[name])
            if result.stdout.decode() != f"{len(expected)}\n":
                fail(f"find --count {pattern.hex()} in {name}")
            last = data.rfind(pattern)
            result = run(QUIB, "find", "--backward", "--first", "--hex", pattern.hex(),
                         paths[name])
            if result.stdout.decode() != (f"{last:08X} {last}\n" if last >= 0 else ""):
                fail(f"find --backward --first {pattern.hex()} in {name}")

    # dump --xxd: xxd -g1's very bytes, also from an offset and for a length.
    for name, path in paths.items():
        size = len(fixtures[name])
        if run(QUIB, "dump", "--xxd", path).stdout != run("xxd", "-g1", path).stdout:
            fail(f"dump --xxd {name}")
        for skip in (0, 1, 15, 16, 17, 100):
            for length in (0, 1, 16, 33, 1000):
                if skip > size:
                    continue
                ours = run(QUIB, "dump", "--xxd", "-s", str(skip), "-n", str(length), path)
                theirs = run("xxd", "-g1", "-s", str(skip), "-l", str(length), path)
                if ours.stdout != theirs.stdout or ours.returncode != 0:
                    fail(f"dump --xxd -s {skip} -n {length} {name}")

    # diff: the differing bytes cmp -l lists, and cmp's exit status.
    def cmp_list(a, b):
        result = run("cmp", "-l", a, b)
        pairs = []
        for line in result.stdout.decode().split("\n"):
            if line.strip():
                offset, x, y = line.split()
                pairs.append((int(offset) - 1, int(x, 8), int(y, 8)))
        return result.returncode, pairs

    def quib_list(a, b):
        result = run(QUIB, "diff", "-v", a, b)
        pairs = []
        for line in result.stdout.decode().split("\n"):
            if not line or line.endswith(("only in A", "only in B")):
                continue
            head, rest = line.split(" ", 2)[:2], line.split(" ", 2)[2]
            offset = int(head[0], 16)
            left, right = rest.split(" | ")
            for i, (x, y) in enumerate(zip(left.split(), right.split())):
                pairs.append((offset + i, int(x, 16), int(y, 16)))
        return result.returncode, pairs

    base = fixtures["random4097"]
    variants = {
        "same": base,
        "last byte": base[:-1] + bytes([base[-1] ^ 1]),
        "first byte": bytes([base[0] ^ 0xFF]) + base[1:],
        "scattered": bytes(b ^ (1 if i % 37 == 0 else 0) for i, b in enumerate(base)),
        "a run": base[:100] + bytes(b ^ 0x55 for b in base[100:3000]) + base[3000:],
        "shorter": base[:4000],
        "longer": base + b"tail",
    }
    for name, data in variants.items():
        other = os.path.join(scratch, "variant")
        with open(other, "wb") as f:
            f.write(data)
        status, pairs = cmp_list(paths["random4097"], other)
        ours, our_pairs = quib_list(paths["random4097"], other)
        if status != ours or pairs != our_pairs:
            fail(f"diff against cmp -l: {name} ({ours} vs {status})")
finally:
    shutil.rmtree(scratch)

if failures:
    sys.exit(1)
print("PASS: find, dump --xxd and diff agree with bytes.find, xxd -g1 and cmp -l")
