"""The page in a real browser: Debian's chromium headless plays the built site
(build-web/site) served on a local port, driven over the DevTools protocol.

    python3 tests/web/test_web.py [SITE_FOLDER [TEST_NAMES...]]
"""

import os
import sys
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, SiteServer, read_bmp, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build-web", "site"))
GRAPHICS = os.path.join(HERE, "..", "..", "data", "Graphics")

BOARD_LEFT, BOARD_TOP, TILE = 50, 60, 35  # where the board lies in the 800 x 600 picture
SOUND_HINT = "Click or press a key to start the sound."


def page_url(server, *args):
    """The page with its ?args=: the words URL-encoded, separated by spaces."""
    if not args:
        return server.url("vipla.html")
    return server.url("vipla.html?args=" + urllib.parse.quote(" ".join(args), safe=""))


class Picture:
    """The 800 x 600 picture inside a screenshot of the page: it fills the page, letterboxed 4:3."""

    def __init__(self, shot):
        self.shot = shot
        self.scale = min(shot.width / 800, shot.height / 600)
        self.left = int((shot.width - int(800 * self.scale)) / 2)
        self.top = int((shot.height - int(600 * self.scale)) / 2)

    def to_page(self, x, y):
        """Where a point of the picture lies on the page."""
        return (min(max(int(self.left + (x + 0.5) * self.scale), 0), self.shot.width - 1),
                min(max(int(self.top + (y + 0.5) * self.scale), 0), self.shot.height - 1))

    def at(self, x, y):
        return self.shot.at(*self.to_page(x, y))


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
            board = self.tiles.board(Picture(self.page.screenshot()))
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
        wait_until(lambda: "status 2" in self.page.evaluate("document.getElementById('status').textContent"), 30,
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
            picture = Picture(self.page.screenshot())
            light = [x for x in range(0, 800, 20) if min(picture.at(x, 540)) > 200]
            return len(light) > 30
        self.assertFalse(console_shown())
        self.page.key("Backquote")
        wait_until(console_shown, 10, "the console over the picture", step=0)
        # As on the desktop, the edit box takes the typing once it is clicked.
        self.page.click(*Picture(self.page.screenshot()).to_page(399, 464))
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
            picture = Picture(self.page.screenshot())
            return sum(1 for y in range(150, 450, 2) if picture.at(400, y) == (0, 120, 215)) > 5
        wait_until(titled, 10, "the box in the page", step=0)
        self.assertNotIn("Level: 4", self.page.console())
        self.page.type_text("xyz")  # eaten by the box
        self.page.key("Escape")
        self.page.wait_for_line("^Level: 4$")
        wait_until(lambda: not titled(), 10, "the box to go", step=0)

    # ------------------------------------------------------------ the page

    def test_the_picture_fills_the_window_keeping_four_to_three(self):
        self.start()
        for width, height in ((1200, 720), (640, 900), (1024, 768)):
            self.page.send("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            scale = min(width / 800, height / 600)
            left, top = (width - int(800 * scale)) // 2, (height - int(600 * scale)) // 2

            def fills():
                shot = self.page.screenshot()
                if (shot.width, shot.height) != (width, height):
                    return False
                inside = [shot.at(x, y) for x, y in ((left + 2, top + 2), (width - left - 3, top + 2),
                                                     (width // 2, top + int(100 * scale)))]
                bars = [shot.at(x, y) for x, y in ((left - 2, height // 2), (width - left + 1, height // 2),
                                                   (width // 2, top - 2), (width // 2, height - top + 1))
                        if 0 <= x < width and 0 <= y < height]
                return all(max(p) > 20 for p in inside) and all(p == (0, 0, 0) for p in bars)
            wait_until(fills, 10, f"the picture filling {width} x {height}", step=0)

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
                   "the canvas in full screen")
        self.assertEqual(self.page.evaluate("document.fullscreenElement.id"), "canvas")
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
        wait_until(lambda: Picture(self.page.screenshot()).at(400, 464) == (255, 255, 255), 10, "the console")
        self.page.click(*Picture(self.page.screenshot()).to_page(399, 464))
        self.page.type_text("SOUND PLAY FOOD.WAV")
        self.page.key("Enter")
        self.page.wait_for_line("is being played")
        wait_until(lambda: self.page.evaluate(f"{context}.state") == "running", 10, "the sound to wake")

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
    failed = len(result.failures) + len(result.errors)
    skipped = len(result.skipped)
    passed = result.testsRun - failed - skipped
    print(f"web: {passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    sys.exit(1 if failed or result.testsRun == 0 else 0)
