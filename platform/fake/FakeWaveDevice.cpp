/*
 * Outputs opened by the fake device add themselves to the device's list and remove themselves when
 * destroyed. The device's destructor detaches any output still open, so an output that outlives
 * the device leaves its list alone. Formats in the declined list are refused by both CanOpen and
 * Open. Pull drives the newest output's callback to produce samples on demand.
 */
#include "platform/fake/FakeWaveDevice.h"

#include <algorithm>
#include <cstring>

namespace fake {

class TFakeOutput : public winmm::IAudioOutput {
 public:
  TFakeOutput(TFakeWaveDevice& device, const WAVEFORMATEX& format, winmm::TPullCallback pull)
      : fDevice(&device), Format(format), Pull(std::move(pull)) {
    fDevice->fOutputs.push_back(this);
  }
  ~TFakeOutput() override {
    // fDevice is null once Detach has run, so the erase is skipped after the device is gone.
    if (fDevice != nullptr) std::erase(fDevice->fOutputs, this);
  }
  void Lock() override {}
  void Unlock() override {}
  // No clock of its own: a synchronous sound does not wait.
  void WaitWhile(const std::function<bool()>&) override {}
  void Detach() { fDevice = nullptr; }

  TFakeWaveDevice* fDevice;
  WAVEFORMATEX Format;
  winmm::TPullCallback Pull;
};

TFakeWaveDevice::TFakeWaveDevice() = default;

TFakeWaveDevice::~TFakeWaveDevice() {
  for (TFakeOutput* output : fOutputs) output->Detach();
}

void TFakeWaveDevice::Decline(WORD channels, DWORD samplesPerSec, WORD bitsPerSample) {
  fDeclined.push_back({channels, samplesPerSec, bitsPerSample});
}

MMRESULT TFakeWaveDevice::CanOpen(UINT /*deviceId*/, const WAVEFORMATEX& format) {
  Queries.push_back(format);
  TFormatKey key{format.nChannels, format.nSamplesPerSec, format.wBitsPerSample};
  // Formats are matched on channels, rate and bits only; the other WAVEFORMATEX fields play no
  // part.
  return std::ranges::find(fDeclined, key) == fDeclined.end() ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
}

MMRESULT TFakeWaveDevice::Open(UINT /*deviceId*/, const WAVEFORMATEX& format, winmm::TPullCallback pull,
                               std::unique_ptr<winmm::IAudioOutput>& output) {
  TFormatKey key{format.nChannels, format.nSamplesPerSec, format.wBitsPerSample};
  // A declined open is not added to Opened, unlike CanOpen, which logs every query in Queries.
  if (std::ranges::find(fDeclined, key) != fDeclined.end()) return WAVERR_BADFORMAT;
  Opened.push_back(format);
  output = std::make_unique<TFakeOutput>(*this, format, std::move(pull));
  return MMSYSERR_NOERROR;
}

MMRESULT TFakeWaveDevice::Refuse(std::string_view call) {
  auto it = fFaults.find(call);
  // Names that were never scripted answer MMSYSERR_NOERROR.
  return it == fFaults.end() ? MMSYSERR_NOERROR : it->second;
}

std::vector<std::uint8_t> TFakeWaveDevice::Pull(std::size_t frames) {
  if (fOutputs.empty()) return {};
  // The newest output is the last one registered.
  TFakeOutput& output = *fOutputs.back();
  // The buffer size is frames times the block size. For 16-bit stereo, nBlockAlign is 4, so 100
  // frames give 400 bytes.
  std::vector<std::uint8_t> bytes(frames * output.Format.nBlockAlign);
  output.Pull(bytes.data(), bytes.size());
  return bytes;
}

std::vector<std::int16_t> TFakeWaveDevice::Pull16(std::size_t frames) {
  std::vector<std::uint8_t> bytes = Pull(frames);
  // An odd trailing byte is dropped from the 16-bit view.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);  // no output: no buffers
  return samples;
}

}  // namespace fake
