// Dear ImGui drawing of what stands over the picture beside the controls: the
// form's overlays (a panel, the marked cell, key hints) and the notify lines.
#pragma once

class TOverlays;
class TNotifyLines;
struct ImDrawList;

namespace sdl {

class TSdlFonts;

// originX, originY: the picture's top-left in the window; scale: window pixels per picture pixel.
// The text is drawn with the controls' fonts (pixel heights at 800 x 600).
void DrawOverlays(ImDrawList& list, const TOverlays& overlays, float originX, float originY, float scale,
                  TSdlFonts& fonts);

// The notify lines, oldest first, in the free corner right of the status box.
void DrawNotifyLines(ImDrawList& list, const TNotifyLines& lines, float originX, float originY, float scale,
                     TSdlFonts& fonts);

}  // namespace sdl
