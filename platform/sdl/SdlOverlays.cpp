#include "platform/sdl/SdlOverlays.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sdl/SdlText.h"
#include "platform/vcl/NotifyLines.h"
#include "platform/vcl/Overlays.h"

namespace sdl {
namespace {

// Pixel heights at 800 x 600.
constexpr int kTitlePixels = 34;
constexpr int kLinePixels = 18;
constexpr int kSmallPixels = 16;  // hints and notify lines

// Light text on a dark ground reads over any part of the picture; the board
// still shows through a panel.
const ImU32 kGround = IM_COL32(14, 12, 10, 195);
const ImU32 kLineGround = IM_COL32(0, 0, 0, 175);
const ImU32 kEdge = IM_COL32(200, 160, 80, 255);
const ImU32 kText = IM_COL32(245, 245, 240, 255);
const ImU32 kTitle = IM_COL32(255, 214, 110, 255);
const ImU32 kOverTitle = IM_COL32(255, 120, 96, 255);
const ImU32 kMark = IM_COL32(255, 48, 32, 255);
const ImU32 kMarkEdge = IM_COL32(0, 0, 0, 255);

// The free corner right of the status box, below the board (picture pixels).
constexpr float kNotifyLeft = 345;
constexpr float kNotifyTop = 494;

float Snap(float v) { return std::floor(v); }

float Width(ImFont* font, const std::string& utf8) {
  return font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, utf8.c_str(), utf8.c_str() + utf8.size()).x;
}

void Put(ImDrawList& list, ImFont* font, ImVec2 at, ImU32 colour, const std::string& utf8) {
  list.AddText(font, font->FontSize, {Snap(at.x), Snap(at.y)}, colour, utf8.c_str(), utf8.c_str() + utf8.size());
}

// One line on a dark band of its own; `at` is its top-left.
void BackedLine(ImDrawList& list, ImFont* font, ImVec2 at, float scale, std::string_view latin1) {
  const std::string text = Utf8(latin1);
  const float pad = Snap(4 * scale);
  const ImVec2 a{Snap(at.x - pad), Snap(at.y - 1)};
  const ImVec2 b{Snap(at.x + Width(font, text) + pad), Snap(at.y + font->FontSize + 1)};
  list.AddRectFilled(a, b, kLineGround, 3 * scale);
  Put(list, font, at, kText, text);
}

void DrawPanel(ImDrawList& list, const TOverlayPanel& panel, float ox, float oy, float scale, const TFontLookup& font) {
  ImFont* title = font(kTitlePixels, true);
  ImFont* body = font(kLinePixels, false);
  const std::string titleText = Utf8(panel.Title);
  std::vector<std::string> lines;
  float width = Width(title, titleText);
  for (const std::string& line : panel.Lines) {
    lines.push_back(Utf8(line));
    width = std::max(width, Width(body, lines.back()));
  }
  const float pad = Snap(18 * scale);
  const float gap = Snap(6 * scale);
  const float lineStep = Snap(body->FontSize * 1.3f);
  const float height = title->FontSize + (lines.empty() ? 0 : gap + lineStep * static_cast<float>(lines.size()));
  const float cx = ox + static_cast<float>(panel.Area.left + panel.Area.right) / 2 * scale;
  const float cy = oy + static_cast<float>(panel.Area.top + panel.Area.bottom) / 2 * scale;
  const ImVec2 a{Snap(cx - width / 2 - pad), Snap(cy - height / 2 - pad)};
  const ImVec2 b{Snap(cx + width / 2 + pad), Snap(cy + height / 2 + pad)};
  list.AddRectFilled(a, b, kGround, 8 * scale);
  list.AddRect(a, b, kEdge, 8 * scale, 0, std::max(1.0f, Snap(2 * scale)));

  float y = a.y + pad;
  Put(list, title, {cx - Width(title, titleText) / 2, y}, panel.Kind == TOverlayKind::GameOver ? kOverTitle : kTitle,
      titleText);
  y += title->FontSize + gap;
  for (const std::string& line : lines) {
    Put(list, body, {cx - Width(body, line) / 2, y + (lineStep - body->FontSize) / 2}, kText, line);
    y += lineStep;
  }
}

// A frame around the cell, dark edged so that it shows on red and gold tiles alike.
void DrawMark(ImDrawList& list, const RECT& cell, float ox, float oy, float scale) {
  const float thick = std::max(2.0f, Snap(3 * scale));
  const ImVec2 a{Snap(ox + static_cast<float>(cell.left) * scale), Snap(oy + static_cast<float>(cell.top) * scale)};
  const ImVec2 b{Snap(ox + static_cast<float>(cell.right) * scale), Snap(oy + static_cast<float>(cell.bottom) * scale)};
  list.AddRect({a.x - thick - 1, a.y - thick - 1}, {b.x + thick + 1, b.y + thick + 1}, kMarkEdge, 0, 0, 1.0f);
  for (float i = 0; i < thick; ++i) {
    list.AddRect({a.x - thick + i, a.y - thick + i}, {b.x + thick - i, b.y + thick - i}, kMark, 0, 0, 1.0f);
  }
  list.AddRect({a.x, a.y}, {b.x, b.y}, kMarkEdge, 0, 0, 1.0f);
}

}  // namespace

void WantOverlayFonts(const TOverlays& overlays, const std::function<void(int, bool)>& want) {
  if (!overlays.Hints().Text.empty()) want(kSmallPixels, true);
  if (overlays.Panel().Kind != TOverlayKind::None) {
    want(kTitlePixels, true);
    want(kLinePixels, false);
  }
}

void DrawOverlays(ImDrawList& list, const TOverlays& overlays, float originX, float originY, float scale,
                  const TFontLookup& font) {
  if (overlays.Mark()) DrawMark(list, *overlays.Mark(), originX, originY, scale);
  if (overlays.Panel().Kind != TOverlayKind::None) DrawPanel(list, overlays.Panel(), originX, originY, scale, font);
  const TOverlayLine& hints = overlays.Hints();
  if (!hints.Text.empty()) {
    ImFont* small = font(kSmallPixels, true);
    const float width = Width(small, Utf8(hints.Text));
    BackedLine(list, small,
               {originX + static_cast<float>(hints.X) * scale - width / 2, originY + static_cast<float>(hints.Y) * scale},
               scale, hints.Text);
  }
}

void DrawNotifyLines(ImDrawList& list, const TNotifyLines& lines, float originX, float originY, float scale,
                     const TFontLookup& font) {
  ImFont* small = font(kSmallPixels, true);
  float y = originY + kNotifyTop * scale;
  for (const std::string& line : lines.Lines()) {
    BackedLine(list, small, {originX + kNotifyLeft * scale, y}, scale, line);
    y += small->FontSize + Snap(4 * scale);
  }
}

}  // namespace sdl
