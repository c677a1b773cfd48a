#!/usr/bin/python3
"""The real program in a real X window, typed into with real keystrokes.

Each test starts its own Xvfb, buses and program (AT-SPI binds a process to
one bus), so each runs in a process of its own:
    test_real_window.py --program build/release/ui/ruvello [RealWindowTest.test_startup_and_close]
Without a test name every test runs, one process each; ctest names them singly.
Expected figures were worked out by hand from the scale table (Z 1:220 ...
G 1:22.5; 1 km/h = 100000/3600 cm/s).
"""

import unittest

import realwindow
from realwindow import Session, wait_until

PROGRAM = None
ENGLISH = "en_US.UTF-8"
GERMAN = "de_DE.UTF-8"

SCALES = ("Z", "N", "TT", "H0", "0", "1", "G")
SIZE_FIELDS = tuple(f"{scale} size" for scale in SCALES)
OVERFLOW = "Überlauf bei Gleitkomma-Operation."


class RealWindowTest(unittest.TestCase):

    def start(self, locale=ENGLISH):
        try:
            session = Session(PROGRAM, locale).__enter__()
        except realwindow.MissingTool as missing:
            self.skipTest(str(missing))
        self.addCleanup(session.close)
        self.session = session
        self.window = session.wait_for_window("Ruvello")
        session.focus(self.window)
        session.application()
        return session

    def assertReads(self, names, expected, read=Session.text):
        """Each named object reads (polled) the expected value, row by row."""
        objects = [self.session.named(name) for name in names]
        timeout = realwindow.WAIT_TIMEOUT
        for name, obj, value in zip(names, objects, expected):
            with self.subTest(name):
                actual = wait_until(lambda: read(obj), value, timeout)
                if actual != value:
                    timeout = 0.5  # the rest have had their time already
                self.assertEqual(actual, value)

    def figures(self):
        """The seven speed figures in scale order, found once as the labels
        labelled by their scale and the unit."""
        if not hasattr(self, "_figures"):
            import pyatspi

            def labelled_by(obj):
                return [relation.getTarget(i).name for relation in obj.getRelationSet()
                        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                        for i in range(relation.getNTargets())]
            found = {}
            for obj in pyatspi.findAllDescendants(
                    self.session.application(),
                    lambda o: o is not None and o.getRole() == pyatspi.ROLE_LABEL):
                labels = labelled_by(obj)
                if "cm/s" in labels:
                    found[next(label for label in labels if label != "cm/s")] = obj
            self._figures = [found[scale] for scale in SCALES]
        return self._figures

    def assertFigures(self, values):
        """Each figure's name (polled) is its value, and so is its
        description."""
        timeout = realwindow.WAIT_TIMEOUT
        for scale, obj, value in zip(SCALES, self.figures(), values):
            with self.subTest(scale):
                name = value
                actual = wait_until(lambda: Session.name(obj), name, timeout)
                if actual != name:
                    timeout = 0.5  # the rest have had their time already
                self.assertEqual(actual, name)
                self.assertEqual(Session.description(obj), value)

    def assertFocusOn(self, name):
        self.assertEqual(wait_until(self.session.focused, name), name)

    def pageShowing(self):
        """The tab list is named after its current page."""
        import pyatspi
        return self.session.find("Size - Scale", pyatspi.ROLE_PAGE_TAB).parent.name

    # -- start-up and closing ----------------------------------------------

    def test_startup_and_close(self):
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        # Only the main window: the About box is created hidden.
        self.assertEqual(list(s.windows().values()), ["Ruvello"])
        self.assertEqual(self.pageShowing(), "Size - Scale")
        self.assertTrue(s.has_state(s.find("Original size"), pyatspi.STATE_SHOWING))
        self.assertFalse(s.has_state(s.find("Original speed"), pyatspi.STATE_SHOWING))
        # An empty field is described by its zero, which its text does not say.
        self.assertReads(SIZE_FIELDS, ["0"] * 7,
                         read=lambda obj: Session.description(obj).strip())
        self.assertFigures(["0.0"] * 7)
        # The tabs hold the focus, so the first Tab reaches the prototype size.
        s.key("Tab")
        self.assertFocusOn("Original size")

        s.close_window(self.window)
        try:
            status = s.process.wait(timeout=5)
        except realwindow.subprocess.TimeoutExpired:
            self.fail("the program still runs 5 s after its window was closed")
        self.assertEqual(status, 0, s.log("program"))

    def assertHouseIcon(self, window):
        """The window's _NET_WM_ICON holds the house at each of its six sizes."""
        from Xlib import X
        s = self.session
        icon = window.get_full_property(s._atom("_NET_WM_ICON"), X.AnyPropertyType)
        self.assertIsNotNone(icon, "no _NET_WM_ICON")
        data, sizes = list(icon.value), []
        while len(data) >= 2:
            width, height = data[0], data[1]
            pixels = data[2:2 + width * height]
            self.assertEqual(len(pixels), width * height, "a cut-off icon frame")
            # See-through around the house, opaque within it.
            alphas = {pixel >> 24 for pixel in pixels}
            self.assertIn(0, alphas)
            self.assertIn(255, alphas)
            sizes.append((width, height))
            data = data[2 + width * height:]
        self.assertEqual(sorted(sizes), [(n, n) for n in (16, 24, 32, 48, 64, 128)])

    def test_every_window_carries_the_house_icon(self):
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        self.assertHouseIcon(self.window)
        s.key("Tab")
        s.type("1e5")
        s.key("Home", "Delete")  # leaves e5, which does not parse
        s.key("Tab")
        self.assertHouseIcon(s.wait_for_window("Ruvello", exclude={self.window.id}, timeout=10))
        self.answerOneBox()
        s.type("1")  # over the selected e5
        s.key("ctrl+Tab")
        self.assertEqual(wait_until(self.pageShowing, "Speed - Scale"), "Speed - Scale")
        s.click(s.find("Info", pyatspi.ROLE_PUSH_BUTTON))
        self.assertHouseIcon(s.wait_for_window("Info", timeout=10))

    # -- size page -----------------------------------------------------------

    def test_size_forward_then_back_from_z(self):
        s = self.start()
        s.key("Tab")
        s.type("1000")
        self.assertReads(SIZE_FIELDS,
                         ["4.55", "6.25", "8.33", "11.49", "22.22", "31.25", "44.44"])

        # Z's 4.55 is what flows back: 4.55 * 220 = 1001, and every scale follows.
        s.key("Tab")
        self.assertFocusOn("Z size")
        s.key("Return")
        self.assertReads(["Original size"], ["1001"])
        # The text says the value: nothing is left for the description.
        self.assertReads(["Original size"], [""], read=Session.description)
        self.assertReads(SIZE_FIELDS,
                         ["4.55", "6.26", "8.34", "11.51", "22.24", "31.28", "44.49"])

    def test_size_in_comma_locale(self):
        s = self.start(GERMAN)
        s.key("Tab")
        s.type("1000.5")  # the full stop key enters the locale's comma
        self.assertReads(["Original size"], ["1000,5"])
        self.assertReads(SIZE_FIELDS,
                         ["4,55", "6,25", "8,34", "11,5", "22,23", "31,27", "44,47"])
        s.key("Tab")
        self.assertFocusOn("Z size")
        self.assertReads(["Original size", "G size"], ["1000,5", "44,47"])

    def test_size_typing_rules_with_real_keys(self):
        s = self.start()
        s.key("Tab")
        for keys, typed, original, scales, after in (
                ("", "-160", "-160", {"N size": "-1", "G size": "-7.11"}, ""),
                # Clearing holds 0, whose edit text is empty.
                ("BackSpace " * 4, "", "", {"Z size": "", "N size": "", "G size": ""}, ""),
                # The comma key enters the decimal point; the third decimal is
                # refused, so the BackSpace after it takes the second.
                ("", "4,555", "4.5", {"Z size": "0.02", "G size": "0.2"}, "BackSpace")):
            with self.subTest(keys=keys, typed=typed):
                if keys:
                    s.key(*keys.split())
                if typed:
                    s.type(typed)
                if after:
                    s.key(after)
                self.assertReads(["Original size", *scales], [original, *scales.values()])

    def test_unparsable_text_on_leaving_shows_error_box(self):
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        s.key("Tab")
        s.type("1e5")
        self.assertReads(["Z size"], ["454.55"])
        s.key("Home", "Delete")  # leaves e5, which reads as 0
        self.assertReads(["Original size", "Z size"], ["e5", ""])

        s.key("Tab")
        box = s.wait_for_window("Ruvello", exclude={self.window.id}, timeout=10)
        alert = s.find("Ruvello", pyatspi.ROLE_ALERT)
        s.find("'e5' ist kein gültiger Gleitkommawert.", pyatspi.ROLE_LABEL, within=alert)
        s.focus(box)
        s.key("Return")
        shown = wait_until(lambda: box.id in {window.id for window in s.windows()}, False)
        self.assertFalse(shown, "Return did not close the error box")
        s.focus(self.window)
        self.assertFocusOn("Original size")
        self.assertReads(["Original size"], ["e5"])

    def answerOneBox(self, text="'e5' ist kein gültiger Gleitkommawert."):
        """Exactly one error box comes up; Return closes it and no other follows."""
        import pyatspi
        s = self.session
        box = s.wait_for_window("Ruvello", exclude={self.window.id}, timeout=10)
        alert = s.find("Ruvello", pyatspi.ROLE_ALERT)
        s.find(text, pyatspi.ROLE_LABEL, within=alert)
        self.assertEqual(len(s.windows()), 2, "more than one box")
        s.focus(box)
        s.key("Return")
        self.assertEqual(wait_until(lambda: list(s.windows().values()), ["Ruvello"]),
                         ["Ruvello"], "the box did not close, or another came")
        s.focus(self.window)

    def test_leaving_unparsable_text_by_page_keys_tabs_and_clicks(self):
        """The sequence that once crashed the program: two fields left with e5."""
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        s.key("Tab")
        s.type("1e5")
        s.key("Home", "Delete")
        self.assertReads(["Original size"], ["e5"])

        s.key("ctrl+Tab")  # refused: the page stays
        self.answerOneBox()
        self.assertFocusOn("Original size")
        self.assertEqual(self.pageShowing(), "Size - Scale")

        s.click(s.find("Size - Scale", pyatspi.ROLE_PAGE_TAB))
        self.answerOneBox()
        s.click(s.find("Z size"))
        self.answerOneBox()
        self.assertFocusOn("Original size")
        # The typing goes where the focus stayed, over the selected e5.
        s.type("1e5")
        s.key("Home", "Delete")
        self.assertReads(["Original size", "Z size"], ["e5", ""])
        s.click(s.find("Original size"))  # the same field: nothing to refuse
        s.key("shift+Tab")
        self.answerOneBox()

        self.assertIsNone(s.process.poll(), "the program died")
        self.assertFocusOn("Original size")
        self.assertEqual(self.pageShowing(), "Size - Scale")
        self.assertReads(["Original size"], ["e5"])
        # Closing the window with the text still there ends the program quietly.
        s.close_window(self.window)
        self.assertEqual(s.process.wait(timeout=5), 0, s.log("program"))

    # -- speed page ----------------------------------------------------------

    def test_speed_figures_follow_each_keystroke(self):
        s = self.start()
        s.key("ctrl+Tab")
        self.assertEqual(wait_until(self.pageShowing, "Speed - Scale"), "Speed - Scale")
        s.key("Tab")
        self.assertFocusOn("Original speed")
        for typed, figures in (
                ("1", ["0.1", "0.2", "0.2", "0.3", "0.6", "0.9", "1.2"]),
                ("0", ["1.3", "1.7", "2.3", "3.2", "6.2", "8.7", "12.3"]),
                ("0", ["12.6", "17.4", "23.1", "31.9", "61.7", "86.8", "123.5"])):
            s.type(typed)
            self.assertFigures(figures)
        self.assertReads(["Original speed"], ["100"])

        # The page keys work from inside a field, and the values survive.
        for keys, page in (("ctrl+shift+Tab", "Size - Scale"), ("ctrl+Tab", "Speed - Scale")):
            s.key(keys)
            self.assertEqual(wait_until(self.pageShowing, page), page)
        self.assertReads(["Original speed"], ["100"])
        self.assertFigures(["12.6", "17.4", "23.1", "31.9", "61.7", "86.8", "123.5"])

    def test_speed_in_comma_locale_keeps_full_stop_in_figures(self):
        s = self.start(GERMAN)
        s.key("ctrl+Tab")
        s.key("Tab")
        self.assertFocusOn("Original speed")
        s.type("12.5")
        self.assertReads(["Original speed"], ["12,5"])
        # 12.5 km/h = 347.2 cm/s at full size.
        self.assertFigures(["1.6", "2.2", "2.9", "4.0", "7.7", "10.9", "15.4"])

    # -- error box and About box ----------------------------------------------

    def test_overflow_shows_error_box_and_program_goes_on(self):
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        s.key("Tab")
        s.type("1000")
        self.assertReads(["G size"], ["44.44"])
        s.key(*["Tab"] * 7)
        self.assertFocusOn("G size")
        s.type("1e4932")  # times 22.5 exceeds the extended range
        s.key("Return")

        box = s.wait_for_window("Ruvello", exclude={self.window.id}, timeout=10)
        alert = s.find("Ruvello", pyatspi.ROLE_ALERT)
        self.assertEqual(s.find(OVERFLOW, within=alert).getRole(), pyatspi.ROLE_LABEL)
        # The conversion stopped before it reached orig, so nothing moved.
        self.assertReads(["Original size", "Z size"], ["1000", "4.55"])

        s.focus(box)
        s.key("Return")
        shown = wait_until(lambda: box.id in {window.id for window in s.windows()}, False)
        self.assertFalse(shown, "Return did not close the error box")
        self.assertIsNone(s.process.poll(), "the program ended after the error box")
        self.assertEqual(list(s.windows().values()), ["Ruvello"])

        # Still working: G 10 converts back to 10 * 22.5 = 225, and Z follows.
        s.focus(self.window)
        self.assertFocusOn("G size")
        s.key("ctrl+a")
        s.type("10")
        s.key("Return")
        self.assertReads(["Original size", "Z size", "G size"], ["225", "1.02", "10"])

    def test_info_button_opens_about_box_closed_by_enter(self):
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        s.key("ctrl+Tab")
        self.assertEqual(wait_until(self.pageShowing, "Speed - Scale"), "Speed - Scale")
        s.click(s.find("Info", pyatspi.ROLE_PUSH_BUTTON))

        about = s.find("Info", pyatspi.ROLE_DIALOG)
        self.assertIsNotNone(s.find("OK", pyatspi.ROLE_PUSH_BUTTON, within=about))
        windows = wait_until(lambda: len(s.windows()), 2)
        self.assertEqual(windows, 2)
        box = next(w for w in s.windows() if w.id != self.window.id)
        # The caption stands alone: no program name appended to it.
        self.assertEqual(s.windows()[box], "Info")
        s.focus(box)
        s.key("Return")
        self.assertEqual(wait_until(lambda: list(s.windows().values()), ["Ruvello"]),
                         ["Ruvello"])
        self.assertIsNone(s.process.poll())


def use_program(program):
    global PROGRAM
    PROGRAM = program


if __name__ == "__main__":
    realwindow.run_tests(__file__, __doc__.splitlines()[0], (RealWindowTest,), use_program)
