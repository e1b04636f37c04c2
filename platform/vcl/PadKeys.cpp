/*
 * Turns controller input into a queue of key-downs plus one repeating key. Button and Axis update
 * each pad's held keys and stick directions through Set. On each change from up to down, Set
 * queues a press and arms the repeat; it disarms the repeat when that key comes up. Sticks and
 * triggers press at kPressAt and release below kReleaseBelow, so a value near one threshold does
 * not flicker. Next hands out queued presses first and the repeat only after them, MsUntilNext
 * tells the loop how long it may wait, and Swallow stops the repeat of the key Next gave last.
 */
#include "platform/vcl/PadKeys.h"

#include <algorithm>
#include <cstdlib>

#include "platform/vcl/Keys.h"

namespace vcl {
namespace {

// Held and Button test IsPadKey before indexing with this, since a code below VK_GAMEPAD_A would
// wrap to a huge index.
std::size_t IndexOf(WORD key) { return static_cast<std::size_t>(key - VK_GAMEPAD_A); }

}  // namespace

bool TPadKeys::Held(int pad, WORD key) const {
  const auto found = fPads.find(pad);
  // find, unlike operator[], keeps a query from adding a pad to fPads; a pad never seen holds
  // nothing.
  return IsPadKey(key) && found != fPads.end() && found->second.Held[IndexOf(key)];
}

void TPadKeys::Button(int pad, WORD key, bool down, std::uint64_t now) {
  if (!IsPadKey(key)) return;
  // operator[] creates a pad's state on its first button.
  Set(pad, fPads[pad], key, down, now);
}

void TPadKeys::Set(int pad, TPad& state, WORD key, bool down, std::uint64_t now) {
  bool& held = state.Held[IndexOf(key)];
  // A repeated report of the same state queues nothing and leaves the repeat timer where it was.
  if (held == down) return;
  held = down;
  if (down) {
    // As on a keyboard, the key pressed last is the one that repeats.
    fPresses.push_back({pad, key});
    fRepeatKey = key;
    fRepeatPad = pad;
    // Pressed at 1000, the key first repeats at 1500.
    fRepeatAt = now + kRepeatDelayMs;
  } else if (fRepeatKey == key && fRepeatPad == pad) {
    // Only the repeating key's release stops the repeat; letting another key go leaves it running.
    fRepeatKey = 0;
  }
}

void TPadKeys::Axis(int pad, TPadAxis axis, int value, std::uint64_t now) {
  TPad& state = fPads[pad];
  // Stored before the stick is judged, so it sees both of its axes: the one just moved and the
  // other from earlier reports.
  state.Axes[static_cast<std::size_t>(axis)] = value;
  switch (axis) {
    case TPadAxis::LeftX:
    case TPadAxis::LeftY: MoveStick(pad, state, true, now); break;
    case TPadAxis::RightX:
    case TPadAxis::RightY: MoveStick(pad, state, false, now); break;
    case TPadAxis::LeftTrigger:
    case TPadAxis::RightTrigger: {
      const WORD key = axis == TPadAxis::LeftTrigger ? VK_GAMEPAD_LEFT_TRIGGER : VK_GAMEPAD_RIGHT_TRIGGER;
      const bool held = state.Held[IndexOf(key)];
      // A trigger at 14000 stays up while up and stays held while held, because the threshold
      // depends on its current state.
      Set(pad, state, key, value >= (held ? kReleaseBelow : kPressAt), now);
      break;
    }
  }
}

// A stick points one of four ways: the axis furthest out decides, once it is
// past the dead zone. Near the diagonal the way it points already stays.
TPadKeys::TStick TPadKeys::StickOf(TStick current, int x, int y) {
  const int ax = std::abs(x);
  const int ay = std::abs(y);
  const int out = std::max(ax, ay);
  // A resting stick needs kPressAt to point anywhere; one already pointing drops to None only when
  // both axes fall below kReleaseBelow.
  if (out < (current == TStick::None ? kPressAt : kReleaseBelow)) return TStick::None;
  // On a tie (ax == ay) the vertical way wins.
  const TStick wanted = ax > ay ? (x < 0 ? TStick::Left : TStick::Right) : (y < 0 ? TStick::Up : TStick::Down);
  if (current == wanted || current == TStick::None) return wanted;
  int along = 0;  // how far the stick still points the current way
  switch (current) {
    case TStick::Up: along = -y; break;
    case TStick::Down: along = y; break;
    case TStick::Left: along = -x; break;
    case TStick::Right: along = x; break;
    case TStick::None: break;
  }
  // The current way stays while it is past the release threshold and at least four fifths of the
  // larger axis. E.g. held Right at x=20000, y=-22000 stays Right (100000 >= 88000), while at
  // y=-26000 it turns Up (100000 < 104000).
  return along >= kReleaseBelow && along * 5 >= out * 4 ? current : wanted;
}

void TPadKeys::MoveStick(int pad, TPad& state, bool left, std::uint64_t now) {
  const std::size_t xAxis = static_cast<std::size_t>(left ? TPadAxis::LeftX : TPadAxis::RightX);
  TStick& stick = left ? state.Left : state.Right;
  // Relies on each stick's Y axis following its X axis in TPadAxis.
  const TStick next = StickOf(stick, state.Axes[xAxis], state.Axes[xAxis + 1]);
  if (next == stick) return;
  const WORD up = left ? VK_GAMEPAD_LEFT_THUMBSTICK_UP : VK_GAMEPAD_RIGHT_THUMBSTICK_UP;
  // Up, Down, Right, Left follow each other in the codes.
  auto keyOf = [up](TStick s) -> WORD {
    switch (s) {
      case TStick::Up: return up;
      case TStick::Down: return static_cast<WORD>(up + 1);
      case TStick::Right: return static_cast<WORD>(up + 2);
      case TStick::Left: return static_cast<WORD>(up + 3);
      case TStick::None: break;
    }
    return 0;
  };
  // The old direction is let go before the new one goes down, so a stick never holds two, and the
  // new one becomes the repeating key.
  if (stick != TStick::None) Set(pad, state, keyOf(stick), false, now);
  stick = next;
  if (stick != TStick::None) Set(pad, state, keyOf(stick), true, now);
}

void TPadKeys::Removed(int pad) {
  const auto found = fPads.find(pad);
  if (found == fPads.end()) return;
  fPads.erase(found);
  // Only the repeat stops; presses of this pad already queued stay in fPresses.
  if (fRepeatPad == pad) fRepeatKey = 0;
}

bool TPadKeys::Next(std::uint64_t now, WORD& key) {
  if (!fPresses.empty()) {
    key = fPresses.front().Key;
    // fLastKey and fLastPad record what was delivered, so that Swallow can tell whether the repeat
    // is that key.
    fLastKey = key;
    fLastPad = fPresses.front().Pad;
    fPresses.pop_front();
    return true;
  }
  if (fRepeatKey == 0 || now < fRepeatAt) return false;
  key = fRepeatKey;
  fLastKey = key;
  fLastPad = fRepeatPad;
  // A loop that was busy for long gets one repeat, not the ones it missed.
  fRepeatAt += kRepeatIntervalMs;
  // E.g. with a repeat due at 1500 and the loop calling at 1700, 1540 is already past, so the next
  // one is due at 1740.
  if (fRepeatAt <= now) fRepeatAt = now + kRepeatIntervalMs;
  return true;
}

int TPadKeys::MsUntilNext(std::uint64_t now) const {
  // Queued presses are ready at once.
  if (!fPresses.empty()) return 0;
  if (fRepeatKey == 0) return -1;
  // An overdue repeat reports 0, never a negative wait.
  return fRepeatAt > now ? static_cast<int>(fRepeatAt - now) : 0;
}

void TPadKeys::Swallow() {
  // Only when the repeat is still the key just delivered, from the same pad; after a newer press
  // that key keeps repeating.
  if (fRepeatKey == fLastKey && fRepeatPad == fLastPad) fRepeatKey = 0;
}

}  // namespace vcl
