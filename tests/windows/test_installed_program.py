"""The Windows installer in a fresh wine prefix, as a user would meet it.

Installs ruvello-<version>-setup.exe silently (/S) and checks what it
installed: exactly the program's folder (the same files as the portable zip,
byte for byte, and the uninstaller), the Start-menu entry and the "Apps"
entry. Then it starts the installed program in a private Xvfb, types 1000
into the prototype field and reads every scale field back through the
clipboard (Tab, Ctrl+A, Ctrl+C, and the X CLIPBOARD selection that wine
hands on), closes it with Alt+F4, uninstalls silently and checks that
nothing of it is left on the drive or in the registry.

wine's exit codes prove nothing here (a stub that cannot start still
returns 0), so every step is judged by what it left behind.

    /usr/bin/python3 test_installed_program.py PACKAGE_DIR VERSION
"""

import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile

WINE = "/usr/lib/wine/wine64" if os.access("/usr/lib/wine/wine64", os.X_OK) else "wine"
WINESERVER = next((p for p in ("/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver")
                   if os.access(p, os.X_OK)), "wineserver")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ruvello"
START_TIMEOUT = 120.0

# What the folder must hold: the program, the DLLs it loads and nothing
# else, and the licences of what it ships.
INSTALLED = sorted([
    "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
    "libgcc_s_seh-1.dll", "libstdc++-6.dll", "libwinpthread-1.dll",
    "licenses/GCC-runtime-libraries.txt", "licenses/GPL-3.0.txt", "licenses/Qt-LGPL-3.0.txt",
    "licenses/Qt-copyright.txt", "licenses/README.txt", "licenses/Ruvello-MIT.txt",
    "licenses/mingw-w64.txt",
    "platforms/qwindows.dll", "ruvello.exe", "styles/qwindowsvistastyle.dll",
    "uninstall.exe",
])

# 1000 mm of prototype in each scale, worked out by hand from the scales'
# ratios and rounded to two decimals: 1000/220 = 4.5454…, 1000/160,
# 1000/120 = 8.333…, 1000/87 = 11.494…, 1000/45 = 22.222…, 1000/32,
# 1000/22.5 = 44.444…
SCALES = [("Z", "4.55"), ("N", "6.25"), ("TT", "8.33"), ("H0", "11.49"), ("0", "22.22"),
          ("1", "31.25"), ("G", "44.44")]


class Failure(Exception):
    pass


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        raise Failure(what)


def start_xvfb(log):
    """A private Xvfb on a free display, and this test's own connection to it.

    The connection stays open for the whole test: it keeps the server from
    resetting when wine's last client leaves, and it makes sure every key
    and every clipboard read goes to this test's server, never to another
    test's that took the number after this one ended.
    """
    from Xlib import display as xdisplay
    from Xlib.support import unix_connect
    # The abstract socket first: the server alone holds that name, while the
    # socket file in /tmp/.X11-unix can be replaced or removed by another
    # server starting on the same number.
    by_file = unix_connect._get_unix_socket

    def abstract_first(address):
        if not address.startswith("\0"):
            try:
                return by_file("\0" + address)
            except OSError:
                pass
        return by_file(address)

    unix_connect._get_unix_socket = abstract_first
    for attempt in range(3):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                 "-noreset", "-screen", "0", "1024x768x24"],
                                pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        # Xvfb can name a display, find it taken after all (by a server
        # starting beside it) and name the next: its own is the last it
        # names before it closes the pipe or falls silent for a second.
        named = b""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            wait = 1.0 if named.strip() else deadline - time.monotonic()
            if not select.select([read_end], [], [], max(wait, 0))[0]:
                break
            data = os.read(read_end, 64)
            if not data:
                break
            named += data
        lines = named.decode().split()
        if lines and xvfb.poll() is None:
            display = ":" + lines[-1]
            try:
                connection = xdisplay.Display(display)
                connection.screen().root.get_geometry()
                if xvfb.poll() is None:
                    # The pipe stays open: a server that names a display
                    # again later must not die of writing to a closed one.
                    return xvfb, display, connection
            except Exception as error:
                print(f"     Xvfb on {display} did not answer ({error!r})", flush=True)
        os.close(read_end)
        print(f"     Xvfb did not start (attempt {attempt + 1}), trying again", flush=True)
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()
    raise Failure("Xvfb did not start")


class Screen:
    """Keys, windows and the clipboard through one X connection."""

    def __init__(self, connection):
        from Xlib import X
        self.x = connection
        self.root = connection.screen().root
        self.requestor = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.x.sync()

    def visible_window(self, name):
        from Xlib import X, error
        for window in self.root.query_tree().children:
            try:
                if (window.get_wm_name() == name
                        and window.get_attributes().map_state == X.IsViewable):
                    return window
            except error.BadWindow:
                pass
        return None

    def focus(self, window):
        from Xlib import X
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.sync()

    def keys(self, *chords):
        """Each chord ("Tab", "Control_L+a") pressed and released in turn."""
        from Xlib import X, XK
        from Xlib.ext import xtest
        for chord in chords:
            codes = [self.x.keysym_to_keycode(XK.string_to_keysym(name))
                     for name in chord.split("+")]
            for code in codes:
                xtest.fake_input(self.x, X.KeyPress, code)
            for code in reversed(codes):
                xtest.fake_input(self.x, X.KeyRelease, code)
            self.x.sync()
            time.sleep(0.1)

    def clipboard_text(self):
        """The CLIPBOARD selection's text as an X client reads it, or None."""
        from Xlib import X
        target = self.x.intern_atom("RUVELLO_TEST")
        self.requestor.convert_selection(self.x.intern_atom("CLIPBOARD"),
                                         self.x.intern_atom("UTF8_STRING"), target,
                                         X.CurrentTime)
        self.x.flush()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.SelectionNotify:
                    if event.property == X.NONE:
                        return None
                    reply = self.requestor.get_full_property(target, X.AnyPropertyType)
                    return reply.value.decode() if reply else None
            else:
                time.sleep(0.05)
        return None

    def save(self, path):
        """The whole screen as a PNG, to see what a failed step left."""
        import zlib
        from Xlib import X
        geometry = self.root.get_geometry()
        width, height = geometry.width, geometry.height
        pixels = self.root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
        # Each row's BGRX pixels as the server hands them, as RGB after a filter byte.
        image = bytearray()
        for y in range(height):
            row = pixels[y * width * 4:(y + 1) * width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            image += b"\0" + rgb

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" +
                      chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(bytes(image), 6)) + chunk(b"IEND", b""))


def files_under(top, leave_out=()):
    """Every file and folder below top, as paths relative to it."""
    found = []
    for folder, dirs, files in os.walk(top):
        relative = os.path.relpath(folder, top)
        dirs[:] = [d for d in dirs if os.path.normpath(os.path.join(relative, d)) not in leave_out]
        found += [os.path.normpath(os.path.join(relative, name)) + "/" for name in dirs]
        found += [os.path.normpath(os.path.join(relative, name)) for name in files]
    return sorted(found)


def pe_subsystem(path):
    """The Subsystem field of a PE file's optional header (2 GUI, 3 console)."""
    with open(path, "rb") as data:
        header = data.read(4096)
    pe = struct.unpack_from("<I", header, 0x3C)[0]
    return struct.unpack_from("<H", header, pe + 24 + 68)[0]


def main(package_dir, version):
    setup = os.path.abspath(os.path.join(package_dir, f"ruvello-{version}-setup.exe"))
    portable = os.path.join(package_dir, f"ruvello-{version}-windows-x86_64.zip")
    check(os.path.isfile(setup) and os.path.isfile(portable), "the installer and the zip exist")

    prefix = tempfile.mkdtemp(prefix="wine-installer-test-")
    # English separators, whatever this machine's locale.
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", LANG="C.UTF-8",
               LC_ALL="C.UTF-8",
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
    env.pop("WAYLAND_DISPLAY", None)
    xvfb_log = tempfile.TemporaryFile()
    xvfb, display, connection = start_xvfb(xvfb_log)
    screen = Screen(connection)
    env["DISPLAY"] = display
    program = None

    def wine(*args):
        subprocess.run([WINE, *args], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=START_TIMEOUT)
        # The uninstaller hands on to a copy of itself and returns at once.
        subprocess.run([WINESERVER, "-w"], env=env, timeout=START_TIMEOUT)

    def registry(key):
        result = subprocess.run([WINE, "reg", "query", key], env=env, capture_output=True,
                                timeout=START_TIMEOUT)
        return result.stdout.decode(errors="replace").replace("\r", "")

    try:
        wine("wineboot", "--init")
        drive = os.path.join(prefix, "drive_c")
        folder = os.path.join(drive, "Program Files", "Ruvello")
        menu = os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Ruvello.lnk")
        # The user's temporary folder is left out: the uninstaller runs from a
        # copy of itself there, which Windows removes at the next start.
        temp = tuple(os.path.join("users", user, "Temp")
                     for user in os.listdir(os.path.join(drive, "users")))
        drive_before = files_under(drive, leave_out=temp)

        start = time.monotonic()
        wine(setup, "/S")
        print(f"     installed in {time.monotonic() - start:.1f} s", flush=True)
        installed = [f for f in files_under(folder) if not f.endswith("/")]
        check(installed == INSTALLED,
              f"the folder holds exactly the program, its DLLs and licences (has {installed})")
        with zipfile.ZipFile(portable) as archive:
            same = sorted(archive.namelist()) == [
                "Ruvello/" + name for name in INSTALLED if name != "uninstall.exe"] and all(
                    archive.read("Ruvello/" + name) == open(os.path.join(folder, name), "rb").read()
                    for name in INSTALLED if name != "uninstall.exe")
        check(same, "the zip holds the same files, byte for byte")
        check(pe_subsystem(os.path.join(folder, "ruvello.exe")) == 2,
              "ruvello.exe is a GUI program (no console window)")
        check(os.path.isfile(menu), "Start-menu entry")
        entry = registry(UNINSTALL_KEY)
        for value in ("DisplayName    REG_SZ    Ruvello",
                      f"DisplayVersion    REG_SZ    {version}",
                      "Publisher    REG_SZ    Ruvello developers",
                      'DisplayIcon    REG_SZ    "C:\\Program Files\\Ruvello\\ruvello.exe",0',
                      'UninstallString    REG_SZ    "C:\\Program Files\\Ruvello\\uninstall.exe"'):
            check(value in entry, f'"Apps" entry has {value.split()[0]}')

        program = subprocess.Popen([WINE, r"C:\Program Files\Ruvello\ruvello.exe"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + START_TIMEOUT
        window = None
        while window is None and time.monotonic() < deadline:
            time.sleep(0.5)
            window = screen.visible_window("Ruvello")
        check(window is not None, "the installed program shows its window")
        screen.focus(window)
        time.sleep(1)
        # The page tabs have the focus at start; the prototype field is next.
        screen.keys("Tab", "1", "0", "0", "0")
        previous = None
        for scale, expected in SCALES:
            screen.keys("Tab", "Control_L+a", "Control_L+c")
            deadline = time.monotonic() + 20
            text = previous
            while text == previous and time.monotonic() < deadline:
                time.sleep(0.3)
                text = screen.clipboard_text()
            check(text == expected, f"1000 gives {scale} = {expected} (read {text!r})")
            previous = text
        screen.keys("Alt_L+F4")
        try:
            program.wait(timeout=60)
            closed = True
        except subprocess.TimeoutExpired:
            closed = False
        check(closed, "Alt+F4 ends the program")
        program = None
        subprocess.run([WINESERVER, "-w"], env=env, timeout=START_TIMEOUT)

        start = time.monotonic()
        wine(r"C:\Program Files\Ruvello\uninstall.exe", "/S")
        print(f"     uninstalled in {time.monotonic() - start:.1f} s", flush=True)
        check(not os.path.exists(folder), "the program folder is gone")
        check(not os.path.exists(menu), "the Start-menu entry is gone")
        check("Ruvello" not in registry(UNINSTALL_KEY), 'the "Apps" entry is gone')
        drive_after = files_under(drive, leave_out=temp)
        check(drive_after == drive_before,
              "drive C: as before (new: {}, gone: {})".format(
                  sorted(set(drive_after) - set(drive_before)),
                  sorted(set(drive_before) - set(drive_after))))
        subprocess.run([WINESERVER, "-k"], env=env, timeout=60)
        subprocess.run([WINESERVER, "-w"], env=env, timeout=60)
        mentions = []
        for hive in ("system.reg", "user.reg"):
            with open(os.path.join(prefix, hive), encoding="utf-8", errors="replace") as data:
                mentions += [line.strip() for line in data if "ruvello" in line.lower()]
        check(not mentions, f"the registry names Ruvello nowhere (found {mentions})")
        return 0
    except Exception as error:
        if not isinstance(error, Failure):
            traceback.print_exc()
            print(f"FAIL {error!r}", flush=True)
        if xvfb.poll() is not None:
            xvfb_log.seek(0)
            print(f"     Xvfb ended with {xvfb.returncode}: "
                  f"{xvfb_log.read().decode(errors='replace')[-2000:]}", flush=True)
        shot = os.path.join(tempfile.gettempdir(), "ruvello-installed-program-failure.png")
        try:
            screen.save(shot)
            print(f"     the screen at the failure: {shot}", flush=True)
        except Exception as shot_error:
            print(f"     no picture of the screen: {shot_error!r}", flush=True)
        return 1
    finally:
        if program is not None:
            program.kill()
        subprocess.run([WINESERVER, "-k"], env=env, timeout=60)
        # The server writes the registry as it ends: only then can the
        # prefix go.
        subprocess.run([WINESERVER, "-w"], env=env, timeout=60)
        try:
            connection.close()
        except Exception:
            pass
        xvfb.terminate()
        xvfb.wait(timeout=30)
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
