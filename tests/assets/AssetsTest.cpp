// Checks the committed pictures, icon and sound: headers, sizes, reserved colours, tile joins,
// and that the generator still produces exactly these files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/kernel/PictureSize.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The asset folder is the path given at build time through VIPLA_ASSETS_DIR.
const fs::path kData = VIPLA_ASSETS_DIR;

// A file that cannot be opened yields an empty vector, which the header checks then report.
std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads a little-endian unsigned value of 2 or 4 bytes, starting from the highest byte. Example:
// bytes 36 00 00 00 give 54. Reading past the end throws out_of_range.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return v;
}

struct TRgba {
  // Alpha defaults to opaque, and equality compares all four channels, alpha included.
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const TRgba&) const = default;
};

// A BMP file read by hand: 24-bit or 32-bit uncompressed/bitfields, bottom-up.
struct TBmp {
  int iWidth = 0, iHeight = 0, iBits = 0;
  std::vector<TRgba> vPixels;  // top row first
  // Rows are stored one after another from the top. An x or y out of range throws rather than
  // reading past the pixels.
  const TRgba& At(int x, int y) const { return vPixels.at(static_cast<std::size_t>(y) * iWidth + x); }
};

// Each header field is checked with an EXPECT. A file that is too short or has a non-positive
// height returns an empty TBmp, after the failures have been recorded.
TBmp LoadBmp(const fs::path& path) {
  const std::vector<std::uint8_t> b = ReadAll(path);
  EXPECT_GE(b.size(), 54u) << path;
  if (b.size() < 54) return {};
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le(b, 2, 4), b.size()) << path << ": file size field";
  // The standard BMP layout: pixel data offset at 10, info header size at 14, width at 18, height
  // at 22, planes at 26, bits at 28, compression at 30.
  const std::uint32_t offset = Le(b, 10, 4);
  const std::uint32_t header = Le(b, 14, 4);
  EXPECT_GE(header, 40u);
  TBmp bmp;
  bmp.iWidth = static_cast<int>(Le(b, 18, 4));
  bmp.iHeight = static_cast<int>(Le(b, 22, 4));
  EXPECT_GT(bmp.iHeight, 0) << path << ": rows must be stored bottom-up";
  EXPECT_EQ(Le(b, 26, 2), 1u);
  bmp.iBits = static_cast<int>(Le(b, 28, 2));
  const std::uint32_t compression = Le(b, 30, 4);
  EXPECT_TRUE((bmp.iBits == 24 && compression == 0) || (bmp.iBits == 32 && (compression == 0 || compression == 3)))
      << path << ": " << bmp.iBits << " bits, compression " << compression;
  const std::size_t bytesPerPixel = static_cast<std::size_t>(bmp.iBits / 8);
  // Each row is padded up to a multiple of 4 bytes. For a 35-pixel 24-bit tile, 105 bytes round up
  // to 108, so with offset 54 the file must be exactly 54 + 108 × 35 = 3834 bytes.
  const std::size_t row = (static_cast<std::size_t>(bmp.iWidth) * bytesPerPixel + 3) & ~std::size_t{3};
  EXPECT_EQ(b.size(), offset + row * static_cast<std::size_t>(bmp.iHeight)) << path << ": pixel data size";
  if (b.size() < offset + row * static_cast<std::size_t>(bmp.iHeight) || bmp.iHeight <= 0) return {};
  for (int y = 0; y < bmp.iHeight; ++y) {
    // Rows are stored bottom-up, so top row y is found at file row height − 1 − y.
    const std::size_t start = offset + row * static_cast<std::size_t>(bmp.iHeight - 1 - y);
    for (int x = 0; x < bmp.iWidth; ++x) {
      const std::uint8_t* p = &b[start + static_cast<std::size_t>(x) * bytesPerPixel];
      // Pixel bytes are read as B, G, R, then A. 24-bit pixels are given alpha 255.
      bmp.vPixels.push_back({p[2], p[1], p[0], bytesPerPixel == 4 ? p[3] : std::uint8_t{255}});
    }
  }
  return bmp;
}

// 3 + 10 + 11 = 24 tile files.
std::vector<std::string> TileNames() {
  std::vector<std::string> names{"Tile.bmp", "Food.bmp", "Food2.bmp"};
  for (int i = 0; i <= 9; ++i) names.push_back("Vipla_" + std::to_string(i) + ".bmp");
  for (int i = 0; i <= 10; ++i) names.push_back("Wall_" + std::to_string(i) + ".bmp");
  return names;
}

int Count(const TBmp& bmp, TRgba colour) {
  int n = 0;
  // Counts exact matches only, alpha included, so the colours searched for below are opaque.
  for (const TRgba& p : bmp.vPixels) n += p == colour;
  return n;
}

TEST(Assets, TilesAre35By35TwentyFourBitWithoutKeyColour) {
  for (const std::string& name : TileNames()) {
    SCOPED_TRACE(name);
    const TBmp bmp = LoadBmp(kData / "Graphics" / name);
    EXPECT_EQ(bmp.iWidth, 35);
    EXPECT_EQ(bmp.iHeight, 35);
    EXPECT_EQ(bmp.iBits, 24);
    EXPECT_EQ(Count(bmp, {128, 0, 128}), 0) << "key colour in a tile";
  }
}

TEST(Assets, BackgroundIsThePicturesSizeWithoutTransparentColour) {
  const TBmp back = LoadBmp(kData / "Graphics" / "Back.bmp");
  EXPECT_EQ(back.iWidth, kPictureWidth);
  EXPECT_EQ(back.iHeight, kPictureHeight);
  EXPECT_EQ(back.iBits, 24);
  EXPECT_EQ(Count(back, {0, 255, 0}), 0) << "pure lime shows through the scene";
}

// Edges as bits: top, right, bottom, left.
enum : unsigned { T = 1, R = 2, B = 4, L = 8 };

// Which pixels of a piece belong to the serpent (green) or the wall (grey stone), not to the brown floor.
bool IsSerpent(const TRgba& p) { return p.g > p.r + 3; }
// The wall test asks whether blue is more than 27% of the channel sum. For example, (100, 100,
// 120) gives 12000 > 8640 and counts as wall, while (150, 100, 50) gives 5000 < 8100 and does not.
// In IsSerpent, p.r + 3 is computed in int, so a red of 254 cannot wrap.
bool IsWall(const TRgba& p) { return 100 * p.b > 27 * (p.r + p.g + p.b); }

struct TRun {
  int iCount = 0, iFirst = -1, iLast = -1;
};

// Walks the 35 pixels of one edge: T and B keep y fixed at 0 or 34 with x = i, and L and R keep x
// fixed with y = i. iFirst and iLast stay at -1 when no pixel is found.
TRun EdgeRun(const TBmp& bmp, unsigned edge, bool (*isPiece)(const TRgba&)) {
  TRun run;
  for (int i = 0; i < 35; ++i) {
    const int x = edge == L ? 0 : edge == R ? 34 : i;
    const int y = edge == T ? 0 : edge == B ? 34 : i;
    if (!isPiece(bmp.At(x, y))) continue;
    if (run.iFirst < 0) run.iFirst = i;
    run.iLast = i;
    ++run.iCount;
  }
  return run;
}

// Every piece reaches exactly the edges its number joins, with one centred run of the same width,
// so neighbouring tiles meet without a step.
TEST(Assets, PiecesJoinExactlyTheirEdgesWithOneWidth) {
  struct TCase {
    std::string name;
    unsigned joins;
  };
  const std::vector<TCase> serpent = {
      {"Vipla_0", T | B}, {"Vipla_1", L | R}, {"Vipla_2", T | R}, {"Vipla_3", R | B}, {"Vipla_4", B | L},
      {"Vipla_5", L | T}, {"Vipla_6", R},     {"Vipla_7", L},     {"Vipla_8", T},     {"Vipla_9", B},
  };
  const std::vector<TCase> walls = {
      {"Wall_0", T | B},     {"Wall_1", L | R},     {"Wall_2", T | R},          {"Wall_3", R | B},
      {"Wall_4", B | L},     {"Wall_5", L | T},     {"Wall_6", T | R | B},      {"Wall_7", L | R | B},
      {"Wall_8", L | T | B}, {"Wall_9", L | T | R}, {"Wall_10", T | R | B | L},
  };
  const auto check = [](const std::vector<TCase>& cases, bool (*isPiece)(const TRgba&)) {
    int width = -1;
    for (const TCase& c : cases) {
      const TBmp bmp = LoadBmp(kData / "Graphics" / (c.name + ".bmp"));
      if (bmp.vPixels.empty()) continue;
      for (const unsigned edge : {T, R, B, L}) {
        SCOPED_TRACE(c.name + " edge " + std::to_string(edge));
        const TRun run = EdgeRun(bmp, edge, isPiece);
        if (!(c.joins & edge)) {
          EXPECT_EQ(run.iCount, 0) << "piece touches an edge it does not join";
          continue;
        }
        // The count equals the span only when the run has no hole.
        EXPECT_EQ(run.iCount, run.iLast - run.iFirst + 1) << "gap in the join";
        // A centred run on 35 pixels has first + last close to 34. Example: pixels 12 to 22 sum to
        // 34.
        EXPECT_NEAR(run.iFirst + run.iLast, 34, 1) << "join not centred";
        // The first joined edge in each set fixes that set's width. A set with no loadable file
        // returns -1, and the range checks below then fail.
        if (width < 0) width = run.iCount;
        EXPECT_NEAR(run.iCount, width, 1) << "join narrower or wider than the others";
      }
    }
    return width;
  };
  const int body = check(serpent, IsSerpent);
  const int wall = check(walls, IsWall);
  EXPECT_GT(body, 10);
  EXPECT_LT(body, 35);
  EXPECT_GT(wall, 10);
  EXPECT_LT(wall, 35);
}

// Every body piece and head shows, along a border it joins, the same pixels as the straight piece
// there, so scales and shading run on across cells.
TEST(Assets, BodyPiecesLookAlikeAlongSharedBorders) {
  const auto load = [](int n) { return LoadBmp(kData / "Graphics" / ("Vipla_" + std::to_string(n) + ".bmp")); };
  const TBmp vertical = load(0), horizontal = load(1);
  for (int n = 2; n <= 9; ++n) {
    const TBmp piece = load(n);
    for (const unsigned edge : {T, R, B, L}) {
      // Top and bottom borders are compared with the vertical straight piece, left and right with
      // the horizontal one.
      const TBmp& straight = (edge == T || edge == B) ? vertical : horizontal;
      int sum = 0, count = 0;
      for (int i = 0; i < 35; ++i) {
        const int x = edge == L ? 0 : edge == R ? 34 : i;
        const int y = edge == T ? 0 : edge == B ? 34 : i;
        const TRgba a = piece.At(x, y), b = straight.At(x, y);
        // Only serpent pixels of the piece count. Edges a piece does not join have none, so they
        // are skipped through count 0.
        if (!IsSerpent(a)) continue;
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        ++count;
      }
      if (count > 0) {
        // The limit applies to the mean, per pixel, of the summed channel differences.
        EXPECT_LT(sum / count, 24) << "Vipla_" << n << " edge " << edge;
      }
    }
  }
}

TEST(Assets, FoodSoundIsAShortCleanPcmWave) {
  const std::vector<std::uint8_t> w = ReadAll(kData / "Sound" / "Food.wav");
  ASSERT_GE(w.size(), 44u);
  EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
  EXPECT_EQ(Le(w, 4, 4), w.size() - 8);
  EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
  // A format chunk of exactly 16 bytes places the "data" tag at 36 and the samples at 44.
  ASSERT_EQ(Le(w, 16, 4), 16u);
  EXPECT_EQ(Le(w, 20, 2), 1u) << "PCM";
  const std::uint32_t channels = Le(w, 22, 2), rate = Le(w, 24, 4), bits = Le(w, 34, 2);
  EXPECT_TRUE(channels == 1 || channels == 2);
  EXPECT_TRUE(rate == 22050 || rate == 11025);
  EXPECT_EQ(bits, 16u);
  EXPECT_EQ(Le(w, 32, 2), channels * 2) << "block align";
  EXPECT_EQ(Le(w, 28, 4), rate * channels * 2) << "byte rate";
  ASSERT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
  const std::uint32_t size = Le(w, 40, 4);
  ASSERT_EQ(size, w.size() - 44);
  // Example: mono at 22050 Hz and 16 bits is 44100 bytes per second, so 0.12–0.2 s means 5292 to
  // 8820 data bytes.
  const double seconds = static_cast<double>(size) / (rate * channels * 2);
  EXPECT_GE(seconds, 0.12);
  EXPECT_LE(seconds, 0.2);

  // Samples are read as signed little-endian 16-bit values. With two channels they alternate, and
  // count covers both.
  const auto sample = [&](std::size_t i) { return static_cast<std::int16_t>(Le(w, 44 + 2 * i, 2)); };
  const std::size_t count = size / 2;
  int peak = 0;
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(sample(i))));
  EXPECT_GT(peak, 8000) << "audible";
  // -32768 also fails here, since its absolute value is 32768.
  EXPECT_LT(peak, 32767) << "clipped";
  // Soft edges: no click when the sound starts or stops.
  EXPECT_LT(std::abs(sample(0)), 300);
  EXPECT_LT(std::abs(sample(count - 1)), 300);
}

// The PNG's pixels as RGBA rows, decoded by stb_image.
std::vector<std::uint8_t> PngPixels(const std::vector<std::uint8_t>& png, std::uint32_t& width, std::uint32_t& height) {
  int w = 0, h = 0, channels = 0;
  // The requested 4 channels make stb_image return RGBA whatever the file holds. The deleter frees
  // the buffer on every path.
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4), stbi_image_free);
  EXPECT_NE(pixels, nullptr) << stbi_failure_reason();
  // channels reports the PNG's own channel count, so this requires the file itself to carry alpha.
  EXPECT_EQ(channels, 4) << "RGBA";
  if (pixels == nullptr) return {};
  width = static_cast<std::uint32_t>(w);
  height = static_cast<std::uint32_t>(h);
  return {pixels.get(), pixels.get() + static_cast<std::size_t>(w) * h * 4};
}

TEST(Assets, IconBmpAndPngHoldTheSamePicture) {
  const TBmp bmp = LoadBmp(kData / "vipla.bmp");
  EXPECT_TRUE(bmp.iWidth == 64 || bmp.iWidth == 128);
  EXPECT_EQ(bmp.iHeight, bmp.iWidth);
  std::uint32_t width = 0, height = 0;
  const std::vector<std::uint8_t> raw = PngPixels(ReadAll(kData / "vipla.png"), width, height);
  ASSERT_EQ(static_cast<int>(width), bmp.iWidth);
  ASSERT_EQ(static_cast<int>(height), bmp.iHeight);
  ASSERT_EQ(raw.size(), static_cast<std::size_t>(height) * width * 4);
  int transparent = 0;
  for (int y = 0; y < bmp.iHeight; ++y) {
    for (int x = 0; x < bmp.iWidth; ++x) {
      const std::uint8_t* p = &raw[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4];
      const TRgba png{p[0], p[1], p[2], p[3]};
      // Alpha must match as well. Because the PNG has transparent pixels, this also requires the
      // BMP to be 32-bit, since 24-bit pixels load with alpha 255.
      ASSERT_EQ(png, bmp.At(x, y)) << "at " << x << ", " << y;
      transparent += png.a == 0;
    }
  }
  EXPECT_GT(transparent, 0) << "the icon's corners are see-through";
}

// The committed files are what the generator makes today.
TEST(Assets, GeneratorReproducesCommittedFiles) {
  const test::TTempFolder folder("vipla-assets");  // of this run's own: suites may run side by side
  const fs::path& out = folder.Path();
  // Both the generator path from VIPLA_ASSETGEN and the output folder are quoted, so paths with
  // spaces survive the shell.
  const std::string command = std::string("\"") + VIPLA_ASSETGEN + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), out);
    // Each generated file is compared byte for byte with its committed counterpart. A file that is
    // present only under kData is caught only through the count below.
    EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(kData / relative)) << relative << " differs: regenerate data/";
    ++files;
  }
  // 28 is the number of files these tests name: 24 tiles, Back.bmp, Food.wav, vipla.bmp and
  // vipla.png.
  EXPECT_EQ(files, 28);
}

}  // namespace
