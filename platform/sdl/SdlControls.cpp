/*
 * Draws the main form's overlays, controls, notify lines and any message box as an ImGui overlay
 * on the SDL window. The window calls Prepare first and then Draw. Prepare checks whether anything
 * lies over the picture, builds the ImGui draw lists through the renderer, records them as bytes
 * and reports whether they match the previous frame. Draw renders only what Prepare built. DrawAll
 * paints the layers from bottom to top, and DrawControl paints one control according to its
 * concrete type, then recurses into its children.
 */
#include "platform/sdl/SdlControls.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/kernel/PictureSize.h"
#include "platform/kernel/StartTrace.h"
#include "platform/sdl/SdlBoxes.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlImGuiRenderer.h"
#include "platform/sdl/SdlOverlays.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"

namespace sdl {
namespace {

// COLORREF keeps red in the low byte while IM_COL32 takes each channel apart, so the channels are
// split out one by one, fully opaque.
ImU32 Col(COLORREF c) { return IM_COL32(GetRValue(c), GetGValue(c), GetBValue(c), 255); }
ImU32 Col(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

const ImU32 kWhite = Col(255, 255, 255);
const ImU32 kShadow = Col(160, 160, 160);
const ImU32 kBorder = Col(122, 122, 122);
const ImU32 kButtonFace = Col(225, 225, 225);
const ImU32 kButtonBorder = Col(173, 173, 173);
const ImU32 kFocus = Col(0, 120, 215);
const ImU32 kText = Col(0, 0, 0);
const ImU32 kGrayText = Col(109, 109, 109);

// Maps a control's 800 x 600 coordinates onto the window.
struct TPlace {
  float X;  // the control's top-left on screen
  float Y;
  float Scale;
  // Control coordinates are scaled, added to the on-screen corner and floored: with X = 100 and
  // Scale 1.5, x = 11 maps to 116.
  ImVec2 At(float x, float y) const { return {std::floor(X + x * Scale), std::floor(Y + y * Scale)}; }
};

// A frame of whole pixels just inside a to b: a smoothed line would spread
// over two pixels and lose half of itself to the clipping.
void Frame(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 colour, float thickness = 1.0f) {
  // Thickness is floored and raised to at least 1; the four bars overlap at the corners.
  float t = std::max(1.0f, std::floor(thickness));
  list.AddRectFilled({a.x, a.y}, {b.x, a.y + t}, colour);
  list.AddRectFilled({a.x, b.y - t}, {b.x, b.y}, colour);
  list.AddRectFilled({a.x, a.y}, {a.x + t, b.y}, colour);
  list.AddRectFilled({b.x - t, a.y}, {b.x, b.y}, colour);
}

// One-pixel edges as filled rectangles: lines would be smoothed across two pixels.
void Bevel(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 light, ImU32 dark) {
  // Light on the top and left, dark on the bottom and right: Bevel(kShadow, kWhite) looks sunken
  // and Bevel(kWhite, kShadow) looks raised.
  list.AddRectFilled({a.x, a.y}, {b.x, a.y + 1}, light);
  list.AddRectFilled({a.x, a.y}, {a.x + 1, b.y}, light);
  list.AddRectFilled({a.x, b.y - 1}, {b.x, b.y}, dark);
  list.AddRectFilled({b.x - 1, a.y}, {b.x, b.y}, dark);
}

// A whole-pixel bar one gap below the baseline: a thin line would be smoothed
// across two rows and run into the letters.
void Underline(ImDrawList& list, float x0, float x1, float baseline, float thickness, ImU32 colour) {
  // The bar starts one thickness below the floored baseline and is one thickness tall; its ends
  // are widened outward to whole pixels.
  float top = std::floor(baseline) + thickness;
  list.AddRectFilled({std::floor(x0), top}, {std::ceil(x1), top + thickness}, colour);
}

// Where a control stands, as TPlace maps its own coordinates onto the window.
void ScrollBar(ImDrawList& list, const TPlace& p, const TVertScrollBar& bar) {
  // The bar's Left, Top and Height are in the owning control's coordinates, so p maps them; the
  // bar is TVertScrollBar::Width wide.
  const auto left = static_cast<float>(bar.Left());
  const auto top = static_cast<float>(bar.Top());
  const auto width = static_cast<float>(TVertScrollBar::Width);
  const auto height = static_cast<float>(bar.Height());
  const ImVec2 a = p.At(left, top);
  const ImVec2 b = p.At(left + width, top + height);
  list.AddRectFilled(a, b, Col(240, 240, 240));
  const ImU32 arrow = bar.Active() ? Col(96, 96, 96) : Col(191, 191, 191);
  // The arrows at both ends, centred in their squares.
  const float cx = (a.x + b.x) / 2;
  // Each arrow spans s on both sides of the centre and is s tall: a bar 20 window pixels wide
  // gives s = 5, a triangle 10 wide and 5 tall.
  const float s = (b.x - a.x) / 4;
  // Arrow centres sit half a bar width from each end, in the square at each end of the track.
  const float upY = p.At(0, top + width / 2).y;
  const float downY = p.At(0, top + height - width / 2).y;
  list.AddTriangleFilled({cx, upY - s / 2}, {cx + s, upY + s / 2}, {cx - s, upY + s / 2}, arrow);
  list.AddTriangleFilled({cx, downY + s / 2}, {cx - s, downY - s / 2}, {cx + s, downY - s / 2}, arrow);
  // With no thumb height, the track and arrows are still drawn but no thumb is.
  if (bar.ThumbHeight() <= 0) return;
  const auto thumbTop = static_cast<float>(bar.ThumbTop());
  // The thumb is inset 2 control pixels on each side of the track.
  list.AddRectFilled(p.At(left + 2, thumbTop), p.At(left + width - 2, thumbTop + static_cast<float>(bar.ThumbHeight())),
                     Col(205, 205, 205));
}

// The dotted rectangle that marks the control holding the focus, a little inside a and b.
void FocusRing(ImDrawList& list, ImVec2 a, ImVec2 b, float scale) {
  const float unit = std::max(1.0f, std::floor(scale));
  // Dots and gaps are one unit each and the ring sits 3 picture pixels inside: at scale 2 the unit
  // is 2 and the inset 6.
  const float inset = std::floor(3 * scale);
  a = {a.x + inset, a.y + inset};
  b = {b.x - inset, b.y - inset};
  // A ring too small to hold a dot and a gap in either direction is skipped.
  if (b.x - a.x < 2 * unit || b.y - a.y < 2 * unit) return;
  // Top and bottom rows start a dot every 2 units; the last dot is cut off at b.x.
  for (int dot = 0; a.x + 2 * unit * dot < b.x; ++dot) {
    const float x = a.x + 2 * unit * dot;
    list.AddRectFilled({x, a.y}, {std::min(x + unit, b.x), a.y + unit}, kText);
    list.AddRectFilled({x, b.y - unit}, {std::min(x + unit, b.x), b.y}, kText);
  }
  for (int dot = 0; a.y + 2 * unit * dot < b.y; ++dot) {
    const float y = a.y + 2 * unit * dot;
    list.AddRectFilled({a.x, y}, {a.x + unit, std::min(y + unit, b.y)}, kText);
    list.AddRectFilled({b.x - unit, y}, {b.x, std::min(y + unit, b.y)}, kText);
  }
}

bool AnythingOver(const TForm& form, const TMessageBox* box) {
  // A message box, notify lines that are switched on and not empty, any overlay, or any visible
  // top-level control calls for a frame. Only direct children are checked; DrawControl returns
  // before recursing into a hidden control, so a hidden parent hides its children anyway.
  if (box != nullptr || (form.ShowNotifyLines && !form.NotifyLines.Empty()) || !form.Overlays.Empty()) return true;
  const auto& children = form.Controls();
  return std::any_of(children.begin(), children.end(), [](const TControl* child) { return child->Visible(); });
}

}  // namespace

// Gives the overlay an ImGui context of its own and hooks Prepare and Draw into the window. Those
// hooks capture this, so the destructor clears them first.
TSdlControls::TSdlControls(TSdlWindow& window)
    : fWindow(window),
      fFonts(std::make_unique<TSdlFonts>()),
      fRenderer(std::make_unique<TImGuiRenderer>(window.Renderer())) {
  IMGUI_CHECKVERSION();
  fContext = ImGui::CreateContext();
  ImGui::SetCurrentContext(fContext);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // never write imgui.ini into the current folder
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the window's cursor is SDL's
  io.BackendRendererName = "vipla_sdlrenderer";
  // Declares that the renderer honours each draw command's vertex offset, so ImGui may split large
  // meshes across 16-bit index ranges.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  fWindow.OnPrepareOverlay = [this] { return Prepare(); };
  fWindow.OnDrawOverlay = [this](SDL_Renderer*) { return Draw(); };
  kernel::TraceStart("controls ready");
}

TSdlControls::~TSdlControls() {
  fWindow.OnPrepareOverlay = nullptr;
  fWindow.OnDrawOverlay = nullptr;
  // GetIO and DestroyContext work on the current context, which another one may have replaced
  // since.
  ImGui::SetCurrentContext(fContext);
  ImGui::GetIO().Fonts->SetTexID(nullptr);
  ImGui::DestroyContext(fContext);
}

TOverlayFrame TSdlControls::Prepare() {
  // Cleared first, so every early return leaves Draw doing nothing.
  fPrepared = false;
  // A form set on this object wins; otherwise the application's main form, when there is one.
  TForm* form = fForm != nullptr ? fForm : (Application != nullptr ? Application->MainForm() : nullptr);
  RECT picture = fWindow.PictureRect();
  // Window pixels per picture pixel, taken from the width alone: a picture 1200 wide gives 1.5.
  float scale = static_cast<float>(picture.right - picture.left) / kPictureWidth;
  TMessageBox* box = ShownMessageBox();
  // Nothing over the picture (a game running, the menu away): no frame of controls at all.
  if (form == nullptr || scale <= 0 || !AnythingOver(*form, box)) {
    // Forgetting the last frame means the next frame shown never counts as Same.
    fLastFrame = {};
    return {};
  }

  ImGui::SetCurrentContext(fContext);
  ImGuiIO& io = ImGui::GetIO();
  // ImGui's display covers the whole client area; controls are offset by the picture's corner
  // inside DrawAll.
  POINT client = fWindow.ClientSize();
  io.DisplaySize = ImVec2(static_cast<float>(client.x), static_cast<float>(client.y));
  io.DeltaTime = 1.0f / 60.0f;  // nothing here animates
  fFonts->SetScale(scale);
  fRenderer->BuildFrame(*fFonts, [&](ImDrawList& list) { DrawAll(list, *form, box, picture, scale); });
  TOverlayFrame frame;
  std::vector<unsigned char> bytes;
  // The recorded bytes stand for the whole frame, so Same holds only when they equal the previous
  // frame's bytes exactly.
  fRenderer->Record(*ImGui::GetDrawData(), bytes, frame.Area);
  frame.Shown = true;
  frame.Same = bytes == fLastFrame;
  fLastFrame = std::move(bytes);
  fPrepared = true;
  return frame;
}

bool TSdlControls::Draw() {
  // Renders the draw data that Prepare left in this context; false when Prepare drew nothing.
  if (!fPrepared) return false;
  ImGui::SetCurrentContext(fContext);
  fRenderer->Render(*ImGui::GetDrawData());
  return true;
}

void TSdlControls::DrawAll(ImDrawList& list, TForm& form, TMessageBox* box, const RECT& picture, float scale) {
  auto originX = static_cast<float>(picture.left);
  auto originY = static_cast<float>(picture.top);
  // Layers go bottom to top: overlays, controls, notify lines, then the message box, which dims
  // everything under it.
  DrawOverlays(list, form.Overlays, originX, originY, scale, *fFonts);
  for (const TControl* child : form.Controls()) DrawControl(list, *child, originX, originY, scale);
  if (form.ShowNotifyLines) DrawNotifyLines(list, form.NotifyLines, originX, originY, scale, *fFonts);
  if (box != nullptr) {
    // The box uses the form's font at its regular weight; its measures here are in window pixels,
    // and DrawMessageBox divides them by scale.
    ImFont* font = fFonts->Font(form.Font.Height, false);
    TBoxText text;
    text.Draw = [this, &list, font](ImVec2 at, ImU32 colour, std::string_view shown) {
      fFonts->Text(list, font, at, colour, shown);
    };
    text.Width = [this, font](std::string_view shown) { return fFonts->TextWidth(font, shown); };
    text.LineHeight = font->FontSize;
    text.Ring = [&list, scale](ImVec2 a, ImVec2 b) { FocusRing(list, a, b, scale); };
    DrawMessageBox(list, *box, text, {originX, originY},
                   {static_cast<float>(picture.right), static_cast<float>(picture.bottom)}, scale);
  }
}

// originX and originY are the parent's top-left on screen; a control's Left and Top are relative
// to it, so nested offsets add up.
void TSdlControls::DrawControl(ImDrawList& list, const TControl& control, float originX, float originY, float scale) {
  if (!control.Visible()) return;
  TPlace p{originX + static_cast<float>(control.Left) * scale, originY + static_cast<float>(control.Top) * scale,
           scale};
  ImVec2 a = p.At(0, 0);
  ImVec2 b = p.At(static_cast<float>(control.Width), static_cast<float>(control.Height));
  ImFont* font = fFonts->Font(control.Font.Height, control.Font.Bold);
  // A disabled control shows grey text whatever its font colour.
  ImU32 textColour = control.Enabled() ? Col(ColorToRGB(control.Font.Color)) : kGrayText;
  bool focused = control.Focused();
  // The clip covers the control's whole drawing, its children included; the matching pop comes
  // after the children.
  list.PushClipRect(a, b, true);

  if (const auto* edit = dynamic_cast<const TEdit*>(&control)) {
    list.AddRectFilled(a, b, Col(ColorToRGB(edit->Color)));
    Frame(list, a, b, focused ? kFocus : kBorder);
    // Text is centred vertically and starts 4 picture pixels from the left edge.
    float ty = std::floor((a.y + b.y - font->FontSize) / 2);
    float tx = a.x + 4 * scale;
    fFonts->Text(list, font, {tx, ty}, textColour, edit->Text);
    if (focused) {
      // The caret goes after the first SelStart bytes of Text, at least one whole pixel wide and
      // as tall as the font.
      float cx = tx + fFonts->TextWidth(
                          font, std::string_view(edit->Text).substr(0, static_cast<std::size_t>(edit->SelStart())));
      cx = std::floor(cx);
      list.AddRectFilled({cx, ty}, {cx + std::max(1.0f, std::floor(scale)), ty + font->FontSize}, kText);
    }
  } else if (const auto* memo = dynamic_cast<const TMemo*>(&control)) {
    list.AddRectFilled(a, b, Col(ColorToRGB(memo->Color)));
    if (memo->Ctl3D) {
      Bevel(list, a, b, kShadow, kWhite);
    } else {
      Frame(list, a, b, focused ? kFocus : Col(100, 100, 100));
    }
    float bar = memo->HasVertScrollBar() ? static_cast<float>(TVertScrollBar::Width) * scale : 0;
    // The memo's line height in picture pixels, at least 1, is stored on the memo through
    // const_cast; the rows below still step by the font size in window pixels.
    int lineHeight = std::max(1, static_cast<int>(std::lround(font->FontSize / scale)));
    const_cast<TMemo*>(memo)->LineHeight = lineHeight;
    float y = a.y + 2 * scale;
    // The inner clip leaves out the one-pixel frame and, when present, the scroll bar's width.
    list.PushClipRect({a.x + 1, a.y + 1}, {b.x - 1 - bar, b.y - 1}, true);
    // Rows start at TopLine and stop at the last line or once past the bottom edge, so a partly
    // shown last row is clipped.
    for (int i = memo->TopLine(); i < memo->Lines.Count() && y < b.y; ++i) {
      fFonts->Text(list, font, {a.x + 3 * scale, y}, textColour, memo->Lines[i]);
      y += font->FontSize;
    }
    list.PopClipRect();
    if (bar > 0) ScrollBar(list, p, memo->VertScrollBar());
  } else if (const auto* button = dynamic_cast<const TButton*>(&control)) {
    list.AddRectFilled(a, b, kButtonFace);
    // A focused button gets a blue frame 2 picture pixels wide (floored, at least 1); otherwise a
    // grey frame of one pixel.
    Frame(list, a, b, focused ? kFocus : kButtonBorder, focused ? std::max(1.0f, std::floor(2 * scale)) : 1.0f);
    std::string shown = StripAccelerator(button->Caption);
    float w = fFonts->TextWidth(font, shown);
    ImVec2 at{std::floor((a.x + b.x - w) / 2), std::floor((a.y + b.y - font->FontSize) / 2)};
    fFonts->Text(list, font, at, textColour, shown);
    if (focused) FocusRing(list, a, b, scale);
    // Underline the accelerator letter.
    std::size_t amp = button->Caption.find('&');
    // A doubled "&&" is skipped as a pair: in "Save && &Quit" the search passes index 5 and lands
    // on the '&' before Q.
    while (amp != std::string::npos && amp + 1 < button->Caption.size() && button->Caption[amp + 1] == '&') {
      amp = button->Caption.find('&', amp + 2);
    }
    // Underlined only when AcceleratorOf reports a letter and a single '&' was found.
    if (AcceleratorOf(button->Caption) != 0 && amp != std::string::npos) {
      // The stripped text before the '&' gives the letter's left edge; the letter's own width
      // gives its right edge.
      std::string before = StripAccelerator(button->Caption.substr(0, amp));
      float x0 = at.x + fFonts->TextWidth(font, before);
      float x1 = x0 + fFonts->TextWidth(font, std::string(1, button->Caption[amp + 1]));
      Underline(list, x0, x1, at.y + font->Ascent, std::max(1.0f, std::floor(scale)), textColour);
    }
  } else if (const auto* label = dynamic_cast<const TLabel*>(&control)) {
    // A transparent label leaves whatever its parent drew behind it.
    if (!label->Transparent) list.AddRectFilled(a, b, Col(ColorToRGB(label->Color)));
    std::string shown = StripAccelerator(label->Caption);
    fFonts->Text(list, font, a, textColour, shown);
    if (label->Font.Underline) {
      Underline(list, a.x, a.x + fFonts->TextWidth(font, shown), a.y + font->Ascent,
                std::max(1.0f, std::floor(font->FontSize / 16)), textColour);
    }
  } else if (const auto* group = dynamic_cast<const TGroupBox*>(&control)) {
    list.AddRectFilled(a, b, Col(ColorToRGB(group->Color)));
    // The frame starts halfway down the caption, and the caption's backing in the group's colour
    // covers the frame where the two meet.
    float half = std::floor(a.y + font->FontSize / 2);
    ImVec2 fa{a.x, half};
    Frame(list, fa, b, Col(220, 220, 220));
    std::string shown = StripAccelerator(group->Caption);
    if (!shown.empty()) {
      float tx = a.x + 8 * scale;
      list.AddRectFilled({tx - 2 * scale, a.y}, {tx + fFonts->TextWidth(font, shown) + 2 * scale, a.y + font->FontSize},
                         Col(ColorToRGB(group->Color)));
      fFonts->Text(list, font, {tx, a.y}, textColour, shown);
    }
  } else if (const auto* track = dynamic_cast<const TTrackBar*>(&control)) {
    list.AddRectFilled(a, b, Col(ColorToRGB(track->Color)));
    float left = static_cast<float>(track->ChannelLeft());
    float right = static_cast<float>(track->ChannelRight());
    // The channel is centred 16 picture pixels below the control's top and is 4 tall; the thumb is
    // 20 tall.
    float mid = 16;
    list.AddRectFilled(p.At(left, mid - 2), p.At(right, mid + 2), Col(231, 234, 234));
    Frame(list, p.At(left, mid - 2), p.At(right, mid + 2), Col(214, 214, 214));
    int steps = track->Max() - track->Min();
    // Maps a position linearly onto the channel: Min 0, Max 10, left 10, right 110 put position 5
    // at 60. A zero range puts every position at left.
    auto xOf = [&](int position) {
      return steps == 0
                 ? left
                 : left + (right - left) * static_cast<float>(position - track->Min()) / static_cast<float>(steps);
    };
    // Raised to at least 1, so the tick loops always move forward.
    int frequency = std::max(1, track->Frequency);
    // Ticks of whole pixels: a one-pixel line would be smoothed over two columns.
    // Numbered, they are shorter and higher, the numbers under them inside the focus ring.
    const float tickTop = track->TickNumbers ? mid + 10 : mid + 14;
    auto tick = [&](float x) {
      ImVec2 top = p.At(x, tickTop);
      list.AddRectFilled(top, {top.x + std::max(1.0f, std::floor(scale)), p.At(x, tickTop + 4).y}, Col(96, 96, 96));
    };
    // Min 0, Max 10, frequency 3: ticks at 0, 3, 6 and 9, where the break stops, then one more at
    // the right end for 10. With a zero range only the right-end tick is drawn.
    for (int pos = track->Min(); pos <= track->Max() && steps > 0; pos += frequency) {
      tick(xOf(pos));
      if (pos > track->Max() - frequency) break;
    }
    tick(right);
    if (track->TickNumbers && steps > 0) {
      // Each tick's position, small, under it.
      ImFont* small = fFonts->Font(-10, false);
      // Numbers follow the loop positions only, so in the example above 10 gets a tick but no
      // number.
      for (int pos = track->Min(); pos <= track->Max(); pos += frequency) {
        const std::string number = std::to_string(pos);
        // Each number is centred under its tick's x.
        const float x = std::floor(p.At(xOf(pos), 0).x - fFonts->TextWidth(small, number) / 2);
        fFonts->Text(list, small, {x, p.At(0, tickTop + 4).y}, textColour, number);
      }
    }
    float tx = xOf(track->Position());
    // The thumb runs from 5 picture pixels left of the position to 6 right of it.
    list.AddRectFilled(p.At(tx - 5, mid - 10), p.At(tx + 6, mid + 10), focused ? kFocus : Col(0, 122, 217));
    if (focused) FocusRing(list, a, b, scale);
  } else if (const auto* files = dynamic_cast<const TFileListBox*>(&control)) {
    list.AddRectFilled(a, b, Col(ColorToRGB(files->Color)));
    Frame(list, a, b, focused ? kFocus : Col(130, 135, 144));
    const auto& items = files->Items();
    int rows = files->VisibleRows();
    bool bar = files->HasVertScrollBar();
    float barWidth = bar ? static_cast<float>(TVertScrollBar::Width) * scale : 0;
    bool ringed = false;
    list.PushClipRect({a.x + 1, a.y + 1}, {b.x - 1 - barWidth, b.y - 1}, true);
    // One row more than VisibleRows is drawn, so a partly shown last row appears, clipped; the
    // loop stops at the end of Items.
    for (int row = 0; row < rows + 1; ++row) {
      int index = files->TopIndex() + row;
      if (index >= static_cast<int>(items.size())) break;
      ImVec2 ra = p.At(2, static_cast<float>(2 + row * files->ItemHeight));
      // Each row is ItemHeight picture pixels tall and ends short of the scroll bar.
      ImVec2 rb{b.x - 2 - barWidth, ra.y + static_cast<float>(files->ItemHeight) * scale};
      bool selected = index == files->ItemIndex();
      if (selected) list.AddRectFilled(ra, rb, focused ? kFocus : Col(205, 232, 255));
      float ty = std::floor((ra.y + rb.y - font->FontSize) / 2);
      fFonts->Text(list, font, {ra.x + 2 * scale, ty}, selected && focused ? kWhite : textColour,
                   items[static_cast<std::size_t>(index)]);
      // The focus ring goes just outside the selected row; when that row is out of view, the whole
      // list except the scroll bar is ringed instead.
      if (selected && focused) {
        FocusRing(list, {ra.x - 2 * scale, ra.y - 2 * scale}, {rb.x + 2 * scale, rb.y + 2 * scale}, scale);
        ringed = true;
      }
    }
    if (focused && !ringed) FocusRing(list, a, {b.x - barWidth, b.y}, scale);
    list.PopClipRect();
    if (bar) ScrollBar(list, p, files->VertScrollBar());
  } else {
    // Panels and other plain containers.
    list.AddRectFilled(a, b, Col(ColorToRGB(control.Color)));
    // Other controls get a raised bevel and, when they have one, a caption centred both ways.
    Bevel(list, a, b, kWhite, kShadow);
    if (!control.Caption.empty()) {
      std::string shown = StripAccelerator(control.Caption);
      float w = fFonts->TextWidth(font, shown);
      fFonts->Text(list, font, {std::floor((a.x + b.x - w) / 2), std::floor((a.y + b.y - font->FontSize) / 2)},
                   textColour, shown);
    }
  }

  // Children are placed from this control's on-screen corner and drawn inside its clip, which is
  // popped only after them.
  for (const TControl* child : control.Controls()) DrawControl(list, *child, p.X, p.Y, scale);
  list.PopClipRect();
}

}  // namespace sdl
