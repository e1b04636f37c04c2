// Float pictures, shading helpers and the file writers (BMP, PNG) of the asset generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

Rgb operator+(Rgb a, Rgb b);
Rgb operator*(Rgb a, float k);
Rgb operator*(Rgb a, Rgb b);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb FromBytes(int r, int g, int b);

float Clamp01(float v);
float Smooth(float edge0, float edge1, float v);
float MixF(float a, float b, float t);

// Hash noise in 0..1; Periodic noise repeats every `period` lattice cells.
float Hash2(int x, int y, int seed);
float ValueNoise(float x, float y, int period, int seed);

// A picture with coverage; colours are 0..1 (the writers clamp).
class TImage {
 public:
  TImage(int width, int height, Rgb fill = {}, float alpha = 1.0f);
  int Width() const { return iWidth; }
  int Height() const { return iHeight; }
  Rgb& At(int x, int y) { return vColor[Index(x, y)]; }
  const Rgb& At(int x, int y) const { return vColor[Index(x, y)]; }
  float& Alpha(int x, int y) { return vAlpha[Index(x, y)]; }
  float Alpha(int x, int y) const { return vAlpha[Index(x, y)]; }
  // Paints `layer` over this picture with its top-left at (x, y).
  void Over(const TImage& layer, int x, int y);
  // Bytes as written: red, green, blue rounded to 0..255.
  void Bytes(int x, int y, std::uint8_t out[3]) const;

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * iWidth + x; }
  int iWidth;
  int iHeight;
  std::vector<Rgb> vColor;
  std::vector<float> vAlpha;
};

// Nudges every pixel that would be written as the given colour off it by one step of green or red.
void AvoidColor(TImage& image, int r, int g, int b);

// 24-bit bottom-up BMP, rows padded to 4 bytes.
void WriteBmp24(const TImage& image, const std::string& path);
// 32-bit BMP with alpha (BITMAPV4 header, BGRA masks).
void WriteBmp32(const TImage& image, const std::string& path);
// RGBA PNG with stored deflate blocks.
void WritePng(const TImage& image, const std::string& path);

// Raw bytes to a file; throws std::runtime_error when the file cannot be written.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace assetgen
