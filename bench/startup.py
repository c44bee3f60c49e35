#!/usr/bin/env python3
"""Cold start of dropline against a bare Qt Quick window: time from process start to the first
rendered frame, and resident memory once started. Both run under one virtual X server, each
several times; the medians and their ratios are printed.

    python3 bench/startup.py [--build build/release] [--runs 9]

The first frame is read from Qt's own scene-graph timing log (QSG_RENDER_TIMING): the first
"frame rendered" line after the renderer has drawn a scene.
"""
import argparse, os, shutil, signal, statistics, subprocess, sys, tempfile, time


def start_x():
    display = ":97"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return display, xvfb


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def one_run(program, display, home):
    env = dict(os.environ, DISPLAY=display, QSG_RENDER_TIMING="1", HOME=home,
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"))
    began = time.monotonic()
    proc = subprocess.Popen([program], env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    drawn = False
    first_frame = None
    for line in proc.stderr:
        if "time in renderer" in line:
            drawn = True
        elif drawn and "frame rendered in" in line:
            first_frame = time.monotonic() - began
            break
    if first_frame is None:
        proc.kill()
        raise SystemExit(f"{program}: no frame was rendered")
    time.sleep(2.0)  # settled: start-up work done, caches warm
    memory = rss_kib(proc.pid)
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
    return first_frame * 1000, memory / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    programs = {"bare window": os.path.join(args.build, "bench", "bare_window"),
                "dropline": os.path.join(args.build, "dropline")}
    display, xvfb = start_x()
    home = tempfile.mkdtemp()
    try:
        results = {}
        for name, program in programs.items():
            one_run(program, display, home)  # warm the file cache once
            runs = [one_run(program, display, home) for _ in range(args.runs)]
            results[name] = (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs))
            print(f"{name:12s} first frame {results[name][0]:7.1f} ms   memory {results[name][1]:6.1f} MiB")
        bare, app = results["bare window"], results["dropline"]
        print(f"ratio        first frame {app[0] / bare[0]:7.2f} x      memory {app[1] / bare[1]:6.2f} x")
    finally:
        xvfb.terminate()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
