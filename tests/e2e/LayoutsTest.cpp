// The keyboard under other layouts: the real program on an X server of the
// test's own, set to French and to German with setxkbmap. The keys labelled
// A, Q, W, Y and Z run their own letters' bindings, the keys of the top row
// give the digits, and the key left of 1 opens the console.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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

// An Xvfb of this test alone, in its own process group; it tells its display
// number through a pipe (-displayfd), so no number is guessed.
class TOwnXServer {
 public:
  TOwnXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const std::string fd = std::to_string(fds[1]);
    // -noreset: else the server goes back to its own keymap when its last client (setxkbmap) leaves.
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&fPid, "Xvfb", &actions, &attributes, argv.data(), environ) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    // The number comes as a line once the server listens; EOF if it failed.
    std::string number;
    for (char c; ::read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
    ::close(fds[0]);
    if (!number.empty()) fDisplay = ":" + number;
  }
  ~TOwnXServer() {
    if (fPid <= 0) return;
    ::kill(-fPid, SIGTERM);
    int status = 0;
    ::waitpid(fPid, &status, 0);
  }
  TOwnXServer(const TOwnXServer&) = delete;
  TOwnXServer& operator=(const TOwnXServer&) = delete;

  const std::string& Display() const { return fDisplay; }  // empty when the server did not start

 private:
  pid_t fPid = -1;
  std::string fDisplay;
};

// X key codes (evdev) of keys by position: the top row 1..0, and the key left of 1.
constexpr int kTopRow[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
constexpr int kLeftOfOne = 49;

constexpr std::uint32_t kButtonFace = 0xF0F0F0;

class LayoutsE2E : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(VIPLA_BIN_DIR) / "vipla")) GTEST_SKIP() << "the program is not built";
    if (e2e::Run("command -v Xvfb && command -v setxkbmap") != 0) GTEST_SKIP() << "needs Xvfb and setxkbmap";
    server = std::make_unique<TOwnXServer>();
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    // xdotool and import, run by the harness, follow this process's DISPLAY.
    if (const char* display = std::getenv("DISPLAY")) savedDisplay = display;
    ::setenv("DISPLAY", server->Display().c_str(), 1);
    ASSERT_EQ(e2e::Run(std::string("setxkbmap ") + GetParam()), 0);
  }
  void TearDown() override {
    game.reset();
    server.reset();
    if (savedDisplay) {
      ::setenv("DISPLAY", savedDisplay->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }

  std::string Printed() {
    std::string text;
    for (const std::string& line : game->Lines()) text += line + "\n";
    return text;
  }
  // The lines printed since the start, as far as they answer the keys.
  std::vector<std::string> Answers() {
    std::vector<std::string> answers;
    for (const std::string& line : game->Lines()) {
      if (line.find(" is not a valid command") != std::string::npos) answers.push_back(line.substr(0, line.find(' ')));
    }
    return answers;
  }
  bool WaitForAnswers(std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (Answers().size() < count) {
      if (std::chrono::steady_clock::now() > end || !game->Running()) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  // The console's memo, in button-face grey, covers this point of the picture when open.
  bool ConsoleOpen(const e2e::TShot& shot) const {
    const double scale = std::max(1.0, std::floor(std::min(shot.Width / 800.0, shot.Height / 600.0)));
    const int left = (shot.Width - static_cast<int>(800 * scale)) / 2;
    const int top = (shot.Height - static_cast<int>(600 * scale)) / 2;
    return (shot.At(left + static_cast<int>(400 * scale), top + static_cast<int>(520 * scale)) & 0xFFFFFF) == kButtonFace;
  }
  std::optional<e2e::TShot> ShotWhen(bool open) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    do {
      std::optional<e2e::TShot> shot = game->Screenshot();
      if (shot && ConsoleOpen(*shot) == open) return shot;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
  }

  std::unique_ptr<TOwnXServer> server;
  std::optional<std::string> savedDisplay;
  std::unique_ptr<e2e::TGameProcess> game;
};

TEST_P(LayoutsE2E, LettersFollowTheLabelsDigitsAndTheConsoleKeyThePlaces) {
  // Each key bound to a word of its own, which the console answers by name.
  const std::vector<std::string> keys{"A", "Q", "W", "Y", "Z", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  std::vector<std::string> args{"+SHOW_MENU"};  // no button takes the keys
  for (const std::string& key : keys) args.insert(args.end(), {"+BIND", key, "Key" + key});
  args.insert(args.end(), {"+ECHO", "ready"});
  game = std::make_unique<e2e::TGameProcess>(std::string(VIPLA_BIN_DIR) + "/vipla", args, VIPLA_BIN_DIR,
                                             std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(game->WaitForLine("ready", 10s)) << Printed();
  ASSERT_FALSE(game->WindowId().empty());

  // The letters by their labels: xdotool finds each where this layout puts it.
  game->Key("a q w y z");
  std::string row;
  for (int code : kTopRow) row += std::to_string(code) + " ";
  game->Key(row);
  ASSERT_TRUE(WaitForAnswers(keys.size())) << Printed();
  std::vector<std::string> expected;
  for (const std::string& key : keys) expected.push_back("KEY" + key);
  EXPECT_EQ(Answers(), expected);

  // The layout is in force: the key in the place of the US Q is A in French,
  // the one in the place of the US Y is Z in German.
  const bool french = std::string(GetParam()) == "fr";
  game->Key(french ? "24" : "29");
  ASSERT_TRUE(WaitForAnswers(keys.size() + 1)) << Printed();
  EXPECT_EQ(Answers().back(), french ? "KEYA" : "KEYZ");

  // The key left of 1 opens the console and closes it again.
  ASSERT_TRUE(ShotWhen(false));
  game->Key(std::to_string(kLeftOfOne));
  const auto open = ShotWhen(true);
  ASSERT_TRUE(open) << "the console did not open";
  game->Key(std::to_string(kLeftOfOne));
  EXPECT_TRUE(ShotWhen(false)) << "the console did not close";
  const fs::path folder = fs::current_path() / "layouts-shots";
  fs::create_directories(folder);
  open->SavePng((folder / (std::string("console-") + GetParam() + ".png")).string());
}

INSTANTIATE_TEST_SUITE_P(FrenchAndGerman, LayoutsE2E, ::testing::Values("fr", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
