#!/usr/bin/python3
"""The real program read by a real screen reader: Orca, in a private Xvfb with
its own buses and speech, driven with real keystrokes through the steps a
blind user takes, and checked by what Orca says.
    test_screen_reader.py --program build/ui/ruvello
Skipped, with the reason, where Orca or speech-dispatcher cannot start.
"""

import re
import time
import unittest

import realwindow
import screenreader

PROGRAM = None

# Orca lags behind the program, the more so on a loaded machine.
HEAR_TIMEOUT = 30.0


class ScreenReaderTest(unittest.TestCase):

    def setUp(self):
        try:
            session = screenreader.ScreenReaderSession(PROGRAM).__enter__()
        except realwindow.MissingTool as missing:
            self.skipTest(str(missing))
        self.addCleanup(session.close)
        self.s = session

    def test_orca_reads_every_step_of_a_walk_through_the_program(self):
        walk = screenreader.Walk(self.s)
        started = time.monotonic()
        for step in screenreader.walk_steps():
            said, since = walk.run(step, HEAR_TIMEOUT)
            if said is None:
                self.fail(f"{step.name}: never heard {list(step.expected)}; what was said:\n"
                          f"{walk.listener.transcript(since)}")
            self.assertFalse(walk.set_aside(step), f"{step.name}: Orca set aside an event"
                             f" ({step.unheeded}); what was said:\n"
                             f"{walk.listener.transcript(since)}")
            overheard = step.overheard(said)
            self.assertEqual(overheard, [], f"{step.name}: said too often\n"
                             f"{walk.listener.transcript(since)}")
        # No value lost its last character anywhere on the way: not "4.5" for
        # 4.55, not "e" for e5 (a key's echo, "e ", is no value).
        spoken, synthesized = walk.listener.sources()
        cut = [line for line in spoken + synthesized
               if re.fullmatch(r"(4\.5|e)(\.| selected\.?)", line.strip())]
        self.assertEqual(cut, [], walk.listener.transcript([0, 0]))
        # A figure is read when asked for, in flat review: the figures on the
        # page come once each from that step, never from typing into the field.
        self.assertEqual(len([line for line in synthesized if "123.5" in line]), 1,
                         walk.listener.transcript([0, 0]))
        print(f"walk of {len(screenreader.walk_steps())} steps: "
              f"{time.monotonic() - started:.1f} s", flush=True)


TABS = "the page tabs"
FIELDS = ("Original size", "Z size", "N size", "TT size", "H0 size", "0 size", "1 size",
          "G size", "Original speed")


class FocusEventOrderTest(unittest.TestCase):
    """What the program sends over AT-SPI, without Orca: a reader that gets to
    an event late asks the object's state then, so a caret or selection
    event from a field is sent only after that field's focus event and
    before it loses the focus. A reader takes the tab chosen in a tab list
    for the focus, so the tab list tells of a change of page only while it
    has the focus."""

    def setUp(self):
        try:
            session = realwindow.Session(PROGRAM).__enter__()
        except realwindow.MissingTool as missing:
            self.skipTest(str(missing))
        self.addCleanup(session.close)
        self.s = session
        self.window = session.wait_for_window("Ruvello")
        session.focus(self.window)
        session.application()

    def test_text_events_of_a_field_come_between_its_focus_events(self):
        import pyatspi
        from gi.repository import GLib
        s = self.s
        sent = []

        def record(event):
            try:
                name, role = event.source.name, event.source.getRole()
            except Exception:  # the source of a closing box may be gone
                name = role = None
            sent.append((event.type, name, event.detail1, role))
        kinds = ("object:text-caret-moved", "object:text-selection-changed",
                 "object:text-changed:insert", "object:text-changed:delete",
                 "object:state-changed:focused", "object:selection-changed",
                 "object:state-changed:selected")
        pyatspi.Registry.registerEventListener(record, *kinds)
        self.addCleanup(pyatspi.Registry.deregisterEventListener, record, *kinds)
        # The program sends only what somebody listens to, and hears of new
        # listeners from the registry: a call to it now (a text, which no
        # cache answers) comes after that news.
        pyatspi.findDescendant(s.application(), lambda o: o is not None and
                               o.name == "Original size").queryText().getText(0, -1)

        context = GLib.MainContext.default()

        def dispatch_pending():
            while context.pending():
                context.iteration(False)

        def pump_until(read, expected):
            """Reads again after each event that arrives, until read() gives
            expected; a state whose event never comes fails at the deadline."""
            late = []

            def expire():
                late.append(True)
                return False  # once

            deadline = GLib.timeout_add(int(realwindow.WAIT_TIMEOUT * 1000), expire)
            try:
                while True:
                    dispatch_pending()
                    value = read()
                    if value == expected or late:
                        return value
                    context.iteration(True)  # until the next event, or the deadline
            finally:
                if not late:
                    GLib.source_remove(deadline)

        def close(box):
            from Xlib import X, error
            box.change_attributes(event_mask=X.StructureNotifyMask)
            s.x.sync()
            s.focus(box)
            s.key("Return")
            # Until X says the box is unmapped or gone.
            while True:
                try:
                    if box.get_attributes().map_state != X.IsViewable:
                        break
                except error.BadWindow:
                    break
                s.x.next_event()
            s.focus(self.window)

        def leave_unparsable_text():
            s.key("ctrl+a")
            s.type("1e5")
            s.key("Home", "Delete", "Tab")
            close(s.wait_for_window("Ruvello", exclude={self.window.id}, timeout=10))

        def open_and_close_about_box():
            s.key("F1")
            close(s.wait_for_window("Info", timeout=10))

        # Each route a user takes into a field, or that writes fields
        # without the focus, and the field or tabs focused at its end.
        routes = [
            ("Tab to Original size", lambda: s.key("Tab"), "Original size"),
            ("1000 and Tab to Z", lambda: (s.type("1000"), s.key("Tab")), "Z size"),
            ("Enter in Z", lambda: s.key("Return"), "Z size"),
            ("Shift+Tab to Original size", lambda: s.key("shift+Tab"), "Original size"),
            ("Ctrl+Tab to Original speed", lambda: s.key("ctrl+Tab"), "Original speed"),
            ("100 and Tab to the tabs", lambda: (s.type("100"), s.key("Tab")), TABS),
            ("Left on the tabs to the size page", lambda: s.key("Left"), TABS),
            ("Right on the tabs to the speed page", lambda: s.key("Right"), TABS),
            ("Shift+Tab to Original speed", lambda: s.key("shift+Tab"), "Original speed"),
            ("About box opened and closed", open_and_close_about_box, "Original speed"),
            ("Ctrl+Shift+Tab to Original size", lambda: s.key("ctrl+shift+Tab"), "Original size"),
            ("error box closed", leave_unparsable_text, "Original size"),
        ]
        def focused():
            import pyatspi
            tabs = pyatspi.findDescendant(s.application(), lambda o: o is not None and
                                          o.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
            return TABS if s.has_state(tabs, pyatspi.STATE_FOCUSED) else s.focused()
        for name, take, expected in routes:
            with self.subTest(route=name):
                take()
                self.assertEqual(pump_until(focused, expected), expected)
        # The program answers a call after the events it sent before it: one
        # more call, and every event of the walk is in.
        focused()
        dispatch_pending()

        tab_roles = (pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_PAGE_TAB)
        focus = focus_role = None
        text_events = tab_events = 0
        for kind, source, detail, role in sent:
            if kind == "object:state-changed:focused":
                if detail:
                    focus, focus_role = source, role
                elif source == focus:
                    focus = focus_role = None
            elif role in tab_roles:
                tab_events += 1
                self.assertIn(focus_role, tab_roles, f"{kind} from {source} with the focus on "
                              f"{focus}; sent:\n" + "\n".join(map(str, sent)))
            elif source in FIELDS:
                text_events += 1
                self.assertEqual(source, focus, f"{kind} from {source} with the focus on "
                                 f"{focus}; sent:\n" + "\n".join(map(str, sent)))
        self.assertGreater(text_events, 0, "typing sent no caret events")
        self.assertGreater(tab_events, 0, "Left and Right on the tabs told of no change of page")


def use_program(program):
    global PROGRAM
    PROGRAM = program


if __name__ == "__main__":
    realwindow.run_tests(__file__, __doc__.splitlines()[0], (ScreenReaderTest, FocusEventOrderTest), use_program)
