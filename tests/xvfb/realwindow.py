"""Drives the real program in a private X server and reads it back through AT-SPI.

A Session starts, in this order, an Xvfb on a display it picks itself, a private
D-Bus session bus, the accessibility bus launcher and the program, and stops
them all again, whatever happens. Keystrokes and clicks go through XTEST
(xdotool), as a user's would; values come back through the accessibility
interface only, never from the program's own output.

AT-SPI connects once per process, so a process holds at most one Session.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

SKIP = 77  # ctest's SKIP_RETURN_CODE

# Generous enough for a sanitizer build on a loaded machine; polls end early.
START_TIMEOUT = 30.0
WAIT_TIMEOUT = 5.0
POLL_INTERVAL = 0.01

ATSPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class MissingTool(Exception):
    """A tool the session needs is not installed; the test is skipped."""


class _IncompleteWalk(Exception):
    """A walk of the accessible tree that could not reach every node."""


def missing_tools():
    """Names of the tools a session needs that this machine lacks."""
    # PyGObject and pyatspi warn about their own internals on import and use.
    warnings.filterwarnings("ignore", category=ImportWarning)
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    missing = [tool for tool in ("Xvfb", "xauth", "xdotool", "dbus-daemon")
               if not shutil.which(tool)]
    if not os.access(ATSPI_BUS_LAUNCHER, os.X_OK):
        missing.append("at-spi-bus-launcher (at-spi2-core)")
    for module, package in (("Xlib", "python3-xlib"), ("pyatspi", "python3-pyatspi")):
        try:
            __import__(module)
        except ImportError:
            missing.append(package)
    return missing


def wait_until(read, expected, timeout=WAIT_TIMEOUT):
    """Polls read() until it returns expected; returns the last value read.

    Keystrokes reach the program asynchronously, so every check polls."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = read()
        except Exception as error:  # an object can vanish while a window closes
            value = error
        if value == expected or time.monotonic() > deadline:
            return value
        time.sleep(POLL_INTERVAL)


def _read_line(fd, timeout, what):
    """Reads one line from a pipe that a child writes when it is ready."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise TimeoutError(f"{what} did not start within {timeout:.0f} s")
        chunk = os.read(fd, 4096)
        if not chunk:
            raise RuntimeError(f"{what} exited before it was ready")
        data += chunk
    return data.decode().strip()


PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36


def _prctl(option, value):
    try:
        ctypes.CDLL(None, use_errno=True).prctl(option, value, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def _become_subreaper():
    """Orphaned grandchildren (the accessibility bus and its registry) become
    ours rather than init's, so that they can be reaped, not left as zombies.
    A SIGTERM (ctest's timeout, a Ctrl+C) unwinds, so that the session closes."""
    _prctl(PR_SET_CHILD_SUBREAPER, 1)
    if signal.getsignal(signal.SIGTERM) is signal.SIG_DFL:
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))


def _end_with_parent():
    # Runs in the child: if the test process is killed outright, the child
    # gets SIGTERM, which lets the bus launcher take its own bus down too.
    _prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _reap_orphans(timeout=3.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            time.sleep(POLL_INTERVAL)


class Session:
    """One private X server with its own buses, and the program running in it."""

    def __init__(self, program, locale="en_US.UTF-8", screen="1024x768", window_manager=None,
                 program_env=None, monitors=None):
        self.program = program
        self.locale = locale
        self.screen = screen  # WIDTHxHEIGHT in pixels
        # [(x, y, width, height), ...]: RandR monitors on the one screen, the
        # first the primary; Qt makes a screen of each. None: the one screen.
        self.monitors = monitors
        self.window_manager = window_manager  # e.g. ["openbox"]; None: bare X
        self.program_env = program_env or {}
        self._children = []  # (name, Popen), stopped in reverse order
        self._dir = None
        self.display = None
        self._xauthority = None
        self.process = None
        self.x = None
        self.app = None
        self._named = {}

    # -- lifecycle ---------------------------------------------------------

    DIR_PREFIX = "ruvello-xvfb-"

    def __enter__(self):
        missing = self._missing_tools()
        if missing:
            raise MissingTool("not installed: " + ", ".join(missing))
        _become_subreaper()
        self._dir = tempfile.mkdtemp(prefix=self.DIR_PREFIX)
        os.chmod(self._dir, 0o700)
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def _missing_tools(self):
        return missing_tools()

    def _start(self):
        """Starts what the program runs in, then the program."""
        self._start_x()
        self._start_buses()
        if self.window_manager:
            self._start_window_manager()
        self._start_program()

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        if self.x is not None:
            try:
                self.x.close()
            except Exception:
                pass
            self.x = None
        for name, child in reversed(self._children):
            self._stop(child)
        self._children.clear()
        _reap_orphans()
        if self._dir:
            shutil.rmtree(self._dir, ignore_errors=True)
            self._dir = None

    @staticmethod
    def _stop(child):
        # Each child leads its own process group, which holds what it spawned
        # (the accessibility bus's daemon and registry): end the whole group.
        for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
            try:
                os.killpg(child.pid, sig)
            except ProcessLookupError:
                break
            try:
                child.wait(timeout=grace)
                # The leader is gone; give the rest of its group the signal too.
                os.killpg(child.pid, signal.SIGKILL)
            except ProcessLookupError:
                break
            except subprocess.TimeoutExpired:
                continue
            break

    def _spawn(self, name, argv, env, **kwargs):
        log = open(os.path.join(self._dir, name + ".log"), "wb")
        child = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                 stdout=kwargs.pop("stdout", log), stderr=log,
                                 start_new_session=True, preexec_fn=_end_with_parent,
                                 **kwargs)
        log.close()
        self._children.append((name, child))
        return child

    def log(self, name):
        """The stderr of a child, for a failure message."""
        try:
            with open(os.path.join(self._dir, name + ".log"), "rb") as f:
                return f.read().decode(errors="replace")[-4000:]
        except (OSError, TypeError):
            return ""

    def _base_env(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "AT_SPI", "WAYLAND", "QT_", "LC_"))}
        env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=self._dir)
        env.pop("XAUTHORITY", None)
        if self.display:
            env["XAUTHORITY"] = self._xauthority
        return env

    def _start_x(self):
        # -displayfd lets Xvfb take a free display itself (no race with tests
        # running in parallel) and tells us the number once it accepts clients.
        # The server lets in only the session's own clients, which hold its
        # cookie: an X client of another session or of the desktop that
        # reaches this display by mistake gets no say in what is tested. The
        # server takes every cookie of its file, whatever display it names;
        # the clients look for the display's own.
        self._xauthority = os.path.join(self._dir, "Xauthority")
        cookie = os.urandom(16).hex()

        def authorize(display):
            subprocess.run(["xauth", "-q", "-f", self._xauthority, "add", display, ".", cookie],
                           check=True, timeout=START_TIMEOUT, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        authorize(":0")
        read_end, write_end = os.pipe()
        try:
            self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                 "-auth", self._xauthority,
                                 "-screen", "0", self.screen + "x24", "-nocursor"],
                        env=dict(os.environ), pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            self.display = ":" + _read_line(read_end, START_TIMEOUT, "Xvfb")
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        authorize(self.display)
        os.environ["XAUTHORITY"] = self._xauthority
        from Xlib import display
        self.x = display.Display(self.display)
        self._atom = lambda name: self.x.intern_atom(name)
        if self.monitors:
            self._set_monitors()

    def _set_monitors(self):
        """Divides the screen into RandR 1.5 monitors (what `xrandr
        --setmonitor` does): Xvfb has a single output, and +xinerama would
        put every head at 0,0."""
        from Xlib.protocol import rq

        # python-xlib's own SetMonitor cannot pack its nested monitor record.
        class SetMonitor(rq.Request):
            _request = rq.Struct(
                rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(), rq.Window("window"),
                rq.Card32("name"), rq.Bool("primary"), rq.Bool("automatic"),
                rq.LengthOf("crtcs", 2), rq.Int16("x"), rq.Int16("y"),
                rq.Card16("width_in_pixels"), rq.Card16("height_in_pixels"),
                rq.Card32("width_in_millimeters"), rq.Card32("height_in_millimeters"),
                rq.List("crtcs", rq.Card32Obj))
        opcode = self.x.display.get_extension_major("RANDR")
        for index, (x, y, width, height) in enumerate(self.monitors):
            # 96 dots per inch, as Xvfb's own screen has.
            SetMonitor(display=self.x.display, opcode=opcode, window=self.x.screen().root,
                       name=self._atom(f"MONITOR-{index + 1}"), primary=index == 0,
                       automatic=False, x=x, y=y, width_in_pixels=width,
                       height_in_pixels=height, width_in_millimeters=width * 254 // 960,
                       height_in_millimeters=height * 254 // 960, crtcs=[])
        self.x.sync()

    def _start_buses(self):
        env = self._base_env()
        read_end, write_end = os.pipe()
        try:
            self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                 f"--print-address={write_end}"],
                        env=env, pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            self.bus_address = _read_line(read_end, START_TIMEOUT, "dbus-daemon")
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        self.env = env
        self._spawn("atspi", [ATSPI_BUS_LAUNCHER, "--launch-immediately"], env=env)
        # pyatspi finds its bus from the environment when it is first imported.
        for key in [k for k in os.environ if k.startswith(("AT_SPI", "DBUS_SESSION"))]:
            del os.environ[key]
        if self.display:
            os.environ["DISPLAY"] = self.display
        else:
            os.environ.pop("DISPLAY", None)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address

    def _start_program(self):
        env = dict(self.env)
        env.update(QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_XCB_GL_INTEGRATION="none",
                   LANG=self.locale, LC_ALL=self.locale)
        env.update(self.program_env)
        self.process = self._spawn("program", [self.program], env=env)

    def _start_window_manager(self):
        """Starts the window manager and waits until it manages the screen."""
        from Xlib import X
        self._spawn("wm", self.window_manager, env=self.env)
        check = self._atom("_NET_SUPPORTING_WM_CHECK")
        deadline = time.monotonic() + START_TIMEOUT
        while self.x.screen().root.get_full_property(check, X.AnyPropertyType) is None:
            if time.monotonic() > deadline:
                raise TimeoutError(f"{self.window_manager[0]} did not start\n{self.log('wm')}")
            time.sleep(POLL_INTERVAL)

    # -- X windows ---------------------------------------------------------

    def top_levels(self):
        """The clients' top-level windows: the root's children on a bare X
        server, the window manager's client list under one."""
        from Xlib import X
        root = self.x.screen().root
        if not self.window_manager:
            return root.query_tree().children
        clients = root.get_full_property(self._atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
        return [self.x.create_resource_object("window", id) for id in (clients.value if clients else [])]

    def windows(self):
        """The program's mapped top-level windows as {window: title}."""
        from Xlib import X, error
        found = {}
        for window in self.top_levels():
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                pid = window.get_full_property(self._atom("_NET_WM_PID"), X.AnyPropertyType)
                if not pid or pid.value[0] != self.process.pid:
                    continue
                title = window.get_full_property(self._atom("_NET_WM_NAME"),
                                                 self._atom("UTF8_STRING"))
                found[window] = title.value.decode() if title else window.get_wm_name()
            except error.BadWindow:
                continue
        return found

    def popup(self):
        """The program's mapped popup window (a calculator or a menu), or
        None. Popups bypass the window manager: they are the root's own."""
        from Xlib import X, error
        for window in self.x.screen().root.query_tree().children:
            try:
                attributes = window.get_attributes()
                pid = window.get_full_property(self._atom("_NET_WM_PID"), X.AnyPropertyType)
            except error.BadWindow:
                continue
            if (attributes.map_state == X.IsViewable and attributes.override_redirect
                    and pid and pid.value[0] == self.process.pid):
                return window
        return None

    def wait_for_window(self, title, exclude=(), timeout=START_TIMEOUT):
        """Polls tightly until a window of the program with this title is mapped."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for window, name in self.windows().items():
                if name == title and window.id not in exclude:
                    return window
            if self.process.poll() is not None:
                raise AssertionError(f"the program exited with status {self.process.returncode}"
                                     f" before showing '{title}':\n{self.log('program')}")
            time.sleep(POLL_INTERVAL)
        raise AssertionError(f"no window '{title}' within {timeout:.0f} s; mapped: "
                             f"{sorted(self.windows().values())}\n{self.log('program')}")

    def focus(self, window):
        """Gives the keyboard focus to a window, as a window manager would."""
        from Xlib import X
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.sync()

    def close_window(self, window):
        """Asks the program to close a window the way a window manager does."""
        from Xlib import X
        from Xlib.protocol import event
        message = event.ClientMessage(
            window=window, client_type=self._atom("WM_PROTOCOLS"),
            data=(32, [self._atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.x.sync()

    # -- input -------------------------------------------------------------

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=WAIT_TIMEOUT,
                       stdout=subprocess.DEVNULL)

    def key(self, *keys):
        """Presses keys by their X names: 'Tab', 'ctrl+Tab', 'Return'."""
        self._xdotool("key", "--delay", "20", *keys)

    def type(self, text):
        self._xdotool("type", "--delay", "20", "--", text)

    def click(self, accessible):
        """Clicks the middle of an accessible object with the real pointer."""
        import pyatspi
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self._xdotool("mousemove", str(extents.x + extents.width // 2),
                      str(extents.y + extents.height // 2), "click", "1")

    # -- accessibility -----------------------------------------------------

    def application(self, timeout=START_TIMEOUT):
        """The program's AT-SPI application, found by its process id."""
        if self.app is None:
            import pyatspi
            from gi.repository import Atspi
            # A hung program fails a call in seconds, not after D-Bus's 25 s.
            Atspi.set_timeout(5000, 15000)
            deadline = time.monotonic() + timeout
            while self.app is None:
                for app in pyatspi.Registry.getDesktop(0):
                    if app is not None and app.get_process_id() == self.process.pid:
                        # Figures and descriptions change under us: never cache them.
                        app.set_cache_mask(Atspi.Cache.NONE)
                        self.app = app
                        break
                else:
                    if time.monotonic() > deadline:
                        raise AssertionError("the program never appeared on the accessibility"
                                             f" bus\n{self.log('program')}")
                    time.sleep(0.05)
        return self.app

    def find(self, name, role=None, within=None, timeout=WAIT_TIMEOUT):
        """Polls for the first showing object with this accessible name."""
        import pyatspi
        root = within or self.application()
        deadline = time.monotonic() + timeout

        def matches(obj):
            return (obj is not None and obj.name == name
                    and (role is None or obj.getRole() == role))
        while True:
            obj = pyatspi.findDescendant(root, matches, breadth_first=True)
            if obj is not None or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        if obj is None:
            raise AssertionError(f"no accessible object named '{name}'")
        return obj

    def named(self, name, timeout=WAIT_TIMEOUT):
        """The main window's object with this accessible name, found once.

        One walk indexes the whole tree; a tree walk costs a D-Bus call per node."""
        deadline = time.monotonic() + timeout
        failure = None
        while name not in self._named:
            try:
                index = self._index_tree()
            except _IncompleteWalk as incomplete:
                failure = incomplete
            else:
                for key, obj in index.items():
                    self._named.setdefault(key, obj)
            if name in self._named or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        if name not in self._named:
            raise AssertionError(f"no accessible object named '{name}'"
                                 + (f" (the last walk of the tree: {failure})" if failure else ""))
        return self._named[name]

    def _index_tree(self):
        """Every object below the application by its name, the first of each
        name in a depth-first walk, from a walk that reached every node.

        While the program still builds or changes its tree (slowly, under
        emulation, beside another run), a child can come back as nothing, or a
        call about an object fail; pyatspi's own walk then stops half-way with
        an error. Such a walk counts for nothing: the caller walks again."""
        index = {}

        def walk(obj):
            for position in range(obj.childCount):
                child = obj.getChildAtIndex(position)
                if child is None:
                    raise _IncompleteWalk(f"child {position} of '{obj.name}' is not there")
                index.setdefault(child.name, child)
                walk(child)
        application = self.application()
        try:
            walk(application)
        except _IncompleteWalk:
            raise
        except Exception as error:  # GLib.GError: an object gone, a call timed out
            raise _IncompleteWalk(str(error)) from error
        return index

    @staticmethod
    def text(obj):
        """The object's text (a field's edit text), read live."""
        return obj.queryText().getText(0, -1)

    @staticmethod
    def name(obj):
        obj.clearCache()
        return obj.name

    @staticmethod
    def description(obj):
        obj.clearCache()
        return obj.description

    @staticmethod
    def has_state(obj, state):
        obj.clearCache()
        return obj.getState().contains(state)

    def focused(self):
        """The name of the object that has the keyboard focus, or None."""
        import pyatspi
        obj = pyatspi.findDescendant(
            self.application(), lambda o: o is not None and self.has_state(o, pyatspi.STATE_FOCUSED))
        return None if obj is None else obj.name


def run_tests(test_file, description, cases, use_program):
    """The command line of a real-window test module: --program PATH, then
    test names; without a name every test runs, each in a process of its own
    (AT-SPI binds a process to one bus). Exits SKIP when every test skipped."""
    import argparse
    import unittest
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--program", required=True, help="the built ruvello")
    options, rest = parser.parse_known_args()
    program = os.path.abspath(options.program)
    use_program(program)
    if not [arg for arg in rest if not arg.startswith("-")]:
        names = [test.id().split(".", 1)[1] for case in cases
                 for test in unittest.defaultTestLoader.loadTestsFromTestCase(case)]
        failed = [name for name in names
                  if subprocess.run([sys.executable, test_file, "--program", program, name])
                  .returncode not in (0, SKIP)]
        print(f"{len(names) - len(failed)} of {len(names)} passed or skipped", *failed, sep="\n")
        sys.exit(1 if failed else 0)
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False).result
    if result.wasSuccessful() and result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(SKIP)
    sys.exit(0 if result.wasSuccessful() else 1)
