/*
 * Checks that sdl::TTouchGestures turns one finger's Down, Move and Up calls into swipes and taps.
 * Each stroke is replayed on a fresh recogniser and its results are collected in order; a second
 * finger, and calls with no press before them, must give TGesture::None.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/SdlTouch.h"
#include "platform/vcl/Keys.h"

namespace {

using sdl::TGesture;
using sdl::TTouchGestures;
using sdl::TTouchResult;

// One finger's way: down at the first point, through the middle ones, up at the last, `ms` after going down.
struct Stroke {
  const char* What;
  std::vector<std::pair<int, int>> Points;
  // Time from Down to Up: Down is given 1000 and Up 1000 + Ms, while moves carry no time.
  std::uint64_t Ms;
  std::vector<WORD> Swipes;  // in order
  bool Tap;
};

TEST(TTouchGestures, SwipesAndTapsOfOneFinger) {
  const Stroke strokes[] = {
      {"a tap", {{400, 300}, {400, 300}}, 100, {}, true},
      {"a tap that wanders a little", {{400, 300}, {410, 288}, {415, 315}}, 300, {}, true},
      {"a press held too long", {{400, 300}, {400, 300}}, 900, {}, false},
      {"a short drag", {{400, 300}, {425, 300}}, 100, {}, false},
      {"up", {{400, 300}, {400, 280}, {402, 250}}, 150, {VK_SWIPE_UP}, false},
      {"down", {{400, 300}, {390, 360}}, 150, {VK_SWIPE_DOWN}, false},
      {"left, slanting", {{400, 300}, {340, 270}}, 150, {VK_SWIPE_LEFT}, false},
      {"right, only on coming up", {{400, 300}, {460, 300}}, 80, {VK_SWIPE_RIGHT}, false},
      {"right on and on is one swipe", {{100, 300}, {150, 300}, {200, 300}, {300, 300}}, 400, {VK_SWIPE_RIGHT}, false},
      {"up, then left: a U-turn in one stroke",
       {{400, 300}, {400, 250}, {350, 250}, {340, 252}},
       300,
       {VK_SWIPE_UP, VK_SWIPE_LEFT},
       false},
  };
  for (const Stroke& s : strokes) {
    TTouchGestures touch;
    std::vector<WORD> swipes;
    bool tapped = false;
    auto take = [&](const TTouchResult& r) {
      if (r.Gesture == TGesture::Swipe) swipes.push_back(r.Key);
      if (r.Gesture == TGesture::Tap) {
        tapped = true;
        // A tap is told at the press point: the wandering tap comes up at 415, 315 yet must report
        // 400, 300.
        EXPECT_EQ(r.X, s.Points.front().first) << s.What;
        EXPECT_EQ(r.Y, s.Points.front().second) << s.What;
      }
    };
    take(touch.Down(7, s.Points.front().first, s.Points.front().second, 1000));
    // Only the middle points are moves, so a two-point stroke has none and any swipe in it must
    // come from Up.
    for (std::size_t i = 1; i + 1 < s.Points.size(); ++i) take(touch.Move(7, s.Points[i].first, s.Points[i].second));
    take(touch.Up(7, s.Points.back().first, s.Points.back().second, 1000 + s.Ms));
    EXPECT_EQ(swipes, s.Swipes) << s.What;
    EXPECT_EQ(tapped, s.Tap) << s.What;
  }
}

TEST(TTouchGestures, ASecondFingerIsNotFollowedAndSpoilsTheTap) {
  TTouchGestures touch;
  touch.Down(1, 400, 300, 0);
  EXPECT_EQ(touch.Down(2, 100, 100, 10).Gesture, TGesture::None);
  EXPECT_EQ(touch.Move(2, 300, 100).Gesture, TGesture::None);
  EXPECT_EQ(touch.Up(2, 300, 100, 50).Gesture, TGesture::None);
  // Alone, this press and release 100 ms apart at one place would tap; the second finger's press
  // spoils it.
  EXPECT_EQ(touch.Up(1, 400, 300, 100).Gesture, TGesture::None) << "two fingers make no tap";
  // The next stroke starts afresh.
  touch.Down(3, 400, 300, 200);
  // Both fingers are up now, so a new press and release taps again.
  EXPECT_EQ(touch.Up(3, 400, 300, 250).Gesture, TGesture::Tap);
  // A release or move with no press before it is nothing.
  EXPECT_EQ(touch.Move(3, 0, 0).Gesture, TGesture::None);
  EXPECT_EQ(touch.Up(3, 0, 0, 300).Gesture, TGesture::None);
}

}  // namespace
