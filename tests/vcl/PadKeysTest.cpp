// Game controllers as keys: buttons, the sticks' dead zone and four ways,
// triggers, the repeat of a held key, unplugging, and a box that swallows a key.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Keys.h"
#include "platform/vcl/PadKeys.h"

namespace {

using vcl::TPadAxis;
using vcl::TPadKeys;

// Every key the model gives at `now`.
std::vector<WORD> Drain(TPadKeys& keys, std::uint64_t now) {
  std::vector<WORD> out;
  for (WORD key = 0; keys.Next(now, key);) out.push_back(key);
  return out;
}

// Key-downs from `from` to `to` ms, taken whenever the model says one is due, as a loop would.
std::vector<std::pair<std::uint64_t, WORD>> KeysOver(TPadKeys& keys, std::uint64_t from, std::uint64_t to) {
  std::vector<std::pair<std::uint64_t, WORD>> out;
  std::uint64_t now = from;
  for (;;) {
    for (WORD key : Drain(keys, now)) out.emplace_back(now, key);
    const int wait = keys.MsUntilNext(now);
    if (wait < 0 || now + static_cast<std::uint64_t>(wait) > to) break;
    now += static_cast<std::uint64_t>(wait);
  }
  return out;
}

TEST(PadKeys, ButtonsGiveOnePressEachInTheOrderTheyCame) {
  TPadKeys keys;
  keys.Button(0, VK_GAMEPAD_A, true, 0);
  keys.Button(0, VK_GAMEPAD_A, true, 0);  // no change: no press
  keys.Button(0, VK_GAMEPAD_DPAD_UP, true, 0);
  keys.Button(0, VK_GAMEPAD_DPAD_UP, false, 0);
  keys.Button(0, VK_GAMEPAD_A, false, 0);
  keys.Button(0, 'A', true, 0);  // not a controller's key
  EXPECT_EQ(Drain(keys, 0), (std::vector<WORD>{VK_GAMEPAD_A, VK_GAMEPAD_DPAD_UP}))
      << "a press let go before the loop came round still counts";
  EXPECT_EQ(keys.MsUntilNext(0), -1) << "nothing held, nothing to come";
}

TEST(PadKeys, TheKeyPressedLastRepeatsAfterTheDelayAtTheKeyboardsRate) {
  TPadKeys keys;
  keys.Button(0, VK_GAMEPAD_DPAD_LEFT, true, 1000);
  const auto keysDown = KeysOver(keys, 1000, 1000 + TPadKeys::kRepeatDelayMs + 2 * TPadKeys::kRepeatIntervalMs);
  ASSERT_EQ(keysDown.size(), 4u);
  EXPECT_EQ(keysDown[0], std::make_pair(std::uint64_t{1000}, VK_GAMEPAD_DPAD_LEFT));
  EXPECT_EQ(keysDown[1].first, 1000 + TPadKeys::kRepeatDelayMs);
  EXPECT_EQ(keysDown[2].first - keysDown[1].first, TPadKeys::kRepeatIntervalMs);
  EXPECT_EQ(keysDown[3].first - keysDown[2].first, TPadKeys::kRepeatIntervalMs);

  // A second key takes the repeat over; letting the first go leaves it repeating.
  std::uint64_t now = keysDown.back().first + 5;
  keys.Button(0, VK_GAMEPAD_A, true, now);
  EXPECT_EQ(Drain(keys, now), (std::vector<WORD>{VK_GAMEPAD_A}));
  keys.Button(0, VK_GAMEPAD_DPAD_LEFT, false, now);
  EXPECT_EQ(keys.MsUntilNext(now), static_cast<int>(TPadKeys::kRepeatDelayMs));
  EXPECT_EQ(Drain(keys, now + TPadKeys::kRepeatDelayMs), (std::vector<WORD>{VK_GAMEPAD_A}));
  // Letting the repeating key go ends the repeats, though the other was held before it.
  keys.Button(0, VK_GAMEPAD_DPAD_LEFT, true, now);
  Drain(keys, now);
  keys.Button(0, VK_GAMEPAD_DPAD_LEFT, false, now + 10);
  EXPECT_EQ(keys.MsUntilNext(now + 10), -1);

  // A loop that was held up gets one repeat, then the rate again: no burst.
  keys.Button(1, VK_GAMEPAD_B, true, 0);
  Drain(keys, 0);
  EXPECT_EQ(Drain(keys, 5000), (std::vector<WORD>{VK_GAMEPAD_B}));
  EXPECT_EQ(keys.MsUntilNext(5000), static_cast<int>(TPadKeys::kRepeatIntervalMs));
}

TEST(PadKeys, ASticksWayIsAKeyPastTheDeadZoneOnlyOneWayAtATime) {
  struct Step {
    TPadAxis Axis;
    int Value;
    std::vector<WORD> Keys;  // the presses this move gives
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
  };
  constexpr int kPress = TPadKeys::kPressAt;
  constexpr int kRelease = TPadKeys::kReleaseBelow;
  const Case cases[] = {
      {"inside the dead zone nothing",
       {{TPadAxis::LeftX, kPress - 1, {}}, {TPadAxis::LeftY, -(kPress - 1), {}}, {TPadAxis::LeftX, 0, {}}}},
      {"each way of the left stick",
       {{TPadAxis::LeftY, -32768, {VK_GAMEPAD_LEFT_THUMBSTICK_UP}},
        {TPadAxis::LeftY, 0, {}},
        {TPadAxis::LeftY, 32767, {VK_GAMEPAD_LEFT_THUMBSTICK_DOWN}},
        {TPadAxis::LeftY, 0, {}},
        {TPadAxis::LeftX, -kPress, {VK_GAMEPAD_LEFT_THUMBSTICK_LEFT}},
        {TPadAxis::LeftX, 0, {}},
        {TPadAxis::LeftX, kPress, {VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT}}}},
      {"each way of the right stick",
       {{TPadAxis::RightY, -32768, {VK_GAMEPAD_RIGHT_THUMBSTICK_UP}},
        {TPadAxis::RightY, 32767, {VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN}},
        {TPadAxis::RightY, 0, {}},
        {TPadAxis::RightX, -32768, {VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT}},
        {TPadAxis::RightX, 32767, {VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT}}}},
      {"a stick wavering at the edge of the dead zone presses once",
       {{TPadAxis::LeftX, kPress, {VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT}},
        {TPadAxis::LeftX, kRelease, {}},
        {TPadAxis::LeftX, kPress + 100, {}},
        {TPadAxis::LeftX, kRelease - 1, {}},
        {TPadAxis::LeftX, kPress, {VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT}}}},
      {"the axis furthest out decides; near the diagonal the way stays",
       {{TPadAxis::LeftX, 20000, {VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT}},
        {TPadAxis::LeftY, -21000, {}},
        {TPadAxis::LeftY, -30000, {VK_GAMEPAD_LEFT_THUMBSTICK_UP}},
        {TPadAxis::LeftX, -32768, {}},
        {TPadAxis::LeftY, -8000, {VK_GAMEPAD_LEFT_THUMBSTICK_LEFT}}}},
      {"the sticks are apart",
       {{TPadAxis::LeftX, 32767, {VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT}},
        {TPadAxis::RightX, 32767, {VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT}},
        {TPadAxis::RightX, 0, {}}}},
      {"triggers past half way, with the same margin",
       {{TPadAxis::LeftTrigger, kPress - 1, {}},
        {TPadAxis::LeftTrigger, 32767, {VK_GAMEPAD_LEFT_TRIGGER}},
        {TPadAxis::LeftTrigger, kRelease, {}},
        {TPadAxis::LeftTrigger, 0, {}},
        {TPadAxis::RightTrigger, kPress, {VK_GAMEPAD_RIGHT_TRIGGER}}}},
  };
  for (const Case& c : cases) {
    TPadKeys keys;
    for (std::size_t i = 0; i < c.Steps.size(); ++i) {
      const Step& step = c.Steps[i];
      keys.Axis(0, step.Axis, step.Value, 0);
      EXPECT_EQ(Drain(keys, 0), step.Keys) << c.Name << ", step " << i;
    }
  }
  // A stick's way is held, and repeats, like a button.
  TPadKeys keys;
  keys.Axis(0, TPadAxis::LeftY, 32767, 0);
  EXPECT_TRUE(keys.Held(0, VK_GAMEPAD_LEFT_THUMBSTICK_DOWN));
  EXPECT_EQ(KeysOver(keys, 0, TPadKeys::kRepeatDelayMs).size(), 2u);
  keys.Axis(0, TPadAxis::LeftY, 0, TPadKeys::kRepeatDelayMs);
  EXPECT_FALSE(keys.Held(0, VK_GAMEPAD_LEFT_THUMBSTICK_DOWN));
  EXPECT_EQ(keys.MsUntilNext(TPadKeys::kRepeatDelayMs), -1);
}

TEST(PadKeys, ControllersAreApartAndOneUnpluggedLetsGoOfWhatItHeld) {
  TPadKeys keys;
  keys.Button(0, VK_GAMEPAD_A, true, 0);
  keys.Button(1, VK_GAMEPAD_A, true, 0);
  keys.Button(0, VK_GAMEPAD_A, false, 0);
  EXPECT_EQ(Drain(keys, 0), (std::vector<WORD>{VK_GAMEPAD_A, VK_GAMEPAD_A}));
  EXPECT_TRUE(keys.Held(1, VK_GAMEPAD_A)) << "one controller letting go is not the other";
  EXPECT_EQ(Drain(keys, TPadKeys::kRepeatDelayMs), (std::vector<WORD>{VK_GAMEPAD_A}));

  keys.Removed(1);
  EXPECT_FALSE(keys.Held(1, VK_GAMEPAD_A));
  EXPECT_EQ(keys.MsUntilNext(TPadKeys::kRepeatDelayMs), -1) << "an unplugged controller's key stops repeating";
  keys.Removed(7);                           // never seen: nothing happens
  keys.Button(1, VK_GAMEPAD_A, true, 1000);  // plugged in again, the key is new
  EXPECT_EQ(Drain(keys, 1000), (std::vector<WORD>{VK_GAMEPAD_A}));
}

TEST(PadKeys, ASwallowedKeyRepeatsNoMoreUntilPressedAgain) {
  TPadKeys keys;
  keys.Button(0, VK_GAMEPAD_DPAD_DOWN, true, 0);
  keys.Button(0, VK_GAMEPAD_A, true, 0);
  EXPECT_EQ(Drain(keys, 0).size(), 2u);
  keys.Swallow();  // a box closed on A
  EXPECT_EQ(keys.MsUntilNext(0), -1);
  EXPECT_TRUE(Drain(keys, 10'000).empty());
  keys.Button(0, VK_GAMEPAD_A, false, 10'000);
  keys.Button(0, VK_GAMEPAD_A, true, 10'001);
  EXPECT_EQ(KeysOver(keys, 10'001, 10'001 + TPadKeys::kRepeatDelayMs).size(), 2u) << "pressed again, it repeats again";

  // A key pressed after the one the box closed on is not swallowed with it.
  keys.Button(0, VK_GAMEPAD_B, true, 20'000);
  EXPECT_EQ(Drain(keys, 20'000), (std::vector<WORD>{VK_GAMEPAD_B}));
  keys.Button(0, VK_GAMEPAD_X, true, 20'000);
  keys.Swallow();  // closed on B; X now holds the repeat
  EXPECT_EQ(Drain(keys, 20'000), (std::vector<WORD>{VK_GAMEPAD_X}));
  EXPECT_EQ(keys.MsUntilNext(20'000), static_cast<int>(TPadKeys::kRepeatDelayMs));
}

}  // namespace
