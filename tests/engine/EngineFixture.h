// A form with the display and scene components on a fake display, and helpers
// to write background pictures and read presented frames.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/DDError.h"
#include "engine/DDUtil.h"
#include "engine/E_DDSurface.h"
#include "engine/E_DDraw.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/kernel/PictureSize.h"
#include "platform/vcl/Forms.h"
#include "tests/engine/GameDisplay.h"
#include "tests/gdi/BmpFiles.h"

namespace enginetest {

constexpr COLORREF kGray = clGray;  // the scene's back colour and key in the main form's settings
constexpr COLORREF kLime = clLime;
constexpr COLORREF kPurple = 0x800080;
constexpr COLORREF kBlue = RGB(20, 40, 200);
constexpr COLORREF kRed = RGB(200, 30, 30);

inline std::uint32_t Xrgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

inline testbmp::TPicture Solid(int width, int height, COLORREF colour) {
  return testbmp::TPicture{width, height, std::vector<COLORREF>(static_cast<std::size_t>(width) * height, colour)};
}

inline void Paint(testbmp::TPicture& p, RECT r, COLORREF colour) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) p.Pixels[static_cast<std::size_t>(y) * p.Width + x] = colour;
  }
}

// The raw value at (x, y) of a surface, locked and unlocked.
inline std::uint32_t SurfacePixel(IDirectDrawSurface7* s, int x, int y) {
  DDSURFACEDESC2 desc;
  if (s->Lock(nullptr, &desc, 0, nullptr) != DD_OK) return 0xDEADBEEF;
  const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
  std::uint32_t v = 0;
  std::memcpy(&v, static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
              static_cast<std::size_t>(bytes));
  (void)s->Unlock(nullptr);
  return v;
}

// The message of the EDDError (or other exception) `f` raises; empty when none.
template <class F>
std::string RaisedMessage(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

class EngineTest : public testing::Test {
 protected:
  EngineTest() {
    Display.SetDesktop({1024, 768, 32});
    DD7 = Form.Own<TE_DDraw>();
    DDScene7 = Form.Own<TE_DDSurface>();
  }

  void MainFormSettings(const std::string& background) { GameDisplaySettings(*DD7, *DDScene7, background); }

  // A background of the picture's size: blue, with a red block at (100, 100)-(200, 150).
  std::string WriteBackground(const std::string& name, int width = kPictureWidth, int height = kPictureHeight) {
    testbmp::TPicture p = Solid(width, height, kBlue);
    if (width >= 200 && height >= 150) Paint(p, {100, 100, 200, 150}, kRed);
    return testbmp::WriteBmp(name, p, 24);
  }

  fake::TFakeDisplayGuard Display;
  fake::TMessageBoxRecorder Boxes;
  TForm Form{nullptr};
  TE_DDraw* DD7 = nullptr;
  TE_DDSurface* DDScene7 = nullptr;
};

}  // namespace enginetest
