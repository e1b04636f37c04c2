#include "platform/sdl/SdlOverlays.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/SdlFonts.h"
#include "platform/vcl/ExtCtrls.h"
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
const ImU32 kArrow = IM_COL32(255, 214, 110, 235);
const ImU32 kArrowEdge = IM_COL32(20, 14, 6, 255);
constexpr int kPointsPixels = 22;

// The free corner right of the status box, below the board (picture pixels).
constexpr float kNotifyLeft = 345;
constexpr float kNotifyTop = 494;

// The widest a line of hints may be: the board inside its walls (picture pixels).
constexpr float kHintsMaxWidth = 620;

float Snap(float v) { return std::floor(v); }

// A line of hints too wide for the board, cut in two at the gap between two
// hints ("   ") nearest its middle; a line that fits, or has no such gap, stays whole.
std::vector<std::string> HintLines(TSdlFonts& fonts, ImFont* font, const std::string& text, float maxWidth) {
  if (fonts.TextWidth(font, text) <= maxWidth) return {text};
  std::size_t best = std::string::npos;
  for (std::size_t at = text.find("   "); at != std::string::npos; at = text.find("   ", at + 3)) {
    const auto off = [&](std::size_t p) { return p > text.size() / 2 ? p - text.size() / 2 : text.size() / 2 - p; };
    if (best == std::string::npos || off(at) < off(best)) best = at;
  }
  if (best == std::string::npos) return {text};
  return {text.substr(0, best), text.substr(best + 3)};
}

// One line on a dark band of its own; `at` is its top-left.
void BackedLine(ImDrawList& list, TSdlFonts& fonts, ImFont* font, ImVec2 at, float scale, std::string_view text) {
  const float pad = Snap(4 * scale);
  const ImVec2 a{Snap(at.x - pad), Snap(at.y - 1)};
  const ImVec2 b{Snap(at.x + fonts.TextWidth(font, text) + pad), Snap(at.y + font->FontSize + 1)};
  list.AddRectFilled(a, b, kLineGround, 3 * scale);
  fonts.Text(list, font, at, kText, text);
}

void DrawPanel(ImDrawList& list, const TOverlayPanel& panel, float ox, float oy, float scale, TSdlFonts& fonts) {
  ImFont* title = fonts.Font(kTitlePixels, true);
  ImFont* body = fonts.Font(kLinePixels, false);
  const std::string& titleText = panel.Title;
  const std::vector<std::string>& lines = panel.Lines;
  float width = fonts.TextWidth(title, titleText);
  for (const std::string& line : lines) width = std::max(width, fonts.TextWidth(body, line));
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
  fonts.Text(list, title, {cx - fonts.TextWidth(title, titleText) / 2, y},
             panel.Kind == TOverlayKind::GameOver ? kOverTitle : kTitle, titleText);
  y += title->FontSize + gap;
  for (const std::string& line : lines) {
    fonts.Text(list, body, {cx - fonts.TextWidth(body, line) / 2, y + (lineStep - body->FontSize) / 2}, kText, line);
    y += lineStep;
  }
}

// A frame around the cell, dark edged so that it shows on red and gold tiles alike.
void DrawMark(ImDrawList& list, const RECT& cell, float ox, float oy, float scale) {
  const float thick = std::max(2.0f, Snap(3 * scale));
  const ImVec2 a{Snap(ox + static_cast<float>(cell.left) * scale), Snap(oy + static_cast<float>(cell.top) * scale)};
  const ImVec2 b{Snap(ox + static_cast<float>(cell.right) * scale), Snap(oy + static_cast<float>(cell.bottom) * scale)};
  list.AddRect({a.x - thick - 1, a.y - thick - 1}, {b.x + thick + 1, b.y + thick + 1}, kMarkEdge, 0, 0, 1.0f);
  for (int step = 0; static_cast<float>(step) < thick; ++step) {
    const auto i = static_cast<float>(step);
    list.AddRect({a.x - thick + i, a.y - thick + i}, {b.x + thick - i, b.y + thick - i}, kMark, 0, 0, 1.0f);
  }
  list.AddRect({a.x, a.y}, {b.x, b.y}, kMarkEdge, 0, 0, 1.0f);
}

// A wedge over the cell's edge on the side it points to, reaching into the next cell.
void DrawArrow(ImDrawList& list, const TOverlayArrow& arrow, float ox, float oy, float scale) {
  const float left = ox + static_cast<float>(arrow.Cell.left) * scale;
  const float top = oy + static_cast<float>(arrow.Cell.top) * scale;
  const float edge = static_cast<float>(arrow.Cell.right - arrow.Cell.left) * scale;
  const float cx = left + edge / 2;
  const float cy = top + edge / 2;
  // Unit vectors along the arrow and across it, for up, down, left, right.
  const float dx[] = {0, 0, -1, 1};
  const float dy[] = {-1, 1, 0, 0};
  const int d = std::clamp(arrow.Direction, 0, 3);
  const ImVec2 along{dx[d], dy[d]};
  const ImVec2 across{-along.y, along.x};
  const float base = edge * 0.45f;  // from the middle of the cell to the wedge's base
  const float length = edge * 0.55f;
  const float half = edge * 0.32f;
  const ImVec2 tip{cx + along.x * (base + length), cy + along.y * (base + length)};
  const ImVec2 b1{cx + along.x * base + across.x * half, cy + along.y * base + across.y * half};
  const ImVec2 b2{cx + along.x * base - across.x * half, cy + along.y * base - across.y * half};
  list.AddTriangleFilled(tip, b1, b2, kArrow);
  list.AddTriangle(tip, b1, b2, kArrowEdge, std::max(1.0f, Snap(1.5f * scale)));
}

// The points rise a cell's height over their time and fade in the last third.
void DrawPoints(ImDrawList& list, const TOverlayPoints& points, float ox, float oy, float scale, TSdlFonts& fonts,
                std::uint64_t nowMs) {
  const float t =
      std::clamp(static_cast<float>(nowMs - std::min(nowMs, points.StartMs)) / static_cast<float>(TOverlays::kPointsMs),
                 0.0f, 1.0f);
  const float alpha = t < 2.0f / 3.0f ? 1.0f : (1.0f - t) * 3.0f;
  ImFont* font = fonts.Font(kPointsPixels, true);
  const float edge = static_cast<float>(points.Cell.bottom - points.Cell.top) * scale;
  const float width = fonts.TextWidth(font, points.Text);
  const ImVec2 at{Snap(ox + static_cast<float>(points.Cell.left + points.Cell.right) / 2 * scale - width / 2),
                  Snap(oy + static_cast<float>(points.Cell.top) * scale - t * edge)};
  const auto a = static_cast<int>(alpha * 255);
  // A dark outline one pixel round keeps the gold legible over any tile.
  for (const ImVec2 off : {ImVec2{-1, 0}, ImVec2{1, 0}, ImVec2{0, -1}, ImVec2{0, 1}}) {
    fonts.Text(list, font, {at.x + off.x, at.y + off.y}, IM_COL32(0, 0, 0, a), points.Text);
  }
  fonts.Text(list, font, at, IM_COL32(255, 214, 110, a), points.Text);
}

// Lines centred on X, each on a band of its own, from Y down; returns the y under the last.
float CentredLines(ImDrawList& list, TSdlFonts& fonts, const TOverlayLine& line, float ox, float oy, float scale) {
  ImFont* small = fonts.Font(kSmallPixels, true);
  float y = oy + static_cast<float>(line.Y) * scale;
  for (const std::string& part : HintLines(fonts, small, line.Text, kHintsMaxWidth * scale)) {
    const float width = fonts.TextWidth(small, part);
    BackedLine(list, fonts, small, {ox + static_cast<float>(line.X) * scale - width / 2, y}, scale, part);
    y += small->FontSize + Snap(4 * scale);
  }
  return y;
}

}  // namespace

void DrawOverlays(ImDrawList& list, const TOverlays& overlays, float originX, float originY, float scale,
                  TSdlFonts& fonts) {
  if (overlays.Mark()) DrawMark(list, *overlays.Mark(), originX, originY, scale);
  if (overlays.Arrow()) DrawArrow(list, *overlays.Arrow(), originX, originY, scale);
  if (overlays.Points()) DrawPoints(list, *overlays.Points(), originX, originY, scale, fonts, vcl::NowMs());
  if (overlays.Panel().Kind != TOverlayKind::None) DrawPanel(list, overlays.Panel(), originX, originY, scale, fonts);
  if (!overlays.Status().Text.empty()) CentredLines(list, fonts, overlays.Status(), originX, originY, scale);
  if (!overlays.Hints().Text.empty()) CentredLines(list, fonts, overlays.Hints(), originX, originY, scale);
}

void DrawNotifyLines(ImDrawList& list, const TNotifyLines& lines, float originX, float originY, float scale,
                     TSdlFonts& fonts) {
  ImFont* small = fonts.Font(kSmallPixels, true);
  float y = originY + kNotifyTop * scale;
  for (const std::string& line : lines.Lines()) {
    BackedLine(list, fonts, small, {originX + kNotifyLeft * scale, y}, scale, line);
    y += small->FontSize + Snap(4 * scale);
  }
}

}  // namespace sdl
