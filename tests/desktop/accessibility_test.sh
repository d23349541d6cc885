#!/usr/bin/env bash
# The dump as a screen reader finds it over AT-SPI on a real X server: an accessible of the text
# role named "Hex dump" whose text starts with the first dump line, its caret on the cursor and
# following it when a cursor key moves it; and, with a client listening to the text, caret and
# selection events as a screen reader does, the events of a typed digit, a selection and a
# PageDown, their texts and places, with the program still running afterwards.
#   accessibility_test.sh BUILD_DIR
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1
# Debian's Python, where python3-gi and the AT-SPI typelib are installed.
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || skip "$PYTHON is not installed"
"$PYTHON" -c "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi" \
  2>/dev/null || skip "the AT-SPI Python bindings (python3-gi, gir1.2-atspi-2.0) are missing"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
start_x_server
command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed"
P="$SCRATCH/prefix"
install_into "$BUILD_DIR" "$P"

# The accessibility bus of this session, and its registry, started on the private session bus.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$SCRATCH/a11y.log" 2>&1 &
OWN_PIDS+=($!)
data="$SCRATCH/read.bin"
{
  printf 'QUIB reads out\x00\x01\x02 and more bytes after them.'
  head -c 8192 /dev/zero
} >"$data"

# Qt's bridge speaks AT-SPI only when told that assistive technology is on.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$P/bin/quib" "$data" &
program=$!
OWN_PIDS+=("$program")
main=$(wait_window '^QUIB ')
focus "$main"

timeout 60 "$PYTHON" - "$data" <<'PY' || fail "the AT-SPI check failed"
import sys
import time
import subprocess

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

# What a screen reader subscribes to; every event from the dump, in order.
events = []
def heard(event):
    try:
        if event.source is None or event.source.get_name() != "Hex dump":
            return
    except Exception:
        return
    data = event.any_data if isinstance(event.any_data, str) else None
    events.append((event.type, event.detail1, event.detail2, data))
listener = Atspi.EventListener.new(heard)
for kind in ("object:text-changed", "object:text-caret-moved", "object:text-selection-changed"):
    listener.register(kind)

def wait_for(found, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        while GLib.MainContext.default().iteration(False):
            pass
        hit = found()
        if hit:
            return hit
        time.sleep(0.05)
    return None

def event(kind, position=None, starts=None):
    def found():
        for e in events:
            if e[0] == kind and (position is None or e[1] == position) and \
                    (starts is None or (e[3] or "").startswith(starts)):
                return e
        return None
    return found

def find(node, depth=0):
    """The first accessible named "Hex dump" under node."""
    if node is None or depth > 20:
        return None
    try:
        if node.get_name() == "Hex dump":
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None

dump = None
deadline = time.time() + 30
while dump is None and time.time() < deadline:
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and "quib" in (app.get_name() or "").lower():
            dump = find(app)
    if dump is None:
        time.sleep(0.3)
if dump is None:
    sys.exit("no accessible named 'Hex dump' in an application named quib")

role = dump.get_role_name()
print("role:", role, "name:", dump.get_name())
if role not in ("text", "entry", "editbar"):
    sys.exit(f"the dump's role is {role!r}, not a text's")
text = dump.get_text_iface()
if text is None:
    sys.exit("the dump has no text interface")
first = Atspi.Text.get_text(text, 0, 76)
print("first line:", repr(first))
if not first.startswith("00000000  51 55 49 42 20 72 65 61 64 73 20 6F 75 74 00 01"):
    sys.exit(f"the first line reads {first!r}")
caret = Atspi.Text.get_caret_offset(text)
if caret != 10:
    sys.exit(f"the caret stands at {caret}, not on the first byte's digits (10)")
# A cursor key moves the caret by one byte's three columns.
subprocess.run(["xdotool", "key", "Right"], check=True)
deadline = time.time() + 10
while Atspi.Text.get_caret_offset(text) != 13 and time.time() < deadline:
    time.sleep(0.1)
caret = Atspi.Text.get_caret_offset(text)
if caret != 13:
    sys.exit(f"after Right the caret stands at {caret}, not 13")
if not wait_for(event("object:text-caret-moved", 13)):
    sys.exit(f"no caret event at 13 after Right; heard {events}")

# A digit over byte 1 (55): its first digit goes, the typed one comes, and the character too.
del events[:]
subprocess.run(["xdotool", "type", "4"], check=True)
if not wait_for(event("object:text-changed:delete", 13, "5")):
    sys.exit(f"no text-changed:delete of '5' at 13 after a typed 4; heard {events}")
inserted = wait_for(event("object:text-changed:insert", 13, "4"))
if not inserted:
    sys.exit(f"no text-changed:insert of '4' at 13 after a typed 4; heard {events}")
if len(inserted[3]) != inserted[2]:
    sys.exit(f"the insert says {inserted[2]} characters but holds {inserted[3]!r}")
now = Atspi.Text.get_text(text, 0, 76)
if not now.startswith("00000000  51 45 49"):
    sys.exit(f"after the digit the first line reads {now!r}")

# Save, then Shift+Right selects; PageDown brings other lines, their text inserted whole.
subprocess.run(["xdotool", "key", "ctrl+s", "Escape", "shift+Right"], check=True)
if not wait_for(event("object:text-selection-changed")):
    sys.exit(f"no selection event after Shift+Right; heard {events}")
del events[:]
subprocess.run(["xdotool", "key", "Escape", "Next"], check=True)
def new_lines():
    for e in events:
        if e[0] == "object:text-changed:insert" and e[2] > 76 and len(e[3] or "") == e[2]:
            return e
    return None
lines = wait_for(new_lines)
if not lines:
    sys.exit(f"no text-changed:insert of the new lines after PageDown; heard {events}")
top = Atspi.Text.get_text(text, 0, 8)
if top == "00000000":
    sys.exit("PageDown left the top line at 00000000")
if Atspi.Text.get_text(text, lines[1], lines[1] + lines[2]) != lines[3]:
    sys.exit("the inserted text is not what the dump holds there")
print("events heard, top line now", top)
PY
kill -0 "$program" 2>/dev/null || fail "the program ended while a client listened to its events"
xdotool key ctrl+q
wait_exit "$program"
echo "PASS: the dump's role, name, first line, caret and text, caret and selection events over AT-SPI on $DISPLAY"
