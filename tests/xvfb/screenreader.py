"""The real program with a real screen reader: Orca, speaking through its own
speech-dispatcher, in the private X server and buses of a realwindow.Session.

speech-dispatcher gets a configuration of its own: a generic output module
that appends every utterance to a file instead of sounding it, and ALSA's null
device, without which it gives up. Orca starts with a fresh home and
preferences folder, so no user's settings play a part, and logs what it
speaks to its debug file. Both start before the program and stop after it.
"""

import os
import re
import shutil
import subprocess
import time

import realwindow
from realwindow import MissingTool, Session

SPEECH_DISPATCHER = "speech-dispatcher"
GENERIC_MODULE = "/usr/lib/speech-dispatcher-modules/sd_generic"
# Starts Orca without its one-instance check, which kills every other Orca.
PRIVATE_ORCA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "private_orca.py")
# Orca's first words once it has loaded its scripts and reached its speech.
ORCA_READY = "Screen reader on."

# Orca's debug lines for speech: the text in quotes, then perhaps a voice.
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:\{.*\})?\s*$")


def missing_tools():
    missing = [tool for tool in ("orca", SPEECH_DISPATCHER) if not shutil.which(tool)]
    if not os.access(GENERIC_MODULE, os.X_OK):
        missing.append("sd_generic (speech-dispatcher)")
    try:
        subprocess.run(["/usr/bin/python3", "-c", "import speechd"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    except (subprocess.SubprocessError, OSError):
        missing.append("python3-speechd")
    return missing


class ScreenReaderSession(Session):
    """A Session in which Orca runs and speaks into files before the program starts."""

    def __enter__(self):
        missing = missing_tools()
        if missing:
            raise MissingTool("not installed: " + ", ".join(missing))
        return super().__enter__()

    def _start_program(self):
        self._start_speech()
        self._start_orca()
        super()._start_program()

    # -- speech --------------------------------------------------------------

    def _start_speech(self):
        config = os.path.join(self._dir, "speechd")
        os.makedirs(os.path.join(config, "modules"))
        self.utterances = os.path.join(self._dir, "utterances.txt")
        open(self.utterances, "w").close()
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write(f'LogLevel 3\nLogDir "{self._dir}"\n'
                    'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                    'AddModule "file" "sd_generic" "file.conf"\n'
                    'DefaultModule file\nDefaultLanguage "en"\n')
        with open(os.path.join(config, "modules", "file.conf"), "w") as f:
            # $DATA comes shell-quoted for single quotes.
            f.write(f'GenericExecuteSynth "printf \'%s\\\\n\' \'$DATA\' >> {self.utterances}"\n'
                    'GenericLanguage "en" "en" "utf-8"\n'
                    'AddVoice "en" "MALE1" "en"\n')
        socket = os.path.join(self._dir, "speechd.sock")
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        self._spawn("speechd", [SPEECH_DISPATCHER, "--run-single", "-C", config,
                                "-c", "unix_socket", "-S", socket, "-t", "0",
                                "-P", os.path.join(self._dir, "speechd.pid")],
                    env=self.env)
        deadline = time.monotonic() + realwindow.START_TIMEOUT
        while not os.path.exists(socket):
            if time.monotonic() > deadline:
                raise MissingTool("speech-dispatcher did not start:\n" + self.log("speechd"))
            time.sleep(0.05)

    # -- Orca ------------------------------------------------------------------

    def _start_orca(self):
        home = os.path.join(self._dir, "home")
        os.makedirs(home)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   GTK_A11Y="none", NO_AT_BRIDGE="1", LANG="en_US.UTF-8",
                   LC_ALL="en_US.UTF-8")
        self.orca_log = os.path.join(self._dir, "orca-debug.txt")
        self.orca = self._spawn("orca", ["/usr/bin/python3", PRIVATE_ORCA, shutil.which("orca"),
                                         "-u", os.path.join(home, "orca"),
                                         f"--debug-file={self.orca_log}"], env=env)
        # Orca loads for seconds, longer on a loaded machine; the program
        # starts once it listens, so that no event of its start goes unheard.
        deadline = time.monotonic() + 90
        while ORCA_READY not in self.spoken():
            if self.orca.poll() is not None or time.monotonic() > deadline:
                raise MissingTool("Orca did not start:\n" + self.log("orca")[-1500:])
            time.sleep(0.1)

    def spoken(self):
        """Every utterance Orca's debug file says it spoke so far, in order."""
        try:
            with open(self.orca_log, encoding="utf-8", errors="replace") as f:
                return [m.group(1) for m in map(_SPOKEN.search, f) if m]
        except OSError:
            return []

    def handled(self, text):
        """How many lines of Orca's debug file hold text, or one of the
        texts of a tuple: what it has dealt with so far."""
        texts = text if isinstance(text, tuple) else (text,)
        try:
            with open(self.orca_log, encoding="utf-8", errors="replace") as f:
                return sum(any(t in line for t in texts) for line in f)
        except OSError:
            return 0

    def synthesized(self):
        """What speech-dispatcher's output module was handed, line by line."""
        try:
            with open(self.utterances, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except OSError:
            return []


# -- what a blind user hears on a walk through the whole program -------------

class Exactly(str):
    """An expected utterance that must be spoken as it stands, not as a part."""


class AnyOf(tuple):
    """An expected utterance that must be one of these, as it stands: what
    each Orca release says for the same thing."""

    def __new__(cls, *wordings):
        return super().__new__(cls, wordings)


def _matches(expected, utterance):
    utterance = utterance.strip()
    if isinstance(expected, AnyOf):
        return utterance in expected
    return utterance == expected if isinstance(expected, Exactly) else expected in utterance


def page_tabs(page):
    """The page tabs focused with page in front. Orca 43 names the tab list
    with its current page ("Size - Scale page tab list."), Orca 48 the
    current tab itself ("Size - Scale page tab.")."""
    return AnyOf(f"{page} page tab list.", f"{page} page tab.")


class Listener:
    """Reads what Orca said since the last step, from its debug log and from
    what the synthesizer was handed.

    Orca's log has every utterance of the focus and of the windows, but
    flat review's lines reach only the synthesizer; the synthesizer in turn
    misses what Orca interrupts. A step is heard where either has it."""

    def __init__(self, session):
        self.session = session
        self.heard = [len(session.spoken()), len(session.synthesized())]

    def sources(self):
        return (self.session.spoken(), self.session.synthesized())

    @staticmethod
    def _find(utterances, start, expected):
        """The index after the utterance matching the last of the expected
        texts, found in order from start (two may share one utterance)."""
        position = start
        for text in expected:
            found = next((i for i in range(position, len(utterances))
                          if _matches(text, utterances[i])), None)
            if found is None:
                return None
            position = found
        return position + 1

    def hear(self, expected, timeout):
        """Waits until the expected texts were spoken in this order; returns
        what was said since the last step up to them, or None on timeout,
        then with everything said so far counted as heard."""
        deadline = time.monotonic() + timeout
        while True:
            sources = self.sources()
            for index, utterances in enumerate(sources):
                position = self._find(utterances, self.heard[index], expected)
                if position is not None:
                    said = utterances[self.heard[index]:position]
                    self.heard = [len(source) for source in sources]
                    self.heard[index] = position
                    return said
            if time.monotonic() > deadline:
                self.heard = [len(source) for source in sources]
                return None
            time.sleep(0.05)

    def transcript(self, since):
        """Both sources from the given marks on, for a failure message."""
        def lines(utterances, mark):
            return "\n".join(f"  {'>' if i >= mark else ' '} {line}"
                             for i, line in enumerate(utterances) if i >= mark - 12)
        spoken, synthesized = self.sources()
        return (f"in Orca's log:\n{lines(spoken, since[0])}\n"
                f"at the synthesizer:\n{lines(synthesized, since[1])}")


class Step:
    """One thing a user does and what Orca must say for it.

    expected: texts in the order spoken, a part of an utterance each unless
    Exactly; at_most: (text, n), the text in no more than n utterances of the
    step, counted from the step's start to the end of its last expected text."""

    def __init__(self, name, act, expected, at_most=None, unheeded=None):
        self.name = name
        self.act = act
        self.expected = expected
        self.at_most = at_most
        # A line Orca's debug file must not gain during the step: Orca
        # setting aside an event of ours that the step's words depend on.
        self.unheeded = unheeded

    def set_aside(self, walk, mark):
        """Whether Orca logged the step's unheeded line since mark."""
        return self.unheeded is not None and walk.session.handled(self.unheeded) > mark

    def overheard(self, said):
        """The utterances that break at_most, or an empty list."""
        if self.at_most is None:
            return []
        text, limit = self.at_most
        holding = [line for line in said if text in line]
        return holding if len(holding) > limit else []


def _keys(*keys):
    return lambda walk: walk.session.key(*keys)


def _typed(text, *keys):
    def act(walk):
        walk.session.type(text)
        if keys:
            walk.session.key(*keys)
    return act


def _open_about_box(walk):
    walk.session.key("F1")
    walk.about = walk.session.wait_for_window("Info", timeout=30)
    walk.session.focus(walk.about)


# The line each Orca release logs once it has the box's activation in hand:
# Orca 43 as it deals with it; Orca 48 as it queues it, since it deals with
# every key press, each repeat of a held key among them, before its queue.
ABOUT_BOX_ACTIVATED = ("OBJECT EVENT: window:activate (0, 0, Info)",
                       "Queued window:activate for [dialog: 'Info']")


def _open_about_box_holding_f1(walk):
    """F1 held down until Orca has the box's activation in hand, as a slow
    finger, or a busy machine, makes it: Orca must have heard F1 go down by
    then, or Orca 43 takes the activation for a side effect of the key it
    heard last (here flat review's, which it kept for itself). A held key
    repeats: were the activation never seen, Orca would fall ever further
    behind, so that fails the step."""
    session = walk.session
    before = session.handled(ABOUT_BOX_ACTIVATED)
    session._xdotool("keydown", "F1")
    try:
        walk.about = session.wait_for_window("Info", timeout=30)
        deadline = time.monotonic() + 30
        while session.handled(ABOUT_BOX_ACTIVATED) == before:
            if time.monotonic() > deadline:
                raise AssertionError("Orca never took up the About box's activation"
                                     f" (no line holding one of {ABOUT_BOX_ACTIVATED})")
            time.sleep(0.02)
    finally:
        session._xdotool("keyup", "F1")
    session.focus(walk.about)


def _close_box(walk, box):
    # There is no window manager: the box's window gets the keys once it is
    # given the input focus, and the main window once the box is gone.
    session = walk.session
    session.focus(box)
    session.key("Return")
    deadline = time.monotonic() + 30
    while box.id in {window.id for window in session.windows()}:
        if time.monotonic() > deadline:
            raise AssertionError("Return did not close the box")
        time.sleep(0.02)
    session.focus(walk.window)


def _close_about_box(walk):
    _close_box(walk, walk.about)


def _leave_unparsable_text(walk):
    session = walk.session
    session.key("ctrl+a")
    session.type("1e5")
    session.key("Home", "Delete")
    session.key("Tab")
    walk.error_box = session.wait_for_window("Ruvello", exclude={walk.window.id}, timeout=30)


def _close_error_box(walk):
    _close_box(walk, walk.error_box)


SPEED_ROWS = ("Z 12.6 cm/s", "N 17.4 cm/s", "TT 23.1 cm/s", "H0 31.9 cm/s",
              "0 61.7 cm/s", "1 86.8 cm/s", "G 123.5 cm/s")
ABOUT_LINES = ("Sizes and speeds true to scale.", "Version 1.0", "Ruvello")
ABOUT_OPENED = ("Info dialog", "Ruvello, Version 1.0.", "Sizes and speeds true to scale.")
SCALES = ("Z", "N", "TT", "H0", "0", "1", "G")


# Orca 43 ignores a window's activation that it takes for a side effect of a
# key it kept for itself: then only the focus event is left to present the
# box. Orca 48 has no such rule, and never logs this.
KEY_GRAB_IGNORED = "Ignoring event. Likely from key grab."


def _about_box_steps(opening, open_box=_open_about_box):
    return [Step(f"About box opened, {opening}", open_box, list(ABOUT_OPENED),
                 unheeded=KEY_GRAB_IGNORED),
            Step(f"About box closed, {opening}", _close_about_box,
                 [page_tabs("Speed - Scale")])]


def walk_steps():
    """The walk from start-up: every field of the size page, the back
    conversion's result, the speed page with Shift+Tab, its flat review, the
    About box opened four times (first with F1 held down straight after flat
    review) and read in flat review, and the field that
    gets the focus back when an error box closes."""
    steps = [Step("Tab to Original size", _keys("Tab"),
                  [Exactly("Original size text."), Exactly("0.")])]
    steps += [Step(f"Tab to {scale} size", _keys("Tab"),
                   [Exactly(f"{scale} size text."), Exactly("0.")]) for scale in SCALES]
    steps += [
        Step("Tab to the tabs", _keys("Tab"), [page_tabs("Size - Scale")]),
        Step("Tab round to Original size", _keys("Tab"),
             [Exactly("Original size text."), Exactly("0.")]),
        Step("1000, Tab to Z size", _typed("1000", "Tab"),
             [Exactly("Z size text."), Exactly("4.55 selected.")], at_most=("4.55", 2)),
        Step("Ctrl+Tab to the speed page", _keys("ctrl+Tab"),
             ["Speed - Scale panel", Exactly("Original speed text."), Exactly("0.")]),
        Step("100, Tab to the tabs", _typed("100", "Tab"),
             [page_tabs("Speed - Scale")]),
        Step("Shift+Tab back to Original speed", _keys("shift+Tab"),
             [Exactly("Original speed text."), Exactly("100 selected.")], at_most=("100", 2)),
        Step("Tab to the tabs again", _keys("Tab"), [page_tabs("Speed - Scale")]),
        # Flat review from the tabs down, a line at a time: keypad minus
        # enters it, keypad page up reads the next line. A line interrupts
        # the one before it: each waits until the one before was heard.
        Step("flat review entered", _keys("KP_Subtract"), ["Entering flat review."]),
        Step("flat review: Original", _keys("KP_Page_Up"),
             [Exactly("Original 100 Calculator km/h")]),
    ]
    steps += [Step(f"flat review: {row}", _keys("KP_Page_Up"), [Exactly(row)])
              for row in SPEED_ROWS]
    steps += [Step("flat review left", _keys("KP_Subtract"), ["Leaving flat review."])]
    steps += _about_box_steps("first time, F1 held", _open_about_box_holding_f1)[:1]
    # From the OK button up, a line at a time (keypad home).
    steps += [Step("About box flat review entered", _keys("KP_Subtract"),
                   ["Entering flat review."])]
    steps += [Step(f"About box flat review: {line}", _keys("KP_Home"), [Exactly(line)])
              for line in ABOUT_LINES]
    steps += [
        Step("About box flat review left", _keys("KP_Subtract"), ["Leaving flat review."]),
    ]
    steps += _about_box_steps("first time, F1 held")[1:]
    for opening in ("second time", "third time", "fourth time"):
        steps += _about_box_steps(opening)
    steps += [
        Step("Ctrl+Shift+Tab and Tab to Original size", _keys("ctrl+shift+Tab", "Tab"),
             [Exactly("Original size text.")]),
        Step("e5 left by Tab", _leave_unparsable_text,
             ["'e5' ist kein gültiger Gleitkommawert."]),
        Step("error box closed, back in Original size", _close_error_box,
             [Exactly("Original size text."), Exactly("e5 selected.")]),
    ]
    return steps


class Walk:
    """Runs the walk's steps in a ScreenReaderSession; each step reports what
    was heard, so that a test asserts it and a benchmark counts what was lost."""

    def __init__(self, session):
        self.session = session
        self.window = session.wait_for_window("Ruvello")
        session.focus(self.window)
        session.application()
        self.listener = Listener(session)
        self.about = None
        self.error_box = None

    def run(self, step, timeout):
        """Does the step; returns (what was said up to the expected texts or
        None when they were not all heard in time, the marks it started at).
        Afterwards set_aside tells whether Orca set an event of the step aside."""
        since = list(self.listener.heard)
        self.unheeded_mark = (self.session.handled(step.unheeded)
                              if step.unheeded is not None else 0)
        step.act(self)
        return self.listener.hear(step.expected, timeout), since

    def set_aside(self, step):
        return step.set_aside(self, self.unheeded_mark)
