/*
 * Computes a vertical scroll bar's parts from its column and line counts, and turns mouse presses
 * and thumb drags into a first line to show. The track is the height less the two arrow squares.
 * The thumb's height is the shown share of the track, and its top maps 0..total-shown onto the
 * room the thumb leaves; FirstForThumb maps that back. Between Press and Drag, TScrollBarMouse
 * keeps only where the thumb was grabbed.
 */
#include "platform/vcl/ScrollBars.h"

#include <algorithm>

TVertScrollBar::TVertScrollBar(int left, int top, int height, int first, int shown, int total)
    : fLeft(left), fTop(top), fHeight(height), fFirst(first), fShown(std::max(1, shown)), fTotal(std::max(0, total)) {}

bool TVertScrollBar::Active() const { return fTotal > fShown && TrackLength() >= MinThumb; }

bool TVertScrollBar::Contains(int x, int y) const {
  return x >= fLeft && x < fLeft + Width && y >= fTop && y < fTop + fHeight;
}

int TVertScrollBar::ThumbHeight() const {
  if (!Active()) return 0;
  long long track = TrackLength();
  // E.g. on a 100-pixel track with 20 of 80 lines shown, 100*20/80 gives a 25-pixel thumb; long
  // long keeps track*fShown from overflowing.
  return static_cast<int>(std::max<long long>(MinThumb, track * fShown / fTotal));
}

int TVertScrollBar::ThumbTop() const {
  int room = TrackLength() - ThumbHeight();
  if (!Active() || room <= 0) return TrackTop();
  long long first = std::clamp(fFirst, 0, LastFirst());
  // Rounded to the nearest pixel. E.g. with room 75, last first 60 and first 30, (2250+30)/60 puts
  // the thumb 38 pixels down the track.
  return TrackTop() + static_cast<int>((room * first + LastFirst() / 2) / LastFirst());
}

TVertScrollBar::TPart TVertScrollBar::PartAt(int x, int y) const {
  if (!Contains(x, y)) return TPart::None;
  if (y < TrackTop()) return TPart::LineUp;
  // The arrows are tested before Active, so they are hit even on a bar with nothing to scroll.
  if (y >= fTop + fHeight - Width) return TPart::LineDown;
  if (!Active()) return TPart::None;
  if (y < ThumbTop()) return TPart::PageUp;
  if (y >= ThumbTop() + ThumbHeight()) return TPart::PageDown;
  return TPart::Thumb;
}

int TVertScrollBar::Clamp(int first) const { return std::clamp(first, 0, LastFirst()); }

int TVertScrollBar::FirstForThumb(int thumbTop) const {
  long long room = TrackLength() - ThumbHeight();
  if (!Active() || room <= 0) return fFirst;
  long long offset = std::clamp<long long>(thumbTop - TrackTop(), 0, room);
  // The inverse of ThumbTop, rounded the same way; a thumb dragged past either end is held at that
  // end.
  return Clamp(static_cast<int>((offset * LastFirst() + room / 2) / room));
}

bool TScrollBarMouse::Press(const TVertScrollBar& bar, int x, int y, int& first) {
  fGrab = -1;
  if (!bar.Contains(x, y)) return false;
  first = bar.First();
  if (!bar.Active()) return true;
  // A memo scrolled by its keys may show lines past the bar's end: going down leaves it there.
  const int held = bar.Clamp(first);
  switch (bar.PartAt(x, y)) {
    case TVertScrollBar::TPart::LineUp: first = bar.Clamp(held - 1); break;
    case TVertScrollBar::TPart::LineDown: first = std::max(first, bar.Clamp(held + 1)); break;
    case TVertScrollBar::TPart::PageUp: first = bar.Clamp(held - bar.Shown()); break;
    case TVertScrollBar::TPart::PageDown: first = std::max(first, bar.Clamp(held + bar.Shown())); break;
    // fGrab keeps the press's offset within the thumb, so the thumb does not jump under the
    // pointer when the drag starts.
    case TVertScrollBar::TPart::Thumb: fGrab = y - bar.ThumbTop(); break;
    case TVertScrollBar::TPart::None: break;
  }
  return true;
}

bool TScrollBarMouse::Drag(const TVertScrollBar& bar, int y, int& first) const {
  if (fGrab < 0) return false;
  first = bar.FirstForThumb(y - fGrab);
  return true;
}
