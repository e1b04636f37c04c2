"""The page in a real browser: Debian's chromium headless plays the built site
(build-web/site) served on a local port, driven over the DevTools protocol.

    python3 tests/web/test_web.py [SITE_FOLDER [TEST_NAMES...]]
"""

import base64
import os
import sys
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, SiteServer, read_bmp, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build-web", "site"))
GRAPHICS = os.path.join(HERE, "..", "..", "data", "Graphics")

BOARD_LEFT, BOARD_TOP, TILE = 50, 60, 35  # where the board lies in the 800 x 600 picture
SOUND_HINT = "Tap, click or press a key to start the sound."


def page_url(server, *args):
    """The page with its ?args=: the words URL-encoded, separated by spaces."""
    if not args:
        return server.url("vipla.html")
    return server.url("vipla.html?args=" + urllib.parse.quote(" ".join(args), safe=""))


class Picture:
    """The 800 x 600 picture inside a screenshot of the page: the canvas's box on the page
    (CSS pixels) and the device pixel ratio say where it lies in the shot."""

    def __init__(self, shot, box, ratio):
        self.shot, self.ratio = shot, ratio
        self.left, self.top, self.width, self.height = box["left"], box["top"], box["width"], box["height"]

    def to_page(self, x, y):
        """Where the middle of a picture pixel lies on the page (CSS pixels)."""
        return (self.left + (x + 0.5) * self.width / 800, self.top + (y + 0.5) * self.height / 600)

    def at(self, x, y):
        px, py = self.to_page(x, y)
        return self.shot.at(min(max(int(px * self.ratio), 0), self.shot.width - 1),
                            min(max(int(py * self.ratio), 0), self.shot.height - 1))


CANVAS_BOX = ("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
              " return {left: r.left, top: r.top, width: r.width, height: r.height,"
              " ratio: devicePixelRatio, pixels: [canvas.width, canvas.height]}; })()")


def picture_of(page):
    box = page.evaluate(CANVAS_BOX)
    return Picture(page.screenshot(), box, box["ratio"])


class Tiles:
    """The game's tile pictures by name ("Tile", "Food", "Vipla_6", "Wall_3"), read from data/."""

    SPOTS = [(x, y) for y in range(2, 35, 5) for x in range(2, 35, 5)]  # where a cell is compared

    def __init__(self):
        names = ["Tile", "Food", "Food2"] + [f"Vipla_{i}" for i in range(10)] + [f"Wall_{i}" for i in range(11)]
        self.samples = {}
        for name in names:
            image = read_bmp(os.path.join(GRAPHICS, name + ".bmp"))
            self.samples[name] = [image.at(x, y) for x, y in self.SPOTS]

    COVERED = 5000  # a cell further than this from every tile lies under a panel

    def cell_shows(self, picture, col, row):
        """The tile that a cell of the picture shows most closely; None under a panel over the board."""
        seen = [picture.at(BOARD_LEFT + col * TILE + x, BOARD_TOP + row * TILE + y) for x, y in self.SPOTS]

        def distance(name):
            return sum(abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]) for a, b in zip(seen, self.samples[name]))
        best = min(self.samples, key=distance)
        return best if distance(best) < self.COVERED else None

    def board(self, picture):
        return [[self.cell_shows(picture, col, row) for col in range(20)] for row in range(12)]

    @staticmethod
    def find(board, names):
        return [(col, row) for row in range(12) for col in range(20) if board[row][col] in names]


HEADS = {"Vipla_9": "up", "Vipla_8": "down", "Vipla_6": "left", "Vipla_7": "right"}


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(SITE, "vipla.html")):
            raise unittest.SkipTest(f"no page in {SITE}: run scripts/web.sh --build first")
        cls.server = SiteServer(SITE)
        cls.browser = Browser()
        cls.tiles = Tiles()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def setUp(self):
        self.page = self.browser.new_page()
        self.addCleanup(self.page.close)

    def start(self, *args, until="Execing CONFIG.CFG"):
        self.page.open(page_url(self.server, *args))
        return self.page.wait_for_line(until, timeout=30)

    def board_when(self, condition, what, timeout=10):
        """Screenshots until the board read from one satisfies condition(board)."""
        def check():
            board = self.tiles.board(picture_of(self.page))
            return board if condition(board) else None
        return wait_until(check, timeout, what, step=0)

    # ------------------------------------------------------------ start-up

    def test_start_up_lines_reach_the_console_in_order(self):
        self.start()
        lines = self.page.console()
        expected = ["Location: /vipla/", "Sound sampling rate: 11025Hz 16bit", "Execing CONFIG.CFG"]
        found = [next((i for i, line in enumerate(lines) if line.strip() == want), None) for want in expected]
        self.assertNotIn(None, found, lines)
        self.assertEqual(found, sorted(found), lines)
        self.assertLess(found[0], 1, "the location comes first")
        # The engine's banner stands between the location and the sound format.
        self.assertGreater(found[1] - found[0], 1, lines)
        self.assertEqual(self.page.console(kinds=("error",)), [], "nothing on standard error")

    def test_arguments_come_from_the_address(self):
        # "+" words keep their plus; spaces separate the arguments.
        self.start("--seed", "7", "+LEVEL", "3", "+ECHO", "from", "the", "address", until="Level: 3")
        self.page.wait_for_line(r"^from the address\s*$")
        self.assertEqual(self.page.console(kinds=("error",)), [])

    def test_bad_arguments_end_as_on_the_desktop(self):
        # A wrong argument: the program says why on standard error and ends with status 2.
        self.page.open(page_url(self.server, "--seed", "x"))
        wait_until(lambda: "status 2" in self.page.evaluate("document.getElementById('ended').textContent"), 30,
                   "the page to say the game ended with status 2")
        self.assertTrue(any("vipla:" in line for line in self.page.console(kinds=("error",))))
        # An escape that is no URL encoding: the game does not start, and the page says why.
        self.page.open(self.server.url("vipla.html?args=%E0%A4%A"))
        wait_until(lambda: "args=" in self.page.evaluate("document.getElementById('status').textContent"), 30,
                   "the page to name the bad ?args=")
        self.assertEqual(self.page.console(), [])

    # ------------------------------------------------------------ playing

    def test_arrow_keys_steer_the_serpent(self):
        self.start("--seed", "7", "+SZMAZENAME", "Open.maz", "+LEVEL", "2", "+SVSHOWMOVES", "1",
                   "+NEW_GAME", "+SHOW_MENU", until="Starting New Game...")
        board = self.board_when(lambda b: self.tiles.find(b, {"Vipla_6"}), "the head moving left")
        (col, row), = self.tiles.find(board, {"Vipla_6"})
        self.assertEqual(row, 6)

        seen = len(self.page.console())
        self.page.key("ArrowUp")
        self.page.wait_for_line("^Up$", after=seen)
        board = self.board_when(lambda b: self.tiles.find(b, {"Vipla_9"}), "the head turned up")
        (col, row), = self.tiles.find(board, {"Vipla_9"})
        self.assertLess(row, 6, "the head went up from row 6")

        seen = len(self.page.console())
        self.page.key("ArrowRight")
        self.page.wait_for_line("^Right$", after=seen)
        self.board_when(lambda b: self.tiles.find(b, {"Vipla_7"}), "the head turned right")
        # Straight back is refused.
        seen = len(self.page.console())
        self.page.key("ArrowLeft")
        self.page.wait_for_line("^Invalid$", after=seen)

    def test_console_key_opens_the_console_and_runs_a_typed_command(self):
        self.start("+SHOW_MENU", "+PAUSE")  # no menu button holding the focus

        def console_shown():
            # The console's light panel over the lower part of the picture, across its width.
            picture = picture_of(self.page)
            light = [x for x in range(0, 800, 20) if min(picture.at(x, 540)) > 200]
            return len(light) > 30
        self.assertFalse(console_shown())
        self.page.key("Backquote")
        wait_until(console_shown, 10, "the console over the picture", step=0)
        # As on the desktop, the edit box takes the typing once it is clicked.
        self.page.click(*picture_of(self.page).to_page(399, 464))
        seen = len(self.page.console())
        self.page.type_text("LEVEL 7")
        self.page.key("Enter")
        self.page.wait_for_line("^Level: 7$", after=seen)

    def test_a_game_on_a_framed_maze_ends_with_game_over(self):
        # The shipped script's ready start off: the game runs at once, as the rules give it.
        self.start("--seed", "3", "+SVREADYSTART", "0", "+SZMAZENAME", "Frame.maz", "+LEVEL", "10", "+NEW_GAME",
                   "+SHOW_MENU", until="Starting New Game...")
        self.page.wait_for_line("^Game Over", timeout=30)

    def test_the_board_shows_its_tiles_in_their_places(self):
        # The board stays as the game ended: the serpent against the frame's left side,
        # the Game Over panel over the upper middle.
        self.start("--seed", "7", "+SVREADYSTART", "0", "+SZMAZENAME", "Frame.maz", "+LEVEL", "10", "+NEW_GAME",
                   "+SHOW_MENU", until="Starting New Game...")
        self.page.wait_for_line("^Game Over")
        board = self.board_when(lambda b: self.tiles.find(b, {"Vipla_1"}), "the serpent on the board")
        covered = [(col, row) for row in range(12) for col in range(20) if board[row][col] is None]
        self.assertTrue(all(row <= 5 for _, row in covered) and len(covered) < 60, covered)
        for row in range(12):
            for col in range(20):
                shows = board[row][col] or "(covered)"
                if row in (0, 11) or col in (0, 19):
                    self.assertTrue(shows.startswith("Wall_"), f"cell {col},{row} shows {shows}")
                else:
                    self.assertFalse(shows.startswith("Wall_"), f"cell {col},{row} shows {shows}")
        # Corners and sides have tiles of their own.
        self.assertEqual(len({board[0][0], board[0][19], board[11][0], board[11][19]}), 4, board)
        self.assertNotEqual(board[11][5], board[5][0])
        serpent = self.tiles.find(board, {f"Vipla_{i}" for i in range(10)})
        self.assertEqual(sorted(serpent), [(col, 6) for col in range(1, 1 + len(serpent))], "along row 6 from the wall")
        self.assertGreaterEqual(len(serpent), 3)
        food = self.tiles.find(board, {"Food", "Food2"})
        self.assertLessEqual(len(food), 1, "one food on the board")
        self.assertEqual(len(self.tiles.find(board, {"Tile"})), 18 * 10 - len(covered) - len(serpent) - len(food))

    def test_a_message_box_holds_the_game_until_closed(self):
        # The box's modal loop runs inside the page: the next argument waits for it.
        self.start("+LEVEL", "abc", "+LEVEL", "4", until="Execing CONFIG.CFG")
        wait_until(lambda: any("'abc' is not a valid integer value" in line
                               for line in self.page.console(kinds=("error",))), 20, "the box's text")

        def titled():  # the box's blue title bar across the middle of the picture
            picture = picture_of(self.page)
            return sum(1 for y in range(150, 450, 2) if picture.at(400, y) == (0, 120, 215)) > 5
        wait_until(titled, 10, "the box in the page", step=0)
        self.assertNotIn("Level: 4", self.page.console())
        self.page.type_text("xyz")  # eaten by the box
        self.page.key("Escape")
        self.page.wait_for_line("^Level: 4$")
        wait_until(lambda: not titled(), 10, "the box to go", step=0)

    # ------------------------------------------------------------ the page

    # Where the menu's buttons and the pickers stand in the picture.
    BUTTONS = {"New Game": (360, 172), "Level": (360, 220), "Maze": (360, 268), "Exit": (360, 316)}
    LEVEL_PICKER = (504, 72, 705, 185)
    MAZE_PICKER = (504, 192, 705, 361)

    def fills(self, width, height, portrait=False):
        """The picture's box at 4:3, as large as the page allows, in its place; the canvas a whole multiple."""
        box = self.page.evaluate(CANVAS_BOX)
        ratio = box["ratio"]
        if portrait:
            expected_w, top = width, 0
        else:
            expected_w = min(width, height * 4 / 3)
            top = (height - expected_w * 3 / 4) / 2
        canvas_w, canvas_h = box["pixels"]
        whole = canvas_w % 800 == 0 and canvas_h * 4 == canvas_w * 3
        device = box["width"] * ratio
        near = expected_w * 0.97 <= box["width"] <= expected_w + 0.5
        return (whole and near and abs(box["height"] * 4 - box["width"] * 3) < 1
                and abs(box["left"] - (width - box["width"]) / 2) < 1 and abs(box["top"] - top) < expected_w * 0.02
                and (device <= canvas_w + 0.5 or canvas_w == 3200))

    def shows_in(self, area, before):
        """How many sample points of an area of the picture changed since `before`."""
        left, top, right, bottom = area
        now = picture_of(self.page)
        points = [(x, y) for y in range(top + 4, bottom - 4, 8) for x in range(left + 4, right - 4, 8)]
        return sum(1 for x, y in points if now.at(x, y) != before.at(x, y))

    def test_every_pixel_ratio_fills_the_page_and_clicks_land_on_what_is_seen(self):
        # One game while the window and its ratio change under it. (Chromium's emulation tells the
        # page of a new ratio only with a new size, so each step changes both.)
        self.start()
        for width, height, ratio in ((1024, 700, 1), (1100, 760, 1.25), (1024, 700, 2), (1100, 760, 3)):
            with self.subTest(ratio=ratio):
                self.page.emulate(width, height, ratio)
                wait_until(lambda: self.fills(width, height), 10, f"the picture filling the page at ratio {ratio}")
                # No dark corner: the picture's corners and middle show the picture.
                wait_until(lambda: all(max(picture_of(self.page).at(x, y)) > 10 for x, y in
                                       ((3, 3), (796, 3), (3, 540), (796, 540), (400, 300))),  # the status line is lower
                           10, f"the picture's corners at ratio {ratio}")
                for name, area in (("Level", self.LEVEL_PICKER), ("Maze", self.MAZE_PICKER)):
                    before = picture_of(self.page)
                    self.page.click(*before.to_page(*self.BUTTONS[name]))
                    wait_until(lambda: self.shows_in(area, before) > 40, 10, f"the {name} picker at ratio {ratio}")
                    self.page.click(*before.to_page(*self.BUTTONS[name]))
                    wait_until(lambda: self.shows_in(area, before) < 3, 10, f"the {name} picker to go at ratio {ratio}")
        seen = len(self.page.console())
        self.page.click(*picture_of(self.page).to_page(*self.BUTTONS["New Game"]))
        self.page.wait_for_line("^Starting New Game", after=seen)
        self.page.key("Escape")  # the menu back, the keys still on the game
        before = picture_of(self.page)
        self.page.click(*before.to_page(*self.BUTTONS["Exit"]))
        wait_until(lambda: not self.page.evaluate("document.getElementById('ended').hidden"), 10, "Exit")

    def test_exit_shows_the_ended_page_which_offers_to_play_again(self):
        self.start("+QUIT")
        wait_until(lambda: not self.page.evaluate("document.getElementById('ended').hidden"), 10, "the ended page")
        self.assertIn("Vipla has ended", self.page.evaluate("document.getElementById('ended').textContent"))
        self.assertEqual(self.page.evaluate("document.getElementById('status').textContent"), "")
        seen = len(self.page.console())
        box = self.page.evaluate("(() => { const r = document.getElementById('again').getBoundingClientRect();"
                                 " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        self.page.click(*box)
        self.page.wait_for_line("Execing CONFIG.CFG", timeout=30, after=seen)

    def test_screenshots_of_a_desktop_and_a_phone_both_ways(self):
        # Kept for a person to look at: build-web/shots/ (or VIPLA_WEB_SHOTS).
        folder = os.environ.get("VIPLA_WEB_SHOTS", os.path.join(SITE, "..", "shots"))
        os.makedirs(folder, exist_ok=True)
        for width, height, ratio, touch in ((1920, 1080, 1, False), (390, 844, 3, True), (844, 390, 3, True),
                                            (1280, 800, 1.25, False), (1280, 800, 2, False)):
            self.page.emulate(width, height, ratio, touch)
            self.start("--seed", "7", "+SZMAZENAME", "Open.maz", "+NEW_GAME", "+SHOW_MENU", until="Starting New Game")
            wait_until(lambda: self.fills(width, height, portrait=height > width), 10, f"{width} x {height}")
            data = self.page.send("Page.captureScreenshot", {"format": "png"})["data"]
            with open(os.path.join(folder, f"page-{width}x{height}@{ratio}.png"), "wb") as f:
                f.write(base64.b64decode(data))

    def test_alt_enter_asks_for_full_screen(self):
        self.start("+SHOW_MENU", "+PAUSE")
        self.assertIsNone(self.page.evaluate("document.fullscreenElement && document.fullscreenElement.id"))
        # As a player does: the keys are let go after the game has seen them. The browser
        # grants full screen inside a key's handler, so the game's request waits for the next one.
        seen = self.page.console()
        self.page.key_down("Alt", 1)
        self.page.key_down("Enter", 1)
        wait_until(lambda: self.page.evaluate("JSEvents.deferredCalls.length"), 10, "the request for full screen")
        self.page.key_up("Enter", 1)
        self.page.key_up("Alt")
        wait_until(lambda: self.page.evaluate("document.fullscreenElement && document.fullscreenElement.id"), 10,
                   "the page in full screen")
        self.assertEqual(self.page.evaluate("document.fullscreenElement.id"), "stage")
        self.assertEqual(self.page.console(), seen, "the keys ran no command")

    def test_sound_starts_at_the_first_key_sleeps_through_silence_and_wakes_for_a_sound(self):
        self.start("+SHOW_MENU", "+PAUSE")
        status = "document.getElementById('status').textContent"
        context = "Module.SDL2 && Module.SDL2.audioContext"
        wait_until(lambda: self.page.evaluate(f"{context} ? {context}.state : ''"), 10, "the sound device")
        self.assertEqual(self.page.evaluate(f"{context}.state"), "suspended")
        self.assertEqual(self.page.evaluate(status), SOUND_HINT)
        self.page.evaluate(f"window.soundStates = []; {context}.addEventListener('statechange', "
                           f"() => window.soundStates.push({context}.state))")
        self.page.key("q")  # bound to nothing: the key only starts the sound
        wait_until(lambda: "running" in self.page.evaluate("window.soundStates"), 10, "the sound device to run")
        wait_until(lambda: self.page.evaluate(status) == "", 10, "the hint to go")
        # Two seconds of silence and the sound sleeps; the hint does not come back.
        wait_until(lambda: self.page.evaluate(f"{context}.state") == "suspended", 10, "the sound to sleep")
        self.assertEqual(self.page.evaluate(status), "")
        # A sound wakes it.
        self.page.key("Backquote")
        wait_until(lambda: picture_of(self.page).at(400, 464) == (255, 255, 255), 10, "the console")
        self.page.click(*picture_of(self.page).to_page(399, 464))
        self.page.type_text("SOUND PLAY FOOD.WAV")
        self.page.key("Enter")
        self.page.wait_for_line("is being played")
        wait_until(lambda: self.page.evaluate(f"{context}.state") == "running", 10, "the sound to wake")

    # ------------------------------------------------------------ a good guest

    def board_still(self, span=0.6):
        """True once the board has not changed over `span` seconds (polled, not slept)."""
        first = self.tiles.board(picture_of(self.page))
        since = time.monotonic()
        while time.monotonic() - since < span:
            if self.tiles.board(picture_of(self.page)) != first:
                return False
        return True

    def test_leaving_the_page_pauses_a_running_game(self):
        self.start("--seed", "3", "+SVREADYSTART", "0", "+SZMAZENAME", "Frame.maz", "+LEVEL", "10", "+NEW_GAME",
                   "+SHOW_MENU", until="Starting New Game...")
        self.page.evaluate("window.dispatchEvent(new Event('blur'))")
        wait_until(self.board_still, 10, "the game to stop", step=0)
        self.assertFalse(any(line.startswith("Game Over") for line in self.page.console()))
        seen = len(self.page.console())
        self.page.key("p")  # PAUSE again: the game goes on to its end
        self.page.wait_for_line("^Game Over", timeout=30, after=seen)

    def test_the_browser_keeps_the_keys_the_game_has_no_use_for(self):
        self.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.keysSeen = [];
            window.addEventListener('keydown', e => window.keysSeen.push(e), true);"""})
        self.start("+SHOW_MENU", "+PAUSE")
        control = 2
        for name, modifiers, cancelled in (("F1", 0, True), ("ArrowUp", 0, True), ("f", control, False),
                                           ("r", control, False)):
            self.page.evaluate("window.keysSeen = []")
            self.page.key_down(name, modifiers)
            self.page.key_up(name, modifiers)
            self.assertEqual(self.page.evaluate("window.keysSeen.map(e => e.defaultPrevented)"), [cancelled],
                             f"{name} with modifiers {modifiers}")
        # F5 reloads (headless chromium has no Ctrl+R of its own: that one is only let through, above).
        for name, modifiers in (("F5", 0),):
            loads = len(self.browser.events(self.page.session, "Page.loadEventFired"))
            seen = len(self.page.console())
            self.page.key_down(name, modifiers)
            self.page.key_up(name, modifiers)
            wait_until(lambda: len(self.browser.events(self.page.session, "Page.loadEventFired")) > loads, 20,
                       f"{name} to reload the page")
            self.page.wait_for_line("Execing CONFIG.CFG", timeout=30, after=seen)

    # ------------------------------------------------------------ a phone

    def test_a_phone_plays_by_touch_both_ways_up(self):
        for width, height in ((390, 844), (844, 390)):
            with self.subTest(size=f"{width} x {height}"):
                self.page.emulate(width, height, 3, touch=True)
                self.start("--seed", "7", "+SZMAZENAME", "Open.maz", "+LEVEL", "2", "+SVSHOWMOVES", "1")
                wait_until(lambda: self.fills(width, height, portrait=height > width), 10, "the picture")
                wait_until(lambda: not self.page.evaluate("document.getElementById('menu-button').hidden"), 10,
                           "the menu button")
                # A tap works the menu as a click does.
                before = picture_of(self.page)
                self.page.tap(*before.to_page(*self.BUTTONS["Level"]))
                wait_until(lambda: self.shows_in(self.LEVEL_PICKER, before) > 40, 10, "the level picker")
                seen = len(self.page.console())
                self.page.tap(*picture_of(self.page).to_page(*self.BUTTONS["New Game"]))
                self.page.wait_for_line("^Starting New Game", after=seen)
                # The game waits under Ready: a swipe up starts it going up; one to the right turns it.
                picture = picture_of(self.page)
                middle = picture.to_page(400, 400)
                reach = picture.width / 8
                self.page.swipe(*middle, 0, -reach)
                self.page.wait_for_line("^Up$", after=seen)
                self.page.swipe(*middle, reach, 0)
                self.page.wait_for_line("^Right$", after=seen)
                scrolled = self.page.evaluate("[scrollX, scrollY, visualViewport.scale, "
                                              "document.scrollingElement.scrollTop]")
                self.assertEqual(scrolled, [0, 0, 1, 0], "the page neither scrolls nor zooms")
                # A tap on the board pauses, the menu button brings the menu.
                self.page.tap(*picture.to_page(400, 250))
                wait_until(self.board_still, 10, "the tap to pause the game", step=0)
                before = picture_of(self.page)
                button = self.page.evaluate("(() => { const r = document.getElementById('menu-button')"
                                            ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                self.page.tap(*button)
                wait_until(lambda: self.shows_in((240, 88, 481, 353), before) > 40, 10, "the menu")

    def test_a_long_press_on_the_menu_button_opens_the_console_for_the_phones_keyboard(self):
        self.page.emulate(844, 390, 3, touch=True)
        self.start("+SHOW_MENU", "+PAUSE")
        wait_until(lambda: not self.page.evaluate("document.getElementById('menu-button').hidden"), 10,
                   "the menu button")
        button = self.page.evaluate("(() => { const r = document.getElementById('menu-button')"
                                    ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        self.page.touch([button], hold=1.0)
        wait_until(lambda: picture_of(self.page).at(400, 464) == (255, 255, 255), 10, "the console")
        self.page.tap(*picture_of(self.page).to_page(399, 464))
        seen = len(self.page.console())
        self.page.send("Input.insertText", {"text": "LEVEL 7"})
        self.page.key("Enter")
        self.page.wait_for_line("^Level: 7$", after=seen)

    # ------------------------------------------------------------ a controller

    PAD = """
        (() => {
          const pad = { id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                        axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, value: 0})) };
          window.testPad = pad;
          window.pressPad = (button, down) => { pad.buttons[button] = {pressed: down, value: down ? 1 : 0}; };
          navigator.getGamepads = () => [pad];
        })();"""
    PAD_A, PAD_B, PAD_UP, PAD_DOWN, PAD_RIGHT = 0, 1, 12, 13, 15

    def tap_pad(self, button):
        self.page.evaluate(f"pressPad({button}, true)")
        time.sleep(0.08)  # the tap's length is the input itself
        self.page.evaluate(f"pressPad({button}, false)")

    def test_a_controller_works_the_menu_and_ready_with_short_taps_and_steers(self):
        self.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": self.PAD})
        self.start("--seed", "7", "+SZMAZENAME", "Open.maz", "+LEVEL", "2", "+SVSHOWMOVES", "1")
        # Down moves the focus from New Game to Level, A presses it, B backs out of the picker.
        before = picture_of(self.page)
        self.tap_pad(self.PAD_DOWN)
        self.tap_pad(self.PAD_A)
        wait_until(lambda: self.shows_in(self.LEVEL_PICKER, before) > 40, 10, "the level picker")
        self.tap_pad(self.PAD_B)
        wait_until(lambda: self.shows_in(self.LEVEL_PICKER, before) < 3, 10, "the level picker to go")
        self.tap_pad(self.PAD_UP)
        seen = len(self.page.console())
        self.tap_pad(self.PAD_A)
        self.page.wait_for_line("^Starting New Game", after=seen)
        # Ready: a short tap of the D-pad starts the game; another turns it.
        self.tap_pad(self.PAD_UP)
        self.page.wait_for_line("^Up$", after=seen)
        self.tap_pad(self.PAD_RIGHT)
        self.page.wait_for_line("^Right$", after=seen)

    # ------------------------------------------------------------ offline, and loading

    def test_a_second_visit_plays_with_the_server_stopped(self):
        server = SiteServer(SITE)
        try:
            self.page.open(server.url("vipla.html"))
            self.page.wait_for_line("Execing CONFIG.CFG", timeout=30)
            wait_until(lambda: self.page.evaluate("!!navigator.serviceWorker.controller"), 30, "the service worker")
            wait_until(lambda: self.page.evaluate("caches.keys().then(k => Promise.all(k.map(n => caches.open(n)"
                                                  ".then(c => c.keys())))).then(l => l.flat().length)") >= 7, 30,
                       "the files kept")
        finally:
            server.close()
        seen = len(self.page.console())
        self.page.open(page_url(server, "--seed", "3", "+SVREADYSTART", "0", "+SZMAZENAME", "Frame.maz", "+LEVEL",
                                "10", "+NEW_GAME", "+SHOW_MENU"))
        self.page.wait_for_line("^Game Over", timeout=30, after=seen)

    def test_a_progress_bar_shows_while_the_files_load(self):
        server = SiteServer(SITE)  # an origin of its own: nothing kept for it yet
        self.addCleanup(server.close)
        self.page.send("Network.enable")
        self.page.send("Network.emulateNetworkConditions", {"offline": False, "latency": 20,
                                                            "downloadThroughput": 2_000_000, "uploadThroughput": -1})
        self.addCleanup(lambda: self.page.send("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}))
        self.page.send("Page.navigate", {"url": server.url("vipla.html")})
        shown = wait_until(lambda: self.page.evaluate(
            "(() => { const p = document.getElementById('progress');"
            " const m = p && /([0-9.]+) of ([0-9.]+) MB/.exec(p.textContent);"
            " return m && !p.hidden && +m[1] > 0 && +m[1] < +m[2] && !Module.calledRun ? p.textContent : null; })()"),
            30, "the progress bar part way")
        self.assertRegex(shown, r"Loading Vipla… [0-9.]+ of [0-9.]+ MB")
        self.page.wait_for_line("Execing CONFIG.CFG", timeout=60)
        wait_until(lambda: self.page.evaluate("document.getElementById('progress').hidden"), 10, "the bar to go")

    def test_nothing_is_stored_by_the_page(self):
        self.start("+NEW_GAME", until="Starting New Game...")
        stored = self.page.evaluate("[localStorage.length, sessionStorage.length, document.cookie]")
        self.assertEqual(stored, [0, 0, ""])
        self.assertEqual(self.page.evaluate("indexedDB.databases().then(list => list.length)"), 0)


class _CountingResult(unittest.TextTestResult):
    pass


if __name__ == "__main__":
    runner = unittest.TextTestRunner(verbosity=2, resultclass=_CountingResult)
    program = unittest.main(argv=[sys.argv[0]] + sys.argv[2:], testRunner=runner, exit=False)
    result = program.result
    failed = len({str(test).split(" (")[0] for test, _ in result.failures + result.errors})  # subtests count once
    skipped = len(result.skipped)
    passed = result.testsRun - failed - skipped
    print(f"web: {passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    sys.exit(1 if failed or result.testsRun == 0 else 0)
