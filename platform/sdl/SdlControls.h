// Dear ImGui drawing of a form's controls over the window's picture, at the
// places the controls hold in 800 x 600 coordinates, scaled with the picture.
// ImGui only draws: input reaches the control models through the event
// source, and the models' focus is what the drawing shows.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/sdl/SdlWindow.h"

class TForm;
class TControl;
struct ImFont;
struct ImDrawList;
struct ImGuiContext;

namespace sdl {

class TSdlControls {
 public:
  // Hooks itself into the window's overlay; the window must outlive it.
  explicit TSdlControls(TSdlWindow& window);
  ~TSdlControls();
  TSdlControls(const TSdlControls&) = delete;
  TSdlControls& operator=(const TSdlControls&) = delete;

  // The form drawn; null draws the application's main form.
  void SetForm(TForm* form) { fForm = form; }

 private:
  void Draw();
  void EnsureFonts(TForm& form, float scale);
  void ReleaseFontSources();
  void CollectFonts(const TControl& control, float scale);
  ImFont* FontFor(int pixelHeight, bool bold, float scale) const;
  void DrawControl(ImDrawList& list, const TControl& control, float originX, float originY, float scale);

  TSdlWindow& fWindow;
  ImGuiContext* fContext = nullptr;
  TForm* fForm = nullptr;
  // (pixel size, bold) -> font in the atlas
  std::map<std::pair<int, bool>, ImFont*> fFonts;
  std::map<std::pair<int, bool>, bool> fWanted;
};

}  // namespace sdl
