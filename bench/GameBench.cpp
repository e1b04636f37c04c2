// The game on the fake devices, with the real pictures and script beside the
// program: one tick (rules, drawing, flip), and start-up to the first frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "game/MainForm.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeWaveDevice.h"
#include "platform/kernel/Module.h"
#include "platform/vcl/Application.h"

namespace {

// CONFIG.CFG and the mazes are read from the current folder: the program's.
void EnterProgramFolder() {
  std::filesystem::current_path(std::filesystem::path(kernel::ProgramFileName()).parent_path());
}

struct TDevices {
  fake::TFakeDisplayGuard Display;
  fake::TFakeWave Wave;
  fake::TMessageBoxRecorder Boxes;
};

void BM_Tick(benchmark::State& state) {
  EnterProgramFolder();
  TDevices devices;
  TApplication application(nullptr);
  TMainForm* form = nullptr;
  application.CreateForm(form);
  if (!devices.Boxes.Texts.empty()) {
    state.SkipWithError(devices.Boxes.Texts.front().c_str());
    return;
  }
  form->ExecCommand("LEVEL 10", false);
  form->ExecCommand("SZMAZENAME Open.maz", false);
  form->NewGame();
  int games = 0;
  for (auto _ : state) {
    form->ClockTimer(form->Clock);
    if (!form->bPlaying) {
      form->NewGame();
      ++games;
    }
  }
  state.counters["games"] = games;
  benchmark::DoNotOptimize(devices.Display.Frame.data());
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_StartupToFirstFrame(benchmark::State& state) {
  EnterProgramFolder();
  TDevices devices;
  for (auto _ : state) {
    TApplication application(nullptr);
    TMainForm* form = nullptr;
    application.CreateForm(form);
    form->DrawBoard();  // the first frame of the board, as the first tick draws it
    benchmark::DoNotOptimize(devices.Display.PresentCount);
  }
  if (!devices.Boxes.Texts.empty()) state.SkipWithError(devices.Boxes.Texts.front().c_str());
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// The tick rate the message loop gives a level: ten ticks of a game on the
// real loop (sleeping between timers, no window), wall time per tick against
// the level's interval.
void BM_TickInterval(benchmark::State& state) {
  EnterProgramFolder();
  TDevices devices;
  constexpr int kTicks = 10;
  const int level = static_cast<int>(state.range(0));
  unsigned interval = 0;
  double runMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TApplication application(nullptr);
    TMainForm* form = nullptr;
    application.CreateForm(form);
    form->ExecCommand("SZMAZENAME Open.maz", false);
    form->ExecCommand("LEVEL " + std::to_string(level), false);
    form->ExecCommand("NEW_GAME", false);
    interval = form->Clock->Interval();
    int ticks = 0;
    const TNotifyEvent tick = form->Clock->OnTimer;
    form->Clock->OnTimer = [&](TObject* sender) {
      tick(sender);
      if (++ticks == kTicks) application.Terminate();
    };
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    application.Run();
    runMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_tick"] = runMs / (static_cast<double>(state.iterations()) * kTicks);
  state.counters["interval_ms"] = interval;
}
BENCHMARK(BM_TickInterval)->Arg(10)->Arg(5)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
