// The vertical scroll bar that a memo or a list box shows along its right
// edge: its geometry in the control's coordinates, and what the mouse does on
// it (an arrow scrolls a line, the track a page, the thumb is dragged).
#pragma once

class TVertScrollBar {
 public:
  static constexpr int Width = 17;    // pixels; each arrow is as tall as the bar is wide
  static constexpr int MinThumb = 8;  // pixels

  enum class TPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

  // The bar's column (left, top, height) in the control, and what it scrolls:
  // the first line shown, the lines shown at once and the lines in all.
  TVertScrollBar(int left, int top, int height, int first, int shown, int total);

  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  int Height() const { return fHeight; }
  int First() const { return fFirst; }
  int Shown() const { return fShown; }
  // Something to scroll, and room for a thumb.
  bool Active() const;
  bool Contains(int x, int y) const;

  // The thumb in control coordinates; its height is 0 while the bar is not active.
  int ThumbTop() const;
  int ThumbHeight() const;
  TPart PartAt(int x, int y) const;

  // The first line held within what the bar can show.
  int Clamp(int first) const;
  // The first line that puts the thumb's top at thumbTop.
  int FirstForThumb(int thumbTop) const;

 private:
  int TrackTop() const { return fTop + Width; }
  int TrackLength() const { return fHeight - 2 * Width; }
  int LastFirst() const { return fTotal > fShown ? fTotal - fShown : 0; }

  int fLeft;
  int fTop;
  int fHeight;
  int fFirst;
  int fShown;
  int fTotal;
};

// A press, a drag and a release of the mouse on a scroll bar, as its control
// gets them; each says which first line to show.
class TScrollBarMouse {
 public:
  // False when the press missed the bar; else first is the line to show (the
  // same one for a press on the thumb, which starts a drag, or on a bar with
  // nothing to scroll).
  bool Press(const TVertScrollBar& bar, int x, int y, int& first);
  // While the thumb is dragged: true with the line that the thumb's place shows.
  bool Drag(const TVertScrollBar& bar, int y, int& first) const;
  void Release() { fGrab = -1; }
  bool Dragging() const { return fGrab >= 0; }

 private:
  int fGrab = -1;  // where the thumb was taken, from its top
};
