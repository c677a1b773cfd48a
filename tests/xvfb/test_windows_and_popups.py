#!/usr/bin/python3
"""Where the windows open, what a press does while a calculator is open, and
what minimising the About box does: on a bare X server and under openbox.

    test_windows_and_popups.py --program build/release/ui/ruvello [WindowsAndPopupsTest.test_...]
Each test runs in a process of its own (AT-SPI binds a process to one bus).
"""

import shutil
import unittest

import realwindow
from realwindow import Session, wait_until

PROGRAM = None
OPENBOX = ["openbox", "--sm-disable"]


class WindowsAndPopupsTest(unittest.TestCase):

    def start(self, window_manager=None, screen="1024x768", program_env=None, accessible=True):
        if window_manager and not shutil.which(window_manager[0]):
            self.skipTest(f"not installed: {window_manager[0]}")
        try:
            session = Session(PROGRAM, screen=screen, window_manager=window_manager,
                              program_env=program_env).__enter__()
        except realwindow.MissingTool as missing:
            self.skipTest(str(missing))
        self.addCleanup(session.close)
        self.session = session
        self.window = session.wait_for_window("Ruvello")
        if accessible:
            session.focus(self.window)
            session.application()
        return session

    def assertReads(self, expected, read=Session.text):
        for name, value in expected.items():
            with self.subTest(name):
                obj = self.session.named(name)
                self.assertEqual(wait_until(lambda: read(obj), value), value)

    def pageShowing(self):
        import pyatspi
        return self.session.find("Size - Scale", pyatspi.ROLE_PAGE_TAB).parent.name

    def calculatorShowing(self):
        """Whether some field's calculator is open: a popup of the program is
        mapped (popups bypass the window manager, so they are the root's own)."""
        from Xlib import X, error
        s = self.session
        for window in s.x.screen().root.query_tree().children:
            try:
                attributes = window.get_attributes()
                pid = window.get_full_property(s._atom("_NET_WM_PID"), X.AnyPropertyType)
            except error.BadWindow:
                continue
            if (attributes.map_state == X.IsViewable and attributes.override_redirect
                    and pid and pid.value[0] == s.process.pid):
                return True
        return False

    def clickAt(self, x, y):
        self.session._xdotool("mousemove", str(x), str(y), "click", "1")

    def extents(self, obj):
        import pyatspi
        return obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    # -- a press while a calculator is open ---------------------------------

    def pressClosingCalculator(self, window_manager):
        """Z's calculator open with 77 typed; then one press elsewhere. Each
        press cancels the calculator (Z shows 4.55 again, nothing converted)
        and acts on what it hit, as it would with no calculator open."""
        s = self.start(window_manager)
        import pyatspi  # after start(), which quiets its warnings
        s.key("Tab")
        s.type("1000")
        self.assertReads({"Z size": "4.55"})
        z_button = s.named("Z size").getChildAtIndex(0)
        self.assertEqual(z_button.name, "Calculator")

        def n_field():
            # The visible text part, left of the field's own calculator button.
            box = self.extents(s.named("N size"))
            self.clickAt(box.x + 8, box.y + box.height // 2)

        def g_button():
            s.click(s.named("G size").getChildAtIndex(0))

        def speed_tab():
            s.click(s.find("Speed - Scale", pyatspi.ROLE_PAGE_TAB))

        for route, press, expect in (
                ("the N field takes the focus", n_field,
                 lambda: self.assertEqual(wait_until(s.focused, "N size"), "N size")),
                ("G's calculator opens", g_button,
                 lambda: (self.assertEqual(wait_until(self.calculatorShowing, True), True),
                          self.assertEqual(wait_until(s.focused, "G size"), "G size"))),
                ("the speed page comes to the front", speed_tab,
                 lambda: self.assertEqual(wait_until(self.pageShowing, "Speed - Scale"),
                                          "Speed - Scale"))):
            with self.subTest(route):
                s.click(z_button)
                self.assertEqual(wait_until(self.calculatorShowing, True), True)
                s.type("77")
                self.assertReads({"Z size": "77"})
                press()
                expect()
                self.assertReads({"Z size": "4.55", "Original size": "1000", "N size": "6.25"})
                if self.calculatorShowing():
                    s.key("Escape")
                    self.assertEqual(wait_until(self.calculatorShowing, False), False)

    def test_press_closing_calculator_acts_on_control_under_it(self):
        self.pressClosingCalculator(window_manager=None)

    def test_press_closing_calculator_acts_on_control_under_it_with_openbox(self):
        self.pressClosingCalculator(window_manager=OPENBOX)

    def test_press_closing_calculator_is_refused_by_a_field_that_must_keep_the_focus(self):
        """The press goes on as any press would: out of a field whose text
        does not parse it is refused with one box, and the focus stays."""
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        s.key("Tab")
        s.type("1e5")
        s.key("Home", "Delete")
        self.assertReads({"Original size": "e5"})
        s.key("alt+Down")
        self.assertEqual(wait_until(self.calculatorShowing, True), True)
        s.type("77")
        self.assertReads({"Original size": "77"})
        box = self.extents(s.named("N size"))
        self.clickAt(box.x + 8, box.y + box.height // 2)

        error = s.wait_for_window("Ruvello", exclude={self.window.id}, timeout=10)
        alert = s.find("Ruvello", pyatspi.ROLE_ALERT)
        s.find("'e5' ist kein gültiger Gleitkommawert.", pyatspi.ROLE_LABEL, within=alert)
        self.assertEqual(len(s.windows()), 2, "more than one box")
        s.focus(error)
        s.key("Return")
        self.assertEqual(wait_until(lambda: list(s.windows().values()), ["Ruvello"]),
                         ["Ruvello"])
        s.focus(self.window)
        self.assertEqual(wait_until(s.focused, "Original size"), "Original size")
        self.assertFalse(self.calculatorShowing())
        self.assertReads({"Original size": "e5", "N size": ""})

    # -- where the main window opens ------------------------------------------

    def test_main_window_opens_inside_the_screen(self):
        """At its designed place (354, 207) where it fits; moved just enough
        where it would run off the screen. Sizes are physical pixels: the
        window is 353 x 298 at 100 %, 706 x 596 at 200 %."""
        for screen, scale, expected in (
                ("1024x768", "1", (354, 207, 353, 298)),
                ("1280x1024", "2", (1280 - 706, 414, 706, 596)),
                ("640x480", "1", (640 - 353, 480 - 298, 353, 298)),
                ("1600x1200", "2", (708, 414, 706, 596))):
            with self.subTest(screen=screen, scale=scale):
                s = self.start(screen=screen, program_env={"QT_SCALE_FACTOR": scale},
                               accessible=False)
                geometry = wait_until(lambda: self.rootGeometry(self.window), expected)
                self.assertEqual(geometry, expected)
                s.close()

    def test_main_window_frame_opens_inside_the_screen_under_openbox(self):
        """With a window manager the frame counts: at 200 % on 1280 x 1024 the
        frame (706 x 596 and openbox's border and title) lies inside the
        screen, moved at most a pixel further than it needs (Qt and openbox
        count the frame's border one pixel apart)."""
        s = self.start(OPENBOX, screen="1280x1024", program_env={"QT_SCALE_FACTOR": "2"},
                       accessible=False)

        def frame():
            window = self.window
            while window.query_tree().parent.id != s.x.screen().root.id:
                window = window.query_tree().parent
            g = window.get_geometry()
            return (g.x, g.y, g.x + g.width + 2 * g.border_width,
                    g.y + g.height + 2 * g.border_width)

        def settled():
            left, top, right, bottom = frame()
            return 1278 <= right <= 1280 and 1022 <= bottom <= 1024

        self.assertTrue(wait_until(settled, True), f"frame at {frame()} on 1280 x 1024")
        self.assertEqual(self.rootGeometry(self.window)[2:], (706, 596))

    def rootGeometry(self, window):
        geometry = window.get_geometry()
        origin = window.translate_coords(self.session.x.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    # -- the About box ---------------------------------------------------------

    def test_about_box_is_not_minimised_alone(self):
        """Minimising the About box either is refused or takes the main
        window with it; either way restoring the program brings the box back."""
        from Xlib import X
        s = self.start(OPENBOX)
        import pyatspi  # after start(), which quiets its warnings
        s.key("F1")
        box = s.wait_for_window("Info", timeout=10)
        s._xdotool("windowminimize", str(box.id))

        def mapped(window):
            return window.get_attributes().map_state == X.IsViewable

        # The window manager answers when it answers: a box still up after
        # two seconds was not minimised; one that went must take the main
        # window with it.
        box_mapped = wait_until(lambda: mapped(box), False, timeout=2.0)
        if not box_mapped:
            self.assertEqual(wait_until(lambda: mapped(self.window), False), False,
                             "the About box vanished while the main window stayed")
            s._xdotool("windowactivate", str(self.window.id))
            self.assertEqual(wait_until(lambda: mapped(box), True), True,
                             "restoring the program did not bring the About box back")
        s.focus(box)
        s.key("Return")
        self.assertEqual(wait_until(lambda: list(s.windows().values()), ["Ruvello"]),
                         ["Ruvello"])
        self.assertIsNone(s.process.poll())


def use_program(program):
    global PROGRAM
    PROGRAM = program


if __name__ == "__main__":
    realwindow.run_tests(__file__, __doc__.splitlines()[0], (WindowsAndPopupsTest,), use_program)
