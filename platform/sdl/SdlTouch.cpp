/*
 * Turns one finger's down, move and up events into at most one swipe per change of direction, or
 * one tap. Only the first finger down is followed, and the state is reset on each new press.
 */
#include "platform/sdl/SdlTouch.h"

#include <cstdlib>

#include "platform/vcl/Keys.h"

namespace sdl {

TTouchResult TTouchGestures::Down(std::int64_t finger, int x, int y, std::uint64_t nowMs) {
  if (fDown) {
    // A second finger doesn't take over tracking; it only rules out a tap for the first.
    if (finger != fFinger) fSpoiled = true;
    return {};
  }
  fDown = true;
  fFinger = finger;
  fStartX = fAnchorX = x;
  fStartY = fAnchorY = y;
  fStartMs = nowMs;
  fLastSwipe = 0;
  fSpoiled = false;
  return {};
}

TTouchResult TTouchGestures::Move(std::int64_t finger, int x, int y) {
  if (!fDown || finger != fFinger) return {};
  return Swiped(x, y);
}

TTouchResult TTouchGestures::Up(std::int64_t finger, int x, int y, std::uint64_t nowMs) {
  if (!fDown || finger != fFinger) return {};
  fDown = false;
  // A quick flick may come up before any move was seen.
  TTouchResult swipe = Swiped(x, y);
  // Any swipe during the press, or a second finger, means no tap. For example, down at (100,100)
  // and up at (115,90) within 500 ms gives a tap at (100,100).
  if (swipe.Gesture != TGesture::None || fLastSwipe != 0 || fSpoiled) return swipe;
  const bool near = std::abs(x - fStartX) <= kTapDistance && std::abs(y - fStartY) <= kTapDistance;
  if (!near || nowMs - fStartMs > kTapMs) return {};
  return {TGesture::Tap, 0, fStartX, fStartY};
}

TTouchResult TTouchGestures::Swiped(int x, int y) {
  const int dx = x - fAnchorX;
  const int dy = y - fAnchorY;
  // For example, dx = 50 and dy = -30 is a right swipe, because the larger distance wins and ties
  // go horizontal.
  if (std::abs(dx) < kSwipeDistance && std::abs(dy) < kSwipeDistance) return {};
  // The way it went most; the next swipe is measured from here.
  WORD key = 0;
  if (std::abs(dx) >= std::abs(dy)) {
    key = dx > 0 ? VK_SWIPE_RIGHT : VK_SWIPE_LEFT;
  } else {
    key = dy > 0 ? VK_SWIPE_DOWN : VK_SWIPE_UP;
  }
  fAnchorX = x;
  fAnchorY = y;
  // The anchor still moves, so a long drag in one direction gives one swipe, and a turn is
  // measured from where the finger got to.
  if (key == fLastSwipe) return {};
  fLastSwipe = key;
  return {TGesture::Swipe, key, 0, 0};
}

}  // namespace sdl
