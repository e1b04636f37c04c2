// The message box of the window, drawn with ImGui over the picture and the
// controls while its modal loop runs.
#pragma once

#include <imgui.h>

#include <functional>
#include <string_view>

struct TMessageBox;

namespace sdl {

// How the controls draw, lent to the box: positions and sizes in window pixels.
struct TBoxText {
  std::function<void(ImVec2 at, ImU32 colour, std::string_view text)> Draw;
  std::function<float(std::string_view text)> Width;
  float LineHeight = 0;
  // The focus ring inside a rectangle.
  std::function<void(ImVec2 a, ImVec2 b)> Ring;
};

// Lays the box out again with the font it is drawn in (the modal loop then
// finds its OK button where it shows), dims the picture and draws the box.
// origin: the picture's top-left in the window; scale: window pixels per picture pixel.
void DrawMessageBox(ImDrawList& list, TMessageBox& box, const TBoxText& text, ImVec2 origin, ImVec2 pictureEnd,
                    float scale);

}  // namespace sdl
