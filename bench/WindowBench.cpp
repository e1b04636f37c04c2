// The window's copy of the 800 x 600 picture at the sizes a 1920 x 1080 screen
// gives: filtered at 1440 x 1080, repeated at 1600 x 1200; the blend loop chosen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/SdlScaler.h"

namespace {

void BM_ScalePicture(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width / 4 * 3;
  const auto loop = static_cast<sdl::TScaleLoop>(state.range(1));
  std::vector<std::uint32_t> picture(800 * 600);
  std::uint32_t seed = 1;
  for (std::uint32_t& p : picture) p = (seed = seed * 1103515245u + 12345u) >> 8;
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
  const RECT place{0, 0, width, height};
  const sdl::TScaleLoop before = sdl::ForceScaleLoop(loop);
  for (auto _ : state) {
    sdl::ScalePicture(picture.data(), 800, 600, 800, window.data(), width, place, place);
    benchmark::DoNotOptimize(window.data());
  }
  sdl::ForceScaleLoop(before);
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_ScalePicture)
    ->ArgNames({"width", "plain"})
    ->Args({1440, static_cast<int>(sdl::TScaleLoop::Best)})
    ->Args({1440, static_cast<int>(sdl::TScaleLoop::Plain)})
    ->Args({1600, static_cast<int>(sdl::TScaleLoop::Best)})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
