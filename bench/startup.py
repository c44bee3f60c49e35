#!/usr/bin/env python3
"""Cold start of dropline against a bare Qt Quick window: time from process start to the first
rendered frame, and resident memory once started. All run under one virtual X server, each
several times; the medians and their ratios are printed, then where the time went: the first
frame's polish, sync, render and swap of every program, and dropline's own start-up steps.
Beside the ratios of the medians, the ratio of each round (every program started once, within
seconds) is summarised, which the machine's drift over the minutes of a session moves far less.

A second yardstick, "toolkit screen", is the bare window with a sign-in screen made of the
toolkit's stock parts (bench/bare_window.cpp --screen): the kinds of drawing and text the login
screen's first frame needs. Its cost over the bare window is the toolkit's own price for such a
first screen on this machine (imports of the controls, fonts in several weights, the software
renderer compiling each kind of drawing on first use); dropline's ratio to it is what the
application adds. A third, "screen + https", is that screen making one request to the service
origin over HTTPS after its first frame, as dropline's start does: its memory once started holds
the toolkit's price for reaching the service (the TLS library and the connection), the floor
under dropline's memory; its first frame is the toolkit screen's.

    python3 bench/startup.py [--build build/release] [--runs 9] [--before DIR ...] [--instructions]

--before: the folder of an earlier build (dropline and data/app.so, as a package unpacks), run
in the same session in turns with the others, for a before/after table from one run. Given more
than once, each folder is a row named after the folder.

--instructions: instead, each program once under callgrind up to its first frame (after one run
that fills the graphics driver's shader cache for the emulated processor): the instructions of
its main thread and of all its threads, which do not depend on the machine's load. Work of the
kernel (mapping files, page faults) is not counted; the driver's shader compiler runs as an
emulated processor makes it compile, so the render thread's count is a guide only.

Beside each first frame, the processor time the program had used by then (all its threads,
from /proc): on a machine of two cores start-up is mostly bound by the processor, and this figure
moves far less from run to run than the time on the clock, so it shows a change that the first
frame's median, moving by tens of milliseconds between runs, can hide.

The first frame is read from Qt's own scene-graph timing log (QSG_RENDER_TIMING): the first
"frame rendered" line after the renderer has drawn a scene. dropline's steps come from its
start-up trace (the "delivery.startup" category), stamped with the same monotonic clock as the
start of the process here.
"""
import argparse, os, re, shutil, signal, statistics, subprocess, sys, tempfile, time

FRAME_PARTS = ("polish", "sync", "render", "swap")
STEPS = ("library", "platform", "catalogue", "session", "stores", "root", "first-frame-synced",
         "first-frame-swapped")


def start_x():
    """A virtual X server on a display number it picks itself, so that runs beside other people's
    servers on a shared machine never meet."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        display += chunk
    os.close(read)
    return ":" + display.decode().strip(), xvfb


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def cpu_ms(pid):
    """Processor time the process has used so far, all its threads together (those that ended
    are not counted; none of the programs ends one before its first frame that matters here)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / 1e6


def one_run(command, display, home):
    env = dict(os.environ, DISPLAY=display, QSG_RENDER_TIMING="1", HOME=home,
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
               QT_LOGGING_RULES="delivery.startup.info=true")
    began = time.monotonic()
    proc = subprocess.Popen(command, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    drawn = False
    first_frame = None
    parts, steps = {}, {}
    for line in proc.stderr:
        if "delivery.startup:" in line:
            step, _, stamp = line.split("delivery.startup:", 1)[1].strip().rpartition(" ")
            steps[step] = float(stamp) - began * 1000
        elif "time in renderer" in line:
            drawn = True
        elif drawn and "frame rendered in" in line:
            first_frame = time.monotonic() - began
            cpu = cpu_ms(proc.pid)
            parts = {name: int(m.group(1)) for name in FRAME_PARTS
                     if (m := re.search(rf"\b{name}=(\d+)", line))}
            break
    if first_frame is None:
        proc.kill()
        raise SystemExit(f"{' '.join(command)}: no frame was rendered")
    # The swap's own mark may follow the frame's timing line.
    deadline = time.monotonic() + 1.0
    while "first-frame-swapped" in STEPS and steps and "first-frame-swapped" not in steps \
            and time.monotonic() < deadline:
        line = proc.stderr.readline()
        if "delivery.startup:" in line:
            step, _, stamp = line.split("delivery.startup:", 1)[1].strip().rpartition(" ")
            steps[step] = float(stamp) - began * 1000
    time.sleep(2.0)  # settled: start-up work done, caches warm
    memory = rss_kib(proc.pid)
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
    # The system goes on releasing an ended program's memory and the X server its window for a
    # while; the next program must not start in that, or each pays for the one before it.
    time.sleep(1.0)
    return first_frame * 1000, memory / 1024, parts, steps, cpu


def instructions(command, display, home):
    """Instructions of each thread up to the first frame, from a callgrind dump taken when the
    frame's timing line appears: (main thread, all threads)."""
    env = dict(os.environ, DISPLAY=display, QSG_RENDER_TIMING="1", HOME=home,
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"))
    out = tempfile.mkdtemp()
    try:
        proc = subprocess.Popen(["valgrind", "--tool=callgrind", "--separate-threads=yes",
                                 f"--callgrind-out-file={out}/cg"] + command,
                                env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        drawn = False
        for line in proc.stderr:
            if "time in renderer" in line:
                drawn = True
            elif drawn and "frame rendered in" in line:
                subprocess.run(["callgrind_control", "--dump=first-frame", str(proc.pid)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                break
        proc.kill()
        proc.wait()
        threads = {}
        for name in os.listdir(out):
            # The dump names each thread's file cg.1-NN (NN from 01, the main thread); files
            # without the dump's number come from forked children.
            if match := re.fullmatch(r"cg\.1-(\d+)", name):
                with open(os.path.join(out, name)) as dump:
                    for line in dump:
                        if line.startswith("totals:"):
                            threads[int(match.group(1))] = int(line.split()[1])
                            break
        if 1 not in threads:
            raise SystemExit(f"{' '.join(command)}: no first frame under callgrind")
        return threads[1], sum(threads.values())
    finally:
        shutil.rmtree(out, ignore_errors=True)


def print_instructions(programs, display, home):
    counts = {}
    for name, program in programs.items():
        instructions(program, display, home)  # the shader cache, for the emulated processor
        counts[name] = instructions(program, display, home)
    bare, stock = counts["bare window"], counts["toolkit screen"]
    print(f"{'instructions to the first frame':32s} {'main thread':>12s} {'all threads':>12s}"
          f"   {'main / bare':>11s} {'main / toolkit':>14s}")
    for name, (main_thread, total) in counts.items():
        print(f"{name:32s} {main_thread / 1e6:10.1f} M {total / 1e6:10.1f} M"
              f"   {main_thread / bare[0]:10.2f}x {main_thread / stock[0]:13.2f}x")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--before", action="append", default=[])
    parser.add_argument("--instructions", action="store_true")
    args = parser.parse_args()
    yardstick = os.path.join(args.build, "bench", "bare_window")
    programs = {"bare window": [yardstick],
                "toolkit screen": [yardstick, "--screen"],
                "screen + https": [yardstick, "--screen", "--request"],
                "dropline": [os.path.join(args.build, "dropline")]}
    yardsticks = ("bare window", "toolkit screen", "screen + https")
    for folder in args.before:
        name = "before" if len(args.before) == 1 else os.path.basename(os.path.normpath(folder))
        programs[name] = [os.path.join(folder, "dropline")]
    display, xvfb = start_x()
    home = tempfile.mkdtemp()
    try:
        if args.instructions:
            print_instructions(programs, display, home)
            return 0
        results, breakdown = {}, {name: [] for name in programs}
        for program in programs.values():
            one_run(program, display, home)  # warm the file cache once
        # In turns, so that whatever else the machine does falls on all of them alike.
        for _ in range(args.runs):
            for name, program in programs.items():
                breakdown[name].append(one_run(program, display, home))
        for name, runs in breakdown.items():
            results[name] = (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs),
                             statistics.median(r[4] for r in runs))
            print(f"{name:14s} first frame {results[name][0]:7.1f} ms   memory {results[name][1]:6.1f} MiB"
                  f"   processor time to it {results[name][2]:6.1f} ms")
        bare, stock = results["bare window"], results["toolkit screen"]
        print(f"\n{'ratio to':18s} {'bare window':>36s}   {'toolkit screen':>36s}")
        for name in programs:
            if name not in ("bare window", "screen + https"):
                app = results[name]
                print(f"{name:18s} frame {app[0] / bare[0]:5.2f} x  memory {app[1] / bare[1]:5.2f} x"
                      f"  processor {app[2] / bare[2]:5.2f} x"
                      f"   frame {app[0] / stock[0]:5.2f} x  memory {app[1] / stock[1]:5.2f} x"
                      f"  processor {app[2] / stock[2]:5.2f} x")

        floor = results["screen + https"]
        print(f"\n{'memory / screen + https':26s}")
        for name in programs:
            if name not in yardsticks:
                print(f"{name:26s} {results[name][1] / floor[1]:5.2f} x")

        # The machine's speed drifts over a session (the bare window's median has moved by a third
        # between runs), and a ratio of medians mixes rounds taken minutes apart. Each round runs
        # every program within seconds, so the ratio within a round is steadier: its median and
        # quartiles over the rounds.
        for against in ("bare window", "toolkit screen"):
            print(f"\n{'first frame / ' + against + ', round by round':44s} {'median':>7s} {'quartiles':>15s}")
            against_runs = breakdown[against]
            for name in programs:
                if name in (against, "screen + https") or (name == "bare window"):
                    continue
                ratios = [run[0] / other[0] for run, other in zip(breakdown[name], against_runs)]
                low, _, high = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else ratios * 3
                print(f"{name:44s} {statistics.median(ratios):6.2f}x {low:7.2f}-{high:.2f}x")

        print("\nfirst frame (median ms)  " + "  ".join(f"{p:>7s}" for p in FRAME_PARTS))
        for name, runs in breakdown.items():
            cells = [statistics.median(r[2].get(p, 0) for r in runs) for p in FRAME_PARTS]
            print(f"{name:24s} " + "  ".join(f"{c:7.1f}" for c in cells))
        for name in programs:
            app_runs = breakdown[name]
            if not any(r[3] for r in app_runs):
                continue
            print(f"\n{name} start-up steps (median ms since the process was started)")
            before = 0.0
            for step in STEPS:
                marks = [r[3][step] for r in app_runs if step in r[3]]
                if marks:
                    at = statistics.median(marks)
                    print(f"  {step:22s} {at:7.1f}   (+{at - before:6.1f})")
                    before = at
    finally:
        xvfb.terminate()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
