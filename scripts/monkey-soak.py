#!/usr/bin/env python3
"""Runs the random-input test (tests/tst_monkey.cpp) over many fresh seeds,
a few at a time, and prints each seed that fails with what it found.

Meant for long runs by hand, not for CI: best on the sanitizer build, e.g.

    cmake --preset asan && cmake --build --preset asan --target tst_monkey
    scripts/monkey-soak.py --binary build-asan/tests/tst_monkey --runs 100

Each run is one process with its own seed (ZELVANOR_MONKEY_SEED) and
length (ZELVANOR_MONKEY_EVENTS) on Qt's offscreen platform. A failing run's
whole output is kept in the log folder; the seed replays it:

    ZELVANOR_MONKEY_SEED=SEED ZELVANOR_MONKEY_EVENTS=N QT_QPA_PLATFORM=offscreen build-asan/tests/tst_monkey

The exit status is 0 when every run passed, 1 otherwise.
"""

import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import time
from pathlib import Path

# Lines of a failing run's output that say what it found.
FINDINGS = re.compile(
    r"^(FAIL!|QFATAL|\s+Loc:|.*ERROR: AddressSanitizer|.*ERROR: LeakSanitizer|.*runtime error:|"
    r"SUMMARY:|.*the events since|\s+\d+: )")


def run_one(binary, seed, events, timeout, niceness):
    env = dict(os.environ,
               QT_QPA_PLATFORM="offscreen",
               ZELVANOR_MONKEY_SEED=str(seed),
               ZELVANOR_MONKEY_EVENTS=str(events),
               # QtTest's watchdog gives one test function five minutes.
               QTEST_FUNCTION_TIMEOUT=str(timeout * 1000),
               UBSAN_OPTIONS=os.environ.get("UBSAN_OPTIONS", "print_stacktrace=1"))
    command = [binary]
    if niceness:
        command = ["nice", "-n", str(niceness)] + command
    started = time.monotonic()
    try:
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, check=False)
        status, output = done.returncode, done.stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as expired:
        status = "timeout"
        output = (expired.stdout or b"").decode("utf-8", "replace")
    return seed, status, output, time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", default="build-asan/tests/tst_monkey",
                        help="the random-input test to run (default: %(default)s)")
    parser.add_argument("--runs", type=int, default=20, help="how many fresh seeds (default: %(default)s)")
    parser.add_argument("--events", type=int, default=20000, help="events per run (default: %(default)s)")
    parser.add_argument("--jobs", type=int, default=2, help="runs at a time (default: %(default)s)")
    parser.add_argument("--nice", type=int, default=19, help="niceness of each run, 0 for none (default: %(default)s)")
    parser.add_argument("--timeout", type=int, default=3600, help="seconds one run may take (default: %(default)s)")
    parser.add_argument("--seeds", type=lambda s: [int(x) for x in s.split(",")],
                        help="replay these seeds (comma-separated) instead of fresh ones")
    parser.add_argument("--logs", default="monkey-soak-logs",
                        help="folder for the output of failing runs (default: %(default)s)")
    args = parser.parse_args()

    binary = str(Path(args.binary).resolve())
    if not os.access(binary, os.X_OK):
        sys.exit(f"{args.binary}: no such test program; build the tst_monkey target first")
    seeds = args.seeds or [random.SystemRandom().getrandbits(32) for _ in range(args.runs)]
    logs = Path(args.logs)
    print(f"{len(seeds)} runs of {args.events} events, {args.jobs} at a time: {binary}", flush=True)

    failed = []
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        runs = [pool.submit(run_one, binary, seed, args.events, args.timeout, args.nice) for seed in seeds]
        for done, run in enumerate(concurrent.futures.as_completed(runs), 1):
            seed, status, output, seconds = run.result()
            if status == 0:
                print(f"[{done}/{len(seeds)}] seed {seed}: passed ({seconds:.0f} s)", flush=True)
                continue
            failed.append(seed)
            logs.mkdir(parents=True, exist_ok=True)
            log = logs / f"seed-{seed}.log"
            log.write_text(output)
            print(f"[{done}/{len(seeds)}] seed {seed}: FAILED ({status}), output in {log}", flush=True)
            for line in output.splitlines():
                if FINDINGS.match(line):
                    print(f"    {line}", flush=True)

    minutes = (time.monotonic() - started) / 60
    print(f"{len(seeds)} runs, {len(seeds) * args.events} events in {minutes:.1f} min; "
          f"{len(failed)} failed" + (f": seeds {','.join(map(str, failed))}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
