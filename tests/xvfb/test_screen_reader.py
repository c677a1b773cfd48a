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
from realwindow import wait_until

PROGRAM = None

# Orca lags behind the program, the more so on a loaded machine.
HEAR_TIMEOUT = 30.0

SPEED_FIGURES = ("Z, 12.6 cm/s", "N, 17.4 cm/s", "TT, 23.1 cm/s", "H0, 31.9 cm/s",
                 "0, 61.7 cm/s", "1, 86.8 cm/s", "G, 123.5 cm/s")


class ScreenReaderTest(unittest.TestCase):

    def setUp(self):
        try:
            session = screenreader.ScreenReaderSession(PROGRAM).__enter__()
        except realwindow.MissingTool as missing:
            self.skipTest(str(missing))
        self.addCleanup(session.close)
        self.s = session
        self.window = session.wait_for_window("Ruvello")
        session.focus(self.window)
        session.application()
        # Per source, Orca's log and the synthesizer: what came before
        # these indices belongs to earlier steps.
        self.heard = [0, 0]

    def transcript(self):
        def lines(utterances, heard):
            return "\n".join(f"  {'>' if i >= heard else ' '} {line}"
                             for i, line in enumerate(utterances))
        return (f"in Orca's log:\n{lines(self.s.spoken(), self.heard[0])}\n"
                f"at the synthesizer:\n{lines(self.s.synthesized(), self.heard[1])}")

    @staticmethod
    def _find(utterances, start, expected):
        """The index after the utterance holding the last of the texts, found
        in order from start (two may share one utterance), or None."""
        position = start
        for text in expected:
            found = next((i for i in range(position, len(utterances)) if text in utterances[i]),
                         None)
            if found is None:
                return None
            position = found
        return position + 1

    def hear(self, *expected, timeout=HEAR_TIMEOUT):
        """Waits until each text (a part of an utterance) has been spoken, in
        this order, since the last step; returns the utterances meanwhile.

        Orca's debug log has every utterance, but one that spans lines (flat
        review reads a line of the window in one) only at the synthesizer,
        which in turn misses what Orca interrupts: either will do."""
        deadline = time.monotonic() + timeout
        while True:
            sources = (self.s.spoken(), self.s.synthesized())
            for index, utterances in enumerate(sources):
                position = self._find(utterances, self.heard[index], expected)
                if position is not None:
                    said = utterances[self.heard[index]:position]
                    self.heard = [len(source) for source in sources]
                    self.heard[index] = position
                    return said
            if time.monotonic() > deadline:
                self.fail(f"never heard {expected}; what was said:\n{self.transcript()}")
            time.sleep(0.1)

    def assertTabsFocusedOn(self, page):
        """The page tabs, named after the current page, hold the focus."""
        import pyatspi
        tabs = pyatspi.findDescendant(
            self.s.application(), lambda o: o is not None and o.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
        state = wait_until(lambda: (realwindow.Session.name(tabs),
                                    self.s.has_state(tabs, pyatspi.STATE_FOCUSED)), (page, True))
        self.assertEqual(state, (page, True))

    def assertFocusOn(self, name):
        self.assertEqual(wait_until(self.s.focused, name, timeout=10), name)

    def test_orca_reads_every_value_page_figure_and_box(self):
        s = self.s
        s.key("Tab")
        self.hear("Original size")

        # Every character of a value is spoken, "4.55", never "4.5".
        s.type("1000")
        s.key("Tab")
        self.hear("4.55")
        self.assertFocusOn("Z size")

        # Entering the other page from a field names the page.
        s.key("ctrl+Tab")
        self.hear("Speed - Scale panel")
        self.assertFocusOn("Original speed")

        # The seven figures are read with scale and unit in flat review's
        # "read the window" (double press of keypad plus).
        s.type("100")
        s.key("Tab")
        self.hear("Speed - Scale page tab list")
        s.key("KP_Add", "KP_Add")
        self.hear(*SPEED_FIGURES)

        # F1 opens the About box, read whole.
        s.key("F1")
        said = " ".join(self.hear("Info dialog", "Version 1.0", "Sizes and speeds true to scale."))
        self.assertIn("Ruvello", said)
        about = s.wait_for_window("Info", timeout=10)
        s.focus(about)
        s.key("Return")
        self.assertEqual(wait_until(lambda: list(s.windows().values()), ["Ruvello"]),
                         ["Ruvello"])

        # Leaving a field whose text does not parse: the error is read, and
        # back in the field its text is read as it stands.
        s.focus(self.window)
        self.assertTabsFocusedOn("Speed - Scale")
        s.key("ctrl+shift+Tab")
        self.assertTabsFocusedOn("Size - Scale")
        s.key("Tab")
        self.assertFocusOn("Original size")
        s.key("ctrl+a")
        s.type("1e5")
        s.key("Home", "Delete")
        self.assertEqual(wait_until(lambda: s.text(s.find("Original size")), "e5"), "e5")
        self.hear("Original size")  # let the keys' echo pass
        s.key("Tab")
        self.hear("'e5' ist kein gültiger Gleitkommawert.")
        box = s.wait_for_window("Ruvello", exclude={self.window.id}, timeout=10)
        s.focus(box)
        s.key("Return")
        shown = wait_until(lambda: box.id in {window.id for window in s.windows()}, False)
        self.assertFalse(shown, "Return did not close the error box")
        s.focus(self.window)
        self.assertFocusOn("Original size")
        self.hear("e5")
        # No value lost its last character anywhere on the way: not "4.5" for
        # 4.55, not "e" for e5 (a key's echo, "e ", is no value).
        cut = [line for line in s.spoken() + s.synthesized()
               if re.fullmatch(r"(4\.5|e)(\.| selected\.?)", line.strip())]
        self.assertEqual(cut, [], self.transcript())
        # Speech reached the synthesizer, not only Orca's log.
        self.assertIn("Sizes and speeds true to scale.", " ".join(s.synthesized()))


def use_program(program):
    global PROGRAM
    PROGRAM = program


if __name__ == "__main__":
    realwindow.run_tests(__file__, __doc__.splitlines()[0], (ScreenReaderTest,), use_program)
