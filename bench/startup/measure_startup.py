#!/usr/bin/python3
"""Start-up time, CPU time and peak memory of Ruvello against the floor, black-box.

Each program is started in turn on one private Xvfb display. The clock runs
from just before exec to the first paint of the program's top-level window,
seen from outside with the X DAMAGE extension. At that moment the script
reads the CPU time the process has used so far (the sum over its threads of
/proc/PID/task/TID/schedstat, in ns), a figure the load of the machine moves
far less than the wall clock. About 500 ms after the paint it reads the
process's peak resident memory (VmHWM) and ends it. Runs are paired and the
order alternates, so that drift on a noisy machine falls on both sides alike.

  bench/startup/measure_startup.py --runs 15 \\
      --program build/release/ui/ruvello \\
      --floor build/release/bench/floor/ruvello_floor \\
      [--baseline ~/.cache/ruvello-perf/build/baseline/perf-baseline] \\
      [--extra galculator=galculator ...]
"""

import argparse
import json
import os
import select
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import types

# The script is meant for Debian's python3 and its python3-xlib; a python3
# from elsewhere (pyenv, a venv) does not see that package without help.
try:
    from Xlib import X, display, error
    from Xlib.ext import damage
except ImportError:
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        from Xlib import X, display, error
        from Xlib.ext import damage
    except ImportError:
        sys.exit("measure_startup: python-xlib is missing; "
                 "install it with: apt-get install python3-xlib")

MIB = 1024 * 1024


class BenchError(Exception):
    pass


def log(verbose, *parts):
    if verbose:
        print(*parts, file=sys.stderr, flush=True)


def free_display_number(first):
    for number in range(first, first + 100):
        if not (os.path.exists(f"/tmp/.X{number}-lock")
                or os.path.exists(f"/tmp/.X11-unix/X{number}")):
            return number
    raise BenchError(f"no free X display number from :{first} to :{first + 99}")


class Xvfb:
    """One private X server for the whole run set."""

    def __init__(self, first_number, timeout):
        xvfb = shutil.which("Xvfb")
        if xvfb is None:
            raise BenchError("Xvfb is missing; install it with: apt-get install xvfb")
        self.number = free_display_number(first_number)
        self.name = f":{self.number}"
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [xvfb, self.name, "-nolisten", "tcp", "-screen", "0", "1280x1024x24"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
            start_new_session=True)
        self.display = self._connect(timeout)

    def _connect(self, timeout):
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise BenchError(f"Xvfb {self.name} exited with status "
                                 f"{self.process.returncode}: {self._log_tail()}")
            try:
                return display.Display(self.name)
            except (error.DisplayError, error.ConnectionClosedError, OSError):
                pass
            if time.monotonic() > deadline:
                raise BenchError(f"Xvfb {self.name} did not accept connections "
                                 f"within {timeout} s: {self._log_tail()}")
            time.sleep(0.05)

    def _log_tail(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-800:].strip()

    def close(self):
        try:
            self.display.close()
        except Exception:
            pass
        stop_process(self.process)


def stop_process(process, grace=3.0):
    """Ends a program and everything in its session, politely first."""
    if process is None or process.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 5.0)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=wait)
            return
        except subprocess.TimeoutExpired:
            continue


def read_cpu_ns(pid):
    """CPU time of all the process's threads so far, in ns.

    The first field of each thread's schedstat is the time it has spent on a
    CPU, in ns; utime and stime in /proc/PID/stat count in clock ticks
    (10 ms), too coarse for a start-up of a few tens of ms.
    """
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError as failure:
        raise BenchError(f"cannot read the threads of {pid}: {failure}")
    for tid in tasks:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended in between
    if total == 0:
        raise BenchError(f"no CPU time in /proc/{pid}/task/*/schedstat "
                         "(a kernel without CONFIG_SCHEDSTATS?)")
    return total


def read_status_kib(pid, key):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise BenchError(f"{key} not in /proc/{pid}/status")


class PaintWatcher:
    """Finds the first paint of a new top-level window on the display.

    Without a window manager a top-level window is a child of the root, so
    SubstructureNotify on the root reports its creation and its map. A Damage
    object is made as soon as the window is created, so no early drawing is
    missed. The server's own fill of a window background on map also raises
    damage, but it is a single colour; only damage that leaves more than one
    colour in the damaged area counts as the program's first paint.
    """

    def __init__(self, disp, verbose):
        self.disp = disp
        self.verbose = verbose
        self.root = disp.screen().root
        self.async_errors = []
        disp.set_error_handler(self._on_error)
        if not disp.has_extension("DAMAGE"):
            raise BenchError("the X server has no DAMAGE extension; "
                             "first paints cannot be seen")
        # python-xlib registers a copy of the event class, so match the code.
        self.damage_event = (disp.query_extension("DAMAGE").first_event
                             + damage.DamageNotifyCode)
        version = disp.damage_query_version()
        log(verbose, f"DAMAGE {version.major_version}.{version.minor_version}")
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        disp.sync()
        self.windows = {}

    def _on_error(self, err, request):
        # The window may be gone before our request reaches the server.
        self.async_errors.append(err)

    def reset(self):
        self.drain()
        self.windows = {}

    def drain(self):
        while self.disp.pending_events():
            self.disp.next_event()

    def _track(self, window_id, override_redirect):
        if window_id in self.windows or override_redirect:
            return
        window = self.disp.create_resource_object("window", window_id)
        window.damage_create(damage.DamageReportRawRectangles)
        self.windows[window_id] = {"window": window, "mapped": False, "painted": False}

    def _has_content(self, window, area):
        try:
            image = window.get_image(area.x, area.y, max(area.width, 1),
                                     max(area.height, 1), X.ZPixmap, 0xFFFFFFFF)
        except error.XError:
            return False
        data = image.data
        pixel = data[:4]
        return len(data) >= 4 and data != pixel * (len(data) // 4)

    def wait_first_paint(self, start_ns, deadline, process):
        """Returns the perf_counter_ns of the first paint, or raises."""
        fd = self.disp.fileno()
        while True:
            if process.poll() is not None:
                raise BenchError(f"exited with status {process.returncode} before painting")
            left = deadline - time.monotonic()
            if left <= 0:
                raise BenchError("no paint of a top-level window before the time-out")
            # Take the time as soon as data arrives, before any parsing.
            readable, _, _ = select.select([fd], [], [], min(left, 0.2))
            arrived_ns = time.perf_counter_ns()
            if not readable and not self.disp.pending_events():
                continue
            while self.disp.pending_events():
                event = self.disp.next_event()
                painted = self._handle(event, start_ns, arrived_ns)
                if painted:
                    return arrived_ns

    def _handle(self, event, start_ns, arrived_ns):
        ms = (arrived_ns - start_ns) / 1e6
        if event.type == X.CreateNotify:
            if event.parent.id == self.root.id:
                self._track(event.window.id, event.override)
                log(self.verbose, f"  {ms:8.2f} ms create 0x{event.window.id:x} "
                    f"{event.width}x{event.height} override={event.override}")
        elif event.type == X.MapNotify:
            wid = event.window.id
            if event.event.id == self.root.id and not event.override:
                fresh = wid not in self.windows
                self._track(wid, event.override)
                self.windows[wid]["mapped"] = True
                log(self.verbose, f"  {ms:8.2f} ms map 0x{wid:x}")
                if fresh:
                    # Seen only at its map: it may have been drawn already.
                    window = self.windows[wid]["window"]
                    geometry = window.get_geometry()
                    whole = types.SimpleNamespace(x=0, y=0, width=geometry.width,
                                                  height=geometry.height)
                    if self._has_content(window, whole):
                        return True
        elif event.type == self.damage_event:
            wid = event.drawable.id
            info = self.windows.get(wid)
            if info is None:
                return False
            self.disp.damage_subtract(event.damage)
            area = event.area
            content = info["mapped"] and self._has_content(info["window"], area)
            log(self.verbose, f"  {ms:8.2f} ms damage 0x{wid:x} {area.width}x{area.height}"
                f"+{area.x}+{area.y} mapped={info['mapped']} content={content}")
            return content
        elif event.type == X.DestroyNotify:
            self.windows.pop(event.window.id, None)
        return False


class Program:
    def __init__(self, name, argv):
        self.name = name
        self.argv = argv
        self.startup_ms = []
        self.cpu_ms = []
        self.peak_mib = []
        self.failures = []


def program_environment(display_name, runtime_dir):
    env = dict(os.environ)
    # Qt warns on every start without one; give all programs the same.
    env.setdefault("XDG_RUNTIME_DIR", runtime_dir)
    env.pop("WAYLAND_DISPLAY", None)
    env["DISPLAY"] = display_name
    env["QT_QPA_PLATFORM"] = "xcb"
    env["GDK_BACKEND"] = "x11"
    return env


def measure_once(program, watcher, env, args):
    """One start: returns (start-up ms, CPU ms at the first paint, peak resident MiB)."""
    watcher.reset()
    output = tempfile.TemporaryFile()
    process = None
    try:
        start_ns = time.perf_counter_ns()
        process = subprocess.Popen(program.argv, env=env, stdin=subprocess.DEVNULL,
                                   stdout=output, stderr=output, start_new_session=True)
        deadline = time.monotonic() + args.timeout
        try:
            painted_ns = watcher.wait_first_paint(start_ns, deadline, process)
            cpu_ns = read_cpu_ns(process.pid)
        except BenchError as failure:
            output.seek(0)
            tail = output.read().decode(errors="replace")[-600:].strip()
            raise BenchError(f"{failure}" + (f"; its output: {tail}" if tail else ""))
        time.sleep(args.settle)
        if process.poll() is not None:
            raise BenchError(f"exited with status {process.returncode} after painting")
        peak_kib = read_status_kib(process.pid, "VmHWM")
        return (painted_ns - start_ns) / 1e6, cpu_ns / 1e6, peak_kib / 1024
    finally:
        stop_process(process)
        output.close()
        # Let the server destroy the windows before the next start.
        watcher.disp.sync()
        time.sleep(0.1)
        watcher.drain()


def summary(values):
    return statistics.median(values), min(values), max(values)


def paired_ratios(program, floor):
    # Pair run i with run i; a failed run leaves its pair out.
    return [p / f for p, f in zip(program, floor) if p is not None and f is not None]


def ok(values):
    return [v for v in values if v is not None]


# Attribute, column heading, name in the ratio lines.
FIGURES = (("startup_ms", "first paint ms", "first paint"),
           ("cpu_ms", "CPU ms at paint", "CPU at paint"),
           ("peak_mib", "peak RSS MiB", "peak RSS"))


def parse_arguments():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the program under test")
    parser.add_argument("--floor", required=True, help="the bare Qt floor program")
    parser.add_argument("--baseline", metavar="COMMAND",
                        help="the shared bare Qt program (perf-baseline), measured "
                             "alongside and reported as a second reference")
    parser.add_argument("--extra", action="append", default=[], metavar="NAME=COMMAND",
                        help="another program to measure alongside (repeatable)")
    parser.add_argument("--runs", type=int, default=15, help="paired runs (at least 15)")
    parser.add_argument("--warmup", type=int, default=1,
                        help="unrecorded starts of each program first, to warm caches")
    parser.add_argument("--timeout", type=float, default=20.0,
                        help="seconds to wait for a first paint")
    parser.add_argument("--settle", type=float, default=0.5,
                        help="seconds after the first paint before reading VmHWM")
    parser.add_argument("--display", type=int, default=91,
                        help="first display number to try for Xvfb")
    parser.add_argument("--json", metavar="FILE", help="also write the results as JSON")
    parser.add_argument("--verbose", action="store_true",
                        help="log every window event of every run to stderr")
    args = parser.parse_args()
    if args.runs < 15:
        print(f"measure_startup: note: {args.runs} runs; at least 15 are needed "
              "for figures worth quoting", file=sys.stderr)
    programs = [Program("floor", shlex.split(args.floor)),
                Program("program", shlex.split(args.program))]
    if args.baseline:
        programs.append(Program("baseline", shlex.split(args.baseline)))
    for extra in args.extra:
        name, sep, command = extra.partition("=")
        if not sep or not name or not command.strip():
            parser.error(f"--extra needs NAME=COMMAND, got {extra!r}")
        programs.append(Program(name, shlex.split(command)))
    for program in programs:
        executable = shutil.which(program.argv[0])
        if executable is None:
            parser.error(f"{program.name}: cannot find {program.argv[0]!r}")
        program.argv[0] = os.path.abspath(executable)
    return args, programs


def report(programs, runs):
    """Prints medians and ratios; returns everything as a dict for --json."""
    print(f"\n{'':10}" + "".join(f" {label + ': median':>24} {'min':>7} {'max':>7}"
                                  for _, label, _ in FIGURES) + "   ok")
    for program in programs:
        if not ok(program.startup_ms):
            print(f"{program.name:10} no successful run")
            continue
        line = f"{program.name:10}"
        for key, _, _ in FIGURES:
            m, lo, hi = summary(ok(getattr(program, key)))
            line += f" {m:24.1f} {lo:7.1f} {hi:7.1f}"
        print(f"{line}   {len(ok(program.startup_ms))}/{runs}")

    results = {"runs": runs, "programs": {}}
    for program in programs:
        entry = {"argv": program.argv, "failures": program.failures}
        for key, _, _ in FIGURES:
            entry[key] = getattr(program, key)
            if ok(entry[key]):
                entry[key + "_median"] = statistics.median(ok(entry[key]))
        results["programs"][program.name] = entry

    # Every program against each reference: the project's floor, and the
    # shared baseline when it was measured too.
    references = [p for p in programs if p.name in ("floor", "baseline") and ok(p.startup_ms)]
    for reference in references:
        print(f"\nratios to the {reference.name} (median of the paired per-run ratios, "
              "their range; ratio of the medians):")
        for program in programs:
            if program is reference or not ok(program.startup_ms):
                continue
            ratios = {}
            parts = []
            for key, _, name in FIGURES:
                paired = paired_ratios(getattr(program, key), getattr(reference, key))
                of_medians = (statistics.median(ok(getattr(program, key)))
                              / statistics.median(ok(getattr(reference, key))))
                ratios[key] = {"paired": statistics.median(paired), "paired_min": min(paired),
                               "paired_max": max(paired), "of_medians": of_medians}
                parts.append(f"{name} {statistics.median(paired):.3f} "
                             f"({min(paired):.2f}-{max(paired):.2f}; {of_medians:.3f})")
            print(f"  {program.name}/{reference.name}: " + ", ".join(parts))
            results["programs"][program.name][f"ratios_to_{reference.name}"] = ratios
    return results


def main():
    args, programs = parse_arguments()
    server = None
    interrupted = []

    def on_signal(signum, frame):
        interrupted.append(signum)
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, on_signal)
    try:
        server = Xvfb(args.display, timeout=10.0)
        watcher = PaintWatcher(server.display, args.verbose)
        runtime_dir = tempfile.TemporaryDirectory(prefix="measure_startup-")
        env = program_environment(server.name, runtime_dir.name)
        load = ", ".join(f"{v:.2f}" for v in os.getloadavg())
        print(f"Xvfb on {server.name}; {args.runs} paired runs, "
              f"{args.warmup} warm-up start(s) each; load average {load} "
              f"on {os.cpu_count()} CPUs", flush=True)
        for program in programs:
            for _ in range(args.warmup):
                try:
                    measure_once(program, watcher, env, args)
                except BenchError as failure:
                    raise BenchError(f"{program.name} ({' '.join(program.argv)}) "
                                     f"failed its warm-up start: {failure}")
        for run in range(args.runs):
            # Alternate the order, and rotate it every second run, so that
            # with more than two programs no one keeps the middle place.
            shift = (run // 2) % len(programs)
            order = programs[shift:] + programs[:shift]
            if run % 2:
                order.reverse()
            line = []
            for program in order:
                log(args.verbose, f"run {run + 1} {program.name}")
                try:
                    ms, cpu, mib = measure_once(program, watcher, env, args)
                except BenchError as failure:
                    program.startup_ms.append(None)
                    program.cpu_ms.append(None)
                    program.peak_mib.append(None)
                    program.failures.append(f"run {run + 1}: {failure}")
                    print(f"  run {run + 1} {program.name}: FAILED: {failure}",
                          file=sys.stderr, flush=True)
                    continue
                program.startup_ms.append(ms)
                program.cpu_ms.append(cpu)
                program.peak_mib.append(mib)
                line.append(f"{program.name} {ms:7.1f} ms {cpu:6.1f} CPU ms {mib:6.1f} MiB")
            print(f"run {run + 1:2}: " + "  ".join(line), flush=True)
        results = report(programs, args.runs)
        if args.json:
            with open(args.json, "w") as out:
                json.dump(results, out, indent=2)
        return 1 if any(p.failures for p in programs) else 0
    except BenchError as failure:
        print(f"measure_startup: {failure}", file=sys.stderr)
        return 2
    except KeyboardInterrupt:
        print("measure_startup: interrupted", file=sys.stderr)
        return 130
    finally:
        if server is not None:
            server.close()


if __name__ == "__main__":
    sys.exit(main())
