/*
 * Each output buffer is filled by Pull, which writes silence first and then, while a sound is set
 * and neither paused nor done, copies frames from the sound at a 16.16 fixed-point position,
 * scaling each channel by its volume word. Start swaps in a new sound and rewinds, Stop is Start
 * with no sound, and Reset restores format, volume and unity rate. ReadSample widens 8-, 16- and
 * 32-bit samples to one 32-bit range and WriteSample narrows them back, so all widths share one
 * scaling path.
 */
#include "platform/winmm/Mixer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace winmm {

void TMixer::Reset(const WAVEFORMATEX& format, DWORD volume) {
  fFormat = format;
  fVolume = volume;
  fRate = 0x00010000u;
  fPaused = false;
  fSound.reset();
  fPosition = 0;
  fDone = true;
}

std::shared_ptr<const TSound> TMixer::Start(std::shared_ptr<const TSound> sound) {
  // The swap hands the previous sound back to the caller; a null sound leaves the mixer done, so
  // Pull writes only silence.
  std::swap(fSound, sound);
  fPosition = 0;
  fDone = fSound == nullptr;
  return sound;
}

std::shared_ptr<const TSound> TMixer::Stop() { return Start(nullptr); }

bool TMixer::Busy() const { return !fDone && !fPaused; }

int TMixer::ReadSample(const std::uint8_t* at) const {
  switch (fFormat.wBitsPerSample) {
    // 8-bit samples are unsigned with 128 as zero: 255 reads as (255 - 128) << 24 = 0x7F000000.
    case 8: return (static_cast<int>(*at) - 128) << 24;
    case 16: {
      std::int16_t v;
      std::memcpy(&v, at, sizeof v);
      return static_cast<int>(v) << 16;
    }
    default: {
      std::int32_t v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
  }
}

void TMixer::WriteSample(std::uint8_t* at, std::int64_t value) const {
  // Keeps the shifts and casts below inside the 32-bit range.
  value = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
  switch (fFormat.wBitsPerSample) {
    case 8: *at = static_cast<std::uint8_t>((value >> 24) + 128); break;
    case 16: {
      auto v = static_cast<std::int16_t>(value >> 16);
      std::memcpy(at, &v, sizeof v);
      break;
    }
    default: {
      auto v = static_cast<std::int32_t>(value);
      std::memcpy(at, &v, sizeof v);
      break;
    }
  }
}

void TMixer::Pull(std::uint8_t* out, std::size_t bytes) noexcept {
  // Silence is 0x80 for unsigned 8-bit samples and 0 otherwise; the whole buffer is written first,
  // so every early return still leaves valid output.
  std::memset(out, fFormat.wBitsPerSample == 8 ? 0x80 : 0, bytes);
  const std::size_t block = fFormat.nBlockAlign;
  if (fDone || fPaused || fSound == nullptr || block == 0) return;

  const std::size_t soundFrames = fSound->Samples.size() / block;
  const std::size_t frames = bytes / block;
  const std::size_t sampleBytes = fFormat.wBitsPerSample / 8;
  const std::int64_t left = fVolume & 0xFFFF;
  const std::int64_t right = fVolume >> 16;
  for (std::size_t f = 0; f < frames; ++f) {
    // The integer part of the 16.16 position: at rate 0x8000 each source frame is written twice,
    // and at 0x20000 every other frame is skipped.
    const std::uint64_t source = fPosition >> 16;
    if (source >= soundFrames) {
      // Past the end the sound is done and the rest of the buffer stays silent.
      fDone = true;
      return;
    }
    const std::uint8_t* from = fSound->Samples.data() + source * block;
    std::uint8_t* to = out + f * block;
    for (std::size_t c = 0; c < fFormat.nChannels; ++c) {
      // Even channels (mono too) follow the left word, odd ones the right.
      const std::int64_t volume = (c % 2 == 1) ? right : left;
      // A volume word of 0xFFFF leaves a sample unchanged; 0x8000 roughly halves it.
      WriteSample(to + c * sampleBytes, ReadSample(from + c * sampleBytes) * volume / 0xFFFF);
    }
    fPosition += fRate;
  }
}

}  // namespace winmm
