"""What the main window shows after input is what it shows once it has been
repainted in full: selections in text blocks are taken on screen as they
grow, shrink, go and lose the focus, and compared with the same window after
minimising and restoring it, which repaints all of it."""

import time

from harness import E2ETest, wait_until

# The page sits at 107,32 in the window; the list's entries by position.
PAGE = (107, 32)
TK65600B, EMIF07 = 8, 9
# Text blocks by their place on their page.
MEMO46 = (2, 256)
MEMO50 = (3, 287)
# The caret is one pixel wide and one line high; it blinks, so it may show
# in one screenshot and not in the other.
CARET = (3, 14)


class Repaint(E2ETest):
    def client_pixels(self):
        """The main window's client area: its size and its pixels, row by row."""
        x, y, w, h = self.desktop.geometry(self.app.main)
        shot = self.desktop.snapshot()
        return (w, h), [shot.data[((y + row) * shot.width + x) * 3:((y + row) * shot.width + x + w) * 3]
                        for row in range(h)]

    def minimise_and_restore(self):
        d, main = self.desktop, self.app.main
        d.xdotool("windowminimize", "--sync", main)
        wait_until(lambda: "Iconic" in d.prop(main, "WM_STATE"), what="the main window minimised")
        # The program takes a moment to see that it has lost the
        # activation; restored before, it repaints nothing.
        time.sleep(1.0)
        d.xdotool("windowactivate", "--sync", main)
        wait_until(lambda: "Normal" in d.prop(main, "WM_STATE"), what="the main window restored")
        wait_until(lambda: d.active_window() == main, what="the main window active")
        time.sleep(0.5)

    def check_selection(self, entry, memo, keys, click_after=None):
        """Picks the page, clicks into the block, presses the keys (and
        clicks into the block again if asked): the window must look as it
        does once minimised and restored, the caret aside."""
        app = self.app
        app.click(*app.list_entry(entry))
        app.click(PAGE[0] + memo[0] + 20, PAGE[1] + memo[1] + 6)
        for key in keys:
            app.key(key)
        if click_after:
            app.click(PAGE[0] + memo[0] + click_after[0], PAGE[1] + memo[1] + click_after[1])
        time.sleep(0.3)
        size, before = self.client_pixels()
        self.minimise_and_restore()
        size_after, after = self.client_pixels()
        self.assertEqual(size, size_after)
        differ = [(x, y) for y in range(size[1]) if before[y] != after[y]
                  for x in range(size[0]) if before[y][x * 3:x * 3 + 3] != after[y][x * 3:x * 3 + 3]]
        if not differ:
            return
        xs = [x for x, _ in differ]
        ys = [y for _, y in differ]
        box = (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
        x, y = differ[0]
        self.assertTrue(box[2] <= CARET[0] and box[3] <= CARET[1],
                        f"{len(differ)} pixels differ from the repainted window within x, y, w, h = {box}; "
                        f"at {x},{y} it showed {tuple(before[y][x * 3:x * 3 + 3])}, "
                        f"repainted {tuple(after[y][x * 3:x * 3 + 3])}")

    def test_selection_growing_line_by_line(self):
        self.check_selection(TK65600B, MEMO46, ["ctrl+Home", "shift+Down", "shift+Down", "shift+Down"])

    def test_selection_shrinking_line_by_line(self):
        self.check_selection(TK65600B, MEMO46, ["ctrl+a", "shift+Up", "shift+Up"])

    def test_selection_cleared_by_a_click(self):
        self.check_selection(EMIF07, MEMO50, ["ctrl+a"], click_after=(40, 19))

    def test_selection_hidden_by_tab_to_the_button(self):
        self.check_selection(TK65600B, MEMO46, ["ctrl+a", "Tab"])
