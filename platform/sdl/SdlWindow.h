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

  // Copies a picture (XRGB8888 rows) into the window's texture; shown at the next Repaint.
  void UpdatePicture(const std::uint32_t* pixels, int width, int height, int pitchBytes);
  int PictureWidth() const { return fPictureW; }
  int PictureHeight() const { return fPictureH; }

  // Where the picture lands in the client area (letterboxed, 4:3 kept).
  RECT PictureRect() const;
  // Client area size in pixels.
  POINT ClientSize() const;

  // Draws the picture, then the overlay, then presents.
  void Repaint();
  // A new picture waits to be shown; the message loop takes the request and repaints.
  void RequestRepaint() { fRepaintRequested = true; }
  bool TakeRepaintRequest() { return std::exchange(fRepaintRequested, false); }
  std::function<void(SDL_Renderer*)> OnDrawOverlay;

  // Reads back what the last Repaint put on screen (XRGB8888), for tests.
  std::vector<std::uint32_t> ReadPixels(int* width, int* height) const;

 private:
  SDL_Window* fWindow = nullptr;
  SDL_Renderer* fRenderer = nullptr;
  SDL_Texture* fTexture = nullptr;
  int fPictureW = 0;
  int fPictureH = 0;
  bool fRepaintRequested = false;
};

}  // namespace sdl
