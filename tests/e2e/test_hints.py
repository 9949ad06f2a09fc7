"""Hints over the About page's purses on a real desktop: what only a real X
server shows (the hint on screen after the real wait and gone by itself, the
hand-over under real pointer motion, a click through). The rules are
tst_hintrules' table; each input's way in, and the captions without a hint,
are tst_hints'."""

import ctypes
import time

from harness import E2ETest, _xlibs, wait_until

# GroupBox3 at 16,226 on the About page, which sits at 107,32 in the window.
GROUP = (107 + 16, 32 + 226)
LABEL_WMR = (GROUP[0] + 9 + 30, GROUP[1] + 22 + 6)
LABEL_WMZ = (GROUP[0] + 9 + 40, GROUP[1] + 41 + 6)
ELSEWHERE = (300, 150)

INFO_BK = (0xFF, 0xFF, 0xE1)
BORDER = (0, 0, 0)
# The hint's top-left corner lies this far below the pointer's hot spot.
DROP = 20


class _XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


def input_rectangles(display_name, window):
    """How many rectangles make up a window's input shape (X11 SHAPE
    extension): none for a window that takes no input, one for a plain
    window."""
    x11, _ = _xlibs()
    xext = ctypes.CDLL("libXext.so.6")
    xext.XShapeGetRectangles.restype = ctypes.POINTER(_XRectangle)
    xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    shape_input = 2
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open {display_name}")
    try:
        count, ordering = ctypes.c_int(0), ctypes.c_int(0)
        rectangles = xext.XShapeGetRectangles(display, window, shape_input, ctypes.byref(count),
                                              ctypes.byref(ordering))
        if rectangles:
            x11.XFree(rectangles)
        return count.value
    finally:
        x11.XCloseDisplay(display)


class Hints(E2ETest):
    def hint_at(self, pointer):
        """Whether a hint's top-left corner (border, then background inside)
        sits at the pointer's x just below the pointer."""
        shot = self.app.snapshot()
        x, y = pointer[0], pointer[1] + DROP
        return shot.pixel(x, y) == BORDER and shot.pixel(x + 1, y + 1) == INFO_BK

    def hover(self, point):
        self.app.move(*ELSEWHERE)
        time.sleep(0.1)
        self.app.move(*point)

    def test_purse_hint_shows_below_pointer_and_goes(self):
        self.hover(LABEL_WMR)
        wait_until(lambda: self.hint_at(LABEL_WMR), timeout=3, what="the hint below the pointer")
        # It goes by itself.
        wait_until(lambda: not self.hint_at(LABEL_WMR), timeout=6, what="the hint to time out")

    def hint_window(self):
        """The shown hint's X window: the program's tooltip window."""
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--class", "zelvanor"], check=False)
        for window in found.stdout.split():
            if "_NET_WM_WINDOW_TYPE_TOOLTIP" in self.desktop.prop(window, "_NET_WM_WINDOW_TYPE"):
                return int(window)
        return None

    def test_hint_takes_no_input(self):
        """The hint never takes the pointer from what lies below it: its
        window's input shape is empty, also after Qt has shown it."""
        self.hover(LABEL_WMR)
        wait_until(lambda: self.hint_at(LABEL_WMR), timeout=3, what="the hint")
        hint = wait_until(self.hint_window, timeout=3, what="the hint's window")
        self.assertEqual(input_rectangles(self.desktop.display, hint), 0)

    def test_click_ends_hint_and_hand_over(self):
        self.hover(LABEL_WMR)
        wait_until(lambda: self.hint_at(LABEL_WMR), timeout=3, what="the hint")
        # Straight onto the neighbouring purse: its hint at once.
        self.app.move(*LABEL_WMZ)
        wait_until(lambda: self.hint_at(LABEL_WMZ), timeout=0.4, interval=0.02, what="the hint handed over")
        self.app.click(*LABEL_WMZ)
        self.assertFalse(self.hint_at(LABEL_WMZ))

    def glide(self, start, end):
        """Moves the pointer a pixel at a time, as a hand on the mouse does."""
        x, y = start
        while (x, y) != tuple(end):
            x += (end[0] > x) - (end[0] < x)
            y += (end[1] > y) - (end[1] < y)
            self.app.move(x, y)

    def check_glide_hands_over(self, after_timeout):
        # Down from the rouble purse across the 6-pixel strip of group box
        # to the first row of the dollar purse, which starts 41 pixels into
        # the box.
        arrival = (LABEL_WMZ[0], GROUP[1] + 41)
        strip = (arrival[0], arrival[1] - 1)
        start = (LABEL_WMZ[0], LABEL_WMR[1])
        for _ in range(3):
            self.hover(start)
            wait_until(lambda: self.hint_at(start), timeout=3, what="the first hint")
            if after_timeout:
                wait_until(lambda: not self.hint_at(start), timeout=6, what="the first hint to time out")
            self.glide(start, strip)
            time.sleep(0.3)
            self.assertFalse(self.hint_at(strip), "a hint over the group box")
            # The next hint, had it to wait, would show 500 ms after the
            # arrival: a screenshot read before then must show it.
            arrived = time.monotonic()
            self.app.move(*arrival)
            time.sleep(0.1)
            shown = self.hint_at(arrival)
            if time.monotonic() - arrived < 0.45:
                self.assertTrue(shown, "no hint at once on arriving at the next purse")
                return
            # The screen could not be read in time to tell: again.
        self.fail("the screen could not be read within 0.45 s of the arrival")

    def test_glide_across_the_gap_hands_over(self):
        self.check_glide_hands_over(after_timeout=False)

    def test_glide_after_the_time_out_hands_over(self):
        self.check_glide_hands_over(after_timeout=True)
