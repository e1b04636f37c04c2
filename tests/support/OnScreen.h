// The game's window for the display tests: on an X server of the test's own,
// showing a plain picture under the controls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kernel/PictureSize.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/support/XServer.h"

namespace test {

// The picture under the controls: one XRGB colour all over.
inline void ShowPlainPicture(sdl::TSdlWindow& window, std::uint32_t xrgb) {
  const std::vector<std::uint32_t> picture(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, xrgb);
  window.UpdatePicture(picture.data(), kPictureWidth, kPictureHeight, kPictureWidth * 4);
}

// The window and its backends, its top-left corner at (left, top) of the test's X server.
inline std::unique_ptr<sdl::TSdlPlatform> OpenTestPlatform(int left, int top) {
  testx::TestServer();
  sdl::TWindowOptions options;
  options.Title = "Vipla";
  options.Centered = false;
  options.X = left;
  options.Y = top;
  return std::make_unique<sdl::TSdlPlatform>(std::make_unique<sdl::TSdlWindow>(options));
}

}  // namespace test
