#include "platform/winmm/WaveFile.h"

namespace winmm {

bool LoadWaveFile(const std::string&, const WAVEFORMATEX&, std::vector<std::uint8_t>&, std::string& why) {
  why = "not built yet";
  return false;
}

bool DecodeWave(const std::vector<std::uint8_t>&, const WAVEFORMATEX&, std::vector<std::uint8_t>&,
                std::string& why) {
  why = "not built yet";
  return false;
}

}  // namespace winmm
