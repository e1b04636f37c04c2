/*
 * Holds what is drawn over the picture. Each setter compares first, so setting an equal value runs
 * no OnChange. The points move for kPointsMs from StartMs, and Expire removes them once done.
 */
#include "platform/vcl/Overlays.h"

#include <algorithm>

void TOverlays::SetPanel(TOverlayPanel panel) {
  if (panel == fPanel) return;
  fPanel = std::move(panel);
  Changed();
}

void TOverlays::SetMark(std::optional<RECT> mark) {
  if (mark == fMark) return;
  fMark = mark;
  Changed();
}

void TOverlays::SetHints(TOverlayLine hints) {
  if (hints == fHints) return;
  fHints = std::move(hints);
  Changed();
}

void TOverlays::SetStatus(TOverlayLine status) {
  if (status == fStatus) return;
  fStatus = std::move(status);
  Changed();
}

void TOverlays::SetArrow(std::optional<TOverlayArrow> arrow) {
  if (arrow == fArrow) return;
  fArrow = arrow;
  Changed();
}

void TOverlays::SetPoints(std::optional<TOverlayPoints> points) {
  if (points == fPoints) return;
  fPoints = std::move(points);
  Changed();
}

void TOverlays::Clear() {
  // Nothing is reset or announced when Empty() reports true.
  if (Empty()) return;
  fPanel = {};
  fMark.reset();
  fHints = {};
  fStatus = {};
  fArrow.reset();
  fPoints.reset();
  Changed();
}

bool TOverlays::Moving(std::uint64_t nowMs) const { return fPoints && nowMs < fPoints->StartMs + kPointsMs; }

// -1 with no points, 0 once their time is up; otherwise the wait until the next frame. Example:
// with 100 ms left it returns the smaller of kFrameMs and 100.
int TOverlays::MsToNextFrame(std::uint64_t nowMs) const {
  if (!fPoints) return -1;
  const std::uint64_t end = fPoints->StartMs + kPointsMs;
  if (nowMs >= end) return 0;
  return static_cast<int>(std::min(kFrameMs, end - nowMs));
}

void TOverlays::Expire(std::uint64_t nowMs) {
  if (fPoints && !Moving(nowMs)) SetPoints(std::nullopt);
}

void TOverlays::Changed() const {
  if (OnChange) OnChange();
}
