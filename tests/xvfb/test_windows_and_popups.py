#!/usr/bin/python3
"""Where the windows open, what a press does while a calculator is open, and
what minimising the About box does: on a bare X server and under openbox.

    test_windows_and_popups.py --program build/release/ui/ruvello [WindowsAndPopupsTest.test_...]
Each test runs in a process of its own (AT-SPI binds a process to one bus).
"""

import math
import shutil
import unittest

import realwindow
from realwindow import Session, wait_until

PROGRAM = None
OPENBOX = ["openbox", "--sm-disable"]


class WindowsAndPopupsTest(unittest.TestCase):

    def start(self, window_manager=None, screen="1024x768", program_env=None, accessible=True,
              monitors=None):
        if window_manager and not shutil.which(window_manager[0]):
            self.skipTest(f"not installed: {window_manager[0]}")
        try:
            session = Session(PROGRAM, screen=screen, window_manager=window_manager,
                              program_env=program_env, monitors=monitors).__enter__()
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
        """Whether some field's calculator (or menu) is open."""
        return self.session.popup() is not None

    def clickAt(self, x, y, button=1):
        self.session._xdotool("mousemove", str(x), str(y), "click", str(button))

    def clickOn(self, obj, button=1):
        box = self.extents(obj)
        self.clickAt(box.x + box.width // 2, box.y + box.height // 2, button)

    def extents(self, obj):
        import pyatspi
        return obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    # -- a press while a calculator is open ---------------------------------

    def pressClosingCalculator(self, window_manager):
        """Z's calculator open with 77 typed; then one press elsewhere. Each
        press cancels the calculator (Z shows 4.55 again, nothing converted)
        and acts on what it hit, as it would with no calculator open; off
        the window or on its title bar it only closes it."""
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

        def off_the_window():
            self.clickAt(5, 5)  # the root: the window is at (354, 207)

        where = self.rootGeometry(self.window)

        def title_bar():
            # Left of the middle, clear of the frame's buttons on the right.
            top = self.frameExtents(self.window)[2]
            self.clickAt(where[0] + 60, where[1] - top // 2)

        def z_keeps_the_focus():
            self.assertEqual(wait_until(self.calculatorShowing, False), False)
            self.assertEqual(wait_until(s.focused, "Z size"), "Z size")
            self.assertEqual(self.rootGeometry(self.window), where, "the window moved")

        routes = [
            ("the N field takes the focus", n_field,
             lambda: self.assertEqual(wait_until(s.focused, "N size"), "N size")),
            ("G's calculator opens", g_button,
             lambda: (self.assertEqual(wait_until(self.calculatorShowing, True), True),
                      self.assertEqual(wait_until(s.focused, "G size"), "G size"))),
            ("a press off the window only closes it", off_the_window, z_keeps_the_focus)]
        if window_manager:
            routes.append(("a press on the title bar only closes it", title_bar,
                           z_keeps_the_focus))
        # Last: the Z field is not on the speed page.
        routes.append(("the speed page comes to the front", speed_tab,
                       lambda: self.assertEqual(wait_until(self.pageShowing, "Speed - Scale"),
                                                "Speed - Scale")))
        for route, press, expect in routes:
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

    # -- the mouse buttons and F1 over a popup ----------------------------------

    def test_only_the_left_button_presses_a_field_button_and_f1_closes_popups(self):
        """Z's calculator open with 77 typed, or the field's menu open, then
        one key or press. F1 closes the popup (the calculator cancels) and
        opens the About box, as a press on Info would. Only the left button
        presses a field's button: the middle one neither accepts nor pastes,
        the right one neither accepts nor opens the field's menu."""
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        s.key("Tab")
        s.type("1000")
        # The prototype size selected: the X selection holds 1000, which a
        # middle click on the field itself would paste.
        s.key("shift+Home")
        self.assertReads({"Z size": "4.55", "TT size": "8.33"})
        z_button = s.named("Z size").getChildAtIndex(0)
        tt_button = s.named("TT size").getChildAtIndex(0)
        UNCHANGED = {"Original size": "1000", "Z size": "4.55", "TT size": "8.33"}

        def open_z():
            self.clickOn(z_button)
            self.assertEqual(wait_until(self.calculatorShowing, True), True)
            s.type("77")
            self.assertReads({"Z size": "77"})

        def open_menu():
            box = self.extents(s.named("Original size"))
            self.clickAt(box.x + 8, box.y + box.height // 2, button=3)
            self.assertEqual(wait_until(self.calculatorShowing, True), True)

        def about_box_opens():
            about = s.wait_for_window("Info", timeout=10)
            self.assertFalse(self.calculatorShowing(), "the popup stayed open")
            s.key("Return")
            self.assertEqual(wait_until(lambda: list(s.windows().values()), ["Ruvello"]),
                             ["Ruvello"], "the About box did not close")
            self.assertIsNotNone(about)

        def no_popup():
            # Nothing must come: give it the time it would take to come.
            self.assertEqual(wait_until(self.calculatorShowing, True, timeout=1.5), False)

        for route, before, act, expect, reads in (
                ("F1 over Z's calculator", open_z, lambda: s.key("F1"), about_box_opens,
                 UNCHANGED),
                ("F1 over the field's menu", open_menu, lambda: s.key("F1"), about_box_opens,
                 UNCHANGED),
                ("middle click on Z's open button", open_z, lambda: self.clickOn(z_button, 2),
                 no_popup, UNCHANGED),
                ("right click on Z's open button", open_z, lambda: self.clickOn(z_button, 3),
                 no_popup, UNCHANGED),
                ("middle click on TT's closed button", None, lambda: self.clickOn(tt_button, 2),
                 no_popup, UNCHANGED),
                ("right click on TT's closed button", None, lambda: self.clickOn(tt_button, 3),
                 no_popup, UNCHANGED),
                # The left button, for contrast: it accepts.
                ("left click on Z's open button", open_z, lambda: self.clickOn(z_button, 1),
                 no_popup, dict(UNCHANGED, **{"Z size": "77"}))):
            with self.subTest(route):
                if before:
                    before()
                act()
                expect()
                self.assertReads(reads)
                if self.calculatorShowing():
                    s.key("Escape")
                    wait_until(self.calculatorShowing, False)

    # -- the keyboard focus after a box closes ---------------------------------

    # One process a row: AT-SPI binds a process to one bus.
    FOCUS_ROUTES = {
        # name: window manager, where the pointer rests
        "bare_x_pointer_inside": (None, "inside"),
        "bare_x_pointer_outside": (None, "outside"),
        "openbox_pointer_inside": (OPENBOX, "inside"),
        "openbox_pointer_outside": (OPENBOX, "outside"),
    }

    def focusComesBackWhenABoxCloses(self, window_manager, pointer):
        """With or without a window manager, the pointer over the window or
        off it: once the About box or an error box is closed with Return,
        the field that had the focus has it again, drawn with its caret, and
        the next key typed goes into it."""
        s = self.start(window_manager)
        import pyatspi  # after start(), which quiets its warnings
        s.key("Tab")
        s.type("12")
        self.assertReads({"Original size": "12"})
        if pointer == "inside":
            box = self.extents(s.named("Z size"))
            at = (box.x - 40, box.y + 100)  # on the page, off every control
        else:
            at = (5, 5)  # the window is at (354, 207)
        s._xdotool("mousemove", *map(str, at))

        def closed_and_back(title, typed, text):
            box = s.wait_for_window(title, exclude={self.window.id}, timeout=10)
            # No one gives the box the focus but the program itself.
            s.key("Return")
            gone = wait_until(lambda: box.id in {w.id for w in s.windows()}, False)
            self.assertFalse(gone, f"Return did not close the {title} box")
            self.assertEqual(wait_until(lambda: s.x.get_input_focus().focus.id, self.window.id),
                             self.window.id, f"after the {title} box, the X focus is not on"
                             " the main window")
            field = s.named("Original size")
            self.assertTrue(wait_until(lambda: s.has_state(field, pyatspi.STATE_FOCUSED), True),
                            f"after the {title} box, the field is not focused")
            s.type(typed)
            self.assertReads({"Original size": text})

        s.key("F1")
        closed_and_back("Info", "3", "123")
        s.key("ctrl+a")
        s.type("1e5")
        s.key("Home", "Delete", "Tab")  # leaves e5, which does not parse
        # Closed, the e5 is selected again: the 4 replaces it.
        closed_and_back("Ruvello", "4", "4")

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

    # Worked out by hand, in the screen's pixels. Window 353 x 298 and About box
    # 298 x 188 at 100 %, times the scale. The main window's client is meant
    # for (354, 207) times the scale; the window manager's frame goes round
    # it, as wide as its _NET_FRAME_EXTENTS say (a theme's, so a release's:
    # openbox's default is 1, 1, 20, 1 on Debian 12 and 1, 1, 18, 1 on
    # Debian 13), and the frame moves just enough to fit (see fitted()).
    # The box's client is centred.
    PLACEMENT = (
        # screen, scale, window manager, main window's client as meant, About box's client
        ("1024x768", "1", None, (354, 207, 353, 298), (363, 290, 298, 188)),
        ("1024x768", "1", OPENBOX, (354, 207, 353, 298), (363, 290, 298, 188)),
        # Off at the right: moved left, flush with the edge.
        ("1280x1024", "2", OPENBOX, (708, 414, 706, 596), (342, 324, 596, 376)),
        # Moved up at start-up, then the frame's title pushes it further.
        ("1280x1024", "2.5", OPENBOX, (885, 518, 883, 745), (268, 277, 745, 470)),
        ("1920x1080", "3", OPENBOX, (1062, 621, 1059, 894), (513, 258, 894, 564)),
        ("1280x1024", "2.5", None, (885, 518, 883, 745), (268, 277, 745, 470)),
        # Larger than the screen: the top left corner on it.
        ("640x480", "3", None, (1062, 621, 1059, 894), (0, 0, 894, 564)),
    )

    @staticmethod
    def fitted(client, extents, width, height):
        """The frame round the client, moved left and up just enough to lie
        on the screen; one larger than the screen at its top left corner."""
        left, right, top, bottom = extents
        x, y, w, h = client
        w, h = w + left + right, h + top + bottom
        return (max(0, min(x - left, width - w)), max(0, min(y - top, height - h)), w, h)

    def test_fitted_works_out_the_hand_figures(self):
        """The rule against figures worked out by hand for openbox's frame on
        Debian 12, so a fault in it cannot hide one in the program."""
        for client, screen, frame in (
                ((354, 207, 353, 298), (1024, 768), (353, 187, 355, 319)),
                ((708, 414, 706, 596), (1280, 1024), (1280 - 708, 394, 708, 617)),
                ((885, 518, 883, 745), (1280, 1024), (1280 - 885, 1024 - 766, 885, 766)),
                ((1062, 621, 1059, 894), (640, 480), (0, 0, 1061, 915))):
            with self.subTest(client=client):
                self.assertEqual(self.fitted(client, (1, 1, 20, 1), *screen), frame)

    def test_windows_open_inside_the_screen_at_every_scale_and_window_manager(self):
        """The main window's frame lies inside the screen, moved no further
        than it needs: at a scale above 1 Qt counts in scaled pixels, each
        edge rounded, so it may stop up to one scaled pixel and one more short
        of the edge. The About box opens centred, in the same place each time."""
        for screen, scale, window_manager, client, box in self.PLACEMENT:
            with self.subTest(screen=screen, scale=scale, wm=bool(window_manager)):
                s = self.start(window_manager, screen=screen,
                               program_env={"QT_SCALE_FACTOR": scale}, accessible=False)
                width, height = map(int, screen.split("x"))
                room = 0 if scale == "1" else math.ceil(float(scale)) + 1
                extents = (0, 0, 0, 0)
                if window_manager:
                    wait_until(lambda: self.frameExtents(self.window) is not None, True)
                    extents = self.frameExtents(self.window)
                    self.assertIsNotNone(extents, "the window manager gave no frame extents")
                    self.assertEqual(len(extents), 4, f"frame extents {extents}")
                frame = self.fitted(client, extents, width, height)

                def placed():
                    got = self.frameGeometry(self.window)
                    near = all(abs(a - b) <= room for a, b in zip(got, frame))
                    return near and self.inside(got, width, height)
                # The window manager frames the window, then it is fitted.
                wait_until(placed, True)
                got = self.frameGeometry(self.window)
                self.assertTrue(self.inside(got, width, height), f"frame {got} off {screen}")
                for a, b in zip(got, frame):
                    self.assertLessEqual(abs(a - b), room,
                                         f"frame {got}, not {frame} (extents {extents})")

                showings = []
                for showing in range(3):
                    s.focus(self.window)
                    s.key("F1")
                    about = s.wait_for_window("Info", timeout=10)
                    # Where the window manager left it once it had its say.
                    wait_until(lambda: self.frameGeometry(about) != self.rootGeometry(about)
                               or not window_manager, True, timeout=2)
                    showings.append(self.rootGeometry(about))
                    s.focus(about)
                    s.key("Return")
                    wait_until(lambda: list(s.windows().values()), ["Ruvello"])
                for a, b in zip(showings[0], box):
                    self.assertLessEqual(abs(a - b), 0 if scale == "1" else 1,
                                         f"About box at {showings[0]}, not {box}")
                self.assertEqual(showings, [showings[0]] * 3, "the box moved between showings")
                s.close()

    def test_about_box_and_calculator_keep_to_the_screen_of_the_main_window(self):
        """Two monitors side by side on one X screen, the left one 1024 x 768
        and primary, the right one 1280 x 1024. A calculator keeps to the
        monitor of its field: at the bottom of the left one it opens above
        the field, though the X screen goes on below. The About box is
        centred on the monitor that holds the main window."""
        s = self.start(screen="2304x1024", monitors=[(0, 0, 1024, 768), (1024, 0, 1280, 1024)])
        import pyatspi  # after start(), which quiets its warnings
        self.assertEqual(wait_until(lambda: self.rootGeometry(self.window),
                                    (354, 207, 353, 298)), (354, 207, 353, 298))
        # The bottom of the window on the bottom of the left monitor.
        s._xdotool("windowmove", str(self.window.id), "300", str(768 - 298))
        self.assertEqual(wait_until(lambda: self.rootGeometry(self.window)[:2], (300, 470)),
                         (300, 470))
        g_field = s.named("G size")
        s.click(g_field.getChildAtIndex(0))
        self.assertEqual(wait_until(self.calculatorShowing, True), True,
                         "G's calculator did not open")
        popup = self.session.popup()
        field = self.extents(g_field)
        # Right edges aligned, its bottom on the field's top.
        self.assertEqual(self.rootGeometry(popup),
                         (field.x + field.width - 104, field.y - 127, 104, 127))
        s.key("Escape")
        self.assertEqual(wait_until(self.calculatorShowing, False), False)

        s._xdotool("windowmove", str(self.window.id), "1300", "600")
        self.assertEqual(wait_until(lambda: self.rootGeometry(self.window)[:2], (1300, 600)),
                         (1300, 600))
        s.focus(self.window)
        s.key("F1")
        about = s.wait_for_window("Info", timeout=10)
        centred = (1024 + (1280 - 298) // 2, (1024 - 188) // 2, 298, 188)  # (1515, 418)
        self.assertEqual(wait_until(lambda: self.rootGeometry(about), centred), centred)
        s.focus(about)
        s.key("Return")
        self.assertEqual(wait_until(lambda: list(s.windows().values()), ["Ruvello"]),
                         ["Ruvello"])

    @staticmethod
    def inside(frame, width, height):
        """On the screen; one larger than the screen at its top left corner."""
        x, y, w, h = frame
        return (x + w <= width or x == 0) and (y + h <= height or y == 0) and x >= 0 and y >= 0

    def frameExtents(self, window):
        from Xlib import X
        extents = window.get_full_property(self.session._atom("_NET_FRAME_EXTENTS"),
                                           X.AnyPropertyType)
        return tuple(extents.value) if extents else None

    def frameGeometry(self, window):
        """The window with the frame round it, if any: the root's child
        that holds it."""
        root = self.session.x.screen().root.id
        while window.query_tree().parent.id != root:
            window = window.query_tree().parent
        g = window.get_geometry()
        return (g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width)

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


for _name, (_manager, _pointer) in WindowsAndPopupsTest.FOCUS_ROUTES.items():
    setattr(WindowsAndPopupsTest, f"test_focus_comes_back_when_a_box_closes_{_name}",
            lambda self, m=_manager, p=_pointer: self.focusComesBackWhenABoxCloses(m, p))


def use_program(program):
    global PROGRAM
    PROGRAM = program


if __name__ == "__main__":
    realwindow.run_tests(__file__, __doc__.splitlines()[0], (WindowsAndPopupsTest,), use_program)
