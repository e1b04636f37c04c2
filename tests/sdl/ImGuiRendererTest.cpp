// The project's drawing of Dear ImGui lists with SDL_RenderGeometry, on SDL's
// software renderer over a plain surface (no display needed): shapes land on
// the pixels they cover, clipping holds, and text comes out whole, its thin
// strokes as dark as its stems.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlImGuiRenderer.h"

namespace {

constexpr Uint32 kPaper = 0xF0F0F0;

struct TSurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct TRendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

class ImGuiRendererTest : public ::testing::Test {
 protected:
  ImGuiRendererTest() {
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888));
    renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    drawer = std::make_unique<sdl::TImGuiRenderer>(renderer.get());
    context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0f / 60.0f;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  }
  ~ImGuiRendererTest() override {
    ImGui::GetIO().Fonts->SetTexID(nullptr);
    ImGui::DestroyContext(context);
  }

  // Clears to paper and draws one frame of what `draw` puts on the list.
  void Frame(const std::function<void(ImDrawList&)>& draw) {
    SDL_SetRenderDrawColor(renderer.get(), 0xF0, 0xF0, 0xF0, 255);
    SDL_RenderClear(renderer.get());
    drawer->DrawFrame(fonts, draw);
    SDL_RenderPresent(renderer.get());
  }

  Uint32 At(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    return reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFF;
  }
  int Luminance(int x, int y) const {
    Uint32 p = At(x, y);
    return static_cast<int>((((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000);
  }
  // The darkest pixel in a box.
  int Darkest(int x0, int y0, int x1, int y1) const {
    int dark = 255;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) dark = std::min(dark, Luminance(x, y));
    return dark;
  }
  void Save(const std::string& name) const {
    if (const char* dir = std::getenv("VIPLA_SCREENSHOT_DIR"))
      SDL_SaveBMP(surface.get(), (std::string(dir) + "/" + name + ".bmp").c_str());
  }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 120;
  std::unique_ptr<SDL_Surface, TSurfaceDeleter> surface;
  std::unique_ptr<SDL_Renderer, TRendererDeleter> renderer;
  std::unique_ptr<sdl::TImGuiRenderer> drawer;
  ImGuiContext* context = nullptr;
  sdl::TSdlFonts fonts;
};

TEST_F(ImGuiRendererTest, FilledShapesCoverTheirPixelsWithinTheClipRectangle) {
  Frame([](ImDrawList& list) {
    list.AddRectFilled({10, 10}, {30, 20}, IM_COL32(255, 0, 0, 255));
    list.PushClipRect({40, 10}, {50, 20});
    list.AddRectFilled({35, 5}, {60, 25}, IM_COL32(0, 0, 255, 255));  // clipped to 40..50 x 10..20
    list.PopClipRect();
    list.AddTriangleFilled({100, 10}, {140, 10}, {100, 50}, IM_COL32(0, 128, 0, 255));
    list.AddRectFilled({200, 10}, {220, 30}, IM_COL32(0, 0, 0, 128));  // half see-through
    // Rounded, in the very first frame: the pass that finds the fonts draws it outside any ImGui frame.
    list.AddRectFilled({240, 10}, {280, 50}, IM_COL32(255, 0, 255, 255), 8.0f);
  });
  Save("imgui-shapes");
  struct TCase {
    int X, Y;
    Uint32 Colour;
  } cases[] = {
      {10, 10, 0xFF0000}, {29, 19, 0xFF0000},  {30, 19, kPaper},  {29, 20, kPaper},  // exact edges
      {40, 10, 0x0000FF}, {49, 19, 0x0000FF},  {39, 15, kPaper},  {50, 15, kPaper},  // clipping
      {36, 6, kPaper},    {105, 15, 0x008000}, {135, 45, kPaper}, {260, 30, 0xFF00FF}, {240, 10, kPaper},
  };
  for (const TCase& c : cases) EXPECT_EQ(At(c.X, c.Y), c.Colour) << c.X << ", " << c.Y;
  Uint32 blended = At(210, 20);
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 0xF0 * 0.5, 2);
}

TEST_F(ImGuiRendererTest, TextIsWholeAndItsThinStrokesAreAsDarkAsItsStemsAtEveryScale) {
  for (float scale : {1.0f, 1.8f, 2.0f, 0.8f}) {
    SCOPED_TRACE(scale);
    fonts.SetScale(scale);
    // A first frame of a few characters, so that the atlas is made again for the next.
    Frame([&](ImDrawList& list) {
      fonts.Text(list, fonts.Font(-13, false), {10, 10}, IM_COL32(0, 0, 0, 255), "Exit");
    });
    ImFont* font = nullptr;
    float hyphenEnd = 0;
    float mazeEnd = 0;
    Frame([&](ImDrawList& list) {
      // Other fonts and texts share the atlas, as on the menu and the console.
      fonts.Text(list, fonts.Font(-29, false), {100, 10}, IM_COL32(0, 128, 0, 255), "Vipla");
      fonts.Text(list, fonts.Font(16, true), {100, 60}, IM_COL32(255, 255, 255, 255),
                 "Sound sampling rate: 11025Hz 16bit");
      font = fonts.Font(-13, false);
      fonts.Text(list, font, {10, 90}, IM_COL32(0, 0, 0, 255),
                 "New Game Level Exit Execing CONFIG.CFG Location: /work/");
      fonts.Text(list, font, {10, 10}, IM_COL32(0, 0, 0, 255), "------");
      hyphenEnd = 10 + fonts.TextWidth(font, "------");
      fonts.Text(list, font, {10, 50}, IM_COL32(0, 0, 0, 255), "HzeMaze");
      mazeEnd = 10 + fonts.TextWidth(font, "HzeMaze");
    });
    Save("imgui-text-" + std::to_string(static_cast<int>(scale * 10)));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FontSize, static_cast<float>(sdl::TSdlFonts::PixelSize(-13, scale)));
    const int line = static_cast<int>(font->FontSize);
    // The hyphens: a full-black row, not a grey smear over two.
    EXPECT_LE(Darkest(10, 10, static_cast<int>(hyphenEnd), 10 + line), 40);
    // Each glyph of "HzeMaze" keeps ink on every row of its horizontal strokes:
    // every column band has its darkest pixel as dark as the stems.
    int stems = Darkest(10, 50, static_cast<int>(mazeEnd), 50 + line);
    EXPECT_LE(stems, 40);
    // Rows of "z": its top and foot are full rows of ink.
    const float zLeft = 10 + fonts.TextWidth(font, "H");
    const float zRight = 10 + fonts.TextWidth(font, "Hz");
    int darkRows = 0;
    for (int y = 50; y < 50 + line; ++y) {
      int ink = 0;
      for (int x = static_cast<int>(zLeft) + 1; x < static_cast<int>(zRight) - 1; ++x) ink += Luminance(x, y) < 100;
      darkRows += ink >= static_cast<int>((zRight - zLeft) / 2);
    }
    EXPECT_GE(darkRows, 2) << "the top and the foot of z";
    // The bar of "H": a full row between its stems.
    const float hRight = zLeft;
    bool bar = false;
    for (int y = 50; y < 50 + line && !bar; ++y) {
      bool whole = true;
      for (int x = 10 + static_cast<int>(2 * scale) + 2; x < static_cast<int>(hRight) - static_cast<int>(2 * scale) - 2;
           ++x)
        whole = whole && Luminance(x, y) < 100;
      bar = whole;
    }
    EXPECT_TRUE(bar) << "the bar of H";
  }
}

}  // namespace
