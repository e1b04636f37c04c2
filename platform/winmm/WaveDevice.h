// The seam between the wave-out services and a sound device: the SDL backend
// plays for real, the fake lets a test pull the samples by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/kernel/ScopedInstall.h"
#include "platform/winmm/MMSystem.h"

namespace winmm {

// Fills `bytes` bytes of output in the opened format; called by the device,
// possibly on its own thread, always while the output is not locked by anyone else.
using TPullCallback = std::function<void(std::uint8_t* out, std::size_t bytes)>;

enum class TWaveControl { Volume, Pitch, PlaybackRate };

// One open output stream of a device.
class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  // Keeps the pull callback from running between Lock and Unlock.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // Blocks until `busy` answers false (a device with its own clock), or returns at once.
  virtual void WaitWhile(const std::function<bool()>& busy) = 0;
};

class IWaveDevice {
 public:
  virtual ~IWaveDevice() = default;
  virtual UINT DeviceCount() = 0;
  virtual std::string DeviceName(UINT deviceId) = 0;
  // 0 when the format opens as it is, WAVERR_BADFORMAT when it does not.
  virtual MMRESULT CanOpen(UINT deviceId, const WAVEFORMATEX& format) = 0;
  // Opens the format exactly; the output pulls its samples through `pull` until destroyed.
  virtual MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, TPullCallback pull,
                        std::unique_ptr<IAudioOutput>& output) = 0;
  virtual bool HasControl(TWaveControl control) = 0;
  // The answer a device gives to a named call ("waveOutOpen") before it runs: 0 lets it run.
  virtual MMRESULT Refuse(std::string_view /*call*/) { return MMSYSERR_NOERROR; }
};

// Installs the device for the program; returns the previous one. Handles open
// on the previous device are closed. With none installed there are no devices.
IWaveDevice* SetWaveDevice(IWaveDevice* device);
IWaveDevice* GetWaveDevice();

// Installs a device for one scope and puts back the previous one.
using TScopedWaveDevice = kernel::TScopedInstall<&SetWaveDevice>;

// Longest sound PlaySoundA accepts, in seconds of audio.
constexpr double MaxSoundSeconds = 60.0;

}  // namespace winmm
