// Fuzz target: one bitmap file through DDLoadBitmap (a keyed sprite, blitted
// as a tile onto the back surface) and DDLoadPalette, on the fake display.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/DDUtil.h"
#include "engine/E_DDraw.h"
#include "fuzz/Scratch.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/kernel/PictureSize.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr COLORREF kKeyColour = 0x800080;

// The display of the game: the picture's size at 32 bits per pixel.
TE_DDraw& Display() {
  static fake::TFakeDisplay device;
  static ddraw::TScopedDisplay installed(device);
  static TForm form(nullptr);
  static TE_DDraw* display = [] {
    device.SetDesktop({1024, 768, 32});
    device.OfferedModes = {{kPictureWidth, kPictureHeight, 32}};
    TE_DDraw* made = form.Own<TE_DDraw>();
    made->BitsPerPixel = 32;
    made->Resolution = tr800x600;
    made->Init();
    return made;
  }();
  return *display;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TE_DDraw& display = Display();
  const std::string path = fuzz::WriteScratch("tile.bmp", data, size);

  try {
    TComPtr<IDirectDrawSurface7> sprite = DDLoadBitmap(nullptr, path, true, kKeyColour);
    DDBLTFX effects{};
    effects.dwSize = sizeof(effects);
    const RECT tile{0, 0, 35, 35};
    BltFx(display.BackSurface, sprite, DDBLT_KEYSRC | DDBLT_WAIT, 60, 50, tile, effects);
    DDRelease(sprite);
  } catch (const Exception&) {
    // a file that is no bitmap: reported by the form library in the game
  }
  try {
    TComPtr<IDirectDrawPalette> palette = DDLoadPalette(nullptr, display.DDObject, path);
  } catch (const Exception&) {
  }
  return 0;
}
