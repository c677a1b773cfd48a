#!/usr/bin/python3
"""The program's window as pixels, to compare one machine's build with another's.

    window_pixels.py --program /usr/bin/ruvello --out window.ppm
starts the program in a private Xvfb (tests/xvfb/realwindow.py), types 1000
as the original size, checks that Z reads 4.55, moves the focus back to the
tabs (so no text cursor blinks) and writes the window, once it has stopped
changing, as a binary PPM.

    window_pixels.py --compare a.ppm b.ppm
tells how many pixels differ and by how much; exits 1 when any does.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xvfb"))

import realwindow  # noqa: E402
from realwindow import Session, wait_until  # noqa: E402

# Both sides run in the same locale, so the same figures and fonts are drawn.
LOCALE = "C.UTF-8"
STABLE_FOR = 0.6  # longer than half the text cursor's blink
GRAB_TIMEOUT = 10.0


def grab(session, window):
    """The window's pixels as (width, height, RGB bytes)."""
    from Xlib import X
    geometry = window.get_geometry()
    image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    # 24-bit depth comes as 32 bits a pixel, blue, green, red, unused.
    data = image.data
    rgb = bytearray(geometry.width * geometry.height * 3)
    rgb[0::3] = data[2::4]
    rgb[1::3] = data[1::4]
    rgb[2::3] = data[0::4]
    return geometry.width, geometry.height, bytes(rgb)


def settled_grab(session, window):
    """Grabs until the window has looked the same for STABLE_FOR seconds."""
    deadline = time.monotonic() + GRAB_TIMEOUT
    last = grab(session, window)
    since = time.monotonic()
    while time.monotonic() - since < STABLE_FOR:
        if time.monotonic() > deadline:
            raise AssertionError("the window never stopped changing")
        time.sleep(0.1)
        current = grab(session, window)
        if current != last:
            last, since = current, time.monotonic()
    return last


def write_ppm(path, width, height, rgb):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(rgb)


def read_ppm(path):
    with open(path, "rb") as f:
        magic, size, depth, rgb = f.read().split(b"\n", 3)
    if magic != b"P6" or depth != b"255":
        raise ValueError(f"{path}: not a PPM this script wrote")
    width, height = map(int, size.split())
    return width, height, rgb


def capture(program, out):
    try:
        session = Session(program, LOCALE).__enter__()
    except realwindow.MissingTool as missing:
        print(missing, file=sys.stderr)
        return realwindow.SKIP
    try:
        window = session.wait_for_window("Ruvello")
        session.focus(window)
        session.application()
        session.key("Tab")
        session.type("1000")
        z = session.named("Z size")
        value = wait_until(lambda: Session.text(z), "4.55")
        if value != "4.55":
            print(f"1000 gives Z = {value!r}, not 4.55", file=sys.stderr)
            return 1
        session.key("shift+Tab")
        width, height, rgb = settled_grab(session, window)
        write_ppm(out, width, height, rgb)
        print(f"window: {width} x {height} pixels, Z = 4.55")
        return 0
    finally:
        session.close()


def compare(first, second):
    a, b = read_ppm(first), read_ppm(second)
    if a[:2] != b[:2]:
        print(f"sizes differ: {a[0]} x {a[1]} and {b[0]} x {b[1]}")
        return 1
    width = a[0]
    differing = [i // 3 for i in range(0, len(a[2]), 3) if a[2][i:i + 3] != b[2][i:i + 3]]
    if not differing:
        print("no pixel differs")
        return 0
    largest = max(abs(x - y) for x, y in zip(a[2], b[2]))
    xs = [p % width for p in differing]
    ys = [p // width for p in differing]
    print(f"{len(differing)} pixels differ, by up to {largest}/255 a channel, within"
          f" x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}")
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program")
    parser.add_argument("--out")
    parser.add_argument("--compare", nargs=2, metavar="PPM")
    options = parser.parse_args()
    if options.compare:
        return compare(*options.compare)
    if not options.program or not options.out:
        parser.error("--program and --out, or --compare")
    return capture(os.path.abspath(options.program), options.out)


if __name__ == "__main__":
    sys.exit(main())
