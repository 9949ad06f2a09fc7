"""Start-up facts, browsing with the mouse and keys, and closing."""

import time

from harness import E2ETest

FACE = (0xD4, 0xD0, 0xC8)
SELECTION = (0x0A, 0x24, 0x6A)


class StartUp(E2ETest):
    def test_main_window_facts(self):
        d, app = self.desktop, self.app
        self.assertEqual(d.prop(app.main, "WM_NAME"), 'WM_NAME(STRING) = "ZelvanoR"')
        self.assertIn('"zelvanor"', d.prop(app.main, "WM_CLASS"))
        self.assertEqual(d.geometry(app.main)[2:], (594, 373))
        self.assertEqual(d.active_window(), app.main)
        # The viewer exists but is not shown.
        self.assertEqual(d.visible_windows("Просмотр"), [])

    def test_taskbar_name_and_caption(self):
        """Taskbars and iconified windows show the icon name "zelvanor"; the
        title bar shows "ZelvanoR". Both stay through minimising and
        restoring."""
        d, app = self.desktop, self.app
        names = {
            "WM_NAME": 'WM_NAME(STRING) = "ZelvanoR"',
            "_NET_WM_NAME": '_NET_WM_NAME(UTF8_STRING) = "ZelvanoR"',
            "WM_ICON_NAME": 'WM_ICON_NAME(STRING) = "zelvanor"',
            "_NET_WM_ICON_NAME": '_NET_WM_ICON_NAME(UTF8_STRING) = "zelvanor"',
        }
        for step in ("shown", "minimised", "restored"):
            if step == "minimised":
                d.xdotool("windowminimize", "--sync", app.main)
            if step == "restored":
                d.xdotool("windowactivate", "--sync", app.main)
                time.sleep(0.3)
            for name, expected in names.items():
                with self.subTest(step=step, property=name):
                    self.assertEqual(d.prop(app.main, name), expected)

    def test_nothing_selected_and_about_shown(self):
        app = self.app
        shot = app.snapshot()
        for i in range(11):
            x, y = app.list_entry(i)
            self.assertNotEqual(shot.pixel(x - 30, y), SELECTION, f"entry {i} looks selected")
        # The About page's version line is painted at 48,16 on the page
        # (page at 103+4, 8+24 in the window): dark text on the face colour.
        dark = [shot.pixel(107 + 48 + dx, 32 + 16 + 6) for dx in range(0, 70)]
        self.assertTrue(any(sum(p) < 200 for p in dark), "no version text on the About page")

    def test_closing_ends_the_program(self):
        self.app.key("alt+F4")
        self.assertEqual(self.app.wait_exit(), 0)


class Browsing(E2ETest):
    def page_signature(self):
        """Pixels along the top of the page area: tell pages apart."""
        shot = self.app.snapshot()
        return [shot.pixel(107 + x, 32 + y) for x in range(20, 470, 3) for y in (8, 30)]

    def test_list_click_arrow_keys_and_type_ahead_switch_pages(self):
        app = self.app
        about = self.page_signature()
        app.click(*app.list_entry(0))
        first = self.page_signature()
        self.assertNotEqual(first, about)
        self.assertEqual(app.wait_pixel(85, app.list_entry(0)[1], SELECTION), SELECTION)
        app.key("Down")
        self.assertEqual(app.wait_pixel(85, app.list_entry(1)[1], SELECTION), SELECTION)
        self.assertNotEqual(self.page_signature(), first)
        app.key("End")
        self.assertEqual(self.page_signature(), about)
        time.sleep(0.6)
        app.type("emif04", delay_ms=40)
        self.assertEqual(app.wait_pixel(85, app.list_entry(5)[1], SELECTION), SELECTION)
        time.sleep(0.6)
        app.type("t")
        self.assertEqual(app.wait_pixel(85, app.list_entry(8)[1], SELECTION), SELECTION)

    def test_ctrl_tab_wraps_from_about_to_the_first_page(self):
        app = self.app
        about = self.page_signature()
        app.click(*app.list_entry(0))
        first = self.page_signature()
        app.click(*app.list_entry(10))
        self.assertEqual(self.page_signature(), about)
        app.key("Tab")  # from the list to the row of tabs
        app.key("ctrl+Tab")
        self.assertEqual(self.page_signature(), first)
        # The list keeps its selection.
        self.assertEqual(app.wait_pixel(85, app.list_entry(10)[1], SELECTION), SELECTION)
        app.key("ctrl+shift+Tab")
        self.assertEqual(self.page_signature(), about)

    def test_wheel_over_the_tab_row_changes_no_page(self):
        app, d = self.app, self.desktop
        app.click(*app.list_entry(8))  # TK65600B-G
        app.move(*app.tab_row())
        time.sleep(0.3)
        chosen = self.page_signature()
        for button, name in [(5, "down"), (4, "up")]:
            with self.subTest(name):
                for _ in range(3):
                    d.xdotool("click", button)
                    time.sleep(0.15)
                time.sleep(0.3)
                self.assertEqual(self.page_signature(), chosen, f"the wheel {name} over the tab row changed the page")
                self.assertEqual(app.wait_pixel(85, app.list_entry(8)[1], SELECTION), SELECTION)

    def test_right_and_middle_clicks_on_entries_choose_nothing(self):
        app = self.app
        app.click(*app.list_entry(10))  # About
        about = self.page_signature()
        for button, entry, name in [(3, 2, "right"), (2, 4, "middle")]:
            with self.subTest(name):
                app.click(*app.list_entry(entry), button=button)
                time.sleep(0.3)
                self.assertEqual(self.page_signature(), about, f"a {name} click on entry {entry} changed the page")
                shot = app.snapshot()
                self.assertNotEqual(shot.pixel(85, app.list_entry(entry)[1]), SELECTION)
                self.assertEqual(shot.pixel(85, app.list_entry(10)[1]), SELECTION)
        # The left button still chooses.
        app.click(*app.list_entry(2))
        self.assertNotEqual(self.page_signature(), about)
