// Fuzz target: one wave file through PlaySoundA's reader and converter, into
// devices of the game's formats, then a little of it through the mixer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/Scratch.h"
#include "platform/fake/FakeWaveDevice.h"
#include "platform/winmm/MMSystem.h"

namespace {

struct TFormat {
  WORD Channels;
  DWORD Rate;
  WORD Bits;
};

// The lowest, the game's and the highest rung the sound component opens.
constexpr TFormat kDeviceFormats[] = {{1, 11025, 8}, {2, 11025, 16}, {2, 44100, 16}};

// Playback rates in 16.16 fixed point: as recorded, faster, and slow enough to stretch.
constexpr DWORD kRates[] = {0x00010000u, 0x00018000u, 0x00000100u};

constexpr std::size_t kPullFrames = 1024;

WAVEFORMATEX Pcm(const TFormat& f) {
  WAVEFORMATEX w;
  w.wFormatTag = WAVE_FORMAT_PCM;
  w.nChannels = f.Channels;
  w.nSamplesPerSec = f.Rate;
  w.wBitsPerSample = f.Bits;
  w.nBlockAlign = static_cast<WORD>(f.Channels * f.Bits / 8);
  w.nAvgBytesPerSec = w.nBlockAlign * f.Rate;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fake::TFakeWaveDevice device;
  static const bool installed = (winmm::SetWaveDevice(&device), true);
  (void)installed;

  // The fake keeps every format it was asked about: forget the last input's.
  device.Queries.clear();
  device.Opened.clear();

  const std::string path = fuzz::WriteScratch("sound.wav", data, size);

  for (const TFormat& format : kDeviceFormats) {
    const WAVEFORMATEX wave = Pcm(format);
    HWAVEOUT out = nullptr;
    if (waveOutOpen(&out, WAVE_MAPPER, &wave, 0, 0, WAVE_ALLOWSYNC) != MMSYSERR_NOERROR) std::abort();
    if (PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_NODEFAULT | SND_ASYNC)) {
      for (DWORD rate : kRates) {
        (void)waveOutSetPlaybackRate(out, rate);
        (void)device.Pull(kPullFrames);
      }
    }
    (void)waveOutClose(out);
  }
  return 0;
}
