// A sound device for tests: scripted device count, declined formats, missing
// controls and failing calls; the test pulls the mixed samples by hand.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/winmm/WaveDevice.h"

namespace fake {

class TFakeOutput;

class TFakeWaveDevice : public winmm::IWaveDevice {
 public:
  TFakeWaveDevice();
  ~TFakeWaveDevice() override;

  UINT Devices = 1;
  std::string Name = "Fake Wave Out";

  // Formats the device will not open.
  void Decline(WORD channels, DWORD samplesPerSec, WORD bitsPerSample);
  // Controls the device lacks: calls on them answer MMSYSERR_NOTSUPPORTED.
  void Lack(winmm::TWaveControl control) { fLacking[control] = true; }
  // Every later call of that name answers `code` until ClearFaults. Names are
  // the waveOut calls ("waveOutOpen", "waveOutSetVolume"...), "waveOutQuery"
  // for the query form of waveOutOpen, and "PlaySoundA".
  void FailCall(const std::string& call, MMRESULT code) { fFaults[call] = code; }
  void ClearFaults() { fFaults.clear(); }

  // Formats asked with the query form, in order.
  std::vector<WAVEFORMATEX> Queries;
  // Formats opened, in order.
  std::vector<WAVEFORMATEX> Opened;
  int OpenOutputs() const { return static_cast<int>(fOutputs.size()); }

  // Pulls `frames` frames from the newest open output (empty when none is open).
  std::vector<std::uint8_t> Pull(std::size_t frames);
  // The same, read as 16-bit samples (the output must be 16-bit).
  std::vector<std::int16_t> Pull16(std::size_t frames);

  UINT DeviceCount() override { return Devices; }
  std::string DeviceName(UINT) override { return Name; }
  MMRESULT CanOpen(UINT deviceId, const WAVEFORMATEX& format) override;
  MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, winmm::TPullCallback pull,
                std::unique_ptr<winmm::IAudioOutput>& output) override;
  bool HasControl(winmm::TWaveControl control) override { return !fLacking[control]; }
  MMRESULT Refuse(std::string_view call) override;

 private:
  friend class TFakeOutput;
  struct TFormatKey {
    WORD Channels;
    DWORD Rate;
    WORD Bits;
    auto operator<=>(const TFormatKey&) const = default;
  };
  std::vector<TFormatKey> fDeclined;
  std::map<winmm::TWaveControl, bool> fLacking;
  std::map<std::string, MMRESULT, std::less<>> fFaults;
  std::vector<TFakeOutput*> fOutputs;
};

// A fake device installed for the life of the object.
using TFakeWave = kernel::TInstalled<TFakeWaveDevice, &winmm::SetWaveDevice>;

}  // namespace fake
