// Dear ImGui drawing of a form's controls over the window's picture, at the
// places the controls hold in 800 x 600 coordinates, scaled with the picture.
// ImGui only draws: input reaches the control models through the event
// source, and the models' focus is what the drawing shows.
#pragma once

#include <memory>
#include <vector>

#include "platform/sdl/SdlWindow.h"

class TForm;
class TControl;
struct TMessageBox;
struct ImDrawList;
struct ImGuiContext;

namespace sdl {

class TSdlFonts;
class TImGuiRenderer;

class TSdlControls {
 public:
  // Hooks itself into the window's overlay; the window must outlive it.
  explicit TSdlControls(TSdlWindow& window);
  ~TSdlControls();
  TSdlControls(const TSdlControls&) = delete;
  TSdlControls& operator=(const TSdlControls&) = delete;

  // The form drawn; null draws the application's main form.
  void SetForm(TForm* form) { fForm = form; }

  // The fonts and text drawing of everything drawn over the picture: a font
  // by form-library height and boldness, at the scale of the frame being drawn.
  TSdlFonts& Fonts() { return *fFonts; }

 private:
  // Makes the frame drawn over the picture at this repaint and tells where it lands.
  TOverlayFrame Prepare();
  bool Draw();  // the prepared frame; true when it drew anything
  void DrawAll(ImDrawList& list, TForm& form, TMessageBox* box, const RECT& picture, float scale);
  void DrawControl(ImDrawList& list, const TControl& control, float originX, float originY, float scale);

  TSdlWindow& fWindow;
  ImGuiContext* fContext = nullptr;
  TForm* fForm = nullptr;
  std::unique_ptr<TSdlFonts> fFonts;
  std::unique_ptr<TImGuiRenderer> fRenderer;
  bool fPrepared = false;                 // ImGui's draw data holds a frame to draw
  std::vector<unsigned char> fLastFrame;  // the lists last prepared, byte for byte (TImGuiRenderer::Record)
};

}  // namespace sdl
