#!/usr/bin/env python3
"""Start-up and memory of ZelvanoR against a bare Qt window, side by side.

Runs the two probes alternately (so machine noise hits both alike) on a
private Xvfb + openbox, or on Qt's offscreen platform with --offscreen, and
prints the medians, the ratio and the peak resident sets.

    bench/startup.py BUILD_DIR [--runs 20] [--offscreen]
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))


def run_probe(binary, env):
    env = dict(env)
    env["ZELVANOR_BENCH_T0"] = str(time.monotonic_ns())
    out = subprocess.run(["/usr/bin/time", "-v", binary], env=env, capture_output=True, text=True, timeout=60)
    ms = float(re.search(r"first-paint-ms ([\d.]+)", out.stdout).group(1))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", out.stderr).group(1))
    return ms, rss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--offscreen", action="store_true")
    args = parser.parse_args()
    ours = os.path.join(args.build, "bench", "bench_startup_probe")
    bare = os.path.join(args.build, "bench", "bench_bare_window")

    def measure(env):
        results = {"zelvanor": [], "bare": []}
        for _ in range(2):  # warm the caches
            run_probe(ours, env), run_probe(bare, env)
        for _ in range(args.runs):
            results["zelvanor"].append(run_probe(ours, env))
            results["bare"].append(run_probe(bare, env))
        return results

    if args.offscreen:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        results = measure(env)
    else:
        from harness import Desktop
        with Desktop() as desktop:
            results = measure(desktop.env())

    z_ms = statistics.median(r[0] for r in results["zelvanor"])
    b_ms = statistics.median(r[0] for r in results["bare"])
    z_rss = max(r[1] for r in results["zelvanor"])
    b_rss = max(r[1] for r in results["bare"])
    print(f"runs: {args.runs} each, alternating, {'offscreen' if args.offscreen else 'Xvfb + openbox'}")
    print(f"start-up to first paint: zelvanor {z_ms:.1f} ms, bare window {b_ms:.1f} ms, "
          f"ratio {z_ms / b_ms:.3f} (target <= 1.15)")
    print(f"peak resident set: zelvanor {z_rss / 1024:.1f} MiB, bare window {b_rss / 1024:.1f} MiB, "
          f"difference {(z_rss - b_rss) / 1024:.1f} MiB (target <= 8 MiB)")


if __name__ == "__main__":
    main()
