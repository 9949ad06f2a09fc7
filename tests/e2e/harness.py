"""Drives the real zelvanor binary on a private X display (Xvfb with a
window manager: openbox, or mutter, kwin_x11 or xfwm4 as GNOME, KDE and Xfce
run them), with xdotool for input, xwininfo/xprop for window facts, xclip for
the clipboard and ImageMagick's import for screenshots."""

import ctypes
import glob
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = os.environ.get("ZELVANOR_BINARY", "")
ARTIFACTS = os.environ.get("ZELVANOR_E2E_ARTIFACTS", tempfile.gettempdir())


def end_process(proc, grace=5.0):
    """Asks a process to end, kills it after grace seconds, and reaps it."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def end_group(proc, grace=5.0):
    """Ends a process started in a session of its own together with whatever
    it started there (a bus and the services it activated), and reaps it.
    The leader is reaped last: while it is unreaped its id names no one else."""
    def exited():
        try:
            return os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None
        except ChildProcessError:
            return True

    if proc.returncode is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        deadline = time.monotonic() + grace
        while not exited() and time.monotonic() < deadline:
            time.sleep(0.02)
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    proc.wait()


# What is running now, for the evidence kept when a wait times out.
_running_desktops = []
_running_apps = []
# Names the evidence after the test that runs (E2ETest sets it).
_evidence_prefix = ["e2e"]


def wait_until(predicate, timeout=30.0, interval=0.05, what="condition"):
    """Polls predicate until it gives a true value and returns that. When
    the time is up, what the desktops and programs show at that moment is
    kept in the artifacts folder (keep_evidence) before the wait fails."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            kept = keep_evidence(f"timed out waiting for {what}")
            raise AssertionError(f"timed out waiting for {what}" + (f" (evidence in {kept})" if kept else ""))
        time.sleep(interval)


def name_evidence_after(test):
    """Evidence kept from now on is named after this test."""
    _evidence_prefix[0] = test.id()


def _slug(text):
    return re.sub(r"[^A-Za-z0-9_.-]+", "-", text).strip("-")[:80]


def keep_evidence(reason):
    """Keeps, in a new folder of the artifacts folder, what every running
    desktop and program shows now: per desktop the X window tree, a
    screenshot and the window manager's output; per program its stderr and
    a backtrace of all its threads (gdb), taken while it still runs. Returns
    the folder, or None when nothing runs."""
    if not _running_desktops and not _running_apps:
        return None
    folder = os.path.join(ARTIFACTS, f"{_slug(_evidence_prefix[0])}.{_slug(reason)}")
    n = 1
    while os.path.exists(folder if n == 1 else f"{folder}.{n}"):
        n += 1
    folder = folder if n == 1 else f"{folder}.{n}"
    os.makedirs(folder)
    with open(os.path.join(folder, "reason.txt"), "w") as f:
        f.write(reason + "\n")
    for i, desktop in enumerate(list(_running_desktops)):
        desktop.keep_evidence(folder, f"desktop{i}")
    for i, app in enumerate(list(_running_apps)):
        app.keep_evidence(folder, f"zelvanor{i}")
    return folder


def _try_write(path, produce):
    """Writes what produce() returns, or why it could not be had."""
    try:
        text = produce()
    except Exception as e:  # evidence is kept as far as it goes
        text = f"(not kept: {e!r})\n"
    with open(path, "w", errors="replace") as f:
        f.write(text)


class Snapshot:
    """A screenshot in memory (binary PPM)."""

    def __init__(self, ppm):
        fields = []
        pos = 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not ppm[pos:pos + 1].isspace():
                pos += 1
            fields.append(ppm[start:pos])
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])


class _XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def _xlibs():
    """libX11 and libXfixes through ctypes, loaded once."""
    if not hasattr(_xlibs, "libs"):
        x11 = ctypes.CDLL("libX11.so.6")
        xfixes = ctypes.CDLL("libXfixes.so.3")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                            ctypes.c_ulong]
        for name in ("XMapWindow", "XUnmapWindow", "XDestroyWindow"):
            getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XGetSelectionOwner.restype = ctypes.c_ulong
        x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_XFixesCursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        _xlibs.libs = (x11, xfixes)
    return _xlibs.libs


# The window managers a desktop can run, as the desktops start them: the
# command, its session bus and what else it needs besides the display.
# Compositing stays off where a switch exists (kwin_x11, xfwm4): it only adds
# drawing through a software GL on these machines; mutter composites always.
# kwin_x11's global shortcuts (Alt+Tab among them) come from kglobalaccel5,
# xfwm4's key bindings from its settings daemon, both started through the
# bus; xfwm4's is started before xfwm4 itself: started on xfwm4's demand, it
# makes xfwm4 reload its theme a dozen times, 3-6 s. Plasma 6 (Debian 13)
# starts kwin's shortcut daemon, kglobalacceld, with the session instead of
# through the bus: a daemon so named is started on the bus before the window
# manager where it is installed.
WINDOW_MANAGERS = {
    "openbox": {"command": ["openbox"], "bus": False, "env": {}},
    "mutter": {"command": ["mutter", "--x11", "--replace"], "bus": True, "env": {}},
    "kwin_x11": {"command": ["kwin_x11"], "bus": True, "env": {"KWIN_COMPOSE": "N"},
                 "daemons": [("kglobalacceld", "org.kde.kglobalaccel")]},
    "xfwm4": {"command": ["xfwm4", "--compositor=off"], "bus": True, "env": {"NO_AT_BRIDGE": "1"},
              "services": ["org.xfce.Xfconf"]},
}

def window_managers():
    """The window managers the window cases run on: all of them, or the ones
    named (comma-separated) in ZELVANOR_E2E_WINDOW_MANAGERS."""
    chosen = os.environ.get("ZELVANOR_E2E_WINDOW_MANAGERS", "")
    names = [n.strip() for n in chosen.split(",") if n.strip()] or list(WINDOW_MANAGERS)
    unknown = [n for n in names if n not in WINDOW_MANAGERS]
    if unknown:
        raise ValueError(f"unknown window manager(s): {', '.join(unknown)}")
    return names


def on_every_window_manager(cls):
    """Class decorator: the test case runs on openbox as it is, and once more
    on each other window manager as a subclass named CaseName_wm (mutter,
    kwin_x11, xfwm4), placed beside it in its module for the test loader.
    ZELVANOR_E2E_WINDOW_MANAGERS narrows the set."""
    module = sys.modules[cls.__module__]
    names = window_managers()
    for name in names:
        if name == "openbox":
            continue
        sub = type(f"{cls.__name__}_{name}", (cls,), {"window_manager": name, "__module__": cls.__module__,
                                                       "__unittest_skip__": False})
        sub.__qualname__ = sub.__name__
        setattr(module, sub.__name__, sub)
    if "openbox" not in names:
        # Only the chosen ones run: the openbox class itself is left out.
        cls.__unittest_skip__ = True
        cls.__unittest_skip_why__ = "openbox not among ZELVANOR_E2E_WINDOW_MANAGERS"
    return cls


class Desktop:
    """A private X server with a window manager."""

    def __init__(self, width=1024, height=768, depth=24, dpi=None, wm=True):
        """A width x height screen of the given depth; dpi, when given, is
        set as Xft.dpi (as desktops say 125 %, 150 %) before anything starts;
        wm names the window manager (a key of WINDOW_MANAGERS; True is
        openbox), wm=False leaves the screen without one."""
        self.number = None
        self.display = None
        self.size = (width, height)
        self.depth = depth
        self.dpi = dpi
        self.wm = "openbox" if wm is True else (wm or None)
        if self.wm and self.wm not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {self.wm}")
        self.procs = []
        self.home = None
        self.bus = None
        self.wm_proc = None
        self.wm_log = None

    def __enter__(self):
        _running_desktops.append(self)
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        # Xvfb picks a free display number itself and reports it once it is
        # ready: suites running side by side never race for one. Without
        # -noreset the server resets when its last client leaves (the
        # readiness probe), and a window manager connecting just then fails.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0",
             f"{self.size[0]}x{self.size[1]}x{self.depth}", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        self.procs.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as reported:
            number = reported.readline().strip()
        if not number.isdigit():
            raise RuntimeError("Xvfb did not start")
        self.number = int(number)
        self.display = f":{self.number}"
        wait_until(lambda: self.run(["xdpyinfo"], check=False).returncode == 0, what="X server")
        if self.dpi:
            self.run(["xrdb", "-merge"], input=f"Xft.dpi: {self.dpi}\n")
        if not self.wm:
            return
        setup = WINDOW_MANAGERS[self.wm]
        if setup["bus"]:
            self._start_session()
        for service in setup.get("services", []):
            # Started before the window manager asks for it.
            self.run(["dbus-send", "--session", "--print-reply", f"--dest={service}", "/",
                      "org.freedesktop.DBus.Peer.Ping"])
        self.wm_log = tempfile.TemporaryFile("w+")
        for daemon, name in setup.get("daemons", []):
            self._start_daemon(daemon, name)
        # In a session of its own, so that whatever it starts ends with it.
        self.wm_proc = subprocess.Popen(setup["command"], env=self.env(setup["env"]), stdin=subprocess.DEVNULL,
                                        stdout=self.wm_log, stderr=subprocess.STDOUT, start_new_session=True)
        wait_until(self._wm_ready, what=self.wm)
        self._wait_until_windows_are_managed()

    def _start_session(self):
        """What mutter, kwin_x11 and xfwm4 find in a desktop session: a
        session bus of its own (the services it activates are children of
        that bus) and private runtime, configuration and cache folders, so
        that nothing is read from or written to the user's."""
        self.home = tempfile.mkdtemp(prefix=f"zelvanor-e2e-{self.wm}-")
        for sub in ("runtime", "config", "cache", "data"):
            os.makedirs(os.path.join(self.home, sub), mode=0o700)
        address = f"unix:path={self.home}/runtime/bus"
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address={address}",
                                     "--print-address=1"], env=self.env(), stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                    start_new_session=True)
        if not self.bus.stdout.readline().startswith("unix:"):
            raise RuntimeError("dbus-daemon did not start")
        self.bus.stdout.close()

    def _start_daemon(self, daemon, name):
        """Starts a daemon found on PATH or among the libraries' programs
        (it ends with the desktop) and waits until it owns its name on the
        bus; nothing where it is not installed."""
        found = shutil.which(daemon) or next(iter(sorted(glob.glob(f"/usr/lib/*/libexec/{daemon}"))), None)
        if not found:
            return
        self.procs.append(subprocess.Popen([found], env=self.env(), stdin=subprocess.DEVNULL, stdout=self.wm_log,
                                           stderr=subprocess.STDOUT, start_new_session=True))
        wait_until(lambda: "true" in self.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", f"string:{name}"], check=False).stdout,
            what=f"{daemon} on the bus")

    def _wm_ready(self):
        """The window manager has set up its check window (named, and named
        back on the root), so it manages what is mapped from now on."""
        if self.wm_proc.poll() is not None:
            raise AssertionError(f"{self.wm} exited early with {self.wm_proc.returncode}: {self.wm_output()}")
        root = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout
        m = re.search(r"window id # (0x[0-9a-f]+)", root)
        if not m:
            return False
        check = self.run(["xprop", "-id", m.group(1), "_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME"], check=False)
        return check.returncode == 0 and m.group(1) in check.stdout and "_NET_WM_NAME(" in check.stdout

    def _wait_until_windows_are_managed(self):
        """Maps a probe window until the window manager has taken it in
        (given it a WM_STATE), then destroys it: a window manager announces
        itself before it handles map requests, and one that comes before
        that may be lost for good (openbox)."""
        x11, _ = _xlibs()
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError(f"cannot open {self.display}")
        try:
            probe = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
            x11.XStoreName(display, probe, b"zelvanor-e2e-probe")
            self.probe_maps = 0

            def managed():
                return "window state" in self.run(["xprop", "-id", str(probe), "WM_STATE"], check=False).stdout

            # Asked again and again: a request the window manager has seen
            # and not yet answered costs nothing more, one asked of an
            # already managed window is not even passed on to it.
            def ask_and_look():
                x11.XMapWindow(display, probe)
                x11.XSync(display, 0)
                self.probe_maps += 1
                return managed()

            wait_until(ask_and_look, interval=0.2, what=f"{self.wm} to manage a window")
            x11.XDestroyWindow(display, probe)
            x11.XSync(display, 0)
        finally:
            x11.XCloseDisplay(display)

    def wm_name(self):
        """What the window manager calls itself (_NET_WM_NAME of its check window)."""
        root = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout
        m = re.search(r"window id # (0x[0-9a-f]+)", root)
        if not m:
            return None
        name = re.search(r'= "(.*)"', self.run(["xprop", "-id", m.group(1), "_NET_WM_NAME"], check=False).stdout)
        return name.group(1) if name else None

    def wm_output(self):
        """What the window manager wrote so far."""
        if not self.wm_log:
            return ""
        self.wm_log.flush()
        self.wm_log.seek(0)
        return self.wm_log.read()

    def keep_evidence(self, folder, name):
        """The window tree, a screenshot and the window manager's output, now."""
        if not self.display:
            return
        _try_write(os.path.join(folder, f"{name}.windows.txt"), lambda: subprocess.run(
            ["xwininfo", "-root", "-tree"], env=self.env(), capture_output=True, text=True, timeout=20).stdout)
        _try_write(os.path.join(folder, f"{name}.top-level.txt"), self._top_level_facts)
        _try_write(os.path.join(folder, f"{name}.wm.txt"),
                   lambda: f"{self.wm} (pid {self.wm_proc.pid if self.wm_proc else None})\n{self.wm_output()}")
        try:
            subprocess.run(["import", "-window", "root", os.path.join(folder, f"{name}.png")], env=self.env(),
                           capture_output=True, timeout=20)
        except Exception:
            pass

    def _top_level_facts(self):
        """Map state and window-manager properties of each named window
        among the root's children and grandchildren (clients and frames)."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env(), capture_output=True, text=True,
                              timeout=20).stdout
        lines = []
        for window in re.findall(r"^\s{5,8}(0x[0-9a-f]+) \"", tree, re.M):
            info = self.run(["xwininfo", "-id", window], check=False).stdout
            state = re.search(r"Map State:\s+(\S+)", info)
            props = self.run(["xprop", "-id", window, "WM_NAME", "WM_STATE", "WM_HINTS", "WM_NORMAL_HINTS", "_NET_WM_STATE",
                              "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"], check=False).stdout
            lines.append(f"{window} map state {state.group(1) if state else '?'}\n{props}")
        return "\n".join(lines)

    def __exit__(self, *exc):
        if self in _running_desktops:
            _running_desktops.remove(self)
        if self.wm_proc is not None:
            end_group(self.wm_proc)
        if self.bus is not None:
            end_group(self.bus)
        for p in reversed(self.procs):
            end_process(p)
        if self.wm_log:
            self.wm_log.close()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)

    def env(self, extra=None):
        """The environment of programs on this screen; a None in extra
        removes that variable. Desktops with a session give their bus and
        private folders to every program on them."""
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        if self.home:
            env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={self.home}/runtime/bus"
            env["XDG_RUNTIME_DIR"] = f"{self.home}/runtime"
            env["XDG_CONFIG_HOME"] = f"{self.home}/config"
            env["XDG_CACHE_HOME"] = f"{self.home}/cache"
            env["XDG_DATA_HOME"] = f"{self.home}/data"
        for name, value in (extra or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def run(self, args, check=True, input=None):
        return subprocess.run(args, env=self.env(), capture_output=True, text=True, check=check, input=input)

    def xdotool(self, *args):
        return self.run(["xdotool", *map(str, args)]).stdout.strip()

    def screenshot(self, path, window="root"):
        self.run(["import", "-window", str(window), path])
        return path

    def snapshot(self):
        """The whole screen, as a Snapshot to read pixels from."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env(),
                              capture_output=True, check=True).stdout
        return Snapshot(data)

    def pixel(self, x, y):
        """The RGB of one screen pixel."""
        return self.snapshot().pixel(x, y)

    def clipboard(self):
        try:
            r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env(), capture_output=True,
                               text=True, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return r.stdout if r.returncode == 0 else None

    def set_clipboard(self, text):
        """Puts text on the clipboard from another program (xclip stays to serve it)."""
        p = subprocess.Popen(["xclip", "-selection", "clipboard"], env=self.env(), stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
        p.communicate(text, timeout=5)

    def clipboard_as(self, target):
        """The clipboard converted to one target (STRING, UTF8_STRING, ...) as
        bytes, or None when its owner refuses that target."""
        try:
            r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target], env=self.env(),
                               capture_output=True, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return r.stdout if r.returncode == 0 else None

    def selection_owner(self, selection):
        """The window that owns an X selection (CLIPBOARD, XdndSelection,
        CLIPBOARD_MANAGER), or 0 when none does."""
        x11, _ = _xlibs()
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError(f"cannot open {self.display}")
        try:
            return x11.XGetSelectionOwner(display, x11.XInternAtom(display, selection.encode(), 0))
        finally:
            x11.XCloseDisplay(display)

    def clipboard_targets(self):
        r = self.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], check=False)
        return r.stdout.split() if r.returncode == 0 else []

    def visible_windows(self, name, program="zelvanor"):
        return self.program_windows(name, program=program)

    def program_windows(self, name, visible=True, program="zelvanor"):
        """A program's windows titled name (ZelvanoR's unless another
        program's class is given), shown ones only unless visible is False.
        Only the program's: since GNOME 44, mutter's frames are windows of a
        client of its own that carry the framed window's title."""
        r = self.run(["xdotool", "search", *(["--onlyvisible"] if visible else []), "--name", f"^{name}$"],
                     check=False)
        return [int(w) for w in r.stdout.split()
                if f'"{program}"' in self.run(["xprop", "-id", w, "WM_CLASS"], check=False).stdout]

    def active_window(self):
        r = self.run(["xdotool", "getactivewindow"], check=False)
        return int(r.stdout) if r.returncode == 0 and r.stdout.strip() else None

    def geometry(self, window):
        """Client area of a window: (x, y, width, height) on screen."""
        out = self.run(["xwininfo", "-id", str(window)]).stdout
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height"))

    def frame_extents(self, window):
        """left, right, top, bottom of the window manager's frame."""
        out = self.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"]).stdout
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def prop(self, window, name):
        return self.run(["xprop", "-id", str(window), name]).stdout.strip()

    def cursor(self):
        """The pointer's image as the X server shows it now (XFixes): its
        size, hot spot, pixels (as a digest) and name, to compare with the
        image seen at a place of known shape."""
        x11, xfixes = _xlibs()
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError(f"cannot open {self.display}")
        try:
            found = xfixes.XFixesGetCursorImage(display)
            if not found:
                raise RuntimeError("no cursor image (XFixes missing?)")
            image = found.contents
            digest = hashlib.sha1()
            for i in range(image.width * image.height):
                digest.update((image.pixels[i] & 0xFFFFFFFF).to_bytes(4, "little"))
            shape = (image.width, image.height, image.xhot, image.yhot, digest.hexdigest(),
                     (image.name or b"").decode("latin-1"))
            x11.XFree(found)
            return shape
        finally:
            x11.XCloseDisplay(display)


class App:
    """The zelvanor binary running on a desktop."""

    def __init__(self, desktop, extra_env=None, args=(), wrapper=()):
        """Starts the binary with args, under the wrapper command if one is
        given (strace ...), and waits for its main window, shown and, where
        a window manager runs, managed by it. Its stdout and stderr go to
        files: nothing it writes can block it, and what it wrote is kept."""
        self.desktop = desktop
        self.out = tempfile.TemporaryFile("w+")
        self.err = tempfile.TemporaryFile("w+")
        self.proc = subprocess.Popen([*wrapper, BINARY, *args], env=desktop.env(extra_env), stdin=subprocess.DEVNULL,
                                     stdout=self.out, stderr=self.err, text=True)
        _running_apps.append(self)
        try:
            self.main = wait_until(lambda: self._find("ZelvanoR"), what="the main window")
            if desktop.wm:
                wait_until(lambda: "Normal" in self.desktop.run(["xprop", "-id", str(self.main), "WM_STATE"],
                                                                check=False).stdout,
                           what="the main window managed")
        except BaseException:
            self.close()
            raise
        self.origin = self.desktop.geometry(self.main)[:2]
        # Let the first paint settle.
        time.sleep(0.3)

    def _find(self, name):
        if self.proc.poll() is not None:
            raise AssertionError(f"zelvanor exited early with {self.proc.returncode}: {self.stderr()}")
        found = self.desktop.visible_windows(name)
        return found[0] if found else None

    def stderr(self):
        """What the program wrote to stderr so far."""
        if self.err.closed:
            return self.final_stderr
        self.err.flush()
        self.err.seek(0)
        return self.err.read()

    def pids(self):
        """The program's process, itself or the one its wrapper started."""
        if not self.wrapped():
            return [self.proc.pid]
        binary = os.path.realpath(BINARY)
        found = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.readlink(f"/proc/{entry}/exe") == binary:
                        found.append(int(entry))
                except OSError:
                    pass
        return found

    def wrapped(self):
        return self.proc.args[0] != BINARY

    def keep_evidence(self, folder, name):
        """Its stderr and, while it runs, a backtrace of all its threads."""
        _try_write(os.path.join(folder, f"{name}.stderr.txt"), self.stderr)
        running = self.proc.poll() is None
        _try_write(os.path.join(folder, f"{name}.state.txt"), lambda: (
            f"pid {self.proc.pid}, {'running' if running else f'exited with {self.proc.returncode}'}\n"))
        if not running:
            return
        for pid in self.pids():
            _try_write(os.path.join(folder, f"{name}.{pid}.backtrace.txt"), lambda: subprocess.run(
                ["gdb", "-batch", "-nx", "-p", str(pid), "-ex", "thread apply all bt"],
                capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL).stdout)

    def close(self):
        if self in _running_apps:
            _running_apps.remove(self)
        end_process(self.proc)
        if not self.err.closed:
            self.final_stderr = self.stderr()
            self.out.close()
            self.err.close()

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout)

    # Input in main-window client coordinates.
    def move(self, x, y):
        self.desktop.xdotool("mousemove", self.origin[0] + x, self.origin[1] + y)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.desktop.xdotool("click", button)
        time.sleep(0.15)

    def key(self, *keys):
        self.desktop.xdotool("key", "--clearmodifiers", *keys)
        time.sleep(0.15)

    def press_viewer_button(self):
        """From the list: the TK65600B page, Shift+Tab back to the
        "Схема включения" button (the last the Tab key reaches on the page,
        after its text blocks), and Space on it. Works at any scale; the
        caller waits for the viewer as it needs."""
        self.key("Home")
        for _ in range(8):
            self.key("Down")
        self.key("shift+Tab")
        self.key("space")

    def type(self, text, delay_ms=50):
        self.desktop.xdotool("type", "--delay", delay_ms, text)
        time.sleep(0.15)

    def pixel(self, x, y):
        return self.desktop.pixel(self.origin[0] + x, self.origin[1] + y)

    def wait_pixel(self, x, y, expected, timeout=3.0):
        """Waits until a pixel shows the expected colour; returns what it shows last."""
        seen = [None]

        def matches():
            seen[0] = self.pixel(x, y)
            return seen[0] == tuple(expected)

        try:
            wait_until(matches, timeout=timeout, interval=0.1)
        except AssertionError:
            pass
        return seen[0]

    def snapshot(self):
        """A screenshot whose pixel() takes main-window client coordinates."""
        shot = self.desktop.snapshot()
        ox, oy = self.origin
        return type("ClientSnapshot", (), {"pixel": lambda _, x, y: shot.pixel(ox + x, oy + y)})()

    def list_entry(self, index):
        """Centre of a list entry: the list sits at 0,8 with a 2-px edge, 13-px items."""
        return (40, 8 + 2 + 13 * index + 6)

    def tab_row(self):
        """A point on the row of tabs (page control at 103,8)."""
        return (103 + 20, 8 + 10)


def clipboard_keepers(desktop):
    """The processes that keep the clipboard of a zelvanor that has ended
    (the binary started with --keep-clipboard) on this desktop, running and
    not yet reaped."""
    binary = os.path.realpath(BINARY)
    display = f"DISPLAY={desktop.display}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink(f"/proc/{entry}/exe") != binary:
                continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
            with open(f"/proc/{entry}/environ", "rb") as f:
                environment = f.read().split(b"\0")
            with open(f"/proc/{entry}/stat", "rb") as f:
                state = f.read().rsplit(b")", 1)[1].split()[0]
        except OSError:
            continue
        if args[1:2] == [b"--keep-clipboard"] and display in environment and state != b"Z":
            found.append(int(entry))
    return found


class E2ETest(unittest.TestCase):
    """Each test gets a fresh desktop and program; failures keep a screenshot.
    window_manager names the desktop's window manager (see
    on_every_window_manager)."""

    app_env = None
    window_manager = "openbox"

    def run(self, result=None):
        name_evidence_after(self)
        return super().run(result)

    def setUp(self):
        if not BINARY or not os.path.exists(BINARY):
            self.skipTest("ZELVANOR_BINARY is not set")
        self.desktop = Desktop(wm=self.window_manager).__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)
        self.app = App(self.desktop, self.app_env)
        self.addCleanup(self.app.close)

    def tearDown(self):
        outcome = getattr(self, "_outcome", None)
        failed = outcome is not None and (not outcome.success or any(
            test is self for test, _ in outcome.result.failures + outcome.result.errors))
        if failed and hasattr(self, "desktop"):
            os.makedirs(ARTIFACTS, exist_ok=True)
            path = os.path.join(ARTIFACTS, f"{self.id()}.png")
            try:
                self.desktop.screenshot(path)
                print(f"screenshot of the failure: {path}")
            except Exception:
                pass


class BrowserRecordingTest(E2ETest):
    """A test whose program finds a recording xdg-open first on PATH, in
    place of the browser; opened() lists the addresses it was handed."""

    def setUp(self):
        self.bin = tempfile.mkdtemp(prefix="zelvanor-e2e-")
        self.addCleanup(shutil.rmtree, self.bin, True)
        self.record = os.path.join(self.bin, "opened.txt")
        opener = os.path.join(self.bin, "xdg-open")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{self.record}"\n')
        os.chmod(opener, 0o755)
        self.app_env = {"PATH": self.bin + ":" + os.environ.get("PATH", ""), "BROWSER": "",
                        "DEFAULT_BROWSER": ""}
        super().setUp()

    def opened(self):
        try:
            with open(self.record) as f:
                return f.read().split()
        except FileNotFoundError:
            return []
