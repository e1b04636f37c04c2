/*
 * Draws the modal message box over the scaled picture. DrawMessageBox first lays the box out again
 * in picture pixels, using the lent font's measures divided by scale, and stores that layout back
 * on the box. It then maps each layout rectangle to window pixels and draws, in order, the dimming
 * shade, the drop shadow, the face, the title bar, the text lines and the OK button, all clipped
 * to the picture.
 */
#include "platform/sdl/SdlBoxes.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/Dialogs.h"

namespace sdl {
namespace {

ImU32 Col(int r, int g, int b, int a = 255) { return IM_COL32(r, g, b, a); }

const ImU32 kShade = Col(0, 0, 0, 96);
const ImU32 kFace = Col(240, 240, 240);
const ImU32 kEdge = Col(100, 100, 100);
const ImU32 kTitle = Col(0, 120, 215);
const ImU32 kTitleText = Col(255, 255, 255);
const ImU32 kText = Col(0, 0, 0);
const ImU32 kButtonFace = Col(225, 225, 225);

}  // namespace

void DrawMessageBox(ImDrawList& list, TMessageBox& box, const TBoxText& text, ImVec2 origin, ImVec2 pictureEnd,
                    float scale) {
  const auto pictureWidth = [&text, scale](std::string_view s) { return text.Width(s) / scale; };
  // Widths and line height go back into picture pixels so the layout stays in picture coordinates;
  // at scale 2, a word 40 window pixels wide counts as 20.
  box.Layout =
      LayoutMessageBox(box.Caption, box.Text, pictureWidth, static_cast<int>(std::ceil(text.LineHeight / scale)));
  const TMessageBoxLayout& layout = box.Layout;
  // Each point is floored, so the box's edges land on whole window pixels.
  const auto at = [&](LONG x, LONG y) {
    return ImVec2{std::floor(origin.x + static_cast<float>(x) * scale),
                  std::floor(origin.y + static_cast<float>(y) * scale)};
  };
  // Line and shadow unit in whole pixels, at least 1: scale 1.5 gives 1, scale 2.7 gives 2.
  const float unit = std::max(1.0f, std::floor(scale));

  list.PushClipRect(origin, pictureEnd, true);
  list.AddRectFilled(origin, pictureEnd, kShade);  // the picture behind waits

  const ImVec2 a = at(layout.Box.left, layout.Box.top);
  const ImVec2 b = at(layout.Box.right, layout.Box.bottom);
  // The shadow is offset 3 units right and down and drawn before the face, so only its lower and
  // right edges show.
  list.AddRectFilled({a.x + 3 * unit, a.y + 3 * unit}, {b.x + 3 * unit, b.y + 3 * unit}, Col(0, 0, 0, 80));
  list.AddRectFilled(a, b, kFace);
  const ImVec2 ta = at(layout.TitleBar.left, layout.TitleBar.top);
  const ImVec2 tb = at(layout.TitleBar.right, layout.TitleBar.bottom);
  list.AddRectFilled(ta, tb, kTitle);
  // Title text is centred vertically in the bar and starts 14 picture pixels in from its left.
  const float titleY = std::floor((ta.y + tb.y - text.LineHeight) / 2);
  text.Draw({std::floor(ta.x + 14 * scale), titleY}, kTitleText, box.Caption);
  list.AddRect(a, b, kEdge, 0.0f, 0, unit);

  ImVec2 line = at(layout.TextAt.x, layout.TextAt.y);
  for (const std::string& shown : layout.Lines) {
    text.Draw(line, kText, shown);
    // Each line steps down by the layout's line height, which is in picture pixels, times scale,
    // floored.
    line.y = std::floor(line.y + static_cast<float>(layout.LineHeight) * scale);
  }

  // OK is the box's default button: it carries the focus ring.
  const ImVec2 oa = at(layout.Ok.left, layout.Ok.top);
  const ImVec2 ob = at(layout.Ok.right, layout.Ok.bottom);
  list.AddRectFilled(oa, ob, kButtonFace);
  // The button's border is 2 picture pixels wide, floored, and never less than 1.
  list.AddRect(oa, ob, kTitle, 0.0f, 0, std::max(1.0f, std::floor(2 * scale)));
  const float okW = text.Width("OK");
  text.Draw({std::floor((oa.x + ob.x - okW) / 2), std::floor((oa.y + ob.y - text.LineHeight) / 2)}, kText, "OK");
  text.Ring(oa, ob);
  list.PopClipRect();
}

}  // namespace sdl
