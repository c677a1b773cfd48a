#!/usr/bin/python3
"""The real program on Wayland, under a private weston.

No Qt platform is forced: the program must choose Wayland itself. Each test
starts its own compositor, buses and program, so each runs in a process of
its own:
    test_wayland_window.py --program build/ui/ruvello [WaylandWindowTest.test_...]
WaylandWindowTest runs under the headless compositor, which has no seat (no
keyboard, no pointer): input goes through the accessibility bus, text through
EditableText, buttons and page tabs through their Press action.
WaylandSeatTest runs weston nested in Xvfb, whose seat passes real keystrokes
on to the program.
"""

import unittest

from waylandwindow import WaylandSession, realwindow
from realwindow import wait_until

PROGRAM = None
APP_ID = "org.ruvello.Ruvello"
SCALES = ("Z", "N", "TT", "H0", "0", "1", "G")
SIZE_FIELDS = tuple(f"{scale} size" for scale in SCALES)
# The window's client area and the calculator, in pixels.
CLIENT_SIZE = (353, 298)
CALCULATOR_SIZE = (104, 127)


class WaylandTestCase(unittest.TestCase):
    SEAT = False

    def start(self):
        try:
            session = WaylandSession(PROGRAM, seat=self.SEAT).__enter__()
        except realwindow.MissingTool as missing:
            self.skipTest(str(missing))
        self.addCleanup(session.close)
        self.session = session
        self.window = session.wait_for_view("xdg_toplevel", "Ruvello")
        session.application()
        return session

    def assertReads(self, names, expected):
        for name, value in zip(names, expected):
            obj = self.session.named(name)
            with self.subTest(name):
                self.assertEqual(wait_until(lambda: self.session.text(obj), value), value)

    def toplevels(self):
        return sorted(view.title for view in self.session.views())

    def toplevel_ids(self):
        """The program's xdg_toplevel proxies in the order it made them, and
        each one's parent: {'xdg_toplevel@22': 'xdg_toplevel@14', ...}."""
        sent = self.session.sent()
        made = [arguments.removeprefix("new id ") for target, request, arguments in sent
                if request == "get_toplevel" and target.startswith("xdg_surface@")]
        parents = {target: arguments for target, request, arguments in sent
                   if request == "set_parent" and target.startswith("xdg_toplevel@")}
        return made, parents

    def set_text(self, name, text):
        self.session.named(name).queryEditableText().setTextContents(text)

    def press(self, obj):
        obj.queryAction().doAction(0)

    def press_opening_modal(self, obj):
        """Presses a button that runs a modal dialog: the program answers the
        call only when the dialog has closed, so the reply is not waited for."""
        from gi.repository import Atspi, GLib
        Atspi.set_timeout(300, 0)  # no grace for a program that has just started
        try:
            self.press(obj)
        except GLib.Error:
            pass
        finally:
            Atspi.set_timeout(5000, 15000)



class WaylandWindowTest(WaylandTestCase):
    """Under the headless compositor, which has no seat."""

    # -- the main window ----------------------------------------------------

    def test_window_is_a_native_toplevel_of_fixed_size_named_for_its_desktop_file(self):
        s = self.start()
        self.assertEqual(self.window.app_id, APP_ID)
        self.assertEqual(s.requests("xdg_toplevel.set_title"), ['"Ruvello"'])
        # The desktop finds the launcher, and so the icon, by the app id.
        self.assertEqual(s.requests("xdg_toplevel.set_app_id"), [f'"{APP_ID}"'])
        # Fixed: its client area at the designed size, and the compositor told
        # that it can be no smaller and no larger. The sizes are the client
        # area under Qt 6.4; Qt 6.8 counts its decoration in as xdg-shell
        # has it, the window geometry it declared.
        left, top, right, bottom = self.window.client
        self.assertEqual((right - left, bottom - top), CLIENT_SIZE)
        minimum = s.requests("xdg_toplevel.set_min_size")[-1:]
        self.assertEqual(s.requests("xdg_toplevel.set_max_size")[-1:], minimum)
        geometry = s.requests("xdg_surface.set_window_geometry")[-1].split(", ")[2:]
        self.assertIn(minimum, (["%d, %d" % CLIENT_SIZE], [", ".join(geometry)]))
        # Only the main window: the About box is created hidden.
        self.assertEqual(self.toplevels(), ["Ruvello"])
        s.process.terminate()
        self.assertEqual(s.process.wait(timeout=5), -15, s.log("program"))

    def test_original_size_typed_converts_into_every_scale(self):
        s = self.start()
        self.set_text("Original size", "1000")
        self.assertReads(SIZE_FIELDS,
                         ["4.55", "6.25", "8.33", "11.49", "22.22", "31.25", "44.44"])
        self.assertEqual(s.description(s.named("Original size")), "")  # the text says it

    # -- the calculator and the About box -------------------------------------

    def test_calculator_opens_from_its_field_and_closes_with_its_result(self):
        s = self.start()
        self.set_text("Original size", "1000")
        self.assertReads(["Z size"], ["4.55"])
        field = s.named("Original size")
        button = field.getChildAtIndex(0)
        self.press(button)

        # Without a seat there is no input serial for a grabbing xdg_popup, so
        # Qt maps the calculator as a toplevel that belongs to the main window.
        def calculators():
            return [view for view in s.views() if view.size == CALCULATOR_SIZE]
        self.assertEqual(wait_until(lambda: len(calculators()), 1), 1, s.views())
        made, parents = self.toplevel_ids()
        self.assertEqual(len(made), 2, made)
        self.assertEqual(parents.get(made[1]), made[0],
                         "the calculator does not belong to the main window")
        self.assertReads(["Original size"], ["1000"])  # the calculator's display

        self.press(button)  # the field's button again accepts
        self.assertEqual(wait_until(self.toplevels, ["Ruvello"]), ["Ruvello"])
        self.assertReads(["Original size", "Z size"], ["1000", "4.55"])

    def test_info_button_opens_about_box_and_ok_closes_it(self):
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        self.press(s.find("Speed - Scale", pyatspi.ROLE_PAGE_TAB))
        info = s.find("Info", pyatspi.ROLE_PUSH_BUTTON)
        self.assertTrue(wait_until(lambda: s.has_state(info, pyatspi.STATE_SHOWING), True))
        self.press_opening_modal(info)

        about = s.wait_for_view("xdg_toplevel", "Info", timeout=10)
        self.assertEqual(about.app_id, APP_ID)
        dialog = s.find("Info", pyatspi.ROLE_DIALOG)
        self.press(s.find("OK", pyatspi.ROLE_PUSH_BUTTON, within=dialog))
        self.assertEqual(wait_until(self.toplevels, ["Ruvello"]), ["Ruvello"])
        self.assertIsNone(s.process.poll())


class WaylandSeatTest(WaylandTestCase):
    """With a seat: real keystrokes, passed on by weston as Wayland input, so
    that the calculator is a true xdg_popup that the compositor places."""
    SEAT = True

    def on_screen(self, obj):
        """An object's rectangle on the compositor's output: its place in the
        window's client area, moved to where the compositor shows that area."""
        import pyatspi
        extents = obj.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        client = self.session.wait_for_view("xdg_toplevel", "Ruvello").client
        left, top = client[0] + extents.x, client[1] + extents.y
        return left, top, left + extents.width, top + extents.height

    def test_keys_calculator_and_about_box(self):
        s = self.start()
        import pyatspi  # after start(), which quiets its warnings
        s.key("Tab")
        self.assertEqual(wait_until(s.focused, "Original size"), "Original size")
        s.type("1000")
        self.assertReads(SIZE_FIELDS,
                         ["4.55", "6.25", "8.33", "11.49", "22.22", "31.25", "44.44"])

        # Alt+Down drops the calculator down under its field, right edges
        # aligned; Escape closes it and leaves the field as it was.
        field = s.named("Original size")
        left, top, right, bottom = self.on_screen(field)
        # weston's X11 back end now and then drops a key of the nested seat:
        # one more press, if nothing at all came of the first.
        for attempt in range(2):
            s.key("alt+Down")
            try:
                popup = s.wait_for_view("xdg_popup", timeout=10)
                break
            except AssertionError:
                if attempt == 1 or s.text(field) != "1000":
                    raise
        self.assertEqual(popup.size, CALCULATOR_SIZE)
        self.assertEqual((popup.right, popup.top), (right, bottom),
                         f"field at {(left, top, right, bottom)}, calculator at {popup}")
        s.key("Escape")
        self.assertEqual(wait_until(lambda: [v.role for v in s.views()], ["xdg_toplevel"]),
                         ["xdg_toplevel"])
        self.assertReads(["Original size"], ["1000"])

        # Enter in a scale field converts back: 4.55 * 220 = 1001.
        s.key("Tab")
        self.assertEqual(wait_until(s.focused, "Z size"), "Z size")
        s.key("Return")
        self.assertReads(["Original size", "N size"], ["1001", "6.26"])

        # Ctrl+Tab shows the speed page. Info opens the About box and Enter
        # closes it. (The Info button is pressed through the accessibility
        # bus: after a few keystrokes weston's X11 back end passes no more
        # pointer input on.)
        s.key("ctrl+Tab")
        info = s.find("Info", pyatspi.ROLE_PUSH_BUTTON)
        self.assertTrue(wait_until(lambda: s.has_state(info, pyatspi.STATE_SHOWING), True))
        self.press_opening_modal(info)
        about = s.wait_for_view("xdg_toplevel", "Info", timeout=10)
        self.assertEqual(about.app_id, APP_ID)
        s.key("Return")
        self.assertEqual(wait_until(self.toplevels, ["Ruvello"]), ["Ruvello"])
        self.assertIsNone(s.process.poll())


def use_program(program):
    global PROGRAM
    PROGRAM = program


if __name__ == "__main__":
    realwindow.run_tests(__file__, __doc__.splitlines()[0], (WaylandWindowTest, WaylandSeatTest), use_program)
