#!/usr/bin/env python3
"""All four performance figures with their targets, measured side by side,
and start-up with and without a session bus.

    bench/run-all.sh BUILD_DIR [--runs 20] [--offscreen] [--repetitions 30]

1. Start-up to first paint against a bare Qt window, and peak memory
   (bench/startup.py: the probes run alternately).
2. Decoding the nine built-in JPEG pictures through the program's path
   against libjpeg's own decode (bench_decode, the two interleaved).
3. Browsing: a list selection until its page is painted, each page at its
   first paint in a fresh window (bench_browse).
4. Start-up with a session bus and without one (bench/session_bus.py), a
   figure without a target.
5. Start-up measured from outside the program, at 96 and at 144 ppi: the
   shared probe (startup-ratio.sh; ZELVANOR_STARTUP_PROBE, else
   ../shared/probes/ beside the source tree) runs the program until the X
   server has received its first drawing, against a bare Qt window.
Exits with 1 when a target is missed.
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session_bus  # noqa: E402
import startup  # noqa: E402

DECODE_TARGET = 1.10
BROWSE_TARGET_MS = 2.0
OUTSIDE_RATIO_TARGET = 1.10
OUTSIDE_MEMORY_TARGET_MIB = 8.0


def google_benchmark(binary, *flags):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([binary, "--benchmark_format=json", *flags], env=env, capture_output=True, text=True,
                         check=True, timeout=1800)
    runs = [b for b in json.loads(out.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    for b in runs:
        if b.get("error_occurred"):
            raise RuntimeError(f"{b['name']}: {b.get('error_message')}")
    return runs


def to_ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale


def decode_figure(build, repetitions):
    runs = google_benchmark(os.path.join(build, "bench", "bench_decode"),
                            f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true")
    ours = statistics.median(to_ms(b) for b in runs if b["run_name"].startswith("BM_DecodeProgram"))
    raw = statistics.median(to_ms(b) for b in runs if b["run_name"].startswith("BM_DecodeLibjpeg"))
    ratio = ours / raw
    ok = ratio <= DECODE_TARGET
    return ok, [f"decoding the nine pictures ({repetitions} interleaved repetitions each): program path "
                f"{ours:.2f} ms, libjpeg alone {raw:.2f} ms, ratio {ratio:.3f} (target <= {DECODE_TARGET}) "
                f"{'OK' if ok else 'MISSED'}"]


def browse_figure(build, repetitions):
    runs = google_benchmark(os.path.join(build, "bench", "bench_browse"), f"--benchmark_repetitions={repetitions}")
    pages = {}
    for b in runs:
        page = b["run_name"].split("/")[1]
        pages.setdefault(page, []).append(to_ms(b))
    samples = [t for times in pages.values() for t in times]
    median = statistics.median(samples)
    worst = max(pages, key=lambda p: statistics.median(pages[p]))
    # Every page's first switch, the page built then, stays under the target.
    ok = statistics.median(pages[worst]) < BROWSE_TARGET_MS
    lines = [f"browsing, list selection until the page is painted ({repetitions} fresh windows per entry, "
             f"every page at its first switch, built then): median {median:.2f} ms, slowest entry "
             f"{worst} {statistics.median(pages[worst]):.2f} ms (target < {BROWSE_TARGET_MS:.0f} ms for every entry) "
             f"{'OK' if ok else 'MISSED'}",
             "    first switch per entry (median ms): "
             + ", ".join(f"{p} {statistics.median(t):.2f}" for p, t in pages.items())]
    return ok, lines


def startup_probe():
    here = os.path.dirname(os.path.abspath(__file__))
    for candidate in (os.environ.get("ZELVANOR_STARTUP_PROBE"),
                      os.path.join(here, "..", "..", "shared", "probes", "startup-ratio.sh")):
        if candidate and os.path.isfile(candidate):
            return os.path.abspath(candidate)
    return None


def outside_figure(build, runs):
    probe = startup_probe()
    if not probe:
        return True, ["start-up from outside: the shared probe startup-ratio.sh was not found "
                      "(set ZELVANOR_STARTUP_PROBE); not measured"]
    ok, lines = True, []
    for dpi in (96, 144):
        env = dict(os.environ, DPI=str(dpi)) if dpi != 96 else {k: v for k, v in os.environ.items() if k != "DPI"}
        # The probe gives up on a whole series when one run's drawing is not
        # seen (it can miss a drawing made before it watches the window):
        # such a series is measured again.
        for _ in range(3):
            out = subprocess.run([probe, os.path.join(build, "zelvanor"), str(runs)], env=env,
                                 capture_output=True, text=True).stdout
            ratio = re.search(r"start-up ratio ([0-9.]+), memory ([-+0-9.]+) MiB", out)
            if ratio:
                break
        else:
            raise RuntimeError(f"the start-up probe printed no ratio at {dpi} ppi:\n{out}")
        r, mib = float(ratio.group(1)), float(ratio.group(2))
        good = r <= OUTSIDE_RATIO_TARGET and mib <= OUTSIDE_MEMORY_TARGET_MIB
        ok &= good
        first = out.strip().splitlines()[0]
        lines.append(f"start-up from outside at {dpi} ppi ({runs} interleaved runs, until the X server has the "
                     f"first drawing): ratio {r:.3f} (target <= {OUTSIDE_RATIO_TARGET}), memory {mib:+.1f} MiB "
                     f"(target <= +{OUTSIDE_MEMORY_TARGET_MIB:.0f}) {'OK' if good else 'MISSED'}")
        lines.append(f"    {first}")
    return ok, lines


def session_bus_figure(build, runs):
    medians = session_bus.measure({"this build": build}, runs)
    with_bus, without = medians[("this build", "with a session bus")], medians[("this build", "without one")]
    return True, [f"start-up with a session bus {with_bus:.1f} ms, without one {without:.1f} ms "
                  f"({runs} alternating runs each, Xvfb + openbox; no target)"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=20, help="start-up runs of each probe")
    parser.add_argument("--offscreen", action="store_true", help="start-up on the offscreen platform, not Xvfb")
    parser.add_argument("--repetitions", type=int, default=30, help="repetitions of the decode and browse benchmarks")
    args = parser.parse_args()

    all_ok = True
    for figure in (lambda: startup.report(startup.measure(args.build, args.runs, args.offscreen)),
                   lambda: decode_figure(args.build, args.repetitions),
                   lambda: browse_figure(args.build, args.repetitions),
                   lambda: session_bus_figure(args.build, max(5, args.runs // 2)),
                   lambda: outside_figure(args.build, args.runs)):
        ok, lines = figure()
        all_ok &= ok
        print("\n".join(lines), flush=True)
    sys.exit(0 if all_ok else 1)


if __name__ == "__main__":
    main()
