#!/usr/bin/env python3
"""Frame times while a partner works, and their floor: runs bench_frames (the application
against a scripted service, driven by scripted input) and its stock-list yardstick under one
virtual X server with the same software OpenGL as bench/startup.py, at 1280 x 720 and 420 x 800,
and prints for every scenario the median, 95th percentile and worst frame, beside the stock
list's figures for the same gesture.

    python3 bench/frames.py [--build build/release] [--runs 3] [--size 1280x720 ...] [--before DIR]

A frame's time runs from the window's animation step, where the UI thread begins it, to its
swap on the render thread (QQuickWindow's own signals, the same moments the scene graph's timing
log reports in whole milliseconds). The first frame of a page, sheet or dialog is counted apart:
it carries the making of what it shows, which the goal of no frame over 50 ms leaves out. A
first round is run and dropped, so that the renderer's compiled drawing states are in its disk
cache for every program alike.
"wait" is, in the refresh scenario where a drag keeps the picture moving, the longest the
window's thread was kept from its event loop (taking the reply in): the picture stands still at
least that long.

"ui/f" and "draw/f" are the processor time per frame (every frame of the scenario, firsts
included) of the window's thread and of the drawing: the render thread with the software
rasterizer's threads, which draw the frame's pixels. On a busy machine they move far less than
the times on the clock, so they are the figures to compare builds by.

--before: the build folder of an earlier version (its bench/bench_frames), run in turns with
this one, for a before/after table from one run.
"""
import argparse, json, os, shutil, statistics, subprocess, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import start_x  # noqa: E402  (the same virtual X server)

# Each scenario of the application and the stock gesture that is its floor.
FLOORS = {
    "jobs tab: flinging down from the top and back": "stock list: flinging down from the top and back",
    "jobs tab: flinging at the end of the board": "stock list: flinging at the end",
    "jobs tab: refresh changing 1 row in 10, while scrolled": "stock list: refresh changing 1 row in 10, while scrolled",
    "job page: open and close": "stock list: page pushed and popped",
    "job page: the deliver sheet and the fail dialog": "stock list: a modal dialog opened and closed",
    "home: switching tabs": "stock list: switching tabs",
    "zoom: pinch 100 % to 300 % and back": "stock list: pinch 100 % to 300 % and back",
    "zoom: panning at 300 %": "stock list: panning at 300 %",
    "help page: every topic opened, scrolled": "stock list: flinging down from the top and back",
    "apps page: scrolled": "stock list: flinging down from the top and back",
    "placements: a pop-up opening over the veil": "stock list: a modal dialog opened and closed",
    "placements: jobs tab flung under both strips": "stock list: flinging down from the top and back",
}


def one_run(program, args, display, home):
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("QT_QUICK_BACKEND", None)
    out = subprocess.run([program] + args, env=env, capture_output=True, text=True, timeout=1800)
    if out.returncode != 0:
        raise SystemExit(f"{program} {' '.join(args)} failed ({out.returncode}):\n{out.stderr[-2000:]}")
    return [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]


def pct(values, p):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def summarise(records):
    """Per scenario over all runs: every frame but the pages' first, and the first ones."""
    by = {}
    for record in records:
        entry = by.setdefault(record["scenario"], {"frames": [], "firsts": [], "gap": 0.0, "ui": 0.0,
                                                    "draw": 0.0, "all": 0})
        firsts = set(record["firsts"])
        for i, ms in enumerate(record["frames"]):
            (entry["firsts"] if i in firsts else entry["frames"]).append(ms)
        entry["gap"] = max(entry["gap"], record["gap"])
        cpu = record.get("cpu", {})
        entry["ui"] += cpu.get("ui", float("nan"))
        entry["draw"] += cpu.get("render", float("nan")) + cpu.get("raster", float("nan"))
        entry["all"] += len(record["frames"])
    return by


def per_frame(entry, what):
    return entry[what] / entry["all"] if entry["all"] else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--size", action="append")
    parser.add_argument("--before")
    args = parser.parse_args()
    sizes = args.size or ["1280x720", "420x800"]
    builds = {"now": args.build}
    if args.before:
        builds["before"] = args.before
    display, xvfb = start_x()
    home = tempfile.mkdtemp()
    try:
        for size in sizes:
            records = {name: [] for name in list(builds) + ["stock"]}
            # A first round whose figures are dropped: the software renderer compiles each new
            # drawing state once and keeps it in its cache on disk, so whichever program drew a
            # state first would pay tens of milliseconds on that frame that the others do not.
            warm = 1 if size == sizes[0] else 0
            for round_ in range(warm + args.runs):
                # In turns, so that whatever else the machine does falls on all of them alike.
                kept = round_ >= warm
                for name, build in builds.items():
                    program = os.path.join(build, "bench", "bench_frames")
                    for extra in ([], ["--placements"]):
                        got = one_run(program, ["--size", size] + extra, display, home)
                        records[name] += got if kept else []
                got = one_run(os.path.join(args.build, "bench", "bench_frames"), ["--size", size, "--stock"],
                              display, home)
                records["stock"] += got if kept else []
            stock = summarise(records["stock"])
            print(f"\n{size}, {args.runs} runs; frame times in ms (first of a page apart; floor: the stock list)")
            head = f"{'scenario':58s} {'build':6s} {'frames':>6s} {'p50':>6s} {'p95':>6s} {'worst':>6s} {'first':>6s}"
            print(head + f" {'wait':>6s}  {'floor p95':>9s} {'ratio':>6s} {'ui/f':>6s} {'draw/f':>6s}")
            for name in builds:
                app = summarise(records[name])
                for scenario, entry in app.items():
                    floor = stock.get(FLOORS.get(scenario, ""), {}).get("frames", [])
                    p95 = pct(entry["frames"], 95)
                    floor95 = pct(floor, 95)
                    first = max(entry["firsts"]) if entry["firsts"] else float("nan")
                    print(f"{scenario:58s} {name:6s} {len(entry['frames']):6d} {pct(entry['frames'], 50):6.1f}"
                          f" {p95:6.1f} {max(entry['frames'], default=float('nan')):6.1f} {first:6.1f}"
                          f" {entry['gap']:6.1f}  {floor95:9.1f} {p95 / floor95 if floor else float('nan'):5.2f}x"
                          f" {per_frame(entry, 'ui'):6.2f} {per_frame(entry, 'draw'):6.2f}")
            print("floor (stock list)")
            for scenario, entry in stock.items():
                first = max(entry["firsts"]) if entry["firsts"] else float("nan")
                print(f"  {scenario:56s} {'':6s} {len(entry['frames']):6d} {pct(entry['frames'], 50):6.1f}"
                      f" {pct(entry['frames'], 95):6.1f} {max(entry['frames'], default=float('nan')):6.1f}"
                      f" {first:6.1f} {entry['gap']:6.1f}  {'':9s} {'':6s} {per_frame(entry, 'ui'):6.2f}"
                      f" {per_frame(entry, 'draw'):6.2f}")
    finally:
        xvfb.terminate()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
