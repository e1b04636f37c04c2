// One frame as the game makes it: 240 tiles blitted onto the 800 x 600 scene,
// two status lines, and a flip (the keyed scene copy and the present).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/DDUtil.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/kernel/PictureSize.h"
#include "tests/engine/GameDisplay.h"
#include "tests/gdi/BmpFiles.h"

namespace {

constexpr long long kPicturePixels = static_cast<long long>(kPictureWidth) * kPictureHeight;

testbmp::TPicture Picture(int width, int height, COLORREF a, COLORREF b) {
  testbmp::TPicture p{width, height, std::vector<COLORREF>(static_cast<std::size_t>(width) * height, a)};
  for (int y = 0; y < height; ++y) {
    for (int x = (y % 2); x < width; x += 7) p.Pixels[static_cast<std::size_t>(y) * width + x] = b;
  }
  return p;
}

// The engine's display and scene as the game starts them, owned by `form`.
enginetest::TGameDisplay StartDisplay(TForm& form) {
  const enginetest::TGameDisplay game(
      form, testbmp::WriteBmp("bench-back.bmp", Picture(kPictureWidth, kPictureHeight, 0x703010, 0x00FF00), 24));
  game.DD7->Init();
  return game;
}

void BM_GameFrame(benchmark::State& state) {
  fake::TFakeDisplayGuard display;
  TForm form(nullptr);
  const enginetest::TGameDisplay game = StartDisplay(form);
  TE_DDraw* dd7 = game.DD7;
  TE_DDSurface* scene = game.DDScene7;

  std::vector<TComPtr<IDirectDrawSurface7>> tiles;
  for (int i = 0; i < 24; ++i) {
    const std::string path = testbmp::WriteBmp("bench-tile" + std::to_string(i) + ".bmp",
                                               Picture(35, 35, RGB(10 * i, 100, 50), 0x800080), 24);
    tiles.push_back(DDLoadBitmap(nullptr, path, true, 0x800080));
  }
  const RECT tile{0, 0, 35, 35};
  DDBLTFX effects;
  int tick = 0;
  for (auto _ : state) {
    for (int row = 0; row < 12; ++row) {
      for (int col = 0; col < 20; ++col) {
        BltFx(scene->SceneSurface, tiles[static_cast<std::size_t>((row * 20 + col + tick) % 24)], 0, 90 + row * 35,
              50 + col * 35, tile, effects);
      }
    }
    scene->WriteXY(50, 40, "Score: " + std::to_string(tick) + "   Length: 5   ", 0xC82832, 0xC0C0C0);
    scene->WriteXY(50, 60, "Level: 5   Maze: Default.maz   ", 0xC82832, 0xC0C0C0);
    dd7->Flip();
    ++tick;
  }
  benchmark::DoNotOptimize(display.Frame.data());
  state.SetBytesProcessed(state.iterations() * (240LL * 35 * 35 * 4 * 2 + kPicturePixels * 4 * 4));
  tiles.clear();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The two parts that move the whole picture, alone. Two scenes in turn: the
// same copy made again copies only what changed, and here all of it does.
void BM_KeyedSceneCopy(benchmark::State& state) {
  fake::TFakeDisplayGuard display;
  TForm form(nullptr);
  TE_DDraw* dd7 = StartDisplay(form).DD7;
  TComPtr<IDirectDrawSurface7> scenes[] = {DDCreateSurface(kPictureWidth, kPictureHeight),
                                           DDCreateSurface(kPictureWidth, kPictureHeight)};
  DDCOLORKEY key{0x00FF00, 0x00FF00};
  RECT whole{0, 0, kPictureWidth, kPictureHeight};
  DDBLTFX fill;
  fill.dwFillColor = 0x102030;
  (void)scenes[1]->Blt(&whole, nullptr, nullptr, DDBLT_COLORFILL, &fill);
  for (auto& scene : scenes) (void)scene->SetColorKey(DDCKEY_SRCBLT, &key);
  int turn = 0;
  for (auto _ : state) {
    IDirectDrawSurface7* scene = scenes[turn++ % 2];
    benchmark::DoNotOptimize(dd7->BackSurface->BltFast(0, 0, scene, &whole, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT));
  }
  state.SetBytesProcessed(state.iterations() * kPicturePixels * 4 * 3);
}
BENCHMARK(BM_KeyedSceneCopy)->Unit(benchmark::kMicrosecond);

// 240 tiles through the engine (BltFx, no key, as the board draws them), alone.
void BM_Tiles(benchmark::State& state) {
  fake::TFakeDisplayGuard display;
  TForm form(nullptr);
  StartDisplay(form);
  TComPtr<IDirectDrawSurface7> scene = DDCreateSurface(kPictureWidth, kPictureHeight);
  const std::string path = testbmp::WriteBmp("bench-tile.bmp", Picture(35, 35, RGB(10, 100, 50), 0x800080), 24);
  TComPtr<IDirectDrawSurface7> tile = DDLoadBitmap(nullptr, path, true, 0x800080);
  const RECT whole{0, 0, 35, 35};
  DDBLTFX effects;
  for (auto _ : state) {
    for (int row = 0; row < 12; ++row) {
      for (int col = 0; col < 20; ++col) BltFx(scene, tile, 0, 90 + row * 35, 50 + col * 35, whole, effects);
    }
  }
  state.SetBytesProcessed(state.iterations() * 240LL * 35 * 35 * 4 * 2);
}
BENCHMARK(BM_Tiles)->Unit(benchmark::kMicrosecond);

// The bounds the two above are measured against: the same bytes moved as plain
// row copies, with no key, no clipping and no engine.
void BM_BoundTilesAsRowCopies(benchmark::State& state) {
  std::vector<std::uint32_t> scene(kPicturePixels);
  std::vector<std::uint32_t> tile(35 * 35, 0x0A6432);
  for (auto _ : state) {
    for (int row = 0; row < 12; ++row) {
      for (int col = 0; col < 20; ++col) {
        std::uint32_t* at = scene.data() + static_cast<std::size_t>(90 + row * 35) * kPictureWidth + 50 + col * 35;
        for (int y = 0; y < 35; ++y)
          std::memcpy(at + static_cast<std::size_t>(y) * kPictureWidth, tile.data() + y * 35, 35 * 4);
      }
    }
    benchmark::DoNotOptimize(scene.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 240LL * 35 * 35 * 4 * 2);
}
BENCHMARK(BM_BoundTilesAsRowCopies)->Unit(benchmark::kMicrosecond);

void BM_BoundPlainSceneCopy(benchmark::State& state) {
  std::vector<std::uint32_t> from(kPicturePixels, 0x703010);
  std::vector<std::uint32_t> to(kPicturePixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPicturePixels * 4 * 2);
}
BENCHMARK(BM_BoundPlainSceneCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
