"""The program on the desktops users have: its command line, no display at
all, 8-, 15-, 16-, 24- and 30-bit screens, Wayland sessions with and
without XWayland, no session bus, and its main window destroyed by another
program."""

import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

import harness
from harness import App, Desktop, Snapshot, end_process, wait_until

VERSION_LINE = "zelvanor 1.0.0.0\n"
NO_SESSION = ("zelvanor: neither DISPLAY nor WAYLAND_DISPLAY is set; the program needs a graphical desktop "
              "session\n")
# Bits per channel (red, green, blue) of the screens by depth, as far as
# they can be compared with a 24-bit screen's.
CHANNEL_BITS = {15: (5, 5, 5), 16: (5, 6, 5), 24: (8, 8, 8), 30: (8, 8, 8)}


def binary():
    if not harness.BINARY or not os.path.exists(harness.BINARY):
        raise unittest.SkipTest("ZELVANOR_BINARY is not set")
    return harness.BINARY


def scratch_dir(test):
    path = tempfile.mkdtemp(prefix="zelvanor-e2e-")
    test.addCleanup(shutil.rmtree, path, True)
    return path


def runtime_dir(test):
    """A private XDG_RUNTIME_DIR (Qt warns on stderr without one)."""
    path = os.path.join(scratch_dir(test), "runtime")
    os.mkdir(path, 0o700)
    return path


def session_env(test, **variables):
    """This process's environment without any display, platform or bus,
    with a private runtime folder, and the variables given."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS",
                        "XDG_SESSION_TYPE")}
    env["XDG_RUNTIME_DIR"] = runtime_dir(test)
    env.update(variables)
    return env


def run(args, env, timeout=30):
    return subprocess.run([binary(), *args], env=env, capture_output=True, text=True, timeout=timeout)


def unused_x_display():
    """A display number no X server listens on."""
    for number in range(377, 1000):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        probe = subprocess.run(["xdpyinfo", "-display", f":{number}"], capture_output=True)
        if probe.returncode != 0:
            return f":{number}"
    raise unittest.SkipTest("no free X display number")


def end_traced(trace):
    """Ends the program where it outlived strace (stopping strace leaves it
    running): the processes its trace names, if they still run the binary."""
    if not os.path.exists(trace):
        return
    with open(trace) as f:
        pids = {int(m.group(1)) for m in re.finditer(r"^(\d+) ", f.read(), re.M)}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if binary().encode() not in f.read():
                    continue
            os.kill(pid, signal.SIGKILL)
        except (FileNotFoundError, ProcessLookupError):
            pass


def window_shot(desktop, window):
    """The client area of a window, as a Snapshot."""
    data = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=desktop.env(),
                          capture_output=True, check=True).stdout
    return Snapshot(data)


def differing_pixels(a, b, depth):
    """Pixels that differ between two shots in what a screen of that depth
    can show: the top bits of each channel; on a 30-bit screen, read back at
    8 bits per channel, each channel may be one step off."""
    if (a.width, a.height) != (b.width, b.height):
        return a.width * a.height
    shifts = [8 - bits for bits in CHANNEL_BITS[depth]]
    step = 1 if depth == 30 else 0
    count = 0
    for i in range(0, len(a.data) - 2, 3):
        if any(abs((a.data[i + k] >> shifts[k]) - (b.data[i + k] >> shifts[k])) > step for k in range(3)):
            count += 1
    return count


def dark_pixels(shot):
    return sum(1 for i in range(0, len(shot.data) - 2, 3) if sum(shot.data[i:i + 3]) < 200)


class CommandLine(unittest.TestCase):
    def test_help_and_version_need_no_display(self):
        env = session_env(self)
        for argument in ("--help", "-h"):
            with self.subTest(argument):
                r = run([argument], env)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertTrue(r.stdout.startswith("Usage: zelvanor [--maximized | --minimized]\n"
                                                    "       zelvanor --help | --version\n"), r.stdout)
                for text in ("--maximized", "--minimized, -iconic", "takes no other arguments", "DISPLAY",
                             "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
                    self.assertIn(text, r.stdout)
        for argument in ("--version", "-v"):
            with self.subTest(argument):
                r = run([argument], env)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (0, VERSION_LINE, ""))

    def test_other_arguments_are_named_and_qt_options_do_nothing(self):
        arguments = ["--bogus", "/etc/passwd", "-reverse", "-style", "fusion", "-platform", "offscreen",
                     "-display", ":99", "-session", "x"]
        with Desktop() as desktop:
            env = {"XDG_RUNTIME_DIR": runtime_dir(self)}
            plain = App(desktop, env)
            try:
                expected = window_shot(desktop, plain.main)
            finally:
                plain.close()
            app = App(desktop, env, args=arguments)
            try:
                # The window opened on this display (not offscreen, not :99)
                # and looks exactly as without arguments: not mirrored, not
                # in another style.
                self.assertEqual(differing_pixels(window_shot(desktop, app.main), expected, 24), 0)
                app.key("alt+F4")
                self.assertEqual(app.wait_exit(), 0)
                self.assertEqual(app.stderr(),
                                 "".join(f"zelvanor: ignoring argument '{a}'\n" for a in arguments))
            finally:
                app.close()


class QuietStart(unittest.TestCase):
    def test_a_normal_start_and_use_print_nothing(self):
        """As root without XDG_RUNTIME_DIR (no login session), the program
        starts, opens the viewer, browses and ends with nothing on stderr."""
        with Desktop() as desktop:
            app = App(desktop, {"XDG_RUNTIME_DIR": None})
            try:
                app.press_viewer_button()
                wait_until(lambda: desktop.visible_windows("Просмотр"), what="the viewer")
                desktop.xdotool("windowactivate", "--sync", app.main)
                app.key("Home")
                app.key("End")
                app.key("alt+F4")
                self.assertEqual(app.wait_exit(), 0)
                self.assertEqual(app.stderr(), "")
            finally:
                app.close()


    def test_a_warning_made_fatal_is_seen(self):
        """Where Qt is told to end the program on a warning, the warning
        that ends it (the missing runtime folder's, which Qt 6.4 gives at
        every start) is printed before the abort, not held back."""
        import resource
        with Desktop() as desktop:
            proc = subprocess.Popen([binary()], env=desktop.env({"XDG_RUNTIME_DIR": None, "QT_FATAL_WARNINGS": "1"}),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_CORE, (0, 0)))
            try:
                _, stderr = proc.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                # This Qt warned of nothing: the program runs as usual.
                proc.kill()
                _, stderr = proc.communicate()
                self.assertEqual(stderr, "")
                return
        self.assertEqual(proc.returncode, -signal.SIGABRT)
        self.assertIn("QStandardPaths: XDG_RUNTIME_DIR not set", stderr)


class NoDisplay(unittest.TestCase):
    """No display to open: one line on stderr and status 1, never an abort."""

    def test_one_line_and_status_1(self):
        unused = unused_x_display()
        cases = [
            ({}, NO_SESSION),
            ({"DISPLAY": unused}, f"zelvanor: cannot open the X display '{unused}'\n"),
            ({"DISPLAY": "garbage"}, "zelvanor: cannot open the X display 'garbage'\n"),
            # A Wayland session is named but no compositor runs.
            ({"QT_QPA_PLATFORM": "wayland"}, "zelvanor: cannot open the Wayland display 'wayland-0'\n"),
            ({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-9"},
             "zelvanor: cannot open the Wayland display 'wayland-9'\n"),
            # The user's choice wins over DISPLAY, and every display tried is named.
            ({"QT_QPA_PLATFORM": "wayland;xcb", "DISPLAY": unused},
             f"zelvanor: cannot open the Wayland display 'wayland-0' or the X display '{unused}'\n"),
            ({"QT_QPA_PLATFORM": "xcb"}, "zelvanor: cannot open an X display (DISPLAY is not set)\n"),
        ]
        for variables, line in cases:
            with self.subTest(variables):
                r = run([], session_env(self, **variables))
                self.assertEqual((r.returncode, r.stdout, r.stderr), (1, "", line))

    def test_without_a_runtime_folder_the_wayland_library_says_nothing_either(self):
        env = session_env(self, QT_QPA_PLATFORM="wayland")
        del env["XDG_RUNTIME_DIR"]
        r = run([], env)
        self.assertEqual((r.returncode, r.stderr), (1, "zelvanor: cannot open the Wayland display 'wayland-0'\n"))

    def test_an_ignored_argument_is_named_before_the_failure(self):
        r = run(["--bogus"], session_env(self))
        self.assertEqual((r.returncode, r.stderr), (1, "zelvanor: ignoring argument '--bogus'\n" + NO_SESSION))


class ScreenDepths(unittest.TestCase):
    """Every page and the viewer look the same on 15-, 16- and 30-bit
    screens as on a 24-bit one, in the colours each screen can show; an
    8-bit screen is refused."""

    @classmethod
    def shoot(cls, depth):
        """Every page of the main window and the viewer on a screen of that depth."""
        shots = {}
        with Desktop(depth=depth) as desktop:
            app = App(desktop)
            try:
                desktop.xdotool("mousemove", 1023, 767)
                for index in range(11):
                    app.key("Down" if index else "Home")
                    time.sleep(0.3)
                    shots[f"page {index}"] = window_shot(desktop, app.main)
                # Back to the first page: nothing of the pages seen since stays.
                app.key("Home")
                time.sleep(0.3)
                shots["page 0 again"] = window_shot(desktop, app.main)
                app.press_viewer_button()
                viewer = wait_until(lambda: (desktop.visible_windows("Просмотр") or [None])[0], timeout=10,
                                    what="the viewer")
                time.sleep(0.5)
                shots["viewer"] = window_shot(desktop, viewer)
            finally:
                app.close()
        return shots

    @classmethod
    def setUpClass(cls):
        binary()
        cls.reference = cls.shoot(24)

    def test_pages_and_viewer_match_the_24_bit_screen(self):
        for name, shot in self.reference.items():
            if name != "viewer":
                self.assertGreater(dark_pixels(shot), 1000, f"{name} shows no text at 24 bits")
        for depth in (16, 15, 30):
            shots = self.shoot(depth)
            for name, shot in shots.items():
                with self.subTest(depth=depth, shot=name):
                    self.assertEqual(differing_pixels(shot, self.reference[name], depth), 0)

    def test_eight_bit_screen_is_refused_with_one_line(self):
        with Desktop(depth=8) as desktop:
            r = subprocess.run([binary()], env=desktop.env({"XDG_RUNTIME_DIR": runtime_dir(self)}),
                               capture_output=True, text=True, timeout=30)
        self.assertEqual((r.returncode, r.stderr), (
            1, "zelvanor: the screen has a colour depth of 8 bits per pixel; the program needs 15 or more\n"))


class QtOnEightBitScreens(unittest.TestCase):
    """Why 8-bit screens are refused: Qt draws nothing there. A bare Qt
    window that fills itself red (tests/qtdrawprobe.cpp) shows it on a
    24-bit screen and nothing on an 8-bit one; the day Qt draws there, this
    fails, and the refusal can be weighed again."""

    def probe(self):
        path = os.environ.get("ZELVANOR_QT_DRAW_PROBE") or os.path.join(os.path.dirname(binary()), "tests",
                                                                         "qtdrawprobe")
        if not os.path.exists(path):
            self.skipTest("the Qt drawing probe (tests/qtdrawprobe) is not built")
        return path

    def red_pixels(self, depth):
        with Desktop(depth=depth) as desktop:
            proc = subprocess.Popen([self.probe()], env=desktop.env({"XDG_RUNTIME_DIR": runtime_dir(self)}),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                window = wait_until(
                    lambda: (desktop.visible_windows("qtdrawprobe", program="qtdrawprobe") or [None])[0],
                    what="the probe's window")
                time.sleep(1.0)
                shot = window_shot(desktop, window)
            finally:
                end_process(proc)
        return sum(1 for i in range(0, len(shot.data) - 2, 3)
                   if shot.data[i] > 160 and shot.data[i + 1] < 96 and shot.data[i + 2] < 96)

    def test_qt_draws_nothing_on_an_8_bit_screen(self):
        self.assertGreater(self.red_pixels(24), 120 * 80 // 2)
        self.assertEqual(self.red_pixels(8), 0)


class Weston:
    """A headless Weston compositor, with XWayland on request."""

    def __init__(self, test, xwayland):
        if not shutil.which("weston"):
            raise unittest.SkipTest("weston is not installed")
        self.runtime = runtime_dir(test)
        self.socket = "wayland-zelvanor"
        self.log = os.path.join(self.runtime, "weston.log")
        args = ["weston", "--backend=headless-backend.so", f"--socket={self.socket}", "--idle-time=0",
                f"--log={self.log}"]
        if xwayland:
            args.append("--xwayland")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = self.runtime
        # Its own process group: the shell, the keyboard and XWayland go with it.
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        test.addCleanup(self.stop)
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, self.socket)), what="weston")
        self.display = None
        if xwayland:
            self.display = wait_until(lambda: self._x_display(), what="XWayland's display")

    def _x_display(self):
        with open(self.log) as f:
            found = re.search(r"xserver listening on display (:\d+)", f.read())
        return found.group(1) if found else None

    def stop(self):
        # Weston ends its own clients (and waits for them); whatever of its
        # group is left after that goes too.
        end_process(self.proc, 10)
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def env(self, **variables):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland",
                   WAYLAND_DEBUG="client")
        if self.display:
            env["DISPLAY"] = self.display
        env.update(variables)
        return env


class Started:
    """The binary running with its stderr in a file, read while it runs."""

    def __init__(self, test, env):
        self.err_path = os.path.join(scratch_dir(test), "stderr")
        self.err = open(self.err_path, "w")
        self.proc = subprocess.Popen([binary()], env=env, stdout=subprocess.DEVNULL, stderr=self.err, text=True)
        test.addCleanup(self.stop)

    def stderr(self):
        with open(self.err_path, errors="replace") as f:
            return f.read()

    def stop(self):
        end_process(self.proc, 10)
        self.err.close()


# libwayland's debug log names an object interface@id before 1.23 (Debian
# 12) and interface#id since (Debian 13).
WAYLAND_TITLE = re.compile(r'xdg_toplevel[@#]\d+\.set_title\("ZelvanoR"\)')


class WaylandSessions(unittest.TestCase):
    """On a real compositor: X11 through XWayland unless the user says
    otherwise; natively where there is no XWayland."""

    def x_windows(self, display, name):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                           env=dict(os.environ, DISPLAY=display),
                           capture_output=True, text=True)
        return r.stdout.split()

    def test_with_xwayland_the_program_runs_through_x11(self):
        weston = Weston(self, xwayland=True)
        app = Started(self, weston.env())
        windows = wait_until(lambda: app.proc.poll() is None and self.x_windows(weston.display, "ZelvanoR"),
                             what="the main window on XWayland")
        wm_class = subprocess.run(["xprop", "-id", windows[0], "WM_CLASS"], capture_output=True, text=True,
                                  env=dict(os.environ, DISPLAY=weston.display)).stdout
        self.assertIn('"zelvanor"', wm_class)
        # Nothing went through the Wayland connection.
        self.assertNotRegex(app.stderr(), WAYLAND_TITLE)

    def test_the_users_platform_wins(self):
        weston = Weston(self, xwayland=True)
        app = Started(self, weston.env(QT_QPA_PLATFORM="wayland"))
        wait_until(lambda: app.proc.poll() is None and WAYLAND_TITLE.search(app.stderr()),
                   what="the main window on Wayland")
        self.assertEqual(self.x_windows(weston.display, "ZelvanoR"), [])

    def test_without_xwayland_the_program_starts_natively(self):
        weston = Weston(self, xwayland=False)
        app = Started(self, weston.env())
        wait_until(lambda: app.proc.poll() is None and WAYLAND_TITLE.search(app.stderr()),
                   what="the main window on Wayland")
        time.sleep(0.5)
        self.assertIsNone(app.proc.poll(), "the program ended")


class SessionBus(unittest.TestCase):
    """No session bus: nothing is launched or waited for. A session bus:
    accessibility looks for its bus there."""

    def no_bus_env(self, scratch):
        # As over ssh -X or in a kiosk: no address, no per-user bus, a home
        # folder that cannot be written. A recording xdg-open stands in for
        # the browser and notes whether it saw a bus address.
        bin_dir = os.path.join(scratch, "bin")
        os.mkdir(bin_dir)
        self.record = os.path.join(scratch, "opened.txt")
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\necho "${{DBUS_SESSION_BUS_ADDRESS-unset}}" >> "{self.record}"\n')
        os.chmod(opener, os.stat(opener).st_mode | stat.S_IEXEC)
        return {"DBUS_SESSION_BUS_ADDRESS": None, "XDG_RUNTIME_DIR": runtime_dir(self),
                "HOME": os.path.join(scratch, "no-home"), "PATH": bin_dir + ":" + os.environ.get("PATH", ""),
                "BROWSER": "", "DEFAULT_BROWSER": ""}

    def start_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(lambda: (bus.terminate(), bus.wait(5)))
        address = bus.stdout.readline().strip()
        self.assertTrue(address, "dbus-daemon did not start")
        return address

    def test_without_a_bus_none_is_launched(self):
        if not shutil.which("strace"):
            self.skipTest("strace is not installed")
        scratch = scratch_dir(self)
        trace = os.path.join(scratch, "trace")
        self.addCleanup(end_traced, trace)
        with Desktop() as desktop:
            app = App(desktop, self.no_bus_env(scratch), wrapper=["strace", "-f", "-qq", "-e", "trace=execve",
                                                                   "-o", trace])
            try:
                # A link on the About page: the browser gets the environment
                # as it was, with no bus address.
                app.click(107 + 48 + 15, 32 + 83 + 6)
                wait_until(lambda: os.path.exists(self.record), what="xdg-open")
                app.key("alt+F4")
                self.assertEqual(app.wait_exit(), 0)
            finally:
                app.close()
        with open(self.record) as f:
            self.assertEqual(f.read(), "unset\n")
        with open(trace) as f:
            launched = [line for line in f if "dbus-launch" in line]
        self.assertEqual(launched, [])

    def test_with_a_bus_accessibility_looks_for_its_bus_there(self):
        address = self.start_bus()
        log = os.path.join(scratch_dir(self), "monitor")
        with open(log, "w") as out:
            monitor = subprocess.Popen(["dbus-monitor", "--address", address], stdout=out,
                                       stderr=subprocess.DEVNULL)
            self.addCleanup(lambda: (monitor.terminate(), monitor.wait(5)))
            wait_until(lambda: os.path.getsize(log) > 0, what="dbus-monitor")
            with Desktop() as desktop:
                app = App(desktop, {"DBUS_SESSION_BUS_ADDRESS": address, "XDG_RUNTIME_DIR": runtime_dir(self)})
                try:
                    wait_until(lambda: "org.a11y.Bus" in open(log).read(), timeout=10,
                               what="the accessibility bridge asking for org.a11y.Bus")
                finally:
                    app.close()

    def test_time_to_the_window_with_and_without_a_bus(self):
        """A figure, printed, not a pass or fail (bench/session_bus.py
        measures it properly)."""
        address = self.start_bus()
        times = {}
        with Desktop() as desktop:
            for name, env in (("with a session bus", {"DBUS_SESSION_BUS_ADDRESS": address,
                                                      "XDG_RUNTIME_DIR": runtime_dir(self)}),
                              ("without one", self.no_bus_env(scratch_dir(self)))):
                started = time.monotonic()
                proc = subprocess.Popen([binary()], env=desktop.env(env), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                try:
                    wait_until(lambda: desktop.visible_windows("ZelvanoR"), interval=0.01, what="the main window")
                    times[name] = (time.monotonic() - started) * 1000
                finally:
                    proc.terminate()
                    proc.wait(10)
        print("\n    time to the main window: " + ", ".join(f"{n} {ms:.0f} ms" for n, ms in times.items()),
              file=sys.stderr)


class DestroyedFromOutside(harness.E2ETest):
    def test_destroying_the_main_window_ends_the_program(self):
        self.desktop.run(["xdotool", "windowclose", str(self.app.main)])
        self.assertEqual(self.app.wait_exit(), 0)
        self.assertNotIn("XCB error", self.app.stderr())
