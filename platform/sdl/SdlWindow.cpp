/*
 * Owns an SDL window, its renderer and an optional texture, and draws a picture into the window,
 * letterboxed by FitPicture. UpdatePicture takes each new picture. Without a software renderer it
 * uploads the picture to a texture. With one, it keeps a copy in fPicture and notes changed
 * rectangles in fChanges. Repaint then either writes the changed parts straight into the window
 * surface with ScalePicture (RepaintDirect) or goes through the texture. Both paths draw the
 * overlay after the picture and then present. Each window holds one reference to SDL's video
 * subsystem from construction to destruction; the free functions size, place and open the main
 * window.
 */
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

// Set by the last window constructed and cleared only by that window's destructor.
TSdlWindow* gCurrent = nullptr;
// Shared by every window, so serials are never reused between windows.
unsigned gPictureSerials = 0;  // pictures taken by every window so far

// Rows compared together: the changed pixels of each band are noted as one rectangle.
constexpr int kBandRows = 16;

// True when a window manager announces itself on the window's X display. Without
// one, SDL's full screen only asks the absent manager, and the window stays as it was.
bool HasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // When SDL can't report window-manager info, a manager is assumed and full screen goes through
  // SDL.
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    Display* display = info.info.x11.display;
    // With only_if_exists set, an atom that was never interned means no manager has ever announced
    // itself.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads one window id from the root window's property; a manager is present only when exactly
    // one window id is there.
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
  // An explicitly chosen render driver is left alone.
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
  // The destructor won't run after a throw, so the video reference that StartVideo took is given
  // back here.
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
  // fSoftware chooses the path in UpdatePicture and Repaint: a local copy and direct surface
  // writes, or a texture.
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

void TSdlWindow::UpdatePicture(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                               const gdi::TRegion* changed) {
  // Pictures whose rows are shorter than their width are ignored.
  if (pixels == nullptr || width <= 0 || height <= 0 || pitchBytes < width * 4) return;
  fPictureSerial = ++gPictureSerials;
  const int pitch = pitchBytes / 4;
  if (!fSoftware) {
    // The texture path uploads the whole picture every time and does not use `changed`; the
    // texture is remade only when the size changes.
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
  // A new size means no old pixels to compare against, so the whole picture is copied and the next
  // repaint redraws everything.
  if (width != fPictureW || height != fPictureH) {
    fPicture = gdi::TPixelStore(static_cast<std::size_t>(width) * height);  // no zero fill before the copy
    fPicture.Populate();
    for (int y = 0; y < height; ++y) {
      std::memcpy(fPicture.data() + static_cast<std::size_t>(y) * width,
                  pixels + static_cast<std::ptrdiff_t>(y) * pitch, static_cast<std::size_t>(width) * 4);
    }
    fPictureW = width;
    fPictureH = height;
    fChanges.Clear();
    fRepaintAll = true;
    fPictureChanged = true;
    return;
  }
  // Within what may have changed, the span of each row that differs is taken,
  // and the spans of a band of rows are marked for drawing as one rectangle.
  const RECT whole{0, 0, width, height};
  gdi::TRegion everywhere;
  everywhere.Add(whole);
  // Without a changed region the whole picture is compared.
  for (const RECT& area : (changed != nullptr ? *changed : everywhere).Rects()) {
    const RECT r = gdi::Intersection(area, whole);
    if (gdi::IsEmpty(r)) continue;
    const auto n = static_cast<std::size_t>(r.right - r.left);
    RECT band{};
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint32_t* from = pixels + static_cast<std::ptrdiff_t>(y) * pitch + r.left;
      std::uint32_t* to = fPicture.data() + static_cast<std::size_t>(y) * width + r.left;
      // Since the row differs somewhere, both scans below stop inside it.
      if (std::memcmp(from, to, n * 4) != 0) {
        std::size_t first = 0;
        while (from[first] == to[first]) ++first;
        std::size_t last = n - 1;
        while (from[last] == to[last]) --last;
        std::memcpy(to + first, from + first, (last - first + 1) * 4);
        // Rows of one band merge into their bounding box. For example, row 3 differing in columns
        // 10..20 and row 7 in columns 5..12 give {5, 3, 21, 8}.
        band =
            gdi::Union(band, RECT{r.left + static_cast<LONG>(first), y, r.left + static_cast<LONG>(last) + 1, y + 1});
      }
      // Bands end at every 16th picture row and at the bottom of the area, so a tall change
      // becomes a stack of rectangles.
      if ((y + 1) % kBandRows == 0 || y + 1 == r.bottom) {
        if (!gdi::IsEmpty(band)) fPictureChanged = true;
        fChanges.Add(band);
        band = {};
      }
    }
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
  // Repaint after any toggle, since the placement changes.
  fPictureChanged = true;
#ifdef __EMSCRIPTEN__
  TogglePageFullScreen();
  return;
#endif
  // Leaves the covering mode entered below and restores the saved position and size.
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
  // Full screen goes through SDL only when a manager is there to carry it out. Otherwise the
  // window is moved and resized by hand to cover the display.
  if (HasWindowManager(fWindow.get())) {
    fWasMaximized = (SDL_GetWindowFlags(fWindow.get()) & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_SetWindowFullscreen(fWindow.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_Rect display{};
  // A failing display index falls back to display 0; if its bounds can't be read, nothing changes.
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
  // Renderer output pixels, which with high-DPI windows can be more than the window's size.
  SDL_GetRendererOutputSize(fRenderer.get(), &w, &h);
  return {w, h};
}

RECT TSdlWindow::PictureRect() const {
  // Before the first picture, the layout uses kPictureWidth x kPictureHeight.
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
  // The texture fallback runs when there is no software renderer, or the window surface isn't
  // XRGB8888.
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

TOverlayFrame TSdlWindow::PrepareOverlay() {
  // A caller-supplied hook replaces this default: shown whenever OnDrawOverlay is set, over the
  // whole client area.
  if (OnPrepareOverlay) return OnPrepareOverlay();
  TOverlayFrame frame;
  frame.Shown = static_cast<bool>(OnDrawOverlay);
  const POINT client = ClientSize();
  if (frame.Shown) frame.Area.Add(RECT{0, 0, client.x, client.y});
  return frame;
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
  const TOverlayFrame overlay = PrepareOverlay();
  if (overlay.Shown && OnDrawOverlay) OnDrawOverlay(fRenderer.get());
  if (fFirstRepaint) kernel::TraceStart("controls drawn");
  SDL_RenderPresent(fRenderer.get());
  // A full present covers every pending change, so fPresented becomes the whole client area.
  fChanges.Clear();
  fPresented.Clear();
  fPresented.Add(RECT{0, 0, client.x, client.y});
}

RECT TSdlWindow::WindowPixelsOf(const RECT& changed, const RECT& place) const {
  // Window pixel x shows the picture at (x + 0.5) / scale - 0.5 and blends the
  // two picture pixels around it; one pixel more each side for the rounding.
  const double sx = static_cast<double>(place.right - place.left) / fPictureW;
  const double sy = static_cast<double>(place.bottom - place.top) / fPictureH;
  // For example, at scale 1.5 a change starting at picture column 10 gives floor(9.5 * 1.5 - 0.5)
  // - 1 = 12, so window pixels from place.left + 12 are redrawn. The result never leaves the
  // placement.
  const RECT region{place.left + static_cast<LONG>(std::floor((changed.left - 0.5) * sx - 0.5)) - 1,
                    place.top + static_cast<LONG>(std::floor((changed.top - 0.5) * sy - 0.5)) - 1,
                    place.left + static_cast<LONG>(std::ceil((changed.right + 0.5) * sx)) + 1,
                    place.top + static_cast<LONG>(std::ceil((changed.bottom + 0.5) * sy)) + 1};
  return gdi::Intersection(region, place);
}

bool TSdlWindow::RepaintDirect(const RECT& r) {
  SDL_Surface* surface = SDL_GetWindowSurface(fWindow.get());
  // Only a surface laid out like the picture (32 bits, red, green and blue in bytes 2, 1 and 0)
  // can take scaled pixels directly.
  if (surface == nullptr || surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0x00FF0000 ||
      surface->format->Gmask != 0x0000FF00 || surface->format->Bmask != 0x000000FF) {
    return false;
  }
  SDL_RenderFlush(fRenderer.get());  // nothing of the renderer's may land after the picture
  const RECT all{0, 0, surface->w, surface->h};
  const TOverlayFrame overlay = PrepareOverlay();
  // What is drawn again: all of it after a change of the window; else the
  // picture's changes, and the overlay where it was and where it goes when it
  // changed or when what is drawn below it touches it.
  gdi::TRegion redraw;
  bool overlayAgain = overlay.Shown;
  // A new surface (after a resize) or a moved placement leaves nothing valid on screen to keep.
  if (fRepaintAll || surface != fLastSurface || r != fLastPlace) {
    redraw.Add(all);
  } else {
    if (fPictureW > 0) {
      for (const RECT& changed : fChanges.Rects()) redraw.Add(WindowPixelsOf(changed, r));
    }
    overlayAgain = overlay.Shown && (!overlay.Same || !fOverlayShown ||
                                     std::any_of(overlay.Area.Rects().begin(), overlay.Area.Rects().end(),
                                                 [&](const RECT& a) { return redraw.Touches(a); }));
    // The old overlay area is redrawn under it when the overlay is drawn again or has gone, so no
    // stale overlay pixels remain.
    if (fOverlayShown && (overlayAgain || !overlay.Shown)) redraw.Add(fOverlayArea);
    if (overlayAgain) redraw.Add(overlay.Area);
    // Window pixels from changes near the edge can lie outside the surface, so redraw is clipped
    // to it.
    redraw.Clip(all);
  }

  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // A new surface is shared with the X server, where huge pages are not offered.
  if (surface != fLastSurface)
    gdi::PopulatePages(surface->pixels, static_cast<std::size_t>(surface->pitch) * surface->h);
  for (const RECT& area : redraw.Rects()) {
    // The bars black, the picture scaled (black before there is one).
    const RECT inside = gdi::Intersection(area, r);
    const bool picture = fPicture.size() != 0 && !gdi::IsEmpty(inside);
    // The parts of the area above, below, left of and right of the picture, plus the part inside
    // the picture when there is no picture yet, are all filled black.
    const RECT bars[] = {
        {area.left, area.top, area.right, std::min(area.bottom, r.top)},
        {area.left, std::max(area.top, r.bottom), area.right, area.bottom},
        {area.left, std::max(area.top, r.top), std::min(area.right, r.left), std::min(area.bottom, r.bottom)},
        {std::max(area.left, r.right), std::max(area.top, r.top), area.right, std::min(area.bottom, r.bottom)},
        picture ? RECT{} : inside};
    for (const RECT& bar : bars) {
      if (gdi::IsEmpty(bar)) continue;
      SDL_Rect fill{bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top};
      SDL_FillRect(surface, &fill, 0);
    }
    // ScalePicture gives the same pixels for any region, so redrawing only `inside` matches a full
    // draw.
    if (picture) ScalePicture(fPicture.data(), fPictureW, fPictureH, fPictureW, pixels, pitch, r, inside);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  fChanges.Clear();
  if (fFirstRepaint) kernel::TraceStart("picture drawn");
  // drew is false when there was no overlay to draw or the callback reported nothing drawn.
  const bool drew = overlayAgain && OnDrawOverlay && OnDrawOverlay(fRenderer.get());
  if (fFirstRepaint) kernel::TraceStart("controls drawn");
  // A single full-surface rectangle presents the whole frame; otherwise only the redrawn
  // rectangles are pushed to the screen.
  if (redraw.Rects().size() == 1 && redraw.Rects().front() == all) {
    SDL_RenderPresent(fRenderer.get());
  } else if (!redraw.Empty()) {
    // The renderer's pending drawing must reach the surface before the rectangles are copied.
    SDL_RenderFlush(fRenderer.get());
    std::vector<SDL_Rect> rects;
    for (const RECT& area : redraw.Rects())
      rects.push_back({area.left, area.top, area.right - area.left, area.bottom - area.top});
    SDL_UpdateWindowSurfaceRects(fWindow.get(), rects.data(), static_cast<int>(rects.size()));
  }
  fPresented = std::move(redraw);
  // Drawn now, or still there from before.
  fOverlayShown = overlay.Shown && (drew || !overlayAgain);
  // Kept even when hidden, so the next repaint knows what the overlay covered.
  fOverlayArea = overlay.Area;
  fRepaintAll = false;
  fLastSurface = surface;
  fLastPlace = r;
  return true;
}

std::vector<std::uint32_t> TSdlWindow::ReadPixels(int* width, int* height) const {
  POINT client = ClientSize();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.x) * client.y);
  if (!pixels.empty()) {
    // Reads back the renderer's current output; an empty client area gives an empty vector with
    // sizes 0.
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
  // Fits the picture's aspect inside the client area. For 1920 x 1080 and 800 x 600, the height
  // limits: 1440 x 1080, 240 pixels left and right.
  if (w * pictureH > h * pictureW) {
    w = h * pictureW / pictureH;
  } else {
    h = w * pictureH / pictureW;
  }
  // Within 2 % above a whole multiple, the multiple: sharp pixels for a few more pixels of bar.
  const long long whole = w / pictureW;
  // For example, 1620 x 1215 for 800 x 600 is 20 pixels above 1600, and 20 * 50 = 1000 < 1600, so
  // it becomes 1600 x 1200 at (10, 7). In the case above, 1440 is 640 over 800 and stays.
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
  // Window coordinates are first scaled to renderer pixels, since with high-DPI output the two
  // differ.
  long long px = static_cast<long long>(x) * pixels.x / windowSize.x;
  long long py = static_cast<long long>(y) * pixels.y / windowSize.y;
  const long long w = picture.right - picture.left;
  const long long h = picture.bottom - picture.top;
  if (w <= 0 || h <= 0) return false;
  // With clamp, points outside the picture are moved to its nearest edge pixel instead of
  // rejected.
  if (clamp) {
    px = std::clamp<long long>(px, picture.left, picture.right - 1);
    py = std::clamp<long long>(py, picture.top, picture.bottom - 1);
  }
  if (px < picture.left || py < picture.top || px >= picture.right || py >= picture.bottom) return false;
  // From picture-rectangle pixels to kPictureWidth x kPictureHeight picture coordinates.
  pictureX = static_cast<int>((px - picture.left) * kPictureWidth / w);
  pictureY = static_cast<int>((py - picture.top) * kPictureHeight / h);
  return true;
}

POINT MainWindowSize(int usableWidth, int usableHeight) {
  // 4:3, width a multiple of 4, at least 4. For 1920 x 1040 usable: min(1920, 1386) = 1386,
  // rounded down to 1384, giving 1384 x 1038.
  int w = std::max(4, std::min(usableWidth, usableHeight * 4 / 3));
  w -= w % 4;
  return {w, w / 4 * 3};
}

std::unique_ptr<TSdlWindow> OpenMainWindow(const std::string& iconPath) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Video is started here so the display bounds can be read before the window exists; the window's
  // constructor then takes a reference of its own.
  StartVideo();
  kernel::TraceStart("video started");
#ifdef __EMSCRIPTEN__
  const POINT size = PageCanvasSize();
#else
  SDL_Rect usable{0, 0, kPictureWidth, kPictureHeight};
  // Without usable bounds the full display bounds are used, and if both fail the picture size
  // stays.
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
    // This function's own reference is given back on failure too before rethrowing.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
  // A missing or unreadable icon leaves the window without one; SetIcon's result is not checked.
  if (!iconPath.empty()) window->SetIcon(iconPath);
  return window;
}

}  // namespace sdl
