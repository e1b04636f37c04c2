// The real program from its built folder, playing: the serpent's moves on the
// screen, food eaten raising the score line and sounding, what it leaves on
// disk, and how it ends.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kBin = VIPLA_BIN_DIR;

// A folder of the test's own, removed afterwards.
class TScratch {
 public:
  TScratch() {
    std::string pattern = (fs::temp_directory_path() / "vipla-e2e-XXXXXX").string();
    fPath = ::mkdtemp(pattern.data());
  }
  ~TScratch() {
    std::error_code ignored;
    fs::remove_all(fPath, ignored);
  }
  const fs::path& Path() const { return fPath; }

 private:
  fs::path fPath;
};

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

// The 800 x 600 picture inside a screenshot of the window, fitted as the window
// draws it (a whole multiple when the fit is within 2 % above one).
struct TPictureView {
  const e2e::TShot& Shot;
  double Scale = 1.0;
  double Left = 0.0;
  double Top = 0.0;

  explicit TPictureView(const e2e::TShot& shot) : Shot(shot) {
    Scale = std::min(shot.Width / 800.0, shot.Height / 600.0);
    if (Scale >= 1.0 && Scale - std::floor(Scale) < std::floor(Scale) / 50) Scale = std::floor(Scale);
    Left = std::floor((shot.Width - 800 * Scale) / 2);
    Top = std::floor((shot.Height - 600 * Scale) / 2);
  }
  std::uint32_t At(double x, double y) const {
    int sx = std::clamp(static_cast<int>(Left + (x + 0.5) * Scale), 0, Shot.Width - 1);
    int sy = std::clamp(static_cast<int>(Top + (y + 0.5) * Scale), 0, Shot.Height - 1);
    return Shot.At(sx, sy) & 0xFFFFFF;
  }
};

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
        for (int x = 2; x < 35; x += 4) score += ColourDistance(view.At(50 + col * 35 + x, 60 + row * 35 + y), image.At(x, y));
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
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(fs::exists(kBin + "/vipla")) << "build the vipla target first";
    ASSERT_EQ(Tiles.Count(), 24u);
  }

  TTiles Tiles;
  TScratch Scratch;
};

TEST_F(PlayTest, TheHeadMovesOneCellPerTickAtTheLevelsInterval) {
  const std::string maze = WriteRowMaze(Scratch.Path());
  // Level 1: a move every 600 ms; with seed 7 the food lies behind the serpent.
  e2e::TGameProcess game(kBin + "/vipla",
                         {"--seed", "7", "+SZMAZENAME", maze, "+LEVEL", "1", "+SVREADYSTART", "0", "+NEW_GAME",
                          "+SHOW_MENU"},
                         kBin, {{"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(game.WaitForLine("Starting New Game...", 10s));
  ASSERT_FALSE(game.WindowId().empty());

  struct TSeen {
    Clock::time_point At;
    int Col;
  };
  std::vector<TSeen> changes;
  // Seven places take about 4.2 s; a loaded machine that screenshots slowly gets longer.
  const auto end = Clock::now() + 6500ms;
  while (Clock::now() < end && changes.size() < 7) {
    const auto before = Clock::now();
    std::optional<e2e::TShot> shot = game.Screenshot();
    ASSERT_TRUE(shot.has_value());
    const TPictureView view(*shot);
    const int col = Tiles.HeadColumn(view);
    if (col < 0) continue;  // before the first tick only the background shows
    if (changes.empty() || changes.back().Col != col) changes.push_back({before + (Clock::now() - before) / 2, col});
  }
  ASSERT_GE(changes.size(), 4u) << "the head was seen in too few places";
  for (std::size_t i = 1; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].Col, (changes[i - 1].Col + 19) % 20) << "one cell to the left, wrapping at column 0";
  }
  const double ms =
      std::chrono::duration<double, std::milli>(changes.back().At - changes.front().At).count() / (changes.size() - 1);
  EXPECT_GT(ms, 450.0);
  EXPECT_LT(ms, 750.0);
}

TEST_F(PlayTest, FoodEatenRaisesTheScoreAndItsSoundReachesTheOutput) {
  const std::string maze = WriteRowMaze(Scratch.Path());
  const fs::path audio = Scratch.Path() / "out.raw";
  // Level 5, a move every 290 ms; with seed 1 the food lies five moves ahead.
  e2e::TGameProcess game(kBin + "/vipla",
                         {"--seed", "1", "+SZMAZENAME", maze, "+LEVEL", "5", "+SVREADYSTART", "0", "+NEW_GAME",
                          "+SHOW_MENU"},
                         kBin, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.string()}});
  ASSERT_TRUE(game.WaitForLine("Starting New Game...", 10s));
  EXPECT_EQ(game.CountLines("Sound sampling rate: 11025Hz 16bit"), 1);

  // The first moves, before the meal: the score line as it reads "Score: 0".
  std::optional<std::vector<std::uint32_t>> before;
  const auto deadline = Clock::now() + 5s;
  while (!before && Clock::now() < deadline) {
    std::optional<e2e::TShot> shot = game.Screenshot();
    ASSERT_TRUE(shot.has_value());
    const TPictureView view(*shot);
    if (Tiles.HeadColumn(view) >= 0 && game.CountLines("is being played") == 0) before = ScoreBand(view);
  }
  ASSERT_TRUE(before.has_value()) << "no frame of the game before the meal";

  ASSERT_TRUE(game.WaitForLine("Sound\\Food.wav is being played", 8s));
  std::this_thread::sleep_for(100ms);  // the drawing of the same tick reaches the window
  std::optional<e2e::TShot> shot = game.Screenshot();
  ASSERT_TRUE(shot.has_value());
  const std::vector<std::uint32_t> after = ScoreBand(TPictureView(*shot));
  EXPECT_NE(after, *before) << "the score line did not change";
  EXPECT_EQ(after.size(), before->size());

  // The disk driver writes at real-time pace: wait for the sound in the file.
  int loudest = 0;
  for (const auto until = Clock::now() + 3s; loudest < 1000 && Clock::now() < until;) {
    std::ifstream in(audio, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                     (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
      loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    if (loudest < 1000) std::this_thread::sleep_for(100ms);
  }
  EXPECT_GE(loudest, 1000) << "no sound in " << audio;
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

  {
    // The window's close button and a termination signal both reach the loop as a quit.
    e2e::TGameProcess game(kBin + "/vipla", {"+NEW_GAME", "+SHOW_MENU"}, Scratch.Path().string(),
                           {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(game.WaitForLine("Execing CONFIG.CFG", 10s));
    ASSERT_FALSE(game.WindowId().empty());
    std::this_thread::sleep_for(300ms);
    ::kill(game.Pid(), SIGTERM);
    EXPECT_EQ(game.WaitExit(5s), std::optional<int>(0));
  }
  {
    e2e::TGameProcess game(kBin + "/vipla", {"+QUIT"}, Scratch.Path().string(), {{"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(game.WaitExit(10s), std::optional<int>(0)) << "QUIT among the arguments ends the program";
  }
  EXPECT_EQ(listing(Scratch.Path()), std::vector<std::string>{(Scratch.Path() / "CONFIG.CFG").string()});
  EXPECT_EQ(listing(kBin).size(), programFiles.size()) << "nothing new beside the program";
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
