#!/usr/bin/python3
"""The program's windows, pixel by pixel, in a set of named states: one build
against another, to show that a change kept every pixel as it was.

    pixel_states.py --out DIR PROGRAM [PROGRAM_B]
drives each program through every state, each state in a session of its own
(a fresh private Xvfb, tests/xvfb/realwindow.py), and writes what the screen
shows as binary PPMs under DIR/a (and DIR/b): STATE.ppm for the main window,
STATE.popup.ppm for a calculator or a menu, STATE.box.ppm for an error box,
where the state has one. A state named NAME@PERCENT is NAME at that scale
(QT_SCALE_FACTOR), on a screen large enough for the window's place. Where
a text caret blinks, STATE.ppm is the frame with the caret shown and
STATE.caret-off.ppm the one without: the window is sampled for longer than
a blink cycle until it shows one frame or two that alternate, and the
darker of the two where they differ is the caret's.
With two programs it then compares them as --compare does. Where a popup
or a box lies over the main window, Xvfb gives that part of the main
window's picture as black; the popup's own picture holds it.

    pixel_states.py --compare DIR_A DIR_B
prints, state by state, how many pixels of each picture differ (a picture
that one side lacks counts as differing); exits 1 when any does.

    pixel_states.py --only STATE[,STATE...] ...   a part of the states
    pixel_states.py --list                        the states, one a line

    scripts/test-release trixie --pixels TREE_A TREE_B
builds the program of two checkouts in the Debian 13 root and runs this
there against both (the pictures stay in the root, under /srv/pixels/out).

The keys and clicks are the same for both programs, the clicks and the
pointer's rests at fixed points of the window (in the design's pixels,
times the scale), so a build whose geometry moved still gets the same
input. Every state checks what it reached through the accessibility bus (a
figure, the focus, the selection) and fails with a message when it did not
get there.
"""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "xvfb"))
sys.path.insert(0, HERE)

import realwindow  # noqa: E402
from realwindow import Session, wait_until  # noqa: E402
from window_pixels import LOCALE, grab, read_ppm, write_ppm  # noqa: E402

SAMPLE_SPAN = 1.2  # more than two phases of the caret's blink (500 ms each)
SAMPLE_INTERVAL = 0.03
SETTLE_TIMEOUT = 15.0
STATE_TIMEOUT = 60  # one state in its own process, start-up included

# Points in the main window's client area (353 x 298, the design's geometry).
OFF_THE_WINDOW = (5, 5)  # on the root: the window is at (354, 207)
Z_FIELD_TEXT = (234, 74)  # left in the Z field, clear of its button
Z_BUTTON = (336, 74)  # the middle of the Z field's calculator button


class NotReached(Exception):
    """A state's check failed: the program did not get where the state says."""


class Driver:
    """One session of the program, and the moves the states are made of."""

    def __init__(self, session, scale):
        self.s = session
        self.scale = scale
        self.window = session.wait_for_window("Ruvello")
        self.s._xdotool("mousemove", *map(str, OFF_THE_WINDOW))
        session.focus(self.window)
        session.application()

    def expect(self, what, read, expected):
        value = wait_until(read, expected)
        if value != expected:
            raise NotReached(f"{what}: {value!r}, not {expected!r}")

    def reads(self, name, text):
        obj = self.s.named(name)
        self.expect(name, lambda: Session.text(obj), text)

    def focused(self, name):
        self.expect("the focus", self.s.focused, name)

    def selected(self, name, text):
        """The field's whole text is selected."""
        obj = self.s.named(name)

        def selection():
            t = obj.queryText()
            if t.getNSelections() != 1:
                return None
            start, end = t.getSelection(0)
            return t.getText(start, end)
        self.expect(f"{name}'s selection", selection, text)

    def at(self, point):
        """Moves the pointer to a point of the main window's client area, in
        the design's pixels."""
        origin = self.window.translate_coords(self.s.x.screen().root, 0, 0)
        x, y = (round(coordinate * self.scale) for coordinate in point)
        self.s._xdotool("mousemove", str(x - origin.x), str(y - origin.y))

    def click(self, point, button=1):
        self.at(point)
        self.s._xdotool("click", str(button))

    def wait_popup(self):
        self.expect("a calculator open", lambda: self.s.popup() is not None, True)
        return self.s.popup()

    def wait_box(self):
        """The error box, once the program has given it the X focus."""
        box = self.s.wait_for_window("Ruvello", exclude={self.window.id}, timeout=10)
        self.expect("the X focus", lambda: self.s.x.get_input_focus().focus.id, box.id)
        return box


def _start(d):
    pass


def _start_in_field(d):
    d.s.key("Tab")
    d.focused("Original size")


def _size_1000(d):
    d.s.key("Tab")
    d.s.type("1000")
    d.reads("Z size", "4.55")
    d.s.key("shift+Tab")
    d.reads("Original size", "1000")


def _size_1000_in_field(d):
    d.s.key("Tab")
    d.s.type("1000")
    d.reads("Z size", "4.55")
    d.focused("Original size")


def _selected(d):
    # Tab into a field selects its whole text.
    _size_1000_in_field(d)
    d.s.key("Tab")
    d.focused("Z size")
    d.selected("Z size", "4.55")


def _unparsable_box(d):
    d.s.key("Tab")
    d.s.type("1e5")
    d.reads("Z size", "454.55")
    d.s.key("Home", "Delete")  # e5, which does not parse
    d.reads("Original size", "e5")
    d.s.key("Tab")
    return {"box": d.wait_box()}


def _unparsable_kept(d):
    # The box closed, the field keeps the focus with its text selected again.
    box = _unparsable_box(d)["box"]
    d.s.key("Return")
    d.expect("the error box", lambda: box.id in {w.id for w in d.s.windows()}, False)
    d.s.focus(d.window)
    d.focused("Original size")
    d.selected("Original size", "e5")


def _calculator_by_key(d):
    _size_1000_in_field(d)
    d.s.key("alt+Down")
    return {"popup": d.wait_popup()}


def _calculator_typed(d):
    popup = _calculator_by_key(d)
    d.s.type("77")
    d.reads("Original size", "77")
    return popup


def _calculator_by_click(d):
    # The pointer stays on the button it pressed.
    _size_1000(d)
    d.click(Z_BUTTON)
    popup = d.wait_popup()
    d.focused("Z size")
    return {"popup": popup}


def _speed_100_in_field(d):
    d.s.key("ctrl+Tab")
    d.s.key("Tab")
    d.focused("Original speed")
    d.s.type("100")
    d.reads("Original speed", "100")


def _speed_100(d):
    _speed_100_in_field(d)
    d.s.key("shift+Tab")
    d.expect("the focus", d.s.focused, "")  # the tabs, which have no name


def _hover_button(d):
    _size_1000(d)
    d.at(Z_BUTTON)


def _hover_field(d):
    _size_1000(d)
    d.at(Z_FIELD_TEXT)


def _pressed_field(d):
    # A click into the text puts the caret there, selecting nothing.
    _size_1000(d)
    d.click(Z_FIELD_TEXT)
    d.focused("Z size")


def _menu_by_key(d):
    # The menu opens at the caret; the pointer is off the window.
    _size_1000_in_field(d)
    d.s.key("Menu")
    return {"popup": d.wait_popup()}


def _menu_by_click(d):
    _size_1000(d)
    d.click(Z_FIELD_TEXT, button=3)
    return {"popup": d.wait_popup()}


def _calculator_accepted(d):
    _calculator_typed(d)
    d.s.key("Return")
    d.expect("a calculator open", lambda: d.s.popup() is not None, False)
    d.reads("Original size", "77")
    d.reads("Z size", "0.35")
    d.focused("Original size")


# name: (what it shows, how to get there); in the order they run. A name
# ending in @PERCENT runs at that scale (QT_SCALE_FACTOR).
STATES = {
    "start": ("start-up, the focus on the tabs", _start),
    "start-in-field": ("start-up, then Tab: the empty prototype size focused", _start_in_field),
    "size-1000": ("1000 typed as the prototype size, the focus back on the tabs", _size_1000),
    "size-1000-in-field": ("1000 typed, the prototype size still focused", _size_1000_in_field),
    "selected": ("1000 typed, then Tab: Z focused, its whole text selected", _selected),
    "unparsable-box": ("e5 left by Tab: the error box over the main window", _unparsable_box),
    "unparsable-kept": ("the error box closed: the field keeps the focus, e5 selected",
                        _unparsable_kept),
    "calculator-key": ("1000 typed, Alt+Down: the prototype size's calculator", _calculator_by_key),
    "calculator-typed": ("the calculator opened by Alt+Down, 77 typed into it",
                         _calculator_typed),
    "calculator-click": ("1000 typed, a click on Z's button: its calculator, the pointer on it",
                         _calculator_by_click),
    "speed-100": ("the speed page, 100 km/h typed, the focus back on the tabs", _speed_100),
    "speed-100-in-field": ("the speed page, 100 km/h typed, the field focused",
                           _speed_100_in_field),
    "hover-button": ("1000 typed, the pointer on Z's calculator button", _hover_button),
    "hover-field": ("1000 typed, the pointer on the Z field's text", _hover_field),
    "clicked-field": ("1000 typed, a click into the Z field's text", _pressed_field),
    "calculator-accepted": ("77 typed into the calculator, Return: taken into the field",
                            _calculator_accepted),
    "menu-key": ("1000 typed, the Menu key: the prototype size's menu", _menu_by_key),
    "menu-click": ("1000 typed, a right click into the Z field's text: its menu", _menu_by_click),
}
# The field's frame, text and button drawn at whole and fractional scales.
for _percent in (150, 200):
    for _name in ("start-in-field", "size-1000", "selected", "calculator-click",
                  "hover-button"):
        STATES[f"{_name}@{_percent}"] = (f"{STATES[_name][0]}; at {_percent} %",
                                         STATES[_name][1])


def frames_of(windows):
    """One grab of each window: {part: (width, height, rgb)}."""
    return {part: grab(None, window) for part, window in windows.items()}


def settled(windows):
    """The state's steady look: [frame] when it shows one frame, or [caret
    shown, caret hidden] when it alternates between two."""
    deadline = time.monotonic() + SETTLE_TIMEOUT
    while True:
        samples = []
        began = time.monotonic()
        while time.monotonic() - began < SAMPLE_SPAN:
            samples.append(frames_of(windows))
            time.sleep(SAMPLE_INTERVAL)
        distinct = []
        for frame in samples:
            if frame not in distinct:
                distinct.append(frame)
        changes = sum(1 for a, b in zip(samples, samples[1:]) if a != b)
        if len(distinct) == 1:
            return distinct
        # A blink changes at least twice in the span; a late repaint, once.
        if len(distinct) == 2 and changes >= 2:
            return sorted(distinct, key=lambda frame: darkness(frame, distinct))
        if time.monotonic() > deadline:
            raise NotReached(f"the windows never settled: {len(distinct)} frames,"
                             f" {changes} changes in {SAMPLE_SPAN} s")


def darkness(frame, pair):
    """The sum of the channels where the two frames differ: the frame with
    the caret drawn in it is the darker one (the lower sum). Ties, which no
    caret makes, fall back on the bytes."""
    other = pair[1] if frame is pair[0] else pair[0]
    total = 0
    for part, (_, _, rgb) in frame.items():
        theirs = other[part][2]
        total += sum(x for x, y in zip(rgb, theirs) if x != y)
    return total, sorted((part, rgb) for part, (_, _, rgb) in frame.items())


def capture_state(program, name, out):
    """Runs one state in a session of its own and writes its pictures."""
    scale = int(name.partition("@")[2] or 100) / 100
    options = {}
    if scale != 1:
        # Room for the window at its designed place, times the scale.
        options = dict(screen="1600x1200", program_env={"QT_SCALE_FACTOR": str(scale)})
    try:
        session = Session(program, LOCALE, **options).__enter__()
    except realwindow.MissingTool as missing:
        print(missing, file=sys.stderr)
        return realwindow.SKIP
    try:
        driver = Driver(session, scale)
        extra = STATES[name][1](driver) or {}
        windows = {"": driver.window, **extra}
        looks = settled(windows)
        for look, suffix in zip(looks, ("", ".caret-off")):
            for part, (width, height, rgb) in look.items():
                base = name + (f".{part}" if part else "") + suffix
                write_ppm(os.path.join(out, base + ".ppm"), width, height, rgb)
        return 0
    except NotReached as failure:
        print(f"{name}: {failure}", file=sys.stderr)
        return 1
    finally:
        session.close()


def capture(program, out, names):
    """Every state in its own process (AT-SPI binds a process to one bus);
    returns the states that failed."""
    os.makedirs(out, exist_ok=True)
    for stale in os.listdir(out):
        if stale.endswith(".ppm"):
            os.remove(os.path.join(out, stale))
    failed = []
    for name in names:
        began = time.monotonic()
        try:
            status = subprocess.run([sys.executable, __file__, "--state", name, "--program",
                                     program, "--out", out], timeout=STATE_TIMEOUT).returncode
        except subprocess.TimeoutExpired:
            print(f"{name}: no result within {STATE_TIMEOUT} s", file=sys.stderr)
            status = 1
        if status == realwindow.SKIP:
            sys.exit(status)
        print(f"  {name}: {'captured' if status == 0 else 'FAILED'} in"
              f" {time.monotonic() - began:.1f} s")
        if status != 0:
            failed.append(name)
    return failed


def differing(first, second):
    """How many pixels of two PPMs differ, as a short text, or None."""
    a, b = read_ppm(first), read_ppm(second)
    if a[:2] != b[:2]:
        return f"size {a[0]} x {a[1]} against {b[0]} x {b[1]}"
    width = a[0]
    pixels = [i // 3 for i in range(0, len(a[2]), 3) if a[2][i:i + 3] != b[2][i:i + 3]]
    if not pixels:
        return None
    largest = max(abs(x - y) for x, y in zip(a[2], b[2]))
    xs = [p % width for p in pixels]
    ys = [p // width for p in pixels]
    return (f"{len(pixels)} pixels, by up to {largest}/255 a channel, within"
            f" x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}")


def compare(first, second, names=None):
    """Prints each state's pictures that differ; returns how many states differ."""
    pictures = {}
    for side, folder in enumerate((first, second)):
        for file in sorted(os.listdir(folder)):
            if file.endswith(".ppm"):
                pictures.setdefault(file, [None, None])[side] = os.path.join(folder, file)
    states = names or sorted({file.split(".", 1)[0] for file in pictures},
                             key=lambda state: list(STATES).index(state)
                             if state in STATES else len(STATES))
    failing = 0
    for state in states:
        files = sorted(file for file in pictures if file.split(".", 1)[0] == state)
        notes = []
        for file in files:
            a, b = pictures[file]
            if a is None or b is None:
                notes.append(f"{file} only in {first if b is None else second}")
                continue
            note = differing(a, b)
            if note:
                notes.append(f"{file}: {note}")
        if not files:
            notes.append("no picture on either side")
        failing += bool(notes)
        print(f"{state}: " + ("; ".join(notes) if notes else
                              f"no pixel differs ({len(files)} pictures)"))
    print(f"{failing} of {len(states)} states differ")
    return failing


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("programs", nargs="*", metavar="PROGRAM")
    parser.add_argument("--out", help="the folder for the pictures")
    parser.add_argument("--only", help="states to run, comma-separated")
    parser.add_argument("--compare", nargs=2, metavar="DIR")
    parser.add_argument("--list", action="store_true")
    # One state in this process, for capture().
    parser.add_argument("--state", help=argparse.SUPPRESS)
    parser.add_argument("--program", help=argparse.SUPPRESS)
    options = parser.parse_args()
    if options.list:
        for name, (what, _) in STATES.items():
            print(f"{name}: {what}")
        return 0
    if options.state:
        return capture_state(options.program, options.state, options.out)
    names = list(STATES)
    if options.only:
        names = options.only.split(",")
        unknown = [name for name in names if name not in STATES]
        if unknown:
            parser.error(f"no such state: {', '.join(unknown)} (see --list)")
    if options.compare:
        return 1 if compare(*options.compare, names if options.only else None) else 0
    if not 1 <= len(options.programs) <= 2 or not options.out:
        parser.error("--out DIR and one or two programs, or --compare DIR_A DIR_B")
    folders = [os.path.join(options.out, side) for side in "ab"[:len(options.programs)]]
    failed = []
    for program, folder in zip(options.programs, folders):
        began = time.monotonic()
        print(f"{program} -> {folder}")
        failed += capture(os.path.abspath(program), folder, names)
        print(f"  {len(names)} states in {time.monotonic() - began:.1f} s")
    if failed:
        print("could not reach: " + ", ".join(sorted(set(failed))), file=sys.stderr)
    if len(folders) == 2 and compare(*folders, names):
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
