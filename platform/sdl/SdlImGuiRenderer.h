// Draws Dear ImGui's draw lists with an SDL_Renderer (SDL_RenderGeometry),
// the glyphs of the font atlas from one texture of our own.
#pragma once

#include <functional>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;
struct ImDrawData;
struct ImFontAtlas;
struct ImDrawList;

namespace sdl {

class TSdlFonts;

class TImGuiRenderer {
 public:
  explicit TImGuiRenderer(SDL_Renderer* renderer) : fRenderer(renderer) {}
  TImGuiRenderer(const TImGuiRenderer&) = delete;
  TImGuiRenderer& operator=(const TImGuiRenderer&) = delete;

  // Makes the texture of a freshly built atlas and sets it as the atlas's
  // texture; the atlas's own pixels are let go. False when SDL refuses it.
  bool UploadFonts(ImFontAtlas& atlas);
  // Draws the lists, whose coordinates are the renderer's output pixels (the
  // display at 0, 0); the renderer's clip rectangle is put back as it was.
  void Render(const ImDrawData& data);

  // Draws one ImGui frame of what `draw` puts on the list it is given, with
  // the fonts' atlas made first for everything the frame asks of them: when
  // they lack something, a pass that draws nowhere finds it out first.
  // Needs the ImGui context current and its display size set.
  void DrawFrame(TSdlFonts& fonts, const std::function<void(ImDrawList&)>& draw);

 private:
  struct TTextureDeleter {
    void operator()(SDL_Texture* texture) const;
  };
  SDL_Renderer* fRenderer;
  std::unique_ptr<SDL_Texture, TTextureDeleter> fFontTexture;
};

}  // namespace sdl
