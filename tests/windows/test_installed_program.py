"""The Windows installer in a fresh wine prefix, as a user would meet it.

Installs build/package/windows/ruvello-<version>-setup.exe silently (/S),
checks what it installed (the program folder, the Start-menu entry, the
"Apps" entry), starts the installed program in a private Xvfb, types 1000
and reads the Z field back through the clipboard: Tab to the field, Ctrl+A,
Ctrl+C, and the X CLIPBOARD selection that wine hands on. Then it uninstalls
silently and checks that nothing of it is left. wine's exit codes prove
nothing here (a stub that cannot start still returns 0), so every step is
judged by what it left behind.

    /usr/bin/python3 test_installed_program.py SETUP.EXE VERSION
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

WINE = "/usr/lib/wine/wine64" if os.access("/usr/lib/wine/wine64", os.X_OK) else "wine"
WINESERVER = next((p for p in ("/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver")
                   if os.access(p, os.X_OK)), "wineserver")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ruvello"
START_TIMEOUT = 120.0


class Failure(Exception):
    pass


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        raise Failure(what)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                             "-screen", "0", "1024x768x24"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    if not select.select([read_end], [], [], 30)[0]:
        xvfb.kill()
        raise Failure("Xvfb did not start")
    display = os.read(read_end, 64).decode().strip()
    os.close(read_end)
    return xvfb, ":" + display


def clipboard_text(display):
    """The CLIPBOARD selection's text as an X client reads it."""
    from Xlib import X, Xatom, display as xdisplay
    connection = xdisplay.Display(display)
    try:
        window = connection.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        clipboard = connection.intern_atom("CLIPBOARD")
        utf8 = connection.intern_atom("UTF8_STRING")
        target = connection.intern_atom("RUVELLO_TEST")
        window.convert_selection(clipboard, utf8, target, X.CurrentTime)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if connection.pending_events():
                event = connection.next_event()
                if event.type == X.SelectionNotify:
                    if event.property == X.NONE:
                        return None
                    reply = window.get_full_property(target, X.AnyPropertyType)
                    return reply.value.decode() if reply else None
            else:
                time.sleep(0.05)
        return None
    finally:
        connection.close()


def main(setup, version):
    prefix = tempfile.mkdtemp(prefix="ruvello-wine-")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
    xvfb, display = start_xvfb()
    env["DISPLAY"] = display
    program = None

    def wine(*args, wait=True):
        process = subprocess.Popen([WINE, *args], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        if wait:
            process.wait(timeout=START_TIMEOUT)
            subprocess.run([WINESERVER, "-w"], env=env, timeout=START_TIMEOUT)
        return process

    def registry(key):
        result = subprocess.run([WINE, "reg", "query", key], env=env, capture_output=True,
                                timeout=START_TIMEOUT)
        return result.stdout.decode(errors="replace").replace("\r", "")

    def xdotool(*args):
        return subprocess.run(["xdotool", *args], env=env, capture_output=True,
                              timeout=30).stdout.decode().split()

    try:
        wine("wineboot", "--init")
        drive = os.path.join(prefix, "drive_c")
        folder = os.path.join(drive, "Program Files", "Ruvello")
        menu = os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Ruvello.lnk")
        before = sorted(os.listdir(os.path.join(drive, "Program Files")))

        wine(os.path.abspath(setup), "/S")
        for name in ("ruvello.exe", "uninstall.exe", "Qt6Core.dll", "Qt6Gui.dll",
                     "Qt6Widgets.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll",
                     "libwinpthread-1.dll", os.path.join("platforms", "qwindows.dll"),
                     os.path.join("styles", "qwindowsvistastyle.dll"),
                     os.path.join("licenses", "Qt-LGPL-3.0.txt")):
            check(os.path.isfile(os.path.join(folder, name)), f"installed {name}")
        check(os.path.isfile(menu), "Start-menu entry")
        entry = registry(UNINSTALL_KEY)
        for value in ("DisplayName    REG_SZ    Ruvello",
                      f"DisplayVersion    REG_SZ    {version}",
                      "Publisher    REG_SZ    Ruvello developers",
                      'DisplayIcon    REG_SZ    "C:\\Program Files\\Ruvello\\ruvello.exe",0'):
            check(value in entry, f'"Apps" entry has {value.split()[0]}')

        program = wine(r"C:\Program Files\Ruvello\ruvello.exe", wait=False)
        deadline = time.monotonic() + START_TIMEOUT
        windows = []
        while not windows and time.monotonic() < deadline:
            windows = xdotool("search", "--onlyvisible", "--name", "^Ruvello$")
            time.sleep(0.5)
        check(bool(windows), "the installed program shows its window")
        window = windows[0]
        xdotool("windowfocus", "--sync", window)
        time.sleep(1)
        xdotool("type", "--delay", "50", "1000")
        # The prototype field has the focus at start; Z is the next field.
        xdotool("key", "--delay", "100", "Tab", "ctrl+a", "ctrl+c")
        deadline = time.monotonic() + 20
        text = None
        while text != "4.55" and time.monotonic() < deadline:
            time.sleep(0.5)
            text = clipboard_text(display)
        check(text == "4.55", f"1000 gives Z = 4.55 (read {text!r})")
        xdotool("windowclose", window)
        program.wait(timeout=60)
        subprocess.run([WINESERVER, "-w"], env=env, timeout=START_TIMEOUT)
        program = None

        wine(r"C:\Program Files\Ruvello\uninstall.exe", "/S")
        check(not os.path.exists(folder), "the program folder is gone")
        check(not os.path.exists(menu), "the Start-menu entry is gone")
        check("Ruvello" not in registry(UNINSTALL_KEY), 'the "Apps" entry is gone')
        check(sorted(os.listdir(os.path.join(drive, "Program Files"))) == before,
              "Program Files as before")
        return 0
    except Failure:
        return 1
    finally:
        if program is not None:
            program.kill()
        subprocess.run([WINESERVER, "-k"], env=env, timeout=60)
        xvfb.terminate()
        xvfb.wait(timeout=30)
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
