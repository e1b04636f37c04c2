// The program's one window: an SDL window and renderer that show the 800 x 600
// picture letterboxed at 4:3, with an overlay (the controls) drawn on top.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/WinTypes.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace sdl {

struct TWindowOptions {
  std::string Title = "Vipla";
  int Width = 800;       // client size at creation
  int Height = 600;
  bool Resizable = true;
  bool Maximized = false;
  bool Hidden = false;   // for tests that need a renderer but no window on screen
  bool Centered = true;  // else placed at X, Y (screen pixels)
  // Whole-number scales of the picture from 1:1 up (sharp pixels, wider bars); else
  // the picture fills the window at any scale, smoothed between whole ones.
  bool WholeScales = true;
  int X = 0;
  int Y = 0;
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

  SDL_Window* Window() const { return fWindow; }
  SDL_Renderer* Renderer() const { return fRenderer; }

  // Copies a picture (XRGB8888 rows) into the window's texture; shown at the
  // next Repaint, which the message loop makes when it comes round.
  void UpdatePicture(const std::uint32_t* pixels, int width, int height, int pitchBytes);
  // Says the picture changed by other means; the message loop repaints.
  void PictureChanged() { fPictureChanged = true; }
  // True once after each change of the picture.
  bool TakePictureChanged() {
    bool was = fPictureChanged;
    fPictureChanged = false;
    return was;
  }
  int PictureWidth() const { return fPictureW; }
  int PictureHeight() const { return fPictureH; }

  // Where the picture lands in the client area (letterboxed, 4:3 kept).
  RECT PictureRect() const;
  // Client area size in pixels.
  POINT ClientSize() const;

  // Draws the picture, then the overlay, then presents.
  void Repaint();
  std::function<void(SDL_Renderer*)> OnDrawOverlay;

  // The window's icon from a BMP file; false when it cannot be read.
  bool SetIcon(const std::string& bmpPath);
  // Full screen on the desktop's mode, or back to the window.
  void ToggleFullScreen();
  bool FullScreen() const;

  // Reads back what the last Repaint put on screen (XRGB8888), for tests.
  std::vector<std::uint32_t> ReadPixels(int* width, int* height) const;

 private:
  SDL_Window* fWindow = nullptr;
  SDL_Renderer* fRenderer = nullptr;
  SDL_Texture* fTexture = nullptr;
  int fPictureW = 0;
  int fPictureH = 0;
  bool fPictureChanged = true;
  bool fWholeScales = true;
  bool fFirstRepaint = true;  // marks the start-up trace
};

// The client size of the main window on a usable screen area: the largest
// whole multiple of 800 x 600 that fits, or 4:3 fitted into a smaller screen.
POINT MainWindowSize(int usableWidth, int usableHeight);

// The program's window: titled "Vipla", resizable, maximized where a window
// manager allows, sized by MainWindowSize for the usable area of the first
// display, with the icon from iconPath (none when it cannot be read).
std::unique_ptr<TSdlWindow> OpenMainWindow(const std::string& iconPath);

}  // namespace sdl
