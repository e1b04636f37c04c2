#include "platform/vcl/Overlays.h"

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

void TOverlays::Changed() const {
  if (OnChange) OnChange();
}
