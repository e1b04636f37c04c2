// The mixer of one wave-out handle: one sound at a time, scaled by the
// left/right volume words and resampled by the playback rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/winmm/MMSystem.h"

namespace winmm {

// Samples already in the output's format.
struct TSound {
  std::vector<std::uint8_t> Samples;
};

// Not thread-safe: the owner holds the output's lock around every call.
class TMixer {
 public:
  void Reset(const WAVEFORMATEX& format, DWORD volume);
  // Both return the sound they drop, so that it is freed outside the lock.
  std::shared_ptr<const TSound> Start(std::shared_ptr<const TSound> sound);
  std::shared_ptr<const TSound> Stop();

  void SetVolume(DWORD volume) { fVolume = volume; }  // low word left, high word right
  void SetRate(DWORD rate) { fRate = rate; }          // 16.16 fixed point
  DWORD Rate() const { return fRate; }
  void SetPaused(bool paused) { fPaused = paused; }
  // A sound is playing and not paused.
  bool Busy() const;

  // Fills `bytes` of output; silence where there is no sound. Never throws.
  void Pull(std::uint8_t* out, std::size_t bytes) noexcept;

 private:
  int ReadSample(const std::uint8_t* at) const;  // scaled to 32-bit range
  void WriteSample(std::uint8_t* at, std::int64_t value) const;

  WAVEFORMATEX fFormat{};
  DWORD fVolume = 0xFFFFFFFFu;
  DWORD fRate = 0x00010000u;
  bool fPaused = false;
  std::shared_ptr<const TSound> fSound;
  std::uint64_t fPosition = 0;  // frames, 16.16 fixed point
  bool fDone = true;
};

}  // namespace winmm
