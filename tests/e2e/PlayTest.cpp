// The real program from its built folder, playing: the serpent's moves on the
// screen, food eaten raising the score line and sounding, what it leaves on
// disk, and how it ends.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBin = VIPLA_BIN_DIR;

// Walls everywhere but row 6, where the serpent starts: the food can only lie in its way.
std::string WriteRowMaze(const fs::path& folder) {
  std::ofstream out(folder / "Row.maz");
  for (int row = 0; row < 12; ++row) out << std::string(20, row == 6 ? '0' : '1') << "\n";
  return (folder / "Row.maz").string();
}

// ---------------------------------------------------------------- reading the picture

struct TImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;  // 0x00RRGGBB
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

std::optional<TImage> LoadBmp(const std::string& path) {
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  if (loaded == nullptr) return std::nullopt;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return std::nullopt;
  TImage image{rgb->w, rgb->h, std::vector<std::uint32_t>(static_cast<std::size_t>(rgb->w) * rgb->h)};
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x) image.Pixels[static_cast<std::size_t>(y) * rgb->w + x] = row[x] & 0xFFFFFF;
  }
  SDL_FreeSurface(rgb);
  return image;
}

using e2e::TPictureView;

int ColourDistance(std::uint32_t a, std::uint32_t b) {
  return std::abs(static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF)) +
         std::abs(static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF)) +
         std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
}

// The game's 24 tile pictures by name ("Tile", "Food", "Food2", "Vipla_6", "Wall_10").
class TTiles {
 public:
  TTiles() {
    std::vector<std::string> names{"Tile", "Food", "Food2"};
    for (int i = 0; i < 10; ++i) names.push_back("Vipla_" + std::to_string(i));
    for (int i = 0; i < 11; ++i) names.push_back("Wall_" + std::to_string(i));
    for (const std::string& name : names) {
      if (auto image = LoadBmp(kBin + "/Graphics/" + name + ".bmp")) fTiles.push_back({name, *image});
    }
  }
  std::size_t Count() const { return fTiles.size(); }

  // The tile that the cell of the picture shows most closely.
  std::string CellShows(const TPictureView& view, int col, int row) const {
    std::string best;
    long bestScore = -1;
    for (const auto& [name, image] : fTiles) {
      long score = 0;
      for (int y = 2; y < 35; y += 4) {
        for (int x = 2; x < 35; x += 4)
          score += ColourDistance(view.At(50 + col * 35 + x, 60 + row * 35 + y), image.At(x, y));
      }
      if (bestScore < 0 || score < bestScore) {
        bestScore = score;
        best = name;
      }
    }
    return best;
  }

  // The column of the head moving left in row 6, or -1.
  int HeadColumn(const TPictureView& view) const {
    for (int col = 0; col < 20; ++col) {
      if (CellShows(view, col, 6) == "Vipla_6") return col;
    }
    return -1;
  }

 private:
  std::vector<std::pair<std::string, TImage>> fTiles;
};

// The score line's band: the picture's pixels from (50, 490) over 150 x 16.
std::vector<std::uint32_t> ScoreBand(const TPictureView& view) {
  std::vector<std::uint32_t> band;
  for (int y = 490; y < 506; ++y) {
    for (int x = 50; x < 200; ++x) band.push_back(view.At(x, y));
  }
  return band;
}

// ---------------------------------------------------------------- the tests

class PlayTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kBin + "/vipla")) << "build the vipla target first";
    ASSERT_EQ(Tiles.Count(), 24u);
  }

  TTiles Tiles;
  test::TTempFolder Scratch{"vipla-e2e"};
};

// How fast the ticks come is measured by bench/GameMeasure.sh, not here: a
// screenshot can be late on a busy machine.
TEST_F(PlayTest, TheHeadMovesOneCellAtATimeWrappingAtTheEdge) {
  const std::string maze = WriteRowMaze(Scratch.Path());
  // Level 1: a move every 600 ms, several screenshots apart; with seed 7 the
  // food lies behind the serpent.
  e2e::TGameProcess game(
      kBin + "/vipla",
      {"--seed", "7", "+SZMAZENAME", maze, "+LEVEL", "1", "+SVREADYSTART", "0", "+NEW_GAME", "+SHOW_MENU"}, kBin,
      {{"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(game.WaitForLine("Starting New Game...", 10s));
  ASSERT_FALSE(game.WindowId().empty());

  std::vector<int> places;
  testx::WaitUntil(
      [&] {
        std::optional<e2e::TShot> shot = game.Screenshot();
        if (!shot) return false;  // no picture this time: not yet
        const int col = Tiles.HeadColumn(TPictureView(*shot));
        // Before the first tick only the background shows.
        if (col >= 0 && (places.empty() || places.back() != col)) places.push_back(col);
        return places.size() >= 7;
      },
      15s, 1ms);
  ASSERT_GE(places.size(), 4u) << "the head was seen in too few places";
  for (std::size_t i = 1; i < places.size(); ++i) {
    EXPECT_EQ(places[i], (places[i - 1] + 19) % 20) << "one cell to the left, wrapping at column 0";
  }
}

TEST_F(PlayTest, FoodEatenRaisesTheScoreAndItsSoundReachesTheOutput) {
  const std::string maze = WriteRowMaze(Scratch.Path());
  const fs::path audio = Scratch.Path() / "out.raw";
  // Level 1, a move every 600 ms; with seed 1 the food lies five moves ahead,
  // which leaves seconds to read the score line before the meal.
  e2e::TGameProcess game(
      kBin + "/vipla",
      {"--seed", "1", "+SZMAZENAME", maze, "+LEVEL", "1", "+SVREADYSTART", "0", "+NEW_GAME", "+SHOW_MENU"}, kBin,
      {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.string()}});
  ASSERT_TRUE(game.WaitForLine("Starting New Game...", 10s));
  EXPECT_EQ(game.CountLines("Sound sampling rate: 11025Hz 16bit"), 1);

  // The first moves, before the meal: the score line as it reads "Score: 0".
  std::optional<std::vector<std::uint32_t>> before;
  testx::WaitUntil(
      [&] {
        std::optional<e2e::TShot> shot = game.Screenshot();
        if (!shot) return false;
        const TPictureView view(*shot);
        if (Tiles.HeadColumn(view) >= 0 && game.CountLines("is being played") == 0) before = ScoreBand(view);
        return before.has_value() || game.CountLines("is being played") > 0;
      },
      5s, 1ms);
  ASSERT_TRUE(before.has_value()) << "no frame of the game before the meal";

  ASSERT_TRUE(game.WaitForLine("Sound\\Food.wav is being played", 8s));
  // The drawing of the same tick reaches the window.
  std::vector<std::uint32_t> after;
  EXPECT_TRUE(testx::WaitUntil(
      [&] {
        std::optional<e2e::TShot> shot = game.Screenshot();
        if (shot) after = ScoreBand(TPictureView(*shot));
        return !after.empty() && after != *before;
      },
      3s, 1ms))
      << "the score line did not change";
  EXPECT_EQ(after.size(), before->size());

  // The disk driver writes at real-time pace: wait for the sound in the file.
  int loudest = 0;
  const bool heard = testx::WaitUntil(
      [&] {
        std::ifstream in(audio, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
          const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                        (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
          loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        return loudest >= 1000;
      },
      3s, 100ms);
  EXPECT_TRUE(heard) << "no sound in " << audio << " (loudest sample " << loudest << ")";
}

TEST_F(PlayTest, EndsWhenToldAndWritesNothingToDisk) {
  // Started in a folder of its own, with only the script in it.
  fs::copy_file(kBin + "/CONFIG.CFG", Scratch.Path() / "CONFIG.CFG");
  const auto listing = [](const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> programFiles = listing(kBin);

  // A termination signal, an interrupt and the window's close button all reach
  // the loop as a quit, also when it waits for events with no timeout.
  const struct {
    const char* Name;
    bool Playing;
    int Signal;  // 0: the window's close button
  } ways[] = {
      {"SIGTERM while a game plays", true, SIGTERM},
      {"SIGTERM at the idle menu", false, SIGTERM},
      {"SIGINT at the idle menu", false, SIGINT},
      {"the window closed", true, 0},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Name);
    const std::vector<std::string> args =
        way.Playing ? std::vector<std::string>{"+NEW_GAME", "+SHOW_MENU"} : std::vector<std::string>{};
    e2e::TGameProcess game(kBin + "/vipla", args, Scratch.Path().string(), {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(game.WaitForLine("Execing CONFIG.CFG", 10s));
    ASSERT_FALSE(game.WindowId().empty());
    if (!way.Playing) {
      ASSERT_TRUE(game.WaitUntilIdle(10s)) << "the loop never waited for events alone";
    }
    if (way.Signal != 0) {
      ::kill(game.Pid(), way.Signal);
    } else {
      ASSERT_TRUE(game.CloseWindow());
    }
    EXPECT_EQ(game.WaitExit(5s), std::optional<int>(0));
    EXPECT_EQ(game.ErrorText(), "");
  }
  {
    e2e::TGameProcess game(kBin + "/vipla", {"+QUIT"}, Scratch.Path().string(), {{"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(game.WaitExit(10s), std::optional<int>(0)) << "QUIT among the arguments ends the program";
  }
  EXPECT_EQ(listing(Scratch.Path()), std::vector<std::string>{(Scratch.Path() / "CONFIG.CFG").string()});
  EXPECT_EQ(listing(kBin).size(), programFiles.size()) << "nothing new beside the program";
}

TEST(Launch, WithoutADisplayItSaysSoAndEnds) {
  // Nothing to show on: one line on standard error and status 1, never a run
  // that nobody sees; a driver asked for on purpose still runs.
  const struct {
    const char* Name;
    std::map<std::string, std::string> Env;
    std::vector<std::string> Unset;
    std::optional<int> Status;
    std::string Error;
  } cases[] = {
      {"no display named",
       {},
       {"DISPLAY", "WAYLAND_DISPLAY"},
       1,
       "vipla: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)\n"},
      {"a display that does not answer",
       {{"DISPLAY", ":65000"}},
       {"WAYLAND_DISPLAY"},
       1,
       "vipla: no display to open a window on (nothing answers on DISPLAY :65000)\n"},
      {"a headless driver on purpose", {{"SDL_VIDEODRIVER", "dummy"}}, {"DISPLAY", "WAYLAND_DISPLAY"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    e2e::TGameOptions options;
    options.Program = kBin + "/vipla";
    options.Args = {"+QUIT"};
    options.Cwd = kBin;
    options.Env = c.Env;
    options.Env["SDL_AUDIODRIVER"] = "dummy";
    options.Unset = c.Unset;
    e2e::TGameProcess game(options);
    EXPECT_EQ(game.WaitExit(10s), c.Status);
    EXPECT_TRUE(testx::WaitUntil([&] { return game.ErrorText().size() >= c.Error.size(); }, 2s));
    EXPECT_EQ(game.ErrorText(), c.Error);
  }
}

TEST(Launch, ByItsPathFromAnEmptyFolderItRunsInItsOwnAndPlaysWithTheShippedKeys) {
  const test::TTempFolder empty("vipla-elsewhere");
  e2e::TGameProcess game(kBin + "/vipla", {"+SVSHOWMOVES", "1"}, empty.Path().string(), {{"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(game.WaitForLine("svShowMoves: 1", 10s)) << game.ErrorText();
  EXPECT_EQ(game.CountLines("Execing CONFIG.CFG"), 1);
  EXPECT_TRUE(game.WaitForErrorText("running in the program's folder", 2s)) << game.ErrorText();
  ASSERT_FALSE(game.WindowId().empty());
  game.Key("Return");  // New Game has the keys
  ASSERT_TRUE(game.WaitForLine("Starting New Game...", 10s));
  game.Key("Up");  // the first turn, by its shipped binding
  ASSERT_TRUE(game.WaitForLine("Up", 10s));
  game.Key("Left");
  ASSERT_TRUE(game.WaitForLine("Left", 10s));
  EXPECT_EQ(game.CountLines("Game Over"), 0);
  EXPECT_TRUE(fs::is_empty(empty.Path())) << "nothing written where it was started";
}

TEST(Launch, HelpVersionAndMistakesAnswerWithoutAWindow) {
  std::string out;
  EXPECT_EQ(e2e::Run("'" + kBin + "/vipla' --help", &out), 0);
  EXPECT_NE(out.find("--seed N"), std::string::npos) << out;
  EXPECT_EQ(e2e::Run("'" + kBin + "/vipla' --version", &out), 0);
  EXPECT_EQ(out.rfind("Vipla ", 0), 0u) << out;
  EXPECT_EQ(e2e::Run("'" + kBin + "/vipla' --seed x", &out), 2);
  EXPECT_EQ(e2e::Run("'" + kBin + "/vipla' bogus", &out), 2);
}

}  // namespace
