// Draws Dear ImGui's draw lists with an SDL_Renderer (SDL_RenderGeometry),
// the glyphs of the font atlas from one texture of our own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/Region.h"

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

  // Makes one ImGui frame of what `draw` puts on the list it is given, with
  // the fonts' atlas made first for everything the frame asks of them: when
  // they lack something, a pass that draws nowhere finds it out first. Its
  // lists are ImGui's draw data until the next frame. Needs the ImGui context
  // current and its display size set.
  void BuildFrame(TSdlFonts& fonts, const std::function<void(ImDrawList&)>& draw);
  // BuildFrame, then Render.
  void DrawFrame(TSdlFonts& fonts, const std::function<void(ImDrawList&)>& draw);

  // What the lists would draw: every output pixel they may touch goes into
  // `area`; `bytes` gets the lists and the font texture they use, so that
  // equal bytes draw equal pixels.
  void Record(const ImDrawData& data, std::vector<unsigned char>& bytes, gdi::TRegion& area) const;

 private:
  struct TTextureDeleter {
    void operator()(SDL_Texture* texture) const;
  };
  SDL_Renderer* fRenderer;
  std::unique_ptr<SDL_Texture, TTextureDeleter> fFontTexture;
  unsigned fUploads = 0;  // font textures made so far
};

}  // namespace sdl
