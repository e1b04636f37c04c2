// The track bar: a slider whose position stays within its range.
#pragma once

#include "platform/vcl/Controls.h"

enum class TTrackBarOrientation { trHorizontal, trVertical };
enum class TTickMark { tmBottomRight, tmTopLeft, tmBoth };

class TTrackBar : public TControl {
 public:
  explicit TTrackBar(TComponent* AOwner) : TControl(AOwner) {}

  int Min() const { return fMin; }
  int Max() const { return fMax; }
  int Position() const { return fPosition; }
  // A Max below Min is raised to Min; the position is pulled into the range.
  void SetRange(int min, int max);
  void SetMin(int value) { SetRange(value, fMax < value ? value : fMax); }
  void SetMax(int value) { SetRange(fMin > value ? value : fMin, value); }
  void SetPosition(int value);

  int Frequency = 1;  // a tick every this many steps
  int PageSize = 2;   // steps that Page Up and Page Down move
  TTrackBarOrientation Orientation = TTrackBarOrientation::trHorizontal;
  TTickMark TickMarks = TTickMark::tmBottomRight;
  bool TickNumbers = false;  // each tick's position written under it
  TNotifyEvent OnChange;

  bool IsFocusable() const override { return true; }
  bool WantsKey(WORD Key, TShiftState Shift) const override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // A press moves the thumb to the step under the mouse, and dragging moves it on.
  void MouseDown(int X, int Y, int Clicks) override;
  void MouseMove(int X, int Y) override;
  void MouseUp(int X, int Y) override;

  // Horizontal channel ends in control coordinates, where Min and Max sit.
  int ChannelLeft() const { return 12; }
  int ChannelRight() const { return Width - 12; }

 private:
  int fMin = 0;
  int fMax = 10;
  int fPosition = 0;
  bool fDragging = false;

  void MoveTo(int X);
};
