// The program's one window: an SDL window and renderer that show the 800 x 600
// picture letterboxed at 4:3, with an overlay (the controls) drawn on top.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/PixelStore.h"
#include "platform/gdi/Region.h"
#include "platform/kernel/PictureSize.h"
#include "platform/kernel/WinTypes.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace sdl {

// Frees SDL's window, renderer and texture handles.
struct TSdlDestroy {
  void operator()(SDL_Window* window) const;
  void operator()(SDL_Renderer* renderer) const;
  void operator()(SDL_Texture* texture) const;
};

struct TWindowOptions {
  std::string Title = "Vipla";
  int Width = kPictureWidth;  // client size at creation
  int Height = kPictureHeight;
  bool Resizable = true;
  bool Maximized = false;
  bool Hidden = false;   // for tests that need a renderer but no window on screen
  bool Centered = true;  // else placed at X, Y (screen pixels)
  int X = 0;
  int Y = 0;
};

// What the overlay will draw over the picture at a repaint, told before the
// picture is drawn.
struct TOverlayFrame {
  bool Shown = false;  // anything at all
  bool Same = false;   // byte for byte what it told of at the repaint before
  gdi::TRegion Area;   // every window pixel it may draw on
};

class TSdlWindow {
 public:
  // Opens SDL video, the window and a renderer (software, no OpenGL, unless a
  // GPU renderer is asked for with SDL_RENDER_DRIVER). Throws Exception on failure.
  explicit TSdlWindow(const TWindowOptions& options);
  ~TSdlWindow();
  TSdlWindow(const TSdlWindow&) = delete;
  TSdlWindow& operator=(const TSdlWindow&) = delete;

  // The window of the program, or null when none is open.
  static TSdlWindow* Current();

  SDL_Window* Window() const { return fWindow.get(); }
  SDL_Renderer* Renderer() const { return fRenderer.get(); }

  // Takes a picture (XRGB8888 rows); shown at the next Repaint, which the
  // message loop makes when it comes round. `changed`: where it may differ
  // from the picture taken before (picture coordinates); null: anywhere. Only
  // the pixels that differ are taken and drawn again.
  void UpdatePicture(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                     const gdi::TRegion* changed = nullptr);
  // A number no other picture taken by any window has had, for a caller that
  // tells what changed since a picture of its own.
  unsigned PictureSerial() const { return fPictureSerial; }
  // Picture pixels that changed since the last repaint (picture coordinates).
  const gdi::TRegion& PictureChanges() const { return fChanges; }
  // Says the picture changed by other means; the message loop repaints.
  void PictureChanged() { fPictureChanged = true; }
  // Says the window was resized, exposed or reset: the next Repaint draws all of it.
  void WindowChanged() {
    fRepaintAll = true;
    fPictureChanged = true;
  }
  // True once after each change of the picture.
  bool TakePictureChanged() {
    bool was = fPictureChanged;
    fPictureChanged = false;
    return was;
  }
  int PictureWidth() const { return fPictureW; }
  int PictureHeight() const { return fPictureH; }

  // Where the picture lands in the client area (FitPicture).
  RECT PictureRect() const;
  // Client area size in pixels.
  POINT ClientSize() const;

  // Draws the picture, then the overlay, then presents. With SDL's software
  // renderer the picture is scaled straight into the window's surface, and
  // only what changed is drawn and sent to the screen: the picture's changes,
  // and the overlay where it was and where it goes when it changed or the
  // picture changed under it. A change of the window draws all of it.
  void Repaint();
  // Window pixels the last Repaint sent to the screen.
  const gdi::TRegion& Presented() const { return fPresented; }
  // Tells what the overlay will draw at this repaint; unset, an overlay that
  // may draw anywhere.
  std::function<TOverlayFrame()> OnPrepareOverlay;
  // Draws over the picture what OnPrepareOverlay told of; true when it drew anything.
  std::function<bool(SDL_Renderer*)> OnDrawOverlay;

  // The window's icon from a BMP file; false when it cannot be read.
  bool SetIcon(const std::string& bmpPath);
  // Full screen on the desktop's mode, or back to the window as it was. With
  // no window manager to ask, the window itself covers its display.
  void ToggleFullScreen();
  bool FullScreen() const;

  // Reads back what the last Repaint put on screen (XRGB8888), for tests.
  std::vector<std::uint32_t> ReadPixels(int* width, int* height) const;

 private:
  // Declared in the order they are made: the texture goes first, the window last.
  std::unique_ptr<SDL_Window, TSdlDestroy> fWindow;
  std::unique_ptr<SDL_Renderer, TSdlDestroy> fRenderer;
  // The texture path, for renderers other than SDL's software one.
  void RepaintThroughTexture(const RECT& picture);
  // The direct path; false when the window's surface does not take it.
  bool RepaintDirect(const RECT& picture);
  TOverlayFrame PrepareOverlay();
  // The window pixels whose scaling reads picture pixels of `changed`, within `place`.
  RECT WindowPixelsOf(const RECT& changed, const RECT& place) const;
  // The browser's path (platform/web): the canvas holds the picture at a whole
  // multiple of its size, and takes only the part that changed; false when
  // the canvas is no whole multiple of the picture.
  bool RepaintCanvas(const RECT& picture);

  std::unique_ptr<SDL_Texture, TSdlDestroy> fTexture;
  bool fSoftware = false;     // SDL's software renderer, drawing in the window's surface
  gdi::TPixelStore fPicture;  // the last picture, scaled from and compared with
  unsigned fPictureSerial = 0;
  gdi::TRegion fChanges;       // picture pixels changed since the last repaint
  bool fRepaintAll = true;     // the whole window is drawn at the next repaint
  bool fOverlayShown = false;  // the overlay's pixels are on the window's surface, over fOverlayArea
  gdi::TRegion fOverlayArea;
  gdi::TRegion fPresented;
  RECT fLastPlace{};             // where the picture was drawn last
  void* fLastSurface = nullptr;  // the window surface drawn into last
  int fPictureW = 0;
  int fPictureH = 0;
  bool fPictureChanged = true;
  bool fFirstRepaint = true;   // marks the start-up trace
  bool fWasMaximized = false;  // before the window manager made it full screen
  bool fCovering = false;      // full screen by covering the display, no window manager
  int fWindowedX = 0;          // the window's place before it covered the display
  int fWindowedY = 0;
  int fWindowedW = 0;
  int fWindowedH = 0;
};

// Where a picture of pictureW x pictureH lands in a client area: as large as
// fits at its own aspect, centred between bars. A whole multiple of the
// picture's size is kept when the fitted size is barely above it, so that
// pixels stay sharp; any other scale is filtered when drawn.
RECT FitPicture(POINT client, int pictureW, int pictureH);

// Where a point of the window (window coordinates, which may differ from the
// renderer's pixels on high-density screens) lands in 800 x 600 picture
// coordinates; false outside the picture, unless clamped to its nearest edge.
bool WindowToPicture(POINT windowSize, POINT pixels, const RECT& picture, int x, int y, int& pictureX, int& pictureY,
                     bool clamp = false);

// The client size of the main window on a usable screen area: the largest
// 4:3 size that fits (1440 x 1080 on a 1920 x 1080 screen).
POINT MainWindowSize(int usableWidth, int usableHeight);

// The page's side of the window, in the browser build (platform/web): the
// canvas size the page asks for (the picture's size at a whole multiple that
// suits the page's box and pixel density), and full screen of the page.
POINT PageCanvasSize();
void TogglePageFullScreen();
bool PageFullScreen();

// The program's window: titled "Vipla", resizable, maximized where a window
// manager allows, sized by MainWindowSize for the usable area of the first
// display, with the icon from iconPath (none when it cannot be read).
std::unique_ptr<TSdlWindow> OpenMainWindow(const std::string& iconPath);

}  // namespace sdl
