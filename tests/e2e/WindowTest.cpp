// The real program's window on X servers of the test's own, with a screen of
// 1920 x 1080: the size it opens at, the picture and its controls filling it,
// clicks mapped through the same scale, and Alt+Enter to full screen and
// back, with no window manager and under a small one (openbox).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

extern char** environ;

namespace {

constexpr std::uint32_t kButtonFace = 0xF0F0F0;

// A program of the test's own, in a process group of its own, ended with it.
class TChild {
 public:
  TChild(std::vector<std::string> args, int keepFd = -1) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&fPid, argv[0], &actions, &attributes, argv.data(), environ) != 0) fPid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TChild() {
    if (fPid <= 0) return;
    ::kill(-fPid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(fPid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(20ms);
    if (::waitpid(fPid, &status, WNOHANG) == 0) {
      ::kill(-fPid, SIGKILL);
      ::waitpid(fPid, &status, 0);
    }
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  bool Started() const { return fPid > 0; }

 private:
  pid_t fPid = -1;
};

// An Xvfb of the test's own; DISPLAY points at it while it lives.
class TXServer {
 public:
  TXServer(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    fServer = std::make_unique<TChild>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
        fds[1]);
    ::close(fds[1]);
    // Xvfb writes its display number once it takes connections.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[16];
      ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return;
    fDisplay = ":" + number.substr(0, number.find('\n'));
    if (const char* old = std::getenv("DISPLAY")) fOldDisplay = old;
    ::setenv("DISPLAY", fDisplay.c_str(), 1);
  }
  ~TXServer() {
    if (fOldDisplay) {
      ::setenv("DISPLAY", fOldDisplay->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }
  bool Ready() const { return !fDisplay.empty(); }
  const std::string& Display() const { return fDisplay; }

 private:
  std::unique_ptr<TChild> fServer;
  std::string fDisplay;
  std::optional<std::string> fOldDisplay;
};

// The picture fitted into a shot as the window fits it (see FitPicture).
struct TFit {
  double Scale = 1;
  int Left = 0;
  int Top = 0;
  explicit TFit(const e2e::TShot& shot) {
    int w = std::min(shot.Width, shot.Height * 800 / 600);
    const int whole = w / 800;
    if (whole >= 1 && (w - whole * 800) * 50 < whole * 800) w = whole * 800;
    Scale = w / 800.0;
    Left = (shot.Width - w) / 2;
    Top = (shot.Height - w * 600 / 800) / 2;
  }
  int X(double x) const { return Left + static_cast<int>(x * Scale); }
  int Y(double y) const { return Top + static_cast<int>(y * Scale); }
};

class WindowE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(VIPLA_BIN_DIR) / "vipla")) GTEST_SKIP() << "the program is not built";
    server = std::make_unique<TXServer>(1920, 1080);
    ASSERT_TRUE(server->Ready()) << "Xvfb did not start";
  }
  void TearDown() override {
    game.reset();
    manager.reset();
    server.reset();
  }

  void StartWindowManager() {
    manager = std::make_unique<TChild>(std::vector<std::string>{"openbox", "--sm-disable"});
    ASSERT_TRUE(manager->Started()) << "openbox did not start";
    const auto end = std::chrono::steady_clock::now() + 20s;
    std::string out;
    while (std::chrono::steady_clock::now() < end) {
      if (e2e::Run("xprop -root _NET_SUPPORTING_WM_CHECK", &out) == 0 && out.find("window id") != std::string::npos)
        return;
      std::this_thread::sleep_for(50ms);
    }
    FAIL() << "openbox never announced itself";
  }

  void Start() {
    game = std::make_unique<e2e::TGameProcess>(
        std::string(VIPLA_BIN_DIR) + "/vipla", std::vector<std::string>{"+SVSHOWMOVES", "1"}, VIPLA_BIN_DIR,
        std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", server->Display()}});
    ASSERT_TRUE(game->WaitForLine("svShowMoves: 1", 10s));
    ASSERT_FALSE(game->WindowId().empty());
  }

  // Takes screenshots until `ready` holds for one, or the time is up.
  std::optional<e2e::TShot> ShotWhen(const std::function<bool(const e2e::TShot&)>& ready,
                                     std::chrono::milliseconds timeout = 5s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
      std::optional<e2e::TShot> shot = game->Screenshot();
      if (shot && ready(*shot)) return shot;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
  }

  void Save(const e2e::TShot& shot, const std::string& name) {
    fs::path folder = fs::current_path() / "window-shots";
    fs::create_directories(folder);
    shot.SavePng((folder / (name + ".png")).string());
  }

  // The menu panel (240, 88, 241 x 265) drawn where the fitted picture puts it:
  // its face just inside each edge, and the picture just outside.
  static bool MenuFits(const e2e::TShot& s) {
    TFit fit(s);
    auto at = [&](double x, double y) { return s.At(fit.X(x), fit.Y(y)) & 0xFFFFFF; };
    return at(243, 330) == kButtonFace && at(478, 330) == kButtonFace && at(300, 91) == kButtonFace &&
           at(300, 350) == kButtonFace && at(236, 330) != kButtonFace && at(485, 330) != kButtonFace;
  }
  // No black bar along any edge: the picture reaches every side of the shot.
  static bool Filled(const e2e::TShot& s) {
    auto lit = [&](int x0, int y0, int dx, int dy, int n) {
      for (int i = 0; i < n; ++i)
        if ((s.At(x0 + i * dx, y0 + i * dy) & 0xFFFFFF) != 0) return true;
      return false;
    };
    return lit(0, 0, 0, 1, s.Height) && lit(s.Width - 1, 0, 0, 1, s.Height) && lit(0, 0, 1, 0, s.Width) &&
           lit(0, s.Height - 1, 1, 0, s.Width);
  }
  static bool BlackColumn(const e2e::TShot& s, int x) {
    for (int y = 0; y < s.Height; y += 7)
      if ((s.At(x, y) & 0xFFFFFF) != 0) return false;
    return true;
  }

  // Alt+Enter: full screen with bars beside the picture, and back to `windowed`.
  void FullScreenAndBack(const e2e::TShot& windowed, const std::string& name) {
    game->Key("alt+Return");
    auto full = ShotWhen([](const e2e::TShot& s) { return s.Width == 1920 && s.Height == 1080 && MenuFits(s); });
    ASSERT_TRUE(full) << "no full screen";
    Save(*full, name + "-full-screen");
    EXPECT_TRUE(BlackColumn(*full, 100));  // 240 pixels of bar on each side of 1440
    EXPECT_TRUE(BlackColumn(*full, 1819));
    EXPECT_FALSE(BlackColumn(*full, 960));

    game->Key("alt+Return");
    auto back = ShotWhen(
        [&](const e2e::TShot& s) { return s.Width == windowed.Width && s.Height == windowed.Height && MenuFits(s); });
    ASSERT_TRUE(back) << "not back to " << windowed.Width << " x " << windowed.Height;
    Save(*back, name + "-back");
  }

  std::unique_ptr<TXServer> server;
  std::unique_ptr<TChild> manager;
  std::unique_ptr<e2e::TGameProcess> game;
};

TEST_F(WindowE2E, WithoutAWindowManagerOpensAt1440x1080FilledAndTogglesFullScreen) {
  Start();
  auto shot = ShotWhen([](const e2e::TShot& s) { return MenuFits(s); });
  ASSERT_TRUE(shot) << "the menu never showed where the picture puts it";
  Save(*shot, "no-manager");
  EXPECT_EQ(shot->Width, 1440);
  EXPECT_EQ(shot->Height, 1080);
  EXPECT_TRUE(Filled(*shot));

  // A click lands through the same 1.8 scale: the Level button opens its picker.
  TFit fit(*shot);
  game->Click(fit.X(360), fit.Y(220));
  auto picker = ShotWhen([&](const e2e::TShot& s) { return (s.At(fit.X(520), fit.Y(170)) & 0xFFFFFF) == kButtonFace; });
  ASSERT_TRUE(picker) << "the level picker did not open";
  Save(*picker, "no-manager-level-picker");
  game->Click(fit.X(360), fit.Y(220));
  ASSERT_TRUE(ShotWhen([&](const e2e::TShot& s) { return (s.At(fit.X(520), fit.Y(170)) & 0xFFFFFF) != kButtonFace; }));

  FullScreenAndBack(*shot, "no-manager");
}

TEST_F(WindowE2E, UnderAWindowManagerFillsWhatItGivesAndTogglesFullScreen) {
  StartWindowManager();
  Start();
  // The manager maximizes the window; the picture fills whatever it was given.
  std::optional<e2e::TShot> shot;
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
    shot = ShotWhen([](const e2e::TShot& s) { return MenuFits(s); });
    ASSERT_TRUE(shot) << "the menu never showed where the picture puts it";
    auto again = game->Screenshot();  // settled: the same size twice
    if (again && again->Width == shot->Width && again->Height == shot->Height && MenuFits(*again)) break;
  }
  Save(*shot, "manager");
  EXPECT_GE(shot->Width, 1000);
  EXPECT_LE(shot->Height, 1080);
  FullScreenAndBack(*shot, "manager");
}

}  // namespace
