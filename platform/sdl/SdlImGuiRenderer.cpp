/*
 * Turns Dear ImGui draw data into SDL_Renderer geometry and keeps the font atlas's texture.
 * BuildFrame first makes sure the fonts hold every size and character the frame will draw. It does
 * this by drawing once into a scratch list that is never rendered, then rebuilding and uploading
 * the atlas before NewFrame; DrawFrame then hands ImGui's draw data to Render. UploadFonts turns
 * the atlas's 8-bit coverage into white pixels with that coverage as alpha, and counts each
 * upload. Record writes the same draw data plus that count to bytes, so equal bytes mean equal
 * pixels, and gathers the output area the vertices can touch.
 */
#include "platform/sdl/SdlImGuiRenderer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/sdl/SdlFonts.h"

namespace sdl {

void TImGuiRenderer::TTextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

bool TImGuiRenderer::UploadFonts(ImFontAtlas& atlas) {
  unsigned char* alpha = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&alpha, &width, &height);
  // The atlas lets go of the old texture before anything can fail, so a false return leaves it
  // pointing at no texture rather than a freed one.
  atlas.SetTexID(nullptr);
  fFontTexture.reset();
  // An atlas with no pixels leaves no texture and returns false.
  if (alpha == nullptr || width <= 0 || height <= 0) return false;
  // White ink whose alpha is the glyph's coverage; the vertex colour tints it.
  fFontTexture.reset(
      SDL_CreateTexture(fRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!fFontTexture) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(fFontTexture.get(), nullptr, &pixels, &pitch) != 0) {
    fFontTexture.reset();
    return false;
  }
  // SDL may pad rows, so destination rows step by pitch while source rows are exactly width bytes;
  // a coverage of 128 becomes 0x80FFFFFF.
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
    const unsigned char* src = alpha + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) row[x] = (static_cast<Uint32>(src[x]) << 24) | 0x00FFFFFFu;
  }
  SDL_UnlockTexture(fFontTexture.get());
  SDL_SetTextureBlendMode(fFontTexture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(fFontTexture.get(), SDL_ScaleModeNearest);  // glyphs are made at the size they are drawn
  atlas.SetTexID(fFontTexture.get());
  atlas.ClearTexData();
  // The count goes into Record's bytes, since a new texture may land at the old one's address and
  // the lists alone would then look unchanged.
  ++fUploads;
  return true;
}

void TImGuiRenderer::Render(const ImDrawData& data) {
  // Nothing to draw leaves the clip rectangle untouched.
  if (data.CmdListsCount == 0) return;
  SDL_Rect oldClip{};
  const bool clipped = SDL_RenderIsClipEnabled(fRenderer) == SDL_TRUE;
  if (clipped) SDL_RenderGetClipRect(fRenderer, &oldClip);
  int outputW = 0;
  int outputH = 0;
  SDL_GetRendererOutputSize(fRenderer, &outputW, &outputH);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const ImDrawVert* vertices = list.VtxBuffer.Data;
    const ImDrawIdx* indices = list.IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        // ResetRenderState is a marker value rather than a callable function, so it is skipped;
        // any other callback runs in place of drawing.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      // The clip rectangle in whole output pixels, within the output.
      const int x0 = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.x)));
      const int y0 = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.y)));
      const int x1 = std::min(outputW, static_cast<int>(std::ceil(cmd.ClipRect.z)));
      const int y1 = std::min(outputH, static_cast<int>(std::ceil(cmd.ClipRect.w)));
      // A ClipRect from 10.4 to 99.6 becomes 10 to 100, 90 wide; an empty or off-output clip, or
      // no elements, draws nothing.
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
      SDL_RenderSetClipRect(fRenderer, &clip);

      const ImDrawVert* first = vertices + cmd.VtxOffset;
      // Positions, UVs and colours are read in place from the interleaved vertices, with the
      // vertex size as stride; indices count from VtxOffset, so the count passed is what remains
      // of the buffer from there.
      const auto* xy = reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) + offsetof(ImDrawVert, pos));
      const auto* uv = reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) + offsetof(ImDrawVert, uv));
      // ImU32 colours are R, G, B, A in memory, as SDL_Color is.
      const auto* colour =
          reinterpret_cast<const SDL_Color*>(reinterpret_cast<const char*>(first) + offsetof(ImDrawVert, col));
      SDL_RenderGeometryRaw(fRenderer, static_cast<SDL_Texture*>(cmd.GetTexID()), xy, sizeof(ImDrawVert), colour,
                            sizeof(ImDrawVert), uv, sizeof(ImDrawVert),
                            list.VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                            static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  // With no clip before, passing nullptr turns clipping off again.
  SDL_RenderSetClipRect(fRenderer, clipped ? &oldClip : nullptr);
}

void TImGuiRenderer::BuildFrame(TSdlFonts& fonts, const std::function<void(ImDrawList&)>& draw) {
  ImGuiIO& io = ImGui::GetIO();
  // Only when the fonts lack something: drawing into a list that is never rendered makes them note
  // each size and character asked for.
  if (fonts.NeedsBuild()) {
    // The settings NewFrame gives the lists, which a list outside a frame
    // needs too (before the first frame, rounded corners would never end).
    ImDrawListSharedData& shared = *ImGui::GetDrawListSharedData();
    const ImGuiStyle& style = ImGui::GetStyle();
    shared.CurveTessellationTol = style.CurveTessellationTol;
    shared.SetCircleTessellationMaxError(style.CircleTessellationMaxError);
    shared.ClipRectFullscreen = ImVec4(0, 0, io.DisplaySize.x, io.DisplaySize.y);
    ImDrawList scratch(&shared);
    scratch._ResetForNewFrame();
    scratch.PushClipRect({0, 0}, io.DisplaySize);
    // ImGui's text drawing expects the font texture on the list's texture stack.
    scratch.PushTextureID(io.Fonts->TexID);
    draw(scratch);
  }
  // A size made only now may still bring characters of its own: one more try.
  for (int pass = 0;; ++pass) {
    // Build runs before NewFrame because the atlas may not change inside a frame; IsBuilt is false
    // on the first frame.
    if (fonts.NeedsBuild() || !io.Fonts->IsBuilt()) {
      fonts.Build(*io.Fonts);
      UploadFonts(*io.Fonts);
    }
    ImGui::NewFrame();
    draw(*ImGui::GetBackgroundDrawList());
    // At most two builds: after pass 1 anything still missing stands in until the next frame, and
    // an abandoned pass is ended so NewFrame can start again.
    if (!fonts.NeedsBuild() || pass == 1) break;
    ImGui::EndFrame();
  }
  ImGui::Render();
}

void TImGuiRenderer::DrawFrame(TSdlFonts& fonts, const std::function<void(ImDrawList&)>& draw) {
  BuildFrame(fonts, draw);
  Render(*ImGui::GetDrawData());
}

void TImGuiRenderer::Record(const ImDrawData& data, std::vector<unsigned char>& bytes, gdi::TRegion& area) const {
  // Each call replaces the bytes; the area is only added to.
  bytes.clear();
  auto put = [&bytes](const void* from, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(from);
    bytes.insert(bytes.end(), at, at + size);
  };
  put(&fUploads, sizeof fUploads);
  int outputW = 0;
  int outputH = 0;
  SDL_GetRendererOutputSize(fRenderer, &outputW, &outputH);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    put(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    put(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      put(&cmd.ClipRect, sizeof cmd.ClipRect);
      put(&cmd.TextureId, sizeof cmd.TextureId);
      put(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      put(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      put(&cmd.ElemCount, sizeof cmd.ElemCount);
      put(&cmd.UserCallback, sizeof cmd.UserCallback);
      // Callbacks and empty commands give no area.
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      // The vertices' box, a pixel wider all round for the rasteriser's rounding, within the clip.
      ImVec2 low{FLT_MAX, FLT_MAX};
      ImVec2 high{-FLT_MAX, -FLT_MAX};
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        const ImVec2& at =
            list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])].pos;
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x), std::max(high.y, at.y)};
      }
      // With low.x 10.2 and clip x 0 the left edge is 10 - 1 = 9; with high.x 50.7 and clip z 40
      // the right edge is 40 + 1 = 41; the box is then cut to the output.
      const RECT box{static_cast<LONG>(std::floor(std::max(low.x, cmd.ClipRect.x))) - 1,
                     static_cast<LONG>(std::floor(std::max(low.y, cmd.ClipRect.y))) - 1,
                     static_cast<LONG>(std::ceil(std::min(high.x, cmd.ClipRect.z))) + 1,
                     static_cast<LONG>(std::ceil(std::min(high.y, cmd.ClipRect.w))) + 1};
      area.Add(gdi::Intersection(box, RECT{0, 0, outputW, outputH}));
    }
  }
}

}  // namespace sdl
