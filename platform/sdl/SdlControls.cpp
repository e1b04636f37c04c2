#include "platform/sdl/SdlControls.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/kernel/StartTrace.h"
#include "platform/sdl/SdlBoxes.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace sdl {
namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kNotifyPixels = 16;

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

// The form library's text is 8-bit (Latin-1 here); ImGui wants UTF-8.
std::string Utf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// ImGui's font size counts the whole line; a negative form-library height counts the characters alone.
int AtlasPixels(int height, float scale) {
  float pixels = height < 0 ? static_cast<float>(-height) * 1.16f : static_cast<float>(height);
  return std::max(6, static_cast<int>(std::lround(pixels * scale)));
}

// Maps a control's 800 x 600 coordinates onto the window.
struct TPlace {
  float X;  // the control's top-left on screen
  float Y;
  float Scale;
  ImVec2 At(float x, float y) const { return {std::floor(X + x * Scale), std::floor(Y + y * Scale)}; }
};

void Frame(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 colour, float thickness = 1.0f) {
  list.AddRect(a, b, colour, 0.0f, 0, thickness);
}

// One-pixel edges as filled rectangles: lines would be smoothed across two pixels.
void Bevel(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 light, ImU32 dark) {
  list.AddRectFilled({a.x, a.y}, {b.x, a.y + 1}, light);
  list.AddRectFilled({a.x, a.y}, {a.x + 1, b.y}, light);
  list.AddRectFilled({a.x, b.y - 1}, {b.x, b.y}, dark);
  list.AddRectFilled({b.x - 1, a.y}, {b.x, b.y}, dark);
}

// A whole-pixel bar one gap below the baseline: a thin line would be smoothed
// across two rows and run into the letters.
void Underline(ImDrawList& list, float x0, float x1, float baseline, float thickness, ImU32 colour) {
  float top = std::floor(baseline) + thickness;
  list.AddRectFilled({std::floor(x0), top}, {std::ceil(x1), top + thickness}, colour);
}

void Text(ImDrawList& list, ImFont* font, ImVec2 at, ImU32 colour, std::string_view text) {
  std::string utf8 = Utf8(text);
  list.AddText(font, font->FontSize, at, colour, utf8.c_str(), utf8.c_str() + utf8.size());
}

float TextWidth(ImFont* font, std::string_view text) {
  std::string utf8 = Utf8(text);
  return font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, utf8.c_str(), utf8.c_str() + utf8.size()).x;
}

// Where a control stands, as TPlace maps its own coordinates onto the window.
void ScrollBar(ImDrawList& list, const TPlace& p, const TVertScrollBar& bar) {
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
  const float s = (b.x - a.x) / 4;
  const float upY = p.At(0, top + width / 2).y;
  const float downY = p.At(0, top + height - width / 2).y;
  list.AddTriangleFilled({cx, upY - s / 2}, {cx + s, upY + s / 2}, {cx - s, upY + s / 2}, arrow);
  list.AddTriangleFilled({cx, downY + s / 2}, {cx - s, downY - s / 2}, {cx + s, downY - s / 2}, arrow);
  if (bar.ThumbHeight() <= 0) return;
  const auto thumbTop = static_cast<float>(bar.ThumbTop());
  list.AddRectFilled(p.At(left + 2, thumbTop), p.At(left + width - 2, thumbTop + static_cast<float>(bar.ThumbHeight())),
                     Col(205, 205, 205));
}

// The dotted rectangle that marks the control holding the focus, a little inside a and b.
void FocusRing(ImDrawList& list, ImVec2 a, ImVec2 b, float scale) {
  const float unit = std::max(1.0f, std::floor(scale));
  const float inset = std::floor(3 * scale);
  a = {a.x + inset, a.y + inset};
  b = {b.x - inset, b.y - inset};
  if (b.x - a.x < 2 * unit || b.y - a.y < 2 * unit) return;
  for (float x = a.x; x < b.x; x += 2 * unit) {
    list.AddRectFilled({x, a.y}, {std::min(x + unit, b.x), a.y + unit}, kText);
    list.AddRectFilled({x, b.y - unit}, {std::min(x + unit, b.x), b.y}, kText);
  }
  for (float y = a.y; y < b.y; y += 2 * unit) {
    list.AddRectFilled({a.x, y}, {a.x + unit, std::min(y + unit, b.y)}, kText);
    list.AddRectFilled({b.x - unit, y}, {b.x, std::min(y + unit, b.y)}, kText);
  }
}

}  // namespace

TSdlControls::TSdlControls(TSdlWindow& window) : fWindow(window) {
  IMGUI_CHECKVERSION();
  fContext = ImGui::CreateContext();
  ImGui::SetCurrentContext(fContext);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // never write imgui.ini into the current folder
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the window's cursor is SDL's
  ImGui_ImplSDL2_InitForSDLRenderer(window.Window());
  ImGui_ImplSDLRenderer_Init(window.Renderer());
  fWindow.OnDrawOverlay = [this](SDL_Renderer*) { Draw(); };
  kernel::TraceStart("controls ready");
}

TSdlControls::~TSdlControls() {
  fWindow.OnDrawOverlay = nullptr;
  ImGui::SetCurrentContext(fContext);
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(fContext);
}

void TSdlControls::CollectFonts(const TControl& control, float scale) {
  for (const TControl* child : control.Controls()) {
    if (!child->Visible()) continue;
    fWanted[{AtlasPixels(child->Font.Height, scale), child->Font.Bold}] = true;
    CollectFonts(*child, scale);
  }
}

void TSdlControls::EnsureFonts(TForm& form, float scale) {
  fWanted.clear();
  fWanted[{AtlasPixels(form.Font.Height, scale), false}] = true;
  fWanted[{AtlasPixels(kNotifyPixels, scale), true}] = true;
  CollectFonts(form, scale);
  bool complete = std::all_of(fWanted.begin(), fWanted.end(), [this](const auto& w) { return fFonts.count(w.first) != 0; });
  if (complete) return;

  // A size is missing (new controls, another scale): build the atlas again with
  // the sizes in use now, so that resizing does not pile fonts up.
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  fFonts.clear();
  for (const auto& [key, unused] : fWanted) {
    const char* file = key.second ? kBoldFont : kRegularFont;
    ImFontConfig config;
    config.PixelSnapH = true;  // whole pixels: oversampling would only fatten the atlas
    config.OversampleH = 1;
    config.OversampleV = 1;
    ImFont* font = nullptr;
    if (std::filesystem::exists(file)) {
      font = io.Fonts->AddFontFromFileTTF(file, static_cast<float>(key.first), &config, io.Fonts->GetGlyphRangesDefault());
    }
    if (font == nullptr) {
      config.SizePixels = static_cast<float>(key.first);
      font = io.Fonts->AddFontDefault(&config);
    }
    fFonts[key] = font;
  }
  ImGui_ImplSDLRenderer_DestroyFontsTexture();  // made again by the next NewFrame
}

void TSdlControls::ReleaseFontSources() {
  // Once the atlas is a texture, its pixels and the font files read for it are
  // dead weight; EnsureFonts reads the files again if a size is ever missing.
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  if (atlas.TexPixelsAlpha8 == nullptr && atlas.TexPixelsRGBA32 == nullptr) return;
  atlas.ClearTexData();
  atlas.ClearInputData();
}

ImFont* TSdlControls::FontFor(int height, bool bold, float scale) const {
  auto it = fFonts.find({AtlasPixels(height, scale), bold});
  return it != fFonts.end() ? it->second : ImGui::GetFont();
}

void TSdlControls::Draw() {
  TForm* form = fForm != nullptr ? fForm : (Application != nullptr ? Application->MainForm() : nullptr);
  if (form == nullptr) return;
  ImGui::SetCurrentContext(fContext);
  RECT picture = fWindow.PictureRect();
  float scale = static_cast<float>(picture.right - picture.left) / 800.0f;
  if (scale <= 0) return;
  // Nothing over the picture (a game running, the menu away): no frame of controls at all.
  TMessageBox* box = ShownMessageBox();
  bool anyVisible = box != nullptr || (form->ShowNotifyLines && !form->NotifyLines.Empty());
  for (const TControl* child : form->Controls()) anyVisible = anyVisible || child->Visible();
  if (!anyVisible) return;
  EnsureFonts(*form, scale);

  ImGui_ImplSDLRenderer_NewFrame();
  ReleaseFontSources();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  auto originX = static_cast<float>(picture.left);
  auto originY = static_cast<float>(picture.top);
  for (const TControl* child : form->Controls()) DrawControl(list, *child, originX, originY, scale);
  if (form->ShowNotifyLines) DrawNotifyLines(list, *form, originX, originY, scale);
  if (box != nullptr) {
    ImFont* font = FontFor(form->Font.Height, false, scale);
    TBoxText text;
    text.Draw = [&list, font](ImVec2 at, ImU32 colour, std::string_view shown) { Text(list, font, at, colour, shown); };
    text.Width = [font](std::string_view shown) { return TextWidth(font, shown); };
    text.LineHeight = font->FontSize;
    text.Ring = [&list, scale](ImVec2 a, ImVec2 b) { FocusRing(list, a, b, scale); };
    DrawMessageBox(list, *box, text, {originX, originY},
                   {static_cast<float>(picture.right), static_cast<float>(picture.bottom)}, scale);
  }
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void TSdlControls::DrawNotifyLines(ImDrawList& list, TForm& form, float originX, float originY, float scale) {
  ImFont* font = FontFor(kNotifyPixels, true, scale);
  float y = originY + 4 * scale;
  for (const std::string& line : form.NotifyLines.Lines()) {
    Text(list, font, {originX + 9 * scale, y + 1 * scale}, Col(0, 0, 0), line);
    Text(list, font, {originX + 8 * scale, y}, Col(255, 255, 255), line);
    y += font->FontSize + 2 * scale;
  }
}

void TSdlControls::DrawControl(ImDrawList& list, const TControl& control, float originX, float originY, float scale) {
  if (!control.Visible()) return;
  TPlace p{originX + static_cast<float>(control.Left) * scale, originY + static_cast<float>(control.Top) * scale, scale};
  ImVec2 a = p.At(0, 0);
  ImVec2 b = p.At(static_cast<float>(control.Width), static_cast<float>(control.Height));
  ImFont* font = FontFor(control.Font.Height, control.Font.Bold, scale);
  ImU32 textColour = control.Enabled() ? Col(ColorToRGB(control.Font.Color)) : kGrayText;
  bool focused = control.Focused();
  list.PushClipRect(a, b, true);

  if (const auto* edit = dynamic_cast<const TEdit*>(&control)) {
    list.AddRectFilled(a, b, Col(ColorToRGB(edit->Color)));
    Frame(list, a, b, focused ? kFocus : kBorder);
    float ty = std::floor((a.y + b.y - font->FontSize) / 2);
    float tx = a.x + 4 * scale;
    Text(list, font, {tx, ty}, textColour, edit->Text);
    if (focused) {
      float cx = tx + TextWidth(font, std::string_view(edit->Text).substr(0, static_cast<std::size_t>(edit->SelStart())));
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
    int lineHeight = std::max(1, static_cast<int>(std::lround(font->FontSize / scale)));
    const_cast<TMemo*>(memo)->LineHeight = lineHeight;
    float y = a.y + 2 * scale;
    list.PushClipRect({a.x + 1, a.y + 1}, {b.x - 1 - bar, b.y - 1}, true);
    for (int i = memo->TopLine(); i < memo->Lines.Count() && y < b.y; ++i) {
      Text(list, font, {a.x + 3 * scale, y}, textColour, memo->Lines[i]);
      y += font->FontSize;
    }
    list.PopClipRect();
    if (bar > 0) ScrollBar(list, p, memo->VertScrollBar());
  } else if (const auto* button = dynamic_cast<const TButton*>(&control)) {
    list.AddRectFilled(a, b, kButtonFace);
    Frame(list, a, b, focused ? kFocus : kButtonBorder, focused ? std::max(1.0f, std::floor(2 * scale)) : 1.0f);
    std::string shown = StripAccelerator(button->Caption);
    float w = TextWidth(font, shown);
    ImVec2 at{std::floor((a.x + b.x - w) / 2), std::floor((a.y + b.y - font->FontSize) / 2)};
    Text(list, font, at, textColour, shown);
    if (focused) FocusRing(list, a, b, scale);
    // Underline the accelerator letter.
    std::size_t amp = button->Caption.find('&');
    while (amp != std::string::npos && amp + 1 < button->Caption.size() && button->Caption[amp + 1] == '&') {
      amp = button->Caption.find('&', amp + 2);
    }
    if (AcceleratorOf(button->Caption) != 0 && amp != std::string::npos) {
      std::string before = StripAccelerator(button->Caption.substr(0, amp));
      float x0 = at.x + TextWidth(font, before);
      float x1 = x0 + TextWidth(font, std::string(1, button->Caption[amp + 1]));
      Underline(list, x0, x1, at.y + font->Ascent, std::max(1.0f, std::floor(scale)), textColour);
    }
  } else if (const auto* label = dynamic_cast<const TLabel*>(&control)) {
    if (!label->Transparent) list.AddRectFilled(a, b, Col(ColorToRGB(label->Color)));
    std::string shown = StripAccelerator(label->Caption);
    Text(list, font, a, textColour, shown);
    if (label->Font.Underline) {
      Underline(list, a.x, a.x + TextWidth(font, shown), a.y + font->Ascent, std::max(1.0f, std::floor(font->FontSize / 16)),
                textColour);
    }
  } else if (const auto* group = dynamic_cast<const TGroupBox*>(&control)) {
    list.AddRectFilled(a, b, Col(ColorToRGB(group->Color)));
    float half = std::floor(a.y + font->FontSize / 2);
    ImVec2 fa{a.x, half};
    Frame(list, fa, b, Col(220, 220, 220));
    std::string shown = StripAccelerator(group->Caption);
    if (!shown.empty()) {
      float tx = a.x + 8 * scale;
      list.AddRectFilled({tx - 2 * scale, a.y}, {tx + TextWidth(font, shown) + 2 * scale, a.y + font->FontSize},
                         Col(ColorToRGB(group->Color)));
      Text(list, font, {tx, a.y}, textColour, shown);
    }
  } else if (const auto* track = dynamic_cast<const TTrackBar*>(&control)) {
    list.AddRectFilled(a, b, Col(ColorToRGB(track->Color)));
    float left = static_cast<float>(track->ChannelLeft());
    float right = static_cast<float>(track->ChannelRight());
    float mid = 16;
    list.AddRectFilled(p.At(left, mid - 2), p.At(right, mid + 2), Col(231, 234, 234));
    Frame(list, p.At(left, mid - 2), p.At(right, mid + 2), Col(214, 214, 214));
    int steps = track->Max() - track->Min();
    auto xOf = [&](int position) {
      return steps == 0 ? left : left + (right - left) * static_cast<float>(position - track->Min()) / static_cast<float>(steps);
    };
    int frequency = std::max(1, track->Frequency);
    for (int pos = track->Min(); pos <= track->Max() && steps > 0; pos += frequency) {
      list.AddLine(p.At(xOf(pos), mid + 14), p.At(xOf(pos), mid + 18), Col(96, 96, 96), std::max(1.0f, scale));
      if (pos > track->Max() - frequency) break;
    }
    list.AddLine(p.At(right, mid + 14), p.At(right, mid + 18), Col(96, 96, 96), std::max(1.0f, scale));
    float tx = xOf(track->Position());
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
    for (int row = 0; row < rows + 1; ++row) {
      int index = files->TopIndex() + row;
      if (index >= static_cast<int>(items.size())) break;
      ImVec2 ra = p.At(2, static_cast<float>(2 + row * files->ItemHeight));
      ImVec2 rb{b.x - 2 - barWidth, ra.y + static_cast<float>(files->ItemHeight) * scale};
      bool selected = index == files->ItemIndex();
      if (selected) list.AddRectFilled(ra, rb, focused ? kFocus : Col(205, 232, 255));
      float ty = std::floor((ra.y + rb.y - font->FontSize) / 2);
      Text(list, font, {ra.x + 2 * scale, ty}, selected && focused ? kWhite : textColour, items[static_cast<std::size_t>(index)]);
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
    Bevel(list, a, b, kWhite, kShadow);
    if (!control.Caption.empty()) {
      std::string shown = StripAccelerator(control.Caption);
      float w = TextWidth(font, shown);
      Text(list, font, {std::floor((a.x + b.x - w) / 2), std::floor((a.y + b.y - font->FontSize) / 2)}, textColour, shown);
    }
  }

  for (const TControl* child : control.Controls()) DrawControl(list, *child, p.X, p.Y, scale);
  list.PopClipRect();
}

}  // namespace sdl
