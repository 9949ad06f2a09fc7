"""Selecting in a text block with the mouse on the real binary: a drag that
starts inside the selection selects anew from where it starts, and never
begins an X drag-and-drop."""

import time

from harness import E2ETest, wait_until

# Memo46 on the TK65600B page (list entry 8): its place in the main window
# (page at 107,32, the block at 2,256) and the middle of its first two lines.
MEMO46 = (107 + 2, 32 + 256)
LINE1 = MEMO46[1] + 6
LINE2 = MEMO46[1] + 13 + 6


class DragInsideSelection(E2ETest):
    def drag(self, start, end, while_held=None):
        """Presses the left button at start, moves to end in small steps,
        calls while_held() there, and releases."""
        app, d = self.app, self.desktop
        app.move(*start)
        d.xdotool("mousedown", 1)
        time.sleep(0.1)
        steps = 8
        for i in range(1, steps + 1):
            app.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.05)
        time.sleep(0.2)
        held = while_held() if while_held else None
        d.xdotool("mouseup", 1)
        time.sleep(0.2)
        return held

    def copied(self, before):
        d = self.desktop
        self.app.key("ctrl+c")
        return wait_until(lambda: d.clipboard() not in (None, before) and d.clipboard(), timeout=5,
                          what="the selection on the clipboard")

    def test_drag_from_inside_the_selection_selects_from_the_press(self):
        app, d = self.app, self.desktop
        app.click(*app.list_entry(8))
        self.drag((MEMO46[0] + 20, LINE1), (MEMO46[0] + 200, LINE1))
        first = self.copied(None)
        self.assertNotIn("\n", first)
        # From inside that selection down to the second line.
        owner = self.drag((MEMO46[0] + 100, LINE1), (MEMO46[0] + 100, LINE2),
                          while_held=lambda: d.selection_owner("XdndSelection"))
        self.assertEqual(owner, 0, "the program began a drag-and-drop")
        second = self.copied(first)
        # From the press, inside the first selection and right of its start,
        # on into the second line.
        self.assertIn("\n", second)
        head = second.split("\n")[0]
        self.assertIn(head[:5], first)
        self.assertFalse(head.startswith(first))
        self.assertEqual(d.selection_owner("XdndSelection"), 0)
