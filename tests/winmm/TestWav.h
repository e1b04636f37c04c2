// Wave files made on the spot for tests, in a temporary folder.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace testwav {

inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
inline void PutBytes(std::vector<std::uint8_t>& b, const std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t v : bytes) b.push_back(v);
}

struct TShape {
  std::uint16_t Channels = 1;
  std::uint32_t Rate = 11025;
  std::uint16_t Bits = 16;
};

// A RIFF/WAVE file around `data`; `declaredData` overrides the data chunk size.
inline std::vector<std::uint8_t> Wave(const TShape& s, const std::vector<std::uint8_t>& data,
                                      std::int64_t declaredData = -1) {
  std::vector<std::uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, static_cast<std::uint32_t>(36 + data.size()));
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, s.Channels);
  Put32(b, s.Rate);
  const std::uint32_t block = s.Channels * (s.Bits / 8u);
  Put32(b, block * s.Rate);
  Put16(b, block);
  Put16(b, s.Bits);
  PutTag(b, "data");
  Put32(b, declaredData < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(declaredData));
  PutBytes(b, data);
  return b;
}

// 16-bit mono samples as little-endian bytes.
inline std::vector<std::uint8_t> Bytes16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> b;
  for (std::int16_t v : samples) Put16(b, static_cast<std::uint16_t>(v));
  return b;
}

// A ramp 1, 2, 3... so that order and position show in the output.
inline std::vector<std::int16_t> Ramp(std::size_t n, std::int16_t step = 1) {
  std::vector<std::int16_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>((static_cast<int>(i) + 1) * step);
  return v;
}

// A sine tone at `amplitude` of full scale.
inline std::vector<std::int16_t> Tone(std::size_t n, std::uint32_t rate, double hz, double amplitude) {
  std::vector<std::int16_t> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = static_cast<std::int16_t>(32767.0 * amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
  }
  return v;
}

}  // namespace testwav
