// The display and scene components set as the main form sets them: the
// picture's size at 32 bits per pixel, the scene gray behind a lime key. For
// the engine's tests and benchmarks, which have no main form.
#pragma once

#include <string>

#include "engine/E_DDSurface.h"
#include "engine/E_DDraw.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace enginetest {

// The settings of TMainForm::CreateGameComponents on components made
// elsewhere; the scene shows `background` (a file, or a bitmap's name when
// the scene has a DLLName). Init is left to the caller.
inline void GameDisplaySettings(TE_DDraw& dd7, TE_DDSurface& scene, const std::string& background) {
  dd7.BitsPerPixel = 32;
  dd7.Resolution = tr800x600;
  dd7.TimerInterval = 0;
  scene.BackColor = clGray;
  scene.TransparentColor = clLime;
  scene.BackgroundBitmap = background;
  dd7.SetScene(&scene);
}

// Both components, owned by `form`, with those settings.
struct TGameDisplay {
  TGameDisplay(TForm& form, const std::string& background)
      : DD7(form.Own<TE_DDraw>()), DDScene7(form.Own<TE_DDSurface>()) {
    GameDisplaySettings(*DD7, *DDScene7, background);
  }
  TE_DDraw* DD7;
  TE_DDSurface* DDScene7;
};

}  // namespace enginetest
