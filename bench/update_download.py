#!/usr/bin/env python3
"""The update download against curl: a 50 MB archive served by the stand-in over HTTPS, fetched
in turns by curl and by the updater's own download (bench_update_download), several times each:
once for an offer without a digest (the download alone) and once with its SHA-256, which the
updater takes while the bytes come in. Prints the median throughputs, their ratios to curl's,
curl's peak memory and how much the updater's download added to its process at its peak.

    python3 bench/update_download.py [--build build/release] [--runs 7] [--mb 50]

Needs the development certificate (scripts/make-dev-cert.sh). Run it on a quiet machine.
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


def run_curl(url, ca, out):
    began = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "curl", "-sS", "--fail", "--cacert", ca,
                           "-o", out, url], stderr=subprocess.PIPE, text=True, check=True)
    seconds = time.monotonic() - began
    return seconds, int(done.stderr.strip().splitlines()[-1])


def run_updater(program, url, size, digest, ca, home):
    shutil.rmtree(os.path.join(home, "cache"), ignore_errors=True)
    env = dict(os.environ, HOME=home, XDG_CACHE_HOME=os.path.join(home, "cache"))
    command = [program, "--url", url, "--size", str(size), "--ca", ca]
    if digest:
        command += ["--sha256", digest]
    out = subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout
    fields = dict(zip(out.split()[::2], out.split()[1::2]))
    return float(fields["SECONDS"]), int(fields["PEAK_KIB"]) - int(fields["RSS_BEFORE_KIB"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--mb", type=int, default=50)
    args = parser.parse_args()
    cert = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share")),
                        "kalivo-standin", "cert")
    ca = os.path.join(cert, "ca.pem")
    program = os.path.join(args.build, "bench", "bench_update_download")
    home = tempfile.mkdtemp()
    try:
        package = os.path.join(home, "delivery-999999.zip")
        body = os.urandom(args.mb * 1024 * 1024)
        with open(package, "wb") as f:
            f.write(body)
        size, digest = len(body), hashlib.sha256(body).hexdigest()
        standin, port = start_standin(args.build, home, package, cert)
        url = f"https://127.0.0.1:{port}/static/updates/delivery-999999.zip"
        try:
            curl, plain, checked = [], [], []
            run_curl(url, ca, os.path.join(home, "warm.zip"))  # the server's first answer
            for i in range(args.runs):
                curl.append(run_curl(url, ca, os.path.join(home, "curl.zip")))
                plain.append(run_updater(program, url, size, None, ca, home))
                checked.append(run_updater(program, url, size, digest, ca, home))
        finally:
            standin.send_signal(signal.SIGTERM)
            standin.wait(timeout=10)
        mb = size / 1e6
        curl_s = statistics.median(s for s, _ in curl)
        print(f"archive      {mb:.1f} MB over HTTPS from the stand-in, {args.runs} runs each (medians)")
        print(f"curl                     {mb / curl_s:7.1f} MB/s   peak memory "
              f"{statistics.median(m for _, m in curl) / 1024:6.1f} MiB")
        for name, runs in (("updater", plain), ("updater + SHA-256", checked)):
            seconds = statistics.median(s for s, _ in runs)
            print(f"{name:24s} {mb / seconds:7.1f} MB/s   {curl_s / seconds:5.2f} x curl   memory added at "
                  f"peak {statistics.median(m for _, m in runs) / 1024:4.1f} MiB "
                  f"(largest {max(m for _, m in runs) / 1024:.1f})")
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
