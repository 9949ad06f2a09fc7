#!/usr/bin/env python3
"""Start-up with a session bus and without one, side by side.

Runs bench_startup_probe (the program's own start-up sequence) alternately
on a private Xvfb + openbox

  - with a session bus: a private dbus-daemon, its address in
    DBUS_SESSION_BUS_ADDRESS, as on a desktop;
  - without one: no DBUS_SESSION_BUS_ADDRESS, an empty XDG_RUNTIME_DIR and a
    HOME that cannot be written, as over `ssh -X` or in a kiosk. Where the
    D-Bus library's bus launcher (/usr/bin/dbus-launch, Debian dbus-x11) is
    installed, a program that asks for the session bus there waits for it
    to fail to launch one.

and prints the medians of the time to the main window's first paint. With
--before OTHER_BUILD the probe of another build runs alongside, in the same
rounds, for a before/after comparison. See bench/README.md.

    bench/session_bus.py BUILD_DIR [--runs 10] [--before OTHER_BUILD_DIR]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
import startup  # noqa: E402
from harness import Desktop  # noqa: E402

LAUNCHER = "/usr/bin/dbus-launch"


class SessionBus:
    """A private dbus-daemon for the session, stopped on exit."""

    def __enter__(self):
        self.proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.proc.stdout.readline().strip()
        if not self.address:
            self.proc.kill()
            raise RuntimeError("dbus-daemon did not start")
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(5)


def environments(desktop, bus, scratch):
    base = desktop.env()
    for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
        base.pop(name, None)
    with_bus = dict(base, DBUS_SESSION_BUS_ADDRESS=bus.address)
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700)
    # A home folder that is not there: nothing can be written to it, even
    # by root, who writes through any permissions.
    home = os.path.join(scratch, "no-home")
    without_bus = dict(base, XDG_RUNTIME_DIR=runtime, HOME=home)
    return {"with a session bus": with_bus, "without one": without_bus}


def measure(builds, runs):
    """Median first-paint times per (build, environment)."""
    samples = {}
    scratch = tempfile.mkdtemp(prefix="zelvanor-bus-")
    try:
        with Desktop() as desktop, SessionBus() as bus:
            envs = environments(desktop, bus, scratch)
            for round_ in range(runs + 1):  # the first round warms the caches
                for label, build in builds.items():
                    for name, env in envs.items():
                        ms = startup.run_probe([os.path.join(build, "bench", "bench_startup_probe")], env)[0]
                        if round_:
                            samples.setdefault((label, name), []).append(ms)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return {key: statistics.median(values) for key, values in samples.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--before", help="another build to measure alongside")
    args = parser.parse_args()
    builds = {"this build": args.build}
    if args.before:
        builds["before"] = args.before
    medians = measure(builds, args.runs)
    launcher = "installed" if os.path.exists(LAUNCHER) else "not installed, so nothing can wait for it"
    print(f"start-up to first paint, with and without a session bus ({args.runs} alternating runs each, "
          f"Xvfb + openbox; the bus launcher {LAUNCHER} is {launcher}):")
    for label in builds:
        with_bus = medians[(label, "with a session bus")]
        without = medians[(label, "without one")]
        print(f"    {label}: with a session bus {with_bus:.1f} ms, without one {without:.1f} ms "
              f"(ratio {without / with_bus:.2f})")


if __name__ == "__main__":
    main()
