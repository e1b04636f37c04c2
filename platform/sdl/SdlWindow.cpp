#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/kernel/StartTrace.h"
#include "platform/vcl/SysUtils.h"

// Read by LeakSanitizer in sanitizer builds: libdbus, which SDL's video start-up
// loads, keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace sdl {
namespace {

TSdlWindow* gCurrent = nullptr;

// SDL's video start-up asks D-Bus for the session bus. With none known, libdbus
// forks dbus-launch to start one on the X display: slow, and a daemon left
// behind. The game needs no bus of its own, so a missing one stays missing.
void KeepToExistingSessionBus() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    struct stat bus {};
    if (stat((std::string(runtime) + "/bus").c_str(), &bus) == 0) return;  // libdbus finds it there
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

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

void StartVideo() {
  KeepToExistingSessionBus();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw Exception(std::string("Can't open the display: ") + SDL_GetError());
  }
}

}  // namespace

TSdlWindow::TSdlWindow(const TWindowOptions& options) {
  // A plain window must not pull in OpenGL: software rendering, no framebuffer acceleration.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  StartVideo();
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.Maximized) flags |= SDL_WINDOW_MAXIMIZED;
  flags |= options.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  int x = options.Centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.X;
  int y = options.Centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.Y;
  fWindow = SDL_CreateWindow(options.Title.c_str(), x, y, options.Width, options.Height, flags);
  if (fWindow == nullptr) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Exception("Can't open the window: " + error);
  }
  kernel::TraceStart("window made");
  fRenderer = SDL_CreateRenderer(fWindow, -1, 0);
  if (fRenderer == nullptr) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(fWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Exception("Can't make a renderer: " + error);
  }
  kernel::TraceStart("renderer made");
  gCurrent = this;
}

TSdlWindow::~TSdlWindow() {
  if (gCurrent == this) gCurrent = nullptr;
  if (fTexture != nullptr) SDL_DestroyTexture(fTexture);
  SDL_DestroyRenderer(fRenderer);
  SDL_DestroyWindow(fWindow);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TSdlWindow* TSdlWindow::Current() { return gCurrent; }

void TSdlWindow::UpdatePicture(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  if (fTexture == nullptr || width != fPictureW || height != fPictureH) {
    if (fTexture != nullptr) SDL_DestroyTexture(fTexture);
    fTexture = SDL_CreateTexture(fRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (fTexture == nullptr) return;
    fPictureW = width;
    fPictureH = height;
  }
  SDL_UpdateTexture(fTexture, nullptr, pixels, pitchBytes);
  fPictureChanged = true;
}

bool TSdlWindow::SetIcon(const std::string& bmpPath) {
  SDL_Surface* icon = SDL_LoadBMP(bmpPath.c_str());
  if (icon == nullptr) return false;
  SDL_SetWindowIcon(fWindow, icon);
  SDL_FreeSurface(icon);
  return true;
}

void TSdlWindow::ToggleFullScreen() {
  fPictureChanged = true;
  if (fCovering) {
    fCovering = false;
    SDL_SetWindowSize(fWindow, fWindowedW, fWindowedH);
    SDL_SetWindowPosition(fWindow, fWindowedX, fWindowedY);
    return;
  }
  if (FullScreen()) {
    SDL_SetWindowFullscreen(fWindow, 0);
    if (fWasMaximized) SDL_MaximizeWindow(fWindow);  // SDL comes back at the size from before maximizing
    return;
  }
  if (HasWindowManager(fWindow)) {
    fWasMaximized = (SDL_GetWindowFlags(fWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_SetWindowFullscreen(fWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(fWindow)), &display) != 0) return;
  SDL_GetWindowPosition(fWindow, &fWindowedX, &fWindowedY);
  SDL_GetWindowSize(fWindow, &fWindowedW, &fWindowedH);
  fCovering = true;
  SDL_SetWindowPosition(fWindow, display.x, display.y);
  SDL_SetWindowSize(fWindow, display.w, display.h);
  SDL_RaiseWindow(fWindow);
}

bool TSdlWindow::FullScreen() const {
  return fCovering || (SDL_GetWindowFlags(fWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

POINT TSdlWindow::ClientSize() const {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(fRenderer, &w, &h);
  return {w, h};
}

RECT TSdlWindow::PictureRect() const {
  return FitPicture(ClientSize(), fPictureW > 0 ? fPictureW : 800, fPictureH > 0 ? fPictureH : 600);
}

void TSdlWindow::Repaint() {
  const RECT r = PictureRect();
  const POINT client = ClientSize();
  // Black bars only where the picture leaves some: a full clear costs a frame's worth of writes.
  if (fTexture == nullptr || r.left > 0 || r.top > 0 || r.right < client.x || r.bottom < client.y) {
    SDL_SetRenderDrawColor(fRenderer, 0, 0, 0, 255);
    SDL_RenderClear(fRenderer);
  }
  if (fTexture != nullptr) {
    // Whole multiples copy pixels as they are; any other scale blends neighbours,
    // or thin lines and letters would come out uneven.
    SDL_SetTextureScaleMode(fTexture, WholeScale(r, fPictureW) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_Rect dst{r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_RenderCopy(fRenderer, fTexture, nullptr, &dst);
  }
  if (fFirstRepaint) kernel::TraceStart("picture drawn");
  if (OnDrawOverlay) OnDrawOverlay(fRenderer);
  if (fFirstRepaint) kernel::TraceStart("controls drawn");
  SDL_RenderPresent(fRenderer);
  fFirstRepaint = false;
}

std::vector<std::uint32_t> TSdlWindow::ReadPixels(int* width, int* height) const {
  POINT client = ClientSize();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.x) * client.y);
  if (!pixels.empty()) {
    SDL_RenderReadPixels(fRenderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), client.x * 4);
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

bool WholeScale(const RECT& picture, int pictureW) {
  const LONG w = picture.right - picture.left;
  return pictureW > 0 && w >= pictureW && w % pictureW == 0;
}

bool WindowToPicture(POINT windowSize, POINT pixels, const RECT& picture, int x, int y, int& pictureX, int& pictureY) {
  if (windowSize.x <= 0 || windowSize.y <= 0) return false;
  const long long px = static_cast<long long>(x) * pixels.x / windowSize.x;
  const long long py = static_cast<long long>(y) * pixels.y / windowSize.y;
  const long long w = picture.right - picture.left;
  const long long h = picture.bottom - picture.top;
  if (w <= 0 || h <= 0 || px < picture.left || py < picture.top || px >= picture.right || py >= picture.bottom) return false;
  pictureX = static_cast<int>((px - picture.left) * 800 / w);
  pictureY = static_cast<int>((py - picture.top) * 600 / h);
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
  SDL_Rect usable{0, 0, 800, 600};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  POINT size = MainWindowSize(usable.w, usable.h);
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
