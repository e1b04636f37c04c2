// The real sound device: SDL audio playback devices behind the wave-out services.
#pragma once

#include <memory>
#include <mutex>
#include <thread>

#include "platform/winmm/WaveDevice.h"

namespace sdl {

// SDL's playback devices; each open output is one SDL audio device.
class TSdlWaveDevice : public winmm::IWaveDevice {
 public:
  TSdlWaveDevice();
  ~TSdlWaveDevice() override;
  TSdlWaveDevice(const TSdlWaveDevice&) = delete;
  TSdlWaveDevice& operator=(const TSdlWaveDevice&) = delete;

  // Starts SDL's audio, once; false when it could not start (no driver): then
  // there are no devices. Asking for devices or opening one starts it too,
  // waiting for a start already under way.
  bool Start();
  // Starts it on a thread of its own, while the program brings up the rest:
  // ALSA reads its whole configuration first, milliseconds even with no card.
  void StartInBackground();
  // The destructor leaves SDL's audio running for the process's exit to end.
  // Quitting it joins the ALSA driver's hot-plug thread, which sleeps in 100 ms
  // steps and then lists the sound cards once more at low priority: 50 to
  // 400 ms at the program's end, more on a loaded machine.
  void LeaveRunningAtExit() { fQuitOnDestroy = false; }

  UINT DeviceCount() override;
  std::string DeviceName(UINT deviceId) override;
  MMRESULT CanOpen(UINT deviceId, const WAVEFORMATEX& format) override;
  MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, winmm::TPullCallback pull,
                std::unique_ptr<winmm::IAudioOutput>& output) override;
  // Pitch is not offered; volume and rate are applied by the mixer.
  bool HasControl(winmm::TWaveControl control) override { return control != winmm::TWaveControl::Pitch; }

 private:
  std::once_flag fStart;
  std::thread fStarter;
  bool fStarted = false;
  bool fQuitOnDestroy = true;
};

// Keeps the SDL device installed for the wave-out services while it lives.
class TAudioGuard {
 public:
  TAudioGuard() : fInstall(fDevice) {}
  TSdlWaveDevice& Device() { return fDevice; }

 private:
  TSdlWaveDevice fDevice;
  winmm::TScopedWaveDevice fInstall;
};

// Called by the program's main; sound works while the guard lives.
[[nodiscard]] std::unique_ptr<TAudioGuard> InstallAudio();

}  // namespace sdl
