#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/kernel/StartTrace.h"
#include "platform/sdl/SdlScaler.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/vcl/SysUtils.h"

namespace sdl {
namespace {

TSdlWindow* gCurrent = nullptr;

// True when a window manager announces itself on the window's X display. Without
// one, SDL's full screen only asks the absent manager, and the window stays as it was.
bool HasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data);
    if (data != nullptr) XFree(data);
    return status == Success && type == XA_WINDOW && count == 1;
  }
#endif
  return true;
}

}  // namespace

TSdlWindow::TSdlWindow(const TWindowOptions& options) {
  // A plain window must not pull in OpenGL: software rendering, no framebuffer acceleration.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  StartVideo();
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas in pixels, and its box on the page by CSS.
  Uint32 flags = 0;
#else
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
#endif
  if (options.Maximized) flags |= SDL_WINDOW_MAXIMIZED;
  flags |= options.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  int x = options.Centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.X;
  int y = options.Centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.Y;
  fWindow.reset(SDL_CreateWindow(options.Title.c_str(), x, y, options.Width, options.Height, flags));
  if (fWindow == nullptr) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Exception("Can't open the window: " + error);
  }
  kernel::TraceStart("window made");
  fRenderer.reset(SDL_CreateRenderer(fWindow.get(), -1, 0));
  if (fRenderer == nullptr) {
    std::string error = SDL_GetError();
    fWindow.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Exception("Can't make a renderer: " + error);
  }
  SDL_RendererInfo info{};
  fSoftware = SDL_GetRendererInfo(fRenderer.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  kernel::TraceStart("renderer made");
  gCurrent = this;
}

TSdlWindow::~TSdlWindow() {
  if (gCurrent == this) gCurrent = nullptr;
  // Before the video goes: quitting it would destroy the window and its renderer under us.
  fTexture.reset();
  fRenderer.reset();
  fWindow.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TSdlWindow* TSdlWindow::Current() { return gCurrent; }

void TSdlDestroy::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void TSdlDestroy::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void TSdlDestroy::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

void TSdlWindow::UpdatePicture(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  if (pixels == nullptr || width <= 0 || height <= 0 || pitchBytes < width * 4) return;
  const int pitch = pitchBytes / 4;
  if (!fSoftware) {
    if (fTexture == nullptr || width != fPictureW || height != fPictureH) {
      fTexture.reset();
      fTexture.reset(
          SDL_CreateTexture(fRenderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height));
      if (fTexture == nullptr) return;
      fPictureW = width;
      fPictureH = height;
    }
    SDL_UpdateTexture(fTexture.get(), nullptr, pixels, pitchBytes);
    fPictureChanged = true;
    return;
  }
  if (width != fPictureW || height != fPictureH) {
    fPicture = gdi::TPixelStore(static_cast<std::size_t>(width) * height);  // no zero fill before the copy
    fPicture.Populate();
    for (int y = 0; y < height; ++y) {
      std::memcpy(fPicture.data() + static_cast<std::size_t>(y) * width,
                  pixels + static_cast<std::ptrdiff_t>(y) * pitch, static_cast<std::size_t>(width) * 4);
    }
    fPictureW = width;
    fPictureH = height;
    fRepaintAll = true;
    fPictureChanged = true;
    return;
  }
  // Only the span of each row that differs is taken, and marked for drawing.
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* from = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    std::uint32_t* to = fPicture.data() + static_cast<std::size_t>(y) * width;
    if (std::memcmp(from, to, static_cast<std::size_t>(width) * 4) == 0) continue;
    int first = 0;
    while (from[first] == to[first]) ++first;
    int last = width - 1;
    while (from[last] == to[last]) --last;
    std::memcpy(to + first, from + first, static_cast<std::size_t>(last - first + 1) * 4);
    if (fChanged.right <= fChanged.left) {
      fChanged = {first, y, last + 1, y + 1};
    } else {
      fChanged = {std::min<LONG>(fChanged.left, first), std::min<LONG>(fChanged.top, y),
                  std::max<LONG>(fChanged.right, last + 1), y + 1};
    }
    fPictureChanged = true;
  }
}

bool TSdlWindow::SetIcon(const std::string& bmpPath) {
  SDL_Surface* icon = SDL_LoadBMP(bmpPath.c_str());
  if (icon == nullptr) return false;
  SDL_SetWindowIcon(fWindow.get(), icon);
  SDL_FreeSurface(icon);
  return true;
}

void TSdlWindow::ToggleFullScreen() {
  fPictureChanged = true;
#ifdef __EMSCRIPTEN__
  TogglePageFullScreen();
  return;
#endif
  if (fCovering) {
    fCovering = false;
    SDL_SetWindowSize(fWindow.get(), fWindowedW, fWindowedH);
    SDL_SetWindowPosition(fWindow.get(), fWindowedX, fWindowedY);
    return;
  }
  if (FullScreen()) {
    SDL_SetWindowFullscreen(fWindow.get(), 0);
    if (fWasMaximized) SDL_MaximizeWindow(fWindow.get());  // SDL comes back at the size from before maximizing
    return;
  }
  if (HasWindowManager(fWindow.get())) {
    fWasMaximized = (SDL_GetWindowFlags(fWindow.get()) & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_SetWindowFullscreen(fWindow.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(fWindow.get())), &display) != 0) return;
  SDL_GetWindowPosition(fWindow.get(), &fWindowedX, &fWindowedY);
  SDL_GetWindowSize(fWindow.get(), &fWindowedW, &fWindowedH);
  fCovering = true;
  SDL_SetWindowPosition(fWindow.get(), display.x, display.y);
  SDL_SetWindowSize(fWindow.get(), display.w, display.h);
  SDL_RaiseWindow(fWindow.get());
}

bool TSdlWindow::FullScreen() const {
#ifdef __EMSCRIPTEN__
  return PageFullScreen();
#else
  return fCovering || (SDL_GetWindowFlags(fWindow.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
#endif
}

POINT TSdlWindow::ClientSize() const {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(fRenderer.get(), &w, &h);
  return {w, h};
}

RECT TSdlWindow::PictureRect() const {
  return FitPicture(ClientSize(), fPictureW > 0 ? fPictureW : kPictureWidth,
                    fPictureH > 0 ? fPictureH : kPictureHeight);
}

void TSdlWindow::Repaint() {
  const RECT r = PictureRect();
#ifdef __EMSCRIPTEN__
  if (fSoftware && RepaintCanvas(r)) {
    fFirstRepaint = false;
    return;
  }
#endif
  if (!fSoftware || !RepaintDirect(r)) {
    // A window surface of another format: SDL's texture of the picture converts it.
    if (fSoftware && fPicture.size() != 0) {
      int w = 0;
      int h = 0;
      if (fTexture == nullptr || SDL_QueryTexture(fTexture.get(), nullptr, nullptr, &w, &h) != 0 || w != fPictureW ||
          h != fPictureH) {
        fTexture.reset();
        fTexture.reset(SDL_CreateTexture(fRenderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         fPictureW, fPictureH));
      }
      if (fTexture != nullptr) SDL_UpdateTexture(fTexture.get(), nullptr, fPicture.data(), fPictureW * 4);
    }
    RepaintThroughTexture(r);
  }
  fFirstRepaint = false;
}

void TSdlWindow::RepaintThroughTexture(const RECT& r) {
  const POINT client = ClientSize();
  // Black bars only where the picture leaves some: a full clear costs a frame's worth of writes.
  if (fTexture == nullptr || r.left > 0 || r.top > 0 || r.right < client.x || r.bottom < client.y) {
    SDL_SetRenderDrawColor(fRenderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(fRenderer.get());
  }
  if (fTexture != nullptr) {
    // Whole multiples copy pixels as they are; any other scale blends neighbours,
    // or thin lines and letters would come out uneven.
    SDL_SetTextureScaleMode(fTexture.get(), WholeScale(r, fPictureW) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_Rect dst{r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_RenderCopy(fRenderer.get(), fTexture.get(), nullptr, &dst);
  }
  if (fFirstRepaint) kernel::TraceStart("picture drawn");
  if (OnDrawOverlay) OnDrawOverlay(fRenderer.get());
  if (fFirstRepaint) kernel::TraceStart("controls drawn");
  SDL_RenderPresent(fRenderer.get());
}

bool TSdlWindow::RepaintDirect(const RECT& r) {
  SDL_Surface* surface = SDL_GetWindowSurface(fWindow.get());
  if (surface == nullptr || surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0x00FF0000 ||
      surface->format->Gmask != 0x0000FF00 || surface->format->Bmask != 0x000000FF) {
    return false;
  }
  SDL_RenderFlush(fRenderer.get());  // nothing of the renderer's may land after the picture
  // All of it after a change of the window, or to clear what the controls drew;
  // else only the part of the picture that changed.
  const bool all = fRepaintAll || fOverlayDrawn || surface != fLastSurface || r.left != fLastPlace.left ||
                   r.top != fLastPlace.top || r.right != fLastPlace.right || r.bottom != fLastPlace.bottom;
  SDL_Rect changed{0, 0, 0, 0};
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // A new surface is shared with the X server, where huge pages are not offered.
  if (surface != fLastSurface)
    gdi::PopulatePages(surface->pixels, static_cast<std::size_t>(surface->pitch) * surface->h);
  if (all) {
    const SDL_Rect bars[] = {{0, 0, surface->w, r.top},
                             {0, r.bottom, surface->w, surface->h - r.bottom},
                             {0, r.top, r.left, r.bottom - r.top},
                             {r.right, r.top, surface->w - r.right, r.bottom - r.top}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, 0);
    }
    if (fPicture.size() != 0) ScalePicture(fPicture.data(), fPictureW, fPictureH, fPictureW, pixels, pitch, r, r);
  } else if (fChanged.right > fChanged.left && fPictureW > 0) {
    // The window pixels whose blend reads a changed picture pixel.
    const double sx = static_cast<double>(r.right - r.left) / fPictureW;
    const double sy = static_cast<double>(r.bottom - r.top) / fPictureH;
    RECT region{r.left + static_cast<LONG>(std::floor((fChanged.left - 1) * sx)),
                r.top + static_cast<LONG>(std::floor((fChanged.top - 1) * sy)),
                r.left + static_cast<LONG>(std::ceil((fChanged.right + 1) * sx)),
                r.top + static_cast<LONG>(std::ceil((fChanged.bottom + 1) * sy))};
    region = {std::max(region.left, r.left), std::max(region.top, r.top), std::min(region.right, r.right),
              std::min(region.bottom, r.bottom)};
    ScalePicture(fPicture.data(), fPictureW, fPictureH, fPictureW, pixels, pitch, r, region);
    changed = {region.left, region.top, region.right - region.left, region.bottom - region.top};
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  fChanged = {};
  if (fFirstRepaint) kernel::TraceStart("picture drawn");
  const bool overlay = OnDrawOverlay && OnDrawOverlay(fRenderer.get());
  if (fFirstRepaint) kernel::TraceStart("controls drawn");
  if (all || overlay) {
    SDL_RenderPresent(fRenderer.get());
  } else if (changed.w > 0 && changed.h > 0) {
    SDL_UpdateWindowSurfaceRects(fWindow.get(), &changed, 1);
  }
  fOverlayDrawn = overlay;
  fRepaintAll = false;
  fLastSurface = surface;
  fLastPlace = r;
  return true;
}

std::vector<std::uint32_t> TSdlWindow::ReadPixels(int* width, int* height) const {
  POINT client = ClientSize();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.x) * client.y);
  if (!pixels.empty()) {
    SDL_RenderReadPixels(fRenderer.get(), nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), client.x * 4);
  }
  if (width != nullptr) *width = client.x;
  if (height != nullptr) *height = client.y;
  return pixels;
}

RECT FitPicture(POINT client, int pictureW, int pictureH) {
  if (client.x <= 0 || client.y <= 0 || pictureW <= 0 || pictureH <= 0) return {0, 0, 0, 0};
  long long w = client.x;
  long long h = client.y;
  if (w * pictureH > h * pictureW) {
    w = h * pictureW / pictureH;
  } else {
    h = w * pictureH / pictureW;
  }
  // Within 2 % above a whole multiple, the multiple: sharp pixels for a few more pixels of bar.
  const long long whole = w / pictureW;
  if (whole >= 1 && (w - whole * pictureW) * 50 < whole * pictureW) {
    w = whole * pictureW;
    h = whole * pictureH;
  }
  const auto left = static_cast<LONG>((client.x - w) / 2);
  const auto top = static_cast<LONG>((client.y - h) / 2);
  return {left, top, left + static_cast<LONG>(w), top + static_cast<LONG>(h)};
}

bool WindowToPicture(POINT windowSize, POINT pixels, const RECT& picture, int x, int y, int& pictureX, int& pictureY,
                     bool clamp) {
  if (windowSize.x <= 0 || windowSize.y <= 0) return false;
  long long px = static_cast<long long>(x) * pixels.x / windowSize.x;
  long long py = static_cast<long long>(y) * pixels.y / windowSize.y;
  const long long w = picture.right - picture.left;
  const long long h = picture.bottom - picture.top;
  if (w <= 0 || h <= 0) return false;
  if (clamp) {
    px = std::clamp<long long>(px, picture.left, picture.right - 1);
    py = std::clamp<long long>(py, picture.top, picture.bottom - 1);
  }
  if (px < picture.left || py < picture.top || px >= picture.right || py >= picture.bottom) return false;
  pictureX = static_cast<int>((px - picture.left) * kPictureWidth / w);
  pictureY = static_cast<int>((py - picture.top) * kPictureHeight / h);
  return true;
}

POINT MainWindowSize(int usableWidth, int usableHeight) {
  int w = std::max(4, std::min(usableWidth, usableHeight * 4 / 3));
  w -= w % 4;
  return {w, w / 4 * 3};
}

std::unique_ptr<TSdlWindow> OpenMainWindow(const std::string& iconPath) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  StartVideo();
  kernel::TraceStart("video started");
#ifdef __EMSCRIPTEN__
  const POINT size = PageCanvasSize();
#else
  SDL_Rect usable{0, 0, kPictureWidth, kPictureHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  POINT size = MainWindowSize(usable.w, usable.h);
#endif
  TWindowOptions options;
  options.Title = "Vipla";
  options.Width = size.x;
  options.Height = size.y;
  options.Resizable = true;
  options.Maximized = true;
  std::unique_ptr<TSdlWindow> window;
  try {
    window = std::make_unique<TSdlWindow>(options);
  } catch (...) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
  if (!iconPath.empty()) window->SetIcon(iconPath);
  return window;
}

}  // namespace sdl
