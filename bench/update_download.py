#!/usr/bin/env python3
"""The update download against curl: a 50 MB archive served by the stand-in over HTTPS, fetched
in turns by curl and by the updater's own download (bench_update_download), several times each:
once for an offer without a digest (the download alone) and once with its SHA-256, which the
updater takes while the bytes come in. Prints, for each, the median throughput, its ratio to
curl's (of the medians, and the median of the ratios within each round, steadier when the
machine's load drifts), the processor time of the whole process, curl's peak memory and how much
the updater's download added to its process at its peak, and the processor time the download
itself took in the updater's process (all its threads, and the window's thread alone): unlike
the throughput, that does not hide behind a server slower than the client. The load average is
printed before and after: on a shared machine every figure is only as good as the quiet it was
taken in.

    python3 bench/update_download.py [--build build/release] [--runs 7] [--mb 50]
                                     [--before DIR]...

--before DIR  an earlier build (a folder with bench/bench_update_download and data/*.so, the
              build's own layout), measured in the same rounds, so a change is seen side by side.

Needs the development certificate (scripts/make-dev-cert.sh).
"""
import argparse, hashlib, os, re, shutil, signal, statistics, subprocess, sys, tempfile, time


def start_standin(build, home, package, cert):
    log = open(os.path.join(home, "standin.log"), "w+")
    proc = subprocess.Popen(
        [os.path.join(build, "standin", "standin"), "--data", os.path.join(home, "data"),
         "--https-port", "0", "--http-port", "-1", "--operator-port", "0",
         "--cert", os.path.join(cert, "server.pem"), "--key", os.path.join(cert, "server.key"),
         "--update-package", package, "--quiet"],
        stdout=log, stderr=subprocess.STDOUT)
    for _ in range(200):
        log.seek(0)
        ready = re.search(r"^standin ready https=(\d+)", log.read(), re.M)
        if ready:
            return proc, int(ready.group(1))
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    raise SystemExit("the stand-in did not start")


def timed(command, env=None):
    """Runs a command under /usr/bin/time: its output, and its peak memory (KiB) and processor
    time (s)."""
    done = subprocess.run(["/usr/bin/time", "-f", "TIME %M %U %S"] + command, env=env,
                          capture_output=True, text=True, check=True)
    peak, user, system = done.stderr.strip().splitlines()[-1].split()[1:]
    return done.stdout, int(peak), float(user) + float(system)


def run_curl(url, ca, out):
    began = time.monotonic()
    _, peak, cpu = timed(["curl", "-sS", "--fail", "--cacert", ca, "-o", out, url])
    return time.monotonic() - began, peak, cpu, None


def run_updater(build, url, size, digest, ca, home):
    shutil.rmtree(os.path.join(home, "cache"), ignore_errors=True)
    env = dict(os.environ, HOME=home, XDG_CACHE_HOME=os.path.join(home, "cache"),
               LD_LIBRARY_PATH=os.path.join(build, "data"))
    command = [os.path.join(build, "bench", "bench_update_download"), "--url", url, "--size",
               str(size), "--ca", ca]
    if digest:
        command += ["--sha256", digest]
    out, _, cpu = timed(command, env)
    fields = dict(zip(out.split()[::2], out.split()[1::2]))
    # The download's own processor time, of the process and of the window's thread, when the
    # build says it (earlier builds may not).
    own = (float(fields["CPU_S"]), float(fields["MAIN_CPU_S"])) if "CPU_S" in fields else None
    return float(fields["SECONDS"]), int(fields["PEAK_KIB"]) - int(fields["RSS_BEFORE_KIB"]), cpu, own


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--mb", type=int, default=50)
    parser.add_argument("--before", action="append", default=[])
    args = parser.parse_args()
    cert = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share")),
                        "kalivo-standin", "cert")
    ca = os.path.join(cert, "ca.pem")
    builds = [(os.path.relpath(b), b) for b in args.before]
    builds.append(("this build", args.build))
    home = tempfile.mkdtemp()
    print(f"load average before: {load()}  ({os.cpu_count()} processors)")
    try:
        package = os.path.join(home, "delivery-999999.zip")
        body = os.urandom(args.mb * 1024 * 1024)
        with open(package, "wb") as f:
            f.write(body)
        size, digest = len(body), hashlib.sha256(body).hexdigest()
        standin, port = start_standin(args.build, home, package, cert)
        url = f"https://127.0.0.1:{port}/static/updates/delivery-999999.zip"
        # Every measurement of a round, in turns; each round starts one further along.
        turns = [("curl", None, None)]
        for checked in (False, True):
            turns += [(name, build, checked) for name, build in builds]
        results = {turn: [] for turn in range(len(turns))}
        try:
            run_curl(url, ca, os.path.join(home, "warm.zip"))  # the server's first answer
            for i in range(args.runs):
                for k in range(len(turns)):
                    turn = (i + k) % len(turns)
                    name, build, checked = turns[turn]
                    if build is None:
                        results[turn].append(run_curl(url, ca, os.path.join(home, "curl.zip")))
                    else:
                        results[turn].append(run_updater(build, url, size, digest if checked else None,
                                                         ca, home))
        finally:
            standin.send_signal(signal.SIGTERM)
            standin.wait(timeout=10)
        mb = size / 1e6
        curl = results[0]
        curl_s = statistics.median(r[0] for r in curl)
        print(f"archive      {mb:.1f} MB over HTTPS from the stand-in, {args.runs} rounds "
              f"(medians; ratio of medians, median of the rounds' ratios)")
        print(f"{'curl':44s} {mb / curl_s:7.1f} MB/s                      cpu "
              f"{statistics.median(r[2] for r in curl):5.2f} s   peak memory "
              f"{statistics.median(r[1] for r in curl) / 1024:5.1f} MiB")
        for turn in range(1, len(turns)):
            name, _, checked = turns[turn]
            runs = results[turn]
            seconds = statistics.median(r[0] for r in runs)
            rounds = statistics.median(c[0] / r[0] for c, r in zip(curl, runs))
            label = f"{name}{' + SHA-256' if checked else ''}"
            own = ""
            if all(r[3] for r in runs):
                own = (f"   download cpu {statistics.median(r[3][0] for r in runs):5.3f} s "
                       f"(window's thread {statistics.median(r[3][1] for r in runs):5.3f} s)")
            print(f"{label:44s} {mb / seconds:7.1f} MB/s   {curl_s / seconds:4.2f} x curl "
                  f"({rounds:4.2f})   cpu {statistics.median(r[2] for r in runs):5.2f} s   "
                  f"memory added at peak {statistics.median(r[1] for r in runs) / 1024:4.1f} MiB "
                  f"(largest {max(r[1] for r in runs) / 1024:.1f}){own}")
    finally:
        shutil.rmtree(home, ignore_errors=True)
        print(f"load average after:  {load()}")


if __name__ == "__main__":
    sys.exit(main())
