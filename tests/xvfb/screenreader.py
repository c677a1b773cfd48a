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
        self.orca = self._spawn("orca", ["/usr/bin/python3", shutil.which("orca"), "--replace",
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

    def synthesized(self):
        """What speech-dispatcher's output module was handed, line by line."""
        try:
            with open(self.utterances, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except OSError:
            return []
