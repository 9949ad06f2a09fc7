"""Hints over the About page's purses and top-up caption, on a real desktop."""

import time

from harness import E2ETest, wait_until

# GroupBox3 at 16,226 on the About page, which sits at 107,32 in the window.
GROUP = (107 + 16, 32 + 226)
LABEL_WMR = (GROUP[0] + 9 + 30, GROUP[1] + 22 + 6)
LABEL_WMZ = (GROUP[0] + 9 + 40, GROUP[1] + 41 + 6)
LABEL56 = (107 + 48 + 15, 32 + 83 + 6)
ELSEWHERE = (300, 150)

INFO_BK = (0xFF, 0xFF, 0xE1)
BORDER = (0, 0, 0)
# The hint's top-left corner lies this far below the pointer's hot spot.
DROP = 20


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
        # Staying on the caption does not bring it back.
        self.app.move(LABEL_WMR[0] + 3, LABEL_WMR[1])
        time.sleep(1.0)
        self.assertFalse(self.hint_at((LABEL_WMR[0] + 3, LABEL_WMR[1])))

    def test_click_ends_hint_and_hand_over(self):
        self.hover(LABEL_WMR)
        wait_until(lambda: self.hint_at(LABEL_WMR), timeout=3, what="the hint")
        # Straight onto the neighbouring purse: its hint at once.
        self.app.move(*LABEL_WMZ)
        wait_until(lambda: self.hint_at(LABEL_WMZ), timeout=0.4, interval=0.02, what="the hint handed over")
        self.app.click(*LABEL_WMZ)
        self.assertFalse(self.hint_at(LABEL_WMZ))

    def test_link_caption_shows_no_hint(self):
        self.hover(LABEL56)
        time.sleep(1.2)
        self.assertFalse(self.hint_at(LABEL56))
