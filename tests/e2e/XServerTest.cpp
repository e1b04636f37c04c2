// The X servers the display tests run on: each its own, of the size asked
// for, with a window manager when asked, and gone with its owner.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/support/XServer.h"

namespace {

using namespace std::chrono_literals;

// What xdpyinfo says about a display; empty when nothing answers there.
std::string Info(const std::string& display) {
  std::string out;
  if (e2e::Run("xdpyinfo -display '" + display + "'", &out) != 0) return {};
  return out;
}

bool HasManager(const std::string& display) {
  std::string out;
  e2e::Run("xprop -display '" + display + "' -root _NET_SUPPORTING_WM_CHECK", &out);
  return out.find("window id") != std::string::npos;
}

TEST(XServer, EachIsItsOwnOfTheSizeAskedAndGoesWithItsOwner) {
  std::string gone;
  {
    testx::TXServer plain;
    testx::TXServer managed({1024, 768, 24, "jwm"});
    ASSERT_FALSE(plain.Display().empty()) << plain.Error();
    ASSERT_FALSE(managed.Display().empty()) << managed.Error();
    EXPECT_EQ(managed.Error(), "");
    EXPECT_NE(plain.Display(), managed.Display());
    EXPECT_NE(Info(plain.Display()).find("dimensions:    1920x1080 pixels"), std::string::npos);
    EXPECT_NE(Info(managed.Display()).find("dimensions:    1024x768 pixels"), std::string::npos);
    EXPECT_FALSE(HasManager(plain.Display()));
    EXPECT_TRUE(HasManager(managed.Display()));
    gone = managed.Display();
  }
  EXPECT_EQ(Info(gone), "") << "the server outlived its owner";
}

TEST(XServer, AGameShowsOnTheServerItIsGiven) {
  testx::TXServer server({1024, 768, 24, "jwm"});
  ASSERT_FALSE(server.Display().empty()) << server.Error();
  e2e::TGameOptions options;
  options.Program = std::string(VIPLA_BIN_DIR) + "/vipla";
  options.Cwd = VIPLA_BIN_DIR;
  options.Env = {{"SDL_AUDIODRIVER", "dummy"}};
  options.Server = &server;
  e2e::TGameProcess game(options);
  EXPECT_EQ(game.Display(), server.Display());
  ASSERT_TRUE(game.WaitForLine("Execing CONFIG.CFG", 10s));
  ASSERT_FALSE(game.WindowId().empty());
  std::optional<e2e::TShot> shot = game.Screenshot();
  ASSERT_TRUE(shot);
  // Maximised by the window manager on the small screen, so smaller than it.
  EXPECT_LE(shot->Width, 1024);
  EXPECT_LE(shot->Height, 768);
  EXPECT_GT(shot->Width, 0);
}

}  // namespace
