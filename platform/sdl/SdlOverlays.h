// Dear ImGui drawing of what stands over the picture beside the controls: the
// form's overlays (a panel, the marked cell, key hints) and the notify lines.
#pragma once

#include <functional>
#include <string_view>

class TOverlays;
class TNotifyLines;
struct ImDrawList;
struct ImFont;

namespace sdl {

// A font of the controls' atlas by pixel height (at 800 x 600) and weight.
using TFontLookup = std::function<ImFont*(int pixelHeight, bool bold)>;

// Names the fonts the overlays need now, as (pixel height at 800 x 600, bold).
void WantOverlayFonts(const TOverlays& overlays, const std::function<void(int pixelHeight, bool bold)>& want);

// originX, originY: the picture's top-left in the window; scale: window pixels per picture pixel.
void DrawOverlays(ImDrawList& list, const TOverlays& overlays, float originX, float originY, float scale,
                  const TFontLookup& font);

// The notify lines, oldest first, in the free corner right of the status box.
void DrawNotifyLines(ImDrawList& list, const TNotifyLines& lines, float originX, float originY, float scale,
                     const TFontLookup& font);

}  // namespace sdl
