"""Runs the real program under a private headless weston and reads it back.

A WaylandSession starts weston with its debug extension, a private D-Bus
session bus, the accessibility bus launcher and the program, with no Qt
platform forced: the program chooses Wayland itself from WAYLAND_DISPLAY, as
in a desktop session. What the compositor shows (its windows, their titles
and where they are) is read from weston's own scene-graph dump.

weston's headless back end has no seat: no keyboard and no pointer, so values
go in and come back through the accessibility interface only. With seat=True
weston runs on its X11 back end inside a private Xvfb instead, and its seat
takes real keystrokes and clicks through XTEST (xdotool), passed on to the
program as Wayland input; the program itself still sees no X display.
"""

import glob
import os
import re
import shutil
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xvfb"))
import realwindow  # noqa: E402
from realwindow import MissingTool, Session  # noqa: E402

QT_WAYLAND_PLUGIN = "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"

# Where the program's client area is inside its view: "[opaque: (81, 124) -> (434, 422)]"
OPAQUE = re.compile(r"^\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]$")

# "View 0 (role xdg_toplevel, PID 4711, surface ID 7, top-level window 'Ruvello' of
#  org.ruvello.Ruvello, 0x...):" followed by "position: (78, 94) -> (437, 425)"
VIEW = re.compile(r"^\s*View \d+ \(role (?P<role>[\w()]+), PID (?P<pid>\d+), (?P<what>.*)\):$")
POSITION = re.compile(r"^\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)$")
TITLE = re.compile(r"top-level window '(?P<title>.*)'(?: of (?P<app_id>[^\s,]+))?")


class CompositorUnavailable(MissingTool):
    """weston is installed but cannot run here; the test is skipped."""


class View:
    """One surface the compositor shows: its role, title, app id and rectangle."""

    def __init__(self, role, title, app_id, rect):
        self.role, self.title, self.app_id = role, title, app_id
        self.left, self.top, self.right, self.bottom = rect
        # The part the program draws opaque: its client area inside the
        # window decoration; the whole view where it says nothing else.
        self.client = rect

    @property
    def size(self):
        return (self.right - self.left, self.bottom - self.top)

    def __repr__(self):
        return (f"View({self.role}, {self.title!r}, {self.app_id}, "
                f"({self.left}, {self.top}) -> ({self.right}, {self.bottom}))")


# A request in libwayland's WAYLAND_DEBUG log, its object named
# interface@id up to libwayland 1.22 and interface#id from 1.23 on, where a
# "{queue name}" may come first:
#   [ 4711.042]  -> xdg_toplevel@22.set_title("Ruvello")
#   [ 4711.042] {Default Queue}  -> xdg_toplevel#22.set_title("Ruvello")
REQUEST = re.compile(r"-> (?P<object>\w+[@#]\d+)\.(?P<request>\w+)\((?P<arguments>.*)\)$")
# An object among the arguments, or a string, which is left as it is.
ARGUMENT = re.compile(r'"[^"]*"|\b(\w+)[@#](\d+)\b')


def parse_requests(log):
    """(object, request, arguments) of each request in a WAYLAND_DEBUG log,
    every object, in the arguments too, written interface@id."""
    def named(text):
        return ARGUMENT.sub(lambda m: f"{m[1]}@{m[2]}" if m[1] else m[0], text)
    return [(named(match["object"]), match["request"], named(match["arguments"]))
            for match in map(REQUEST.search, log.splitlines()) if match]


def parse_scene_graph(text, pid):
    """The views of process pid in weston's scene-graph dump, topmost first."""
    views = []
    current = None
    for line in text.splitlines():
        if view := VIEW.match(line):
            current = None
            if int(view["pid"]) == pid:
                title = TITLE.search(view["what"])
                current = (view["role"], title["title"] if title else None,
                           title["app_id"] if title else None)
        elif current and (position := POSITION.match(line)):
            views.append(View(*current, tuple(int(n) for n in position.groups())))
        elif current and views and (opaque := OPAQUE.match(line)):
            views[-1].client = tuple(int(n) for n in opaque.groups())
    return views


class WaylandSession(Session):
    """One private headless weston with its own buses, and the program in it."""

    SOCKET = "wayland-ruvello"

    def __init__(self, program, locale="en_US.UTF-8", seat=False):
        super().__init__(program, locale)
        self.seat = seat

    DIR_PREFIX = "ruvello-weston-"

    def _missing_tools(self):
        tools = ["weston", "weston-debug", "dbus-daemon"]
        if self.seat:
            tools += ["Xvfb", "xdotool"]
        missing = [tool for tool in tools if not shutil.which(tool)]
        if not os.access(realwindow.ATSPI_BUS_LAUNCHER, os.X_OK):
            missing.append("at-spi-bus-launcher (at-spi2-core)")
        if not glob.glob(QT_WAYLAND_PLUGIN):
            missing.append("qt6-wayland")
        try:
            import pyatspi  # noqa: F401
        except ImportError:
            missing.append("python3-pyatspi")
        return missing

    def _start(self):
        if self.seat:
            self._start_x()
        self._start_compositor()
        self._start_buses()
        self._start_program()

    def _base_env(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "AT_SPI", "WAYLAND", "QT_", "LC_"))
               and key not in ("DISPLAY", "XAUTHORITY")}
        if self.display:
            # weston's and xdotool's, not the program's; the private X server
            # lets in only the holders of its cookie.
            env.update(DISPLAY=self.display, XAUTHORITY=self._xauthority)
        env.update(XDG_RUNTIME_DIR=self._dir, WAYLAND_DISPLAY=self.SOCKET,
                   XDG_SESSION_TYPE="wayland")
        return env

    def _start_compositor(self):
        env = self._base_env()
        backend = ["--backend=x11-backend.so", "--use-pixman"] if self.seat else [
            "--backend=headless-backend.so"]
        weston = self._spawn("weston", ["weston", *backend, f"--socket={self.SOCKET}",
                                        "--idle-time=0", "--debug",
                                        "--width=1024", "--height=768"], env=env)
        path = os.path.join(self._dir, self.SOCKET)
        deadline = time.monotonic() + realwindow.START_TIMEOUT
        while True:
            if weston.poll() is not None:
                raise CompositorUnavailable(f"weston cannot start here (status "
                                            f"{weston.returncode}):\n{self.log('weston')}")
            try:
                with socket.socket(socket.AF_UNIX) as probe:
                    probe.connect(path)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise CompositorUnavailable("weston did not open its socket within "
                                                f"{realwindow.START_TIMEOUT:.0f} s")
                time.sleep(realwindow.POLL_INTERVAL)
        if self.seat:
            # weston's output is the one X window, at the origin: its
            # coordinates are the compositor's. Keystrokes go to it.
            self.output = self._wait_for_output_window()
            self.focus(self.output)

    def _output_window(self):
        from Xlib import X
        for window in self.x.screen().root.query_tree().children:
            if window.get_attributes().map_state == X.IsViewable:
                return window
        return None

    def _wait_for_output_window(self):
        deadline = time.monotonic() + realwindow.START_TIMEOUT
        while (window := self._output_window()) is None:
            if time.monotonic() > deadline:
                raise CompositorUnavailable("weston mapped no output window on Xvfb")
            time.sleep(realwindow.POLL_INTERVAL)
        return window

    def click_at(self, x, y):
        """Clicks at a point of the compositor's output."""
        self._xdotool("mousemove", str(x), str(y), "click", "1")

    def _start_program(self):
        env = dict(self.env)
        env.pop("DISPLAY", None)
        # No QT_QPA_PLATFORM: the program picks Wayland as a desktop session would.
        # WAYLAND_DEBUG logs what the program asks of the compositor.
        env.update(QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   WAYLAND_DEBUG="client", LANG=self.locale, LC_ALL=self.locale)
        self.process = self._spawn("program", [self.program], env=env)

    def views(self):
        """The program's views as the compositor shows them, topmost first."""
        dump = subprocess.run(["weston-debug", "scene-graph"], env=self.env,
                              capture_output=True, text=True, timeout=realwindow.WAIT_TIMEOUT)
        return parse_scene_graph(dump.stdout, self.process.pid)

    def wait_for_view(self, role, title=None, timeout=realwindow.START_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            for view in self.views():
                if view.role == role and (title is None or view.title == title):
                    return view
            if self.process.poll() is not None:
                raise AssertionError(f"the program exited with status {self.process.returncode}"
                                     f":\n{self.log('program')}")
            if time.monotonic() > deadline:
                raise AssertionError(f"no {role} {title!r} within {timeout:.0f} s; shown: "
                                     f"{self.views()}")
            time.sleep(0.05)

    def sent(self):
        """Every request the program sent, in order, as (object, request,
        arguments): ('xdg_toplevel@22', 'set_title', '"Ruvello"')."""
        return parse_requests(self.log_text("program"))

    def requests(self, name):
        """The arguments of each request the program sent by this name, e.g.
        'xdg_toplevel.set_min_size' -> ['353, 298']."""
        interface, request = name.split(".")
        return [arguments for target, sent, arguments in self.sent()
                if sent == request and target.split("@")[0] == interface]

    def log_text(self, name):
        with open(os.path.join(self._dir, name + ".log"), "rb") as f:
            return f.read().decode(errors="replace")
