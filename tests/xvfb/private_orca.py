"""Starts Orca for one private session, beside any other Orca of the user.
    private_orca.py /usr/bin/orca ORCA-OPTION...

Orca keeps to one instance a user: it will not start while another process
of the user is named "orca", and --replace kills every such process on the
machine, whatever display or buses it serves. A session's Orca must neither
wait for nor kill the user's own screen reader or another test's, so this
runs Orca's own start-up without that check and under the interpreter's
name, which no other Orca's check matches. Orca's debug file is written a
line at a time, so that the session reads what Orca has done so far, and
the last lines survive Orca being stopped.
"""

import builtins
import runpy
import sys


def _line_buffered(file, mode="r", **options):
    return builtins.open(file, mode, buffering=-1 if "b" in mode else 1, **options)


def main():
    orca = sys.argv[1]
    sys.argv = ["orca", *sys.argv[2:]]
    start = runpy.run_path(orca, run_name="private_orca")["main"]
    start.__globals__.update(
        otherOrcas=lambda: [],
        setProcessName=lambda name: None,
        open=_line_buffered,
    )
    return start()


if __name__ == "__main__":
    sys.exit(main())
