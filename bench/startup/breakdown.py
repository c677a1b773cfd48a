#!/usr/bin/python3
"""Where the start-up goes, exec -> first paint, in instructions, side by side.

Runs each program once under callgrind on a private Xvfb display with a
session bus, as the shared perf harness starts them, with
first_paint_exit.so preloaded: the process ends the moment its first frame
reaches the X server. Instruction counts do not move with the load of the
machine, so one run of each is enough. Prints a Markdown table: one row per
stage (inclusive counts; rows nested in a wider one are marked), each
program's count and its difference from the first program (the reference).

  bench/startup/breakdown.py baseline=~/.cache/ruvello-perf/build/baseline/perf-baseline \\
      ruvello=build/release/ui/ruvello

Needs valgrind, Xvfb, dbus-daemon and a C compiler.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# (row, how it is counted): a list of functions whose inclusive counts add
# up, or (caller, callee) for the callee's count inside that caller only.
# Rows starting with "  " lie inside the row above them.
ROWS = [
    ("exec -> first paint, whole process", ["PROGRAM TOTALS"]),
    ("dynamic loader before main (load, relocate)", ["_dl_start"]),
    ("libraries and plugins opened at run time (dlopen)", ["dl_open_worker"]),
    ("main()", ["main"]),
    ("  QApplication constructor (platform plugin, X connection)",
     ["QApplication::QApplication(int&, char**, int)"]),
    ("    locale", ["QCoreApplicationPrivate::initLocale()", "QLocale::system()",
                    "ruvello::LocaleSeparators::FromLocale(QLocale const&)"]),
    ("    accessibility bridge", ["QSpiAccessibleBridge::QSpiAccessibleBridge()"]),
    ("  font database (fontconfig set-up)", ["QFontDatabasePrivate::ensureFontDatabase()"]),
    ("  font engines: matching and loading",
     ["QFontDatabasePrivate::loadEngine(int, QFontDef const&, QtFontFamily*, QtFontFoundry*, "
      "QtFontStyle*, QtFontSize*)"]),
    ("    of which fontconfig FcFontMatch", ["FcFontMatch"]),
    ("  pictures read (PNG decode or ready frame)",
     ["ruvello::AddPicture(QIcon&, QString const&, double)"]),
    ("    calculator glyphs of the fields",
     ("ruvello::TRxCalcEdit::TRxCalcEdit(QWidget*)",
      "ruvello::PictureIcon(QString const&, double)")),
    ("  window icon handed to X", ["QXcbWindow::setWindowIcon(QIcon const&)"]),
    ("  About box built (hidden)", ["ruvello::TAboutBox::TAboutBox(QWidget*)"]),
    ("  labels sized", ["QWidget::adjustSize()"]),
    ("  line edits built", ["QLineEdit::QLineEdit(QWidget*)"]),
    ("  accessibility events", ["QAccessible::updateAccessibility(QAccessibleEvent*)"]),
    ("  show(): first layout, window created and mapped", ["QWidget::show()"]),
    ("    layouts activated (the baseline sizes its labels here)", ["QLayout::activate()"]),
    ("  event loop to the first frame (paint and flush)", ["QApplication::exec()"]),
    ("    paint and flush", ["QWidgetRepaintManager::paintAndFlush()"]),
]


def start_session(workdir):
    """A private Xvfb display and session bus; returns (env, processes)."""
    display_file = os.path.join(workdir, "display")
    bus_file = os.path.join(workdir, "bus")
    # Each writes where it can be reached to a descriptor it is handed.
    with open(display_file, "w") as out:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0",
                                 "1280x1024x24", "-br", "-nolisten", "tcp", "-noreset"],
                                pass_fds=(out.fileno(),), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    with open(bus_file, "w") as out:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                f"--print-address={out.fileno()}"],
                               pass_fds=(out.fileno(),), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    for path in (display_file, bus_file):
        for _ in range(200):
            if os.path.getsize(path) > 0:
                break
            time.sleep(0.05)
        else:
            sys.exit(f"breakdown: {path}: the X server or the session bus did not start")
    home = os.path.join(workdir, "home")
    runtime = os.path.join(workdir, "run")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env = {k: v for k, v in os.environ.items()
           if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER")}
    env.update(DISPLAY=":" + open(display_file).read().split()[0],
               DBUS_SESSION_BUS_ADDRESS=open(bus_file).read().split()[0],
               HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=home + "/.config",
               XDG_CACHE_HOME=home + "/.cache", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    return env, [bus, xvfb]


def inclusive_counts(profile):
    """Function name -> inclusive instructions, from callgrind_annotate."""
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", profile],
                          capture_output=True, text=True, check=True).stdout
    counts = {}
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(.*)$", line)
        if not m:
            continue
        name = re.sub(r" \[/[^\]]*\]$", "", m.group(2))
        name = re.sub(r"^(\?\?\?|[^:]*\.[chS]):", "", name)
        if name.endswith("'2"):
            continue  # a recursive entry, already inside the outer one
        counts[name] = counts.get(name, 0) + int(m.group(1).replace(",", ""))
    return counts


def callee_counts(profile):
    """(caller, callee) -> instructions of the callee inside that caller."""
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=calling",
                           "--threshold=100", profile],
                          capture_output=True, text=True, check=True).stdout
    pairs = {}
    caller = None
    for line in text.splitlines():
        star = re.match(r"\s*[\d,]+\s+\([^)]*\)\s+\*\s+\S*?:(.*?) \[", line)
        if star:
            caller = star.group(1)
            continue
        callee = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+>\s+\S*?:(.*?) \(\d+x\)", line)
        if callee and caller:
            key = (caller, callee.group(2))
            pairs[key] = pairs.get(key, 0) + int(callee.group(1).replace(",", ""))
    return pairs


def profile_program(name, command, env, shim, workdir):
    out = os.path.join(workdir, f"callgrind.{name}")
    run_env = dict(env, LD_PRELOAD=shim)
    done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                           *command], env=run_env, capture_output=True, text=True,
                          timeout=600)
    if "first frame sent" not in done.stderr:
        sys.exit(f"breakdown: {name} ended without a first paint:\n{done.stderr[-1500:]}")
    totals = re.search(r"Collected : (\d+)", done.stderr)
    counts = inclusive_counts(out)
    counts["PROGRAM TOTALS"] = int(totals.group(1))
    return counts, callee_counts(out)


def row_count(how, counts, pairs):
    if isinstance(how, tuple):
        return pairs.get(how, 0)
    return sum(counts.get(function, 0) for function in how)


def main():
    programs = []
    for argument in sys.argv[1:]:
        name, sep, command = argument.partition("=")
        if not sep or not command:
            sys.exit(__doc__)
        programs.append((name, os.path.expanduser(command).split()))
    if not programs:
        sys.exit(__doc__)
    for tool in ("valgrind", "callgrind_annotate", "Xvfb", "dbus-daemon", "cc"):
        if shutil.which(tool) is None:
            sys.exit(f"breakdown: {tool} is missing")
    with tempfile.TemporaryDirectory(prefix="breakdown-") as workdir:
        shim = os.path.join(workdir, "first_paint_exit.so")
        subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim,
                        os.path.join(HERE, "first_paint_exit.c"), "-ldl"], check=True)
        env, session = start_session(workdir)
        try:
            results = [(name, *profile_program(name, command, env, shim, workdir))
                       for name, command in programs]
        finally:
            for process in session:
                process.terminate()
                process.wait()
    reference = results[0]
    header = "| stage | " + " | ".join(f"{name} Ir" for name, _, _ in results)
    header += "".join(f" | {name} - {reference[0]}" for name, _, _ in results[1:]) + " |"
    print(header)
    print("|---" * (1 + 2 * len(results) - 1) + "|")
    for label, how in ROWS:
        values = [row_count(how, counts, pairs) for _, counts, pairs in results]
        if not any(values):
            continue
        cells = [f"{v / 1e6:.2f} M" for v in values]
        cells += [f"{(v - values[0]) / 1e6:+.2f} M" for v in values[1:]]
        shown = label.replace("  ", "· ")
        print(f"| {shown} | " + " | ".join(cells) + " |")
    totals = [counts["PROGRAM TOTALS"] for _, counts, _ in results]
    for (name, _, _), total in zip(results[1:], totals[1:]):
        print(f"\n{name}/{reference[0]}: {total / totals[0]:.3f} of the instructions "
              "to the first paint")


if __name__ == "__main__":
    main()
