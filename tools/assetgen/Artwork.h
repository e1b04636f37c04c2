// The background picture, the program's icon, the eating sound and a preview board.
#pragma once

#include <cstdint>
#include <vector>

#include "Raster.h"
#include "platform/kernel/PictureSize.h"

namespace assetgen {

constexpr int kBackWidth = kPictureWidth;  // the background is the whole picture
constexpr int kBackHeight = kPictureHeight;
constexpr int kBoardX = 50;  // the board's top-left on the background; 20 x 12 tiles
constexpr int kBoardY = 60;

TImage MakeBack();
TImage MakeIcon(int size);

// 16-bit mono PCM WAV file bytes of the eating chirp.
std::vector<std::uint8_t> MakeFoodWav(int sampleRate);

// The background with a sample board drawn on it: every serpent piece, every wall piece and both foods.
TImage MakePreview(const TImage& back);

}  // namespace assetgen
