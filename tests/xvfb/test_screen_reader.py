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


def use_program(program):
    global PROGRAM
    PROGRAM = program


if __name__ == "__main__":
    realwindow.run_tests(__file__, __doc__.splitlines()[0], (ScreenReaderTest,), use_program)
