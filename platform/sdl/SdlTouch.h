// Swipes and taps of one finger on a touch screen, read from its presses,
// moves and releases in 800 x 600 picture coordinates.
#pragma once

#include <cstdint>

#include "platform/kernel/WinTypes.h"

namespace sdl {

enum class TGesture { None, Swipe, Tap };

struct TTouchResult {
  TGesture Gesture = TGesture::None;
  WORD Key = 0;  // Swipe: VK_SWIPE_UP..VK_SWIPE_RIGHT
  int X = 0;     // Tap: where the finger went down
  int Y = 0;
};

class TTouchGestures {
 public:
  // Picture pixels a finger goes before its move is a swipe, and the most a tap may wander.
  static constexpr int kSwipeDistance = 40;
  static constexpr int kTapDistance = 20;
  static constexpr std::uint64_t kTapMs = 500;

  // `finger` tells the fingers apart; only the first one down is followed,
  // and a second one down spoils the first one's tap.
  TTouchResult Down(std::int64_t finger, int x, int y, std::uint64_t nowMs);
  // A swipe as soon as the finger has gone far enough; a turn of the same
  // finger the other way is another swipe.
  TTouchResult Move(std::int64_t finger, int x, int y);
  // A tap when the finger came up soon near where it went down.
  TTouchResult Up(std::int64_t finger, int x, int y, std::uint64_t nowMs);

 private:
  TTouchResult Swiped(int x, int y);

  bool fDown = false;
  std::int64_t fFinger = 0;
  int fStartX = 0;  // where the finger went down
  int fStartY = 0;
  int fAnchorX = 0;  // where the next swipe is measured from
  int fAnchorY = 0;
  std::uint64_t fStartMs = 0;
  WORD fLastSwipe = 0;  // of this finger; 0 for none yet
  bool fSpoiled = false;
};

}  // namespace sdl
