// The window's picture scaler: a picture of any size drawn into a larger (or
// equal) rectangle of 32-bit pixels, part by part.
#pragma once

#include <cstdint>

#include "platform/kernel/WinTypes.h"

namespace sdl {

// True when the picture in `picture` is a whole multiple of pictureW.
bool WholeScale(const RECT& picture, int pictureW);

// Scales a picture (XRGB8888, `pitch` pixels a row) placed at `place` in a
// 32-bit destination (`destPitch` pixels a row), drawing only the pixels of
// `region` (within `place`). Whole multiples repeat pixels; other scales
// blend the four nearest. Every pixel comes out the same whichever region it
// is drawn in, so parts can be drawn again alone.
void ScalePicture(const std::uint32_t* picture, int width, int height, int pitch, std::uint32_t* dest, int destPitch,
                  const RECT& place, const RECT& region);
// The loop that blends scaled pixels: the fastest this build has (four pixels
// a step where there is SSE2), or the plain one, for tests and benchmarks.
// Both give the same pixels. Returns the loop used before.
enum class TScaleLoop { Best, Plain };
TScaleLoop ForceScaleLoop(TScaleLoop loop);

}  // namespace sdl
