// Reading wave files into sound data in a device's format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/winmm/MMSystem.h"

namespace winmm {

// Reads the wave file at `path` and converts it to `device`; false (and `why`
// says what) for a missing, unreadable, malformed or over-long file.
bool LoadWaveFile(const std::string& path, const WAVEFORMATEX& device, std::vector<std::uint8_t>& samples,
                  std::string& why);

// The same from bytes already in memory.
bool DecodeWave(const std::vector<std::uint8_t>& file, const WAVEFORMATEX& device, std::vector<std::uint8_t>& samples,
                std::string& why);

}  // namespace winmm
