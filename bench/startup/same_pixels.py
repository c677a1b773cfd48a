#!/usr/bin/python3
"""Do two builds of Ruvello show the same pixels? Compares their windows.

Starts each program in turn on one private Xvfb display and grabs, from the
X server, what it shows: the size page as it first appears, the speed page
(Ctrl+Tab), the About box (its "Info" button) and the prototype field's
calculator (Alt+Down). Prints, per view, whether
the two are equal pixel for pixel and, if not, how many pixels differ and
where; writes each grab as a PNG into --out for a look.

  bench/startup/same_pixels.py OLD_PROGRAM NEW_PROGRAM [--out DIR]

Exits 0 when every view is equal, 1 when one differs, 2 when it cannot run.
Needs Xvfb, xdotool and python3-xlib.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

try:
    from Xlib import X, display
except ImportError:
    sys.path.append("/usr/lib/python3/dist-packages")
    from Xlib import X, display


def write_png(path, width, height, pixels):
    stride = len(pixels) // height
    rows = bytearray()
    for y in range(height):
        row = pixels[y * stride:y * stride + width * 4]
        rows.append(0)
        for x in range(0, width * 4, 4):
            rows += bytes((row[x + 2], row[x + 1], row[x]))  # BGRX -> RGB

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def find_window(name, env, timeout=20):
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", name],
                           env=env, capture_output=True, text=True, timeout=timeout)
    ids = found.stdout.split()
    if not ids:
        raise RuntimeError(f"no window named {name!r}")
    return int(ids[0])


def find_popup(disp):
    """The one mapped popup: popups bypass the window manager's frames."""
    for window in disp.screen().root.query_tree().children:
        attributes = window.get_attributes()
        if attributes.map_state == X.IsViewable and attributes.override_redirect:
            return window.id
    raise RuntimeError("no popup shown")


def grab(disp, window_id):
    window = disp.create_resource_object("window", window_id)
    geometry = window.get_geometry()
    image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    return geometry.width, geometry.height, bytes(image.data)


def views_of(program, env, disp):
    """The grabs of one program: {view: (width, height, pixels)}."""
    # Away from where the last program's "Info" button was, which would
    # otherwise show this one's button hovered.
    subprocess.run(["xdotool", "mousemove", "1200", "1000"], env=env, check=True)
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        main = find_window("^Ruvello$", env)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(main)], env=env, check=True)
        time.sleep(1.0)  # past the first paints, the cursor not yet blinking
        views = {"size page": grab(disp, main)}
        subprocess.run(["xdotool", "key", "ctrl+Tab"], env=env, check=True)
        time.sleep(0.7)
        views["speed page"] = grab(disp, main)
        # The "Info" button: at (176, 248) on the page, 145 x 17.
        page_top = disp.create_resource_object("window", main).get_geometry().height - 298
        subprocess.run(["xdotool", "mousemove", "--window", str(main), "248",
                        str(256 + 24 + page_top), "click", "1"], env=env, check=True)
        views["About box"] = grab(disp, find_window("^Info$", env))
        # The prototype field's calculator, a popup of its own.
        subprocess.run(["xdotool", "key", "Return", "ctrl+shift+Tab", "Tab", "alt+Down"],
                       env=env, check=True)
        time.sleep(0.7)
        views["calculator"] = grab(disp, find_popup(disp))
        return views
    finally:
        process.terminate()
        process.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--out", default=None, help="folder for the grabbed PNGs")
    args = parser.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="same_pixels-")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as workdir:
        with open(os.path.join(workdir, "display"), "w") as fd:
            server = subprocess.Popen(["Xvfb", "-displayfd", str(fd.fileno()), "-screen", "0",
                                       "1280x1024x24", "-nolisten", "tcp"],
                                      pass_fds=(fd.fileno(),), stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        try:
            for _ in range(200):
                number = open(os.path.join(workdir, "display")).read().strip()
                if number:
                    break
                time.sleep(0.05)
            env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb",
                       LC_ALL="C.UTF-8", XDG_RUNTIME_DIR=workdir)
            env.pop("WAYLAND_DISPLAY", None)
            disp = display.Display(env["DISPLAY"])
            grabs = [views_of(program, env, disp) for program in (args.old, args.new)]
        except (RuntimeError, subprocess.SubprocessError, OSError) as failure:
            print(f"same_pixels: {failure}", file=sys.stderr)
            return 2
        finally:
            server.terminate()
            server.wait()
    differing = 0
    for view in grabs[0]:
        (w0, h0, p0), (w1, h1, p1) = grabs[0][view], grabs[1][view]
        for side, (w, h, p) in zip(("old", "new"), ((w0, h0, p0), (w1, h1, p1))):
            write_png(os.path.join(out, f"{view.replace(' ', '-')}-{side}.png"), w, h, p)
        if (w0, h0) != (w1, h1):
            print(f"{view}: sizes differ, {w0} x {h0} and {w1} x {h1}")
            differing += 1
            continue
        stride = len(p0) // h0
        changed = [(x, y) for y in range(h0) for x in range(w0)
                   if p0[y * stride + 4 * x:y * stride + 4 * x + 3]
                   != p1[y * stride + 4 * x:y * stride + 4 * x + 3]]
        if changed:
            xs, ys = [x for x, _ in changed], [y for _, y in changed]
            print(f"{view}: {len(changed)} of {w0 * h0} pixels differ, within "
                  f"({min(xs)}, {min(ys)})-({max(xs)}, {max(ys)})")
            differing += 1
        else:
            print(f"{view}: {w0} x {h0}, the same pixels")
    print(f"grabs in {out}")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
