#!/usr/bin/env python3
"""How long the main window stays maximised before it is undone.

The main window may not be maximised, but some window managers maximise it
anyway (openbox's maximise button and its middle and right clicks, a
double-click on the title bar, another program's _NET_WM_STATE request);
the program then asks for its normal size back. Until then the window
manager's frame covers the screen: this is the flash measured here.

On a private Xvfb with a window manager (the end-to-end suite's harness), a
watcher connected to the X server follows the ConfigureNotify events of
the window manager's frame around the main window in a thread of its own,
and takes the time from the frame leaving its normal size to its coming
back. Each way of maximising is tried --runs times; the medians and the
longest are printed. A figure, never pass or fail.

    bench/maximise_flash.py BINARY [--runs 20] [--wm openbox|mutter|kwin_x11|xfwm4]
"""

import argparse
import ctypes
import os
import re
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import harness  # noqa: E402

_x11 = ctypes.CDLL("libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                            ctypes.POINTER(ctypes.c_uint)]

_CONFIGURE_NOTIFY = 22
_STRUCTURE_NOTIFY_MASK = 1 << 17


class _ConfigureEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int)]


class FrameWatch:
    """Records the sizes the window manager gives the frame around a
    client window, with the time each was announced, from a thread of its
    own (so that the caller may block in xdotool meanwhile)."""

    def __init__(self, display, client):
        self.dpy = _x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open {display}")
        self.frame = self._top_level(client)
        _x11.XSelectInput(self.dpy, self.frame, _STRUCTURE_NOTIFY_MASK)
        _x11.XFlush(self.dpy)
        self.sizes = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._pump, daemon=True)
        self._thread.start()

    def _top_level(self, window):
        while True:
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.c_void_p(), ctypes.c_uint()
            _x11.XQueryTree(self.dpy, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                            ctypes.byref(count))
            if children:
                _x11.XFree(children)
            if parent.value in (0, root.value):
                return window
            window = parent.value

    def _pump(self):
        event = (ctypes.c_long * 32)()
        while not self._stop.is_set():
            while _x11.XPending(self.dpy):
                _x11.XNextEvent(self.dpy, event)
                now = time.monotonic()
                configure = _ConfigureEvent.from_buffer(event)
                if configure.type == _CONFIGURE_NOTIFY and configure.window == self.frame:
                    self.sizes.append((now, (configure.width, configure.height)))
            time.sleep(0.0002)

    def stop(self):
        self._stop.set()
        self._thread.join()
        _x11.XCloseDisplay(self.dpy)

    def flash_ms(self, normal):
        """How long the frame kept another size than normal the first time
        it left it; None when it did not leave it or did not come back."""
        start = None
        for when, size in self.sizes:
            if size != normal and start is None:
                start = when
            elif size == normal and start is not None:
                return (when - start) * 1000
        return None


def frame_size(desktop, frame):
    out = desktop.run(["xwininfo", "-id", str(frame)]).stdout
    return (int(re.search(r"Width: (\d+)", out).group(1)), int(re.search(r"Height: (\d+)", out).group(1)))


def ways(wm):
    """The ways of maximising to try: (name, action(desktop, app))."""
    def wmctrl(states):
        return lambda d, app: d.run(["wmctrl", "-i", "-r", str(app.main), "-b", f"add,{states}"])

    def title_bar_click(button, x_from_right):
        def click(d, app):
            x, y, w, _ = d.geometry(app.main)
            d.xdotool("mousemove", x + w - x_from_right, y - 10, "click", button)
        return click

    def double_click(d, app):
        x, y, w, _ = d.geometry(app.main)
        d.xdotool("mousemove", x + w // 2, y - 10, "click", "--repeat", 2, "--delay", 80, 1)

    found = [("wmctrl both", wmctrl("maximized_vert,maximized_horz")),
             ("wmctrl vertical", wmctrl("maximized_vert")),
             ("wmctrl horizontal", wmctrl("maximized_horz")),
             ("wmctrl full screen", wmctrl("fullscreen")),
             ("double-click", double_click)]
    if wm == "openbox":
        # The maximise button lies 26 px left of the client area's right edge.
        found += [("button", title_bar_click(1, 26)), ("button, middle", title_bar_click(2, 26)),
                  ("button, right", title_bar_click(3, 26))]
    return found


def measure(binary, runs, wm):
    harness.BINARY = binary
    results = {}
    with harness.Desktop(1280, 1024, wm=wm) as desktop:
        app = harness.App(desktop)
        try:
            for name, action in ways(wm):
                flashes, stuck = [], 0
                for _ in range(runs):
                    watch = FrameWatch(desktop.display, app.main)
                    normal = frame_size(desktop, watch.frame)
                    action(desktop, app)
                    time.sleep(0.6)
                    watch.stop()
                    flash = watch.flash_ms(normal)
                    if flash is None and frame_size(desktop, watch.frame) != normal:
                        stuck += 1
                        desktop.run(["wmctrl", "-i", "-r", str(app.main), "-b",
                                     "remove,maximized_vert,maximized_horz"])
                        desktop.run(["wmctrl", "-i", "-r", str(app.main), "-b", "remove,fullscreen"])
                        time.sleep(0.4)
                    elif flash is not None:
                        flashes.append(flash)
                results[name] = (flashes, stuck)
        finally:
            app.close()
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--wm", default="openbox", choices=sorted(harness.WINDOW_MANAGERS))
    args = parser.parse_args()
    results = measure(os.path.abspath(args.binary), args.runs, args.wm)
    print(f"maximise flash on {args.wm}, {args.runs} runs each (ms the frame kept the maximised size)")
    for name, (flashes, stuck) in results.items():
        figures = (f"median {statistics.median(flashes):6.1f}  max {max(flashes):6.1f}" if flashes
                   else "no flash" + " " * 15)
        print(f"  {name:20s} {figures}  stayed maximised: {stuck}/{args.runs}")


if __name__ == "__main__":
    main()
