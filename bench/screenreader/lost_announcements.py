#!/usr/bin/python3
"""How many of Orca's announcements a walk through the program loses on a busy
machine: the real-window Orca test's walk, run several times with a busy loop
on every core, each step counted as lost when Orca has not said it within the
step's time.
    lost_announcements.py --program build/release/ui/ruvello \
        [--program /tmp/ruvello-before ...] [--runs 3] [--timeout 15] [--no-load]
With several programs the runs alternate between them, so that drift in the
machine's load falls on each. Prints, per program, the lost steps of each run
and how often each step was lost.
"""

import argparse
import collections
import multiprocessing
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "xvfb"))


def one_walk(program, timeout, brisk):
    """Runs in a process of its own (AT-SPI binds a process to one bus);
    prints one line per lost step, then the wall time.

    Paced, each step waits until it was heard (or its time is up); brisk,
    the next step follows after a fixed pause, as a user who knows the
    program does not wait for Orca, and what was said is judged at the end."""
    import realwindow
    import screenreader
    started = time.monotonic()
    with screenreader.ScreenReaderSession(program) as session:
        walk = screenreader.Walk(session)
        start = list(walk.listener.heard)
        steps = screenreader.walk_steps()
        for step in steps:
            try:
                if brisk:
                    walk.unheeded_mark = (session.handled(step.unheeded)
                                          if step.unheeded is not None else 0)
                    step.act(walk)
                    time.sleep(brisk)
                    if walk.set_aside(step):
                        print(f"SET ASIDE\t{step.name}", flush=True)
                    continue
                said, since = walk.run(step, timeout)
            except AssertionError as error:
                print(f"BROKEN\t{step.name}\t{error}".splitlines()[0], flush=True)
                break
            if said is None:
                print(f"LOST\t{step.name}", flush=True)
                if os.environ.get("RUVELLO_WALK_TRANSCRIPT"):
                    print(f"{step.name}:\n{walk.listener.transcript(since)}", file=sys.stderr,
                          flush=True)
            elif step.overheard(said):
                print(f"TOO OFTEN\t{step.name}", flush=True)
            if walk.set_aside(step):
                print(f"SET ASIDE\t{step.name}", flush=True)
        if brisk:
            judge_at_the_end(walk.listener, steps, start, timeout)
        keep = os.environ.get("RUVELLO_WALK_ORCA_LOG")
        if keep:
            import shutil
            shutil.copy(session.orca_log, keep)
    print(f"WALL\t{time.monotonic() - started:.1f}", flush=True)


def judge_at_the_end(listener, steps, start, timeout):
    """Once Orca has been quiet for a while, finds each step's texts in order
    in what was said; a step not found is lost and moves no mark."""
    quiet_since, last = time.monotonic(), None
    deadline = time.monotonic() + 10 * timeout
    while time.monotonic() - quiet_since < 3 and time.monotonic() < deadline:
        sizes = [len(source) for source in listener.sources()]
        if sizes != last:
            quiet_since, last = time.monotonic(), sizes
        time.sleep(0.2)
    sources = listener.sources()
    marks = list(start)
    for step in steps:
        for index, utterances in enumerate(sources):
            position = listener._find(utterances, marks[index], step.expected)
            if position is not None:
                said = utterances[marks[index]:position]
                marks[index] = position
                if step.overheard(said):
                    print(f"TOO OFTEN\t{step.name}", flush=True)
                break
        else:
            print(f"LOST\t{step.name}", flush=True)


def busy(stop):
    while not stop.is_set():
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", action="append", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=15.0,
                        help="seconds a step may take to be heard")
    parser.add_argument("--no-load", action="store_true", help="no busy loops")
    parser.add_argument("--brisk", type=float, default=0.0, metavar="SECONDS",
                        help="do not wait for each step to be heard: pause this long")
    parser.add_argument("--walk", nargs=3, help=argparse.SUPPRESS)
    options = parser.parse_args()
    if options.walk:
        one_walk(options.walk[0], float(options.walk[1]), float(options.walk[2]))
        return

    programs = [os.path.abspath(p) for p in options.program]
    stop = multiprocessing.Event()
    loops = [] if options.no_load else [multiprocessing.Process(target=busy, args=(stop,))
                                        for _ in range(os.cpu_count() or 1)]
    for loop in loops:
        loop.start()
    results = collections.defaultdict(list)  # program -> [(lost steps, wall)]
    steps = None
    try:
        for run in range(options.runs):
            order = programs if run % 2 == 0 else programs[::-1]
            for program in order:
                out = subprocess.run([sys.executable, __file__, "--program", program,
                                      "--walk", program, str(options.timeout),
                                      str(options.brisk)],
                                     capture_output=True, text=True, timeout=1800)
                lines = out.stdout.splitlines()
                lost = [line.split("\t")[1] for line in lines
                        if line.split("\t")[0] in ("LOST", "TOO OFTEN", "BROKEN")]
                # Heard all the same, by another road: counted apart.
                set_aside = [line.split("\t")[1] for line in lines
                             if line.startswith("SET ASIDE\t")]
                wall = next((float(line.split("\t")[1]) for line in lines
                             if line.startswith("WALL\t")), float("nan"))
                if os.environ.get("RUVELLO_WALK_TRANSCRIPT"):
                    print(out.stderr)
                if out.returncode != 0:
                    lost.append(f"walk failed: {out.stderr.strip().splitlines()[-1:]}")
                results[program].append((lost, wall, set_aside))
                print(f"run {run + 1} {program}: {len(lost)} lost, {len(set_aside)} set aside"
                      f" in {wall:.0f} s" + "".join(f"\n    {name}" for name in lost)
                      + "".join(f"\n    set aside: {name}" for name in set_aside), flush=True)
    finally:
        stop.set()
        for loop in loops:
            loop.join()

    import screenreader
    steps = len(screenreader.walk_steps())
    pace = (f"brisk, {options.brisk:g} s between steps" if options.brisk
            else f"a step lost after {options.timeout:.0f} s")
    print(f"\n{'no load' if options.no_load else f'busy loops on {len(loops)} cores'}, "
          f"{steps} steps a walk, {pace}")
    for program in programs:
        runs = results[program]
        counts = sorted(len(lost) for lost, _, _ in runs)
        asides = sorted(len(aside) for _, _, aside in runs)
        walls = sorted(wall for _, wall, _ in runs)
        print(f"{program}: lost per walk {counts} (median {counts[len(counts) // 2]}),"
              f" set aside per walk {asides},"
              f" walk wall time median {walls[len(walls) // 2]:.0f} s")
        for name, times in collections.Counter(
                n for lost, _, aside in runs for n in lost + [f"set aside: {a}" for a in aside]
        ).most_common():
            print(f"    {times} of {len(runs)}: {name}")


if __name__ == "__main__":
    main()
