/*
 * Keeps a track bar's position inside [Min, Max] and moves it from keys and the mouse. Every path
 * ends in SetPosition, which clamps the value, repaints and fires OnChange only when the value
 * actually changes.
 */
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

#include "platform/vcl/Keys.h"

void TTrackBar::SetRange(int min, int max) {
  fMin = min;
  fMax = std::max(min, max);
  Invalidate();
  // Re-applying the old position pulls it into the new range.
  SetPosition(fPosition);
}

void TTrackBar::SetPosition(int value) {
  int held = std::clamp(value, fMin, fMax);
  if (held == fPosition) return;
  fPosition = held;
  Invalidate();
  if (OnChange) OnChange(this);
}

void TTrackBar::KeyDown(WORD& Key, TShiftState) {
  switch (Key) {
    case VK_LEFT:
    case VK_UP: SetPosition(fPosition - 1); break;
    case VK_RIGHT:
    case VK_DOWN: SetPosition(fPosition + 1); break;
    case VK_PRIOR: SetPosition(fPosition - PageSize); break;
    case VK_NEXT: SetPosition(fPosition + PageSize); break;
    case VK_HOME: SetPosition(fMin); break;
    case VK_END: SetPosition(fMax); break;
    default: break;
  }
}

bool TTrackBar::WantsKey(WORD Key, TShiftState) const { return IsScrollingKey(Key); }

void TTrackBar::MouseDown(int X, int, int) {
  fDragging = true;
  MoveTo(X);
}

void TTrackBar::MouseMove(int X, int) {
  if (fDragging) MoveTo(X);
}

void TTrackBar::MouseUp(int, int) { fDragging = false; }

void TTrackBar::MoveTo(int X) {
  int span = ChannelRight() - ChannelLeft();
  // A zero-width channel or a single-value range leaves the position alone, which avoids dividing
  // by zero.
  if (span <= 0 || fMax == fMin) return;
  long long steps = static_cast<long long>(fMax) - fMin;
  long long offset = std::clamp(X - ChannelLeft(), 0, span);
  // Rounds to the nearest step: span 100, range 0..10 and offset 55 give (550+50)/100 = 6.
  SetPosition(static_cast<int>(fMin + (offset * steps + span / 2) / span));
}
