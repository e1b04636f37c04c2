#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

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

void StartVideo() {
  KeepToExistingSessionBus();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw Exception(std::string("Can't open the display: ") + SDL_GetError());
  }
}

}  // namespace

TSdlWindow::TSdlWindow(const TWindowOptions& options) : fWholeScales(options.WholeScales) {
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
  SDL_SetWindowFullscreen(fWindow, FullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  fPictureChanged = true;
}

bool TSdlWindow::FullScreen() const { return (SDL_GetWindowFlags(fWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

POINT TSdlWindow::ClientSize() const {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(fRenderer, &w, &h);
  return {w, h};
}

RECT TSdlWindow::PictureRect() const {
  POINT client = ClientSize();
  int pw = fPictureW > 0 ? fPictureW : 800;
  int ph = fPictureH > 0 ? fPictureH : 600;
  // Whole-number scales keep pixels sharp; below 1:1 or between, fit exactly.
  double scale = std::min(static_cast<double>(client.x) / pw, static_cast<double>(client.y) / ph);
  if (scale >= 1.0 && fWholeScales) scale = std::floor(scale);
  int w = static_cast<int>(pw * scale);
  int h = static_cast<int>(ph * scale);
  LONG left = (client.x - w) / 2;
  LONG top = (client.y - h) / 2;
  return {left, top, left + w, top + h};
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
    SDL_Rect dst{r.left, r.top, r.right - r.left, r.bottom - r.top};
    // A picture that fills the window is smoothed between whole scales, where
    // nearest pixels would make uneven rows.
    const bool whole = dst.w % fPictureW == 0 && dst.h % fPictureH == 0;
    SDL_SetTextureScaleMode(fTexture, fWholeScales || whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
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

POINT MainWindowSize(int usableWidth, int usableHeight) {
  int k = std::min(usableWidth / 800, usableHeight / 600);
  if (k >= 1) return {800 * k, 600 * k};
  int w = std::max(1, std::min(usableWidth, usableHeight * 4 / 3));
  return {w, std::max(1, w * 3 / 4)};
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
#ifdef __EMSCRIPTEN__
  options.WholeScales = false;  // the page is the window: the picture fills the browser's
#endif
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
