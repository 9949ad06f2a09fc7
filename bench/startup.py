#!/usr/bin/env python3
"""Start-up and memory of ZelvanoR against a bare Qt window, side by side.

Runs the probes alternately (so machine noise hits them alike) on a private
Xvfb + openbox, or on Qt's offscreen platform with --offscreen, and prints
the medians, the ratios and the peak resident sets. The yardstick for the
target is the bare window that draws one line of text (it pays for Qt's
font database like every Qt program that shows text); the blank bare
window is shown beside it. See bench/README.md.

    bench/startup.py BUILD_DIR [--runs 20] [--offscreen] [--dpi 144]

--dpi sets the screen's resolution for every probe, as desktops set 125 %
or 150 % (Xft.dpi on the Xvfb screen; QT_FONT_DPI offscreen).
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

START_UP_TARGET = 1.15
MEMORY_TARGET_MIB = 8.0


def run_probe(command, env):
    env = dict(env)
    env["ZELVANOR_BENCH_T0"] = str(time.monotonic_ns())
    out = subprocess.run(["/usr/bin/time", "-v"] + command, env=env, capture_output=True, text=True, timeout=60)
    found = re.search(r"first-paint-ms ([\d.]+)", out.stdout)
    if not found:
        raise RuntimeError(f"{command[0]} reported no first paint:\n{out.stdout}\n{out.stderr}")
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", out.stderr).group(1))
    cpu = float(re.search(r"first-paint-cpu-ms ([\d.]+)", out.stdout).group(1))
    faults = int(re.search(r"first-paint-faults (\d+)", out.stdout).group(1))
    return float(found.group(1)), rss, cpu, faults


def measure(build, runs=20, offscreen=False, dpi=None):
    """Runs the three probes alternately; returns their medians and peaks."""
    probes = {
        "zelvanor": [os.path.join(build, "bench", "bench_startup_probe")],
        "bare+text": [os.path.join(build, "bench", "bench_bare_window"), "--text"],
        "bare": [os.path.join(build, "bench", "bench_bare_window")],
    }

    def alternate(env):
        samples = {name: [] for name in probes}
        for _ in range(2):  # warm the caches
            for command in probes.values():
                run_probe(command, env)
        for _ in range(runs):
            for name, command in probes.items():
                samples[name].append(run_probe(command, env))
        return samples

    if offscreen:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        if dpi:
            env["QT_FONT_DPI"] = str(dpi)
        samples = alternate(env)
    else:
        from harness import Desktop
        with Desktop(dpi=dpi) as desktop:
            samples = alternate(desktop.env())
    platform = "offscreen" if offscreen else "Xvfb + openbox"
    return {
        "platform": f"{platform}, {dpi} ppi" if dpi else platform,
        "runs": runs,
        "ms": {name: statistics.median(s[0] for s in samples[name]) for name in probes},
        "rss_kib": {name: max(s[1] for s in samples[name]) for name in probes},
        "cpu_ms": {name: statistics.median(s[2] for s in samples[name]) for name in probes},
        "faults": {name: statistics.median(s[3] for s in samples[name]) for name in probes},
    }


def report(result):
    ms, rss, cpu, faults = result["ms"], result["rss_kib"], result["cpu_ms"], result["faults"]
    ratio = ms["zelvanor"] / ms["bare+text"]
    extra = (rss["zelvanor"] - rss["bare+text"]) / 1024
    lines = [
        f"start-up to first paint ({result['runs']} alternating runs each, {result['platform']}): "
        f"zelvanor {ms['zelvanor']:.1f} ms, bare window {ms['bare+text']:.1f} ms, "
        f"ratio {ratio:.3f} (target <= {START_UP_TARGET}) {'OK' if ratio <= START_UP_TARGET else 'MISSED'}",
        f"    beside a blank bare window that never touches the font database ({ms['bare']:.1f} ms): "
        f"ratio {ms['zelvanor'] / ms['bare']:.3f}",
        f"    processor time used by the first paint: zelvanor {cpu['zelvanor']:.1f} ms, bare window "
        f"{cpu['bare+text']:.1f} ms, ratio {cpu['zelvanor'] / cpu['bare+text']:.3f}; page faults "
        f"{faults['zelvanor']:.0f} and {faults['bare+text']:.0f}",
        f"peak resident set: zelvanor {rss['zelvanor'] / 1024:.1f} MiB, bare window {rss['bare+text'] / 1024:.1f} MiB, "
        f"difference {extra:+.1f} MiB (target <= +{MEMORY_TARGET_MIB:.0f} MiB) "
        f"{'OK' if extra <= MEMORY_TARGET_MIB else 'MISSED'}",
        f"    beside the blank bare window ({rss['bare'] / 1024:.1f} MiB): "
        f"difference {(rss['zelvanor'] - rss['bare']) / 1024:+.1f} MiB",
    ]
    return ratio <= START_UP_TARGET and extra <= MEMORY_TARGET_MIB, lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--offscreen", action="store_true")
    parser.add_argument("--dpi", type=int, help="the screen's resolution (default: 96)")
    args = parser.parse_args()
    _, lines = report(measure(args.build, args.runs, args.offscreen, args.dpi))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
