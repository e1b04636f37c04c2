// The window in the browser: the page's canvas holds the picture at a whole
// multiple of its size (the page picks the multiple and scales the canvas's
// box with CSS, crisp at whole multiples and smooth between them), and each
// frame hands the canvas only the part that changed.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kernel/StartTrace.h"
#include "platform/sdl/SdlScaler.h"
#include "platform/sdl/SdlWindow.h"

namespace sdl {
namespace {

// The JavaScript below is not C++ for the formatter.
// clang-format off
EM_JS(int, PageCanvasScale, (), {
  return (Module.viplaLayout && Module.viplaLayout.scale) || 1;
});

// Rows of canvas pixels (red, green, blue, alpha bytes) at (x, y) of the canvas.
EM_JS(void, PutPixels, (const void* pixels, int width, int height, int x, int y), {
  var canvas = Module.canvas;
  if (!Module.viplaContext || Module.viplaContextCanvas !== canvas) {
    Module.viplaContext = canvas.getContext('2d', {alpha: false});
    Module.viplaContextCanvas = canvas;
  }
  var data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  Module.viplaContext.putImageData(new ImageData(data, width, height), x, y);
});

EM_JS(int, PageInFullScreen, (), {
  return document.fullscreenElement ? 1 : 0;
});
// clang-format on

// A picture pixel (0x00RRGGBB) as the canvas keeps it: red, green, blue, opaque.
std::uint32_t CanvasPixel(std::uint32_t p) {
  return 0xFF000000U | ((p & 0xFFU) << 16) | (p & 0xFF00U) | ((p >> 16) & 0xFFU);
}

// Pixels `region` of the picture, repeated k times each way, into the canvas surface (pitch in pixels).
void ScaleInto(const std::uint32_t* picture, int pictureW, const RECT& region, int k, std::uint32_t* canvas,
               int pitch) {
  for (LONG y = region.top; y < region.bottom; ++y) {
    const std::uint32_t* from = picture + static_cast<std::ptrdiff_t>(y) * pictureW;
    std::uint32_t* first = canvas + static_cast<std::ptrdiff_t>(y) * k * pitch + region.left * k;
    std::uint32_t* to = first;
    for (LONG x = region.left; x < region.right; ++x) {
      const std::uint32_t p = CanvasPixel(from[x]);
      for (int i = 0; i < k; ++i) *to++ = p;
    }
    const auto bytes = static_cast<std::size_t>(to - first) * 4;
    for (int i = 1; i < k; ++i) std::memcpy(first + static_cast<std::ptrdiff_t>(i) * pitch, first, bytes);
  }
}

// Hands the canvas one region of the surface; what the controls drew leaves the alpha bytes as it likes.
void Put(const SDL_Surface& surface, const SDL_Rect& r) {
  static std::vector<std::uint32_t> rows;
  rows.resize(static_cast<std::size_t>(r.w) * r.h);
  const int pitch = surface.pitch / 4;
  const auto* pixels = static_cast<const std::uint32_t*>(surface.pixels);
  std::uint32_t* to = rows.data();
  for (int y = r.y; y < r.y + r.h; ++y) {
    const std::uint32_t* from = pixels + static_cast<std::ptrdiff_t>(y) * pitch + r.x;
    for (int x = 0; x < r.w; ++x) *to++ = from[x] | 0xFF000000U;
  }
  PutPixels(rows.data(), r.w, r.h, r.x, r.y);
}

}  // namespace

POINT PageCanvasSize() {
  const int k = std::clamp(PageCanvasScale(), 1, 4);
  return {800 * k, 600 * k};
}

void TogglePageFullScreen() {
  // Granted only inside the handler of a key or click: the request waits for the next one.
  if (PageInFullScreen() != 0) {
    emscripten_exit_fullscreen();
  } else {
    emscripten_request_fullscreen("#stage", 1);
  }
}

bool PageFullScreen() { return PageInFullScreen() != 0; }

bool TSdlWindow::RepaintCanvas(const RECT& r) {
  if (fPicture.size() == 0 || !WholeScale(r, fPictureW) || r.left != 0 || r.top != 0) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(fWindow.get());
  // The canvas's own layout: red, green, blue and a fourth byte.
  if (surface == nullptr || surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0x000000FF ||
      surface->format->Gmask != 0x0000FF00 || surface->format->Bmask != 0x00FF0000) {
    return false;
  }
  const int k = (r.right - r.left) / fPictureW;
  if (r.bottom - r.top != k * fPictureH || surface->w < r.right || surface->h < r.bottom) return false;
  SDL_RenderFlush(fRenderer.get());  // nothing of the renderer's may land after the picture
  // All of it after a change of the canvas, or to clear what the controls drew;
  // else only the parts of the picture that changed.
  const bool all = fRepaintAll || fOverlayShown || surface != fLastSurface || r.right != fLastPlace.right ||
                   r.bottom != fLastPlace.bottom;
  gdi::TRegion changed;
  if (all) {
    changed.Add(RECT{0, 0, fPictureW, fPictureH});
  } else {
    changed = fChanges;
  }
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  for (const RECT& part : changed.Rects()) ScaleInto(fPicture.data(), fPictureW, part, k, pixels, surface->pitch / 4);
  fChanges.Clear();
  if (fFirstRepaint) kernel::TraceStart("picture drawn");
  const TOverlayFrame frame = PrepareOverlay();
  const bool overlay = frame.Shown && OnDrawOverlay && OnDrawOverlay(fRenderer.get());
  SDL_RenderFlush(fRenderer.get());
  if (fFirstRepaint) kernel::TraceStart("controls drawn");
  fPresented.Clear();
  if (all || overlay) {
    Put(*surface, {0, 0, surface->w, surface->h});
    fPresented.Add(RECT{0, 0, surface->w, surface->h});
  } else {
    for (const RECT& part : changed.Rects()) {
      const RECT scaled{part.left * k, part.top * k, part.right * k, part.bottom * k};
      Put(*surface, {scaled.left, scaled.top, scaled.right - scaled.left, scaled.bottom - scaled.top});
      fPresented.Add(scaled);
    }
  }
  fOverlayShown = overlay;
  fRepaintAll = false;
  fLastSurface = surface;
  fLastPlace = r;
  return true;
}

}  // namespace sdl
