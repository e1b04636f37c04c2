/*
 * Checks that winmm::DecodeWave refuses damaged, inconsistent or too long WAV byte images with a
 * non-empty reason and leaves its output vector as it was. It also checks that good files,
 * including ones with an extra chunk or no samples, are converted into the given target format.
 * Each test walks a table of named cases and streams the name into any failure. LoadWaveFile is
 * checked only for names that cannot be read as a file.
 */
#include <gtest/gtest.h>

#include "platform/winmm/WaveFile.h"
#include "tests/winmm/TestWav.h"

namespace {

using testwav::Put32;
using testwav::PutBytes;
using testwav::PutTag;
using testwav::Wave;

// Target format for every decode: 2 channels of 2 bytes give a 4-byte block, and 4 × 22050 = 88200
// bytes per second.
WAVEFORMATEX DeviceFormat() {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 22050;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = 4 * 22050;
  return f;
}

// Returns a copy of b with width bytes at offset at overwritten by value, lowest byte first, so
// Patched(good, kChannels, 0xFFFF, 2) writes FF FF over the channel count; at + width must lie
// inside b.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> b, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  return b;
}

TEST(WaveFileTest, RefusesBadFilesBeforeDecoding) {
  const std::vector<std::uint8_t> data(400, 0x40);
  const std::vector<std::uint8_t> good = Wave({1, 11025, 16}, data);
  // Offsets in the 44-byte header of Wave().
  constexpr std::size_t kFmtSize = 16, kChannels = 22, kRate = 24, kBits = 34, kDataTag = 36;
  // Cut just before the data tag, so the format chunk is whole but no data chunk follows.
  std::vector<std::uint8_t> noData(good.begin(), good.begin() + kDataTag);
  // A RIFF size of 12 covers WAVE plus the 8-byte header of an empty data chunk, with no format
  // chunk before it.
  std::vector<std::uint8_t> dataFirst;
  PutTag(dataFirst, "RIFF");
  Put32(dataFirst, 12);
  PutTag(dataFirst, "WAVE");
  PutTag(dataFirst, "data");
  Put32(dataFirst, 0);

  // A LIST chunk claiming 0xFFFFFFF0 bytes sits after the 12-byte RIFF header, so honouring its
  // size jumps past the real format and data; 12 + 8 + 0xFFFFFFF0 also wraps to 4 in 32 bits.
  std::vector<std::uint8_t> hugeList(good.begin(), good.begin() + 12);
  PutTag(hugeList, "LIST");
  Put32(hugeList, 0xFFFFFFF0u);
  PutBytes(hugeList, std::vector<std::uint8_t>(good.begin() + 12, good.end()));

  struct TCase {
    const char* What;
    std::vector<std::uint8_t> File;
  };
  const TCase cases[] = {
      {"empty", {}},
      {"not a wave file", std::vector<std::uint8_t>(100, 'x')},
      {"cut inside the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
      {"cut inside the data", std::vector<std::uint8_t>(good.begin(), good.end() - 100)},
      {"data size of 4 GB", Patched(good, kDataTag + 4, 0xFFFFFFF0u, 4)},
      {"format size of 4 GB", Patched(good, kFmtSize, 0xFFFFFFF0u, 4)},
      {"zero channels", Patched(good, kChannels, 0, 2)},
      {"65535 channels", Patched(good, kChannels, 0xFFFF, 2)},
      {"zero rate", Patched(good, kRate, 0, 4)},
      {"4 GHz rate", Patched(good, kRate, 0xFFFFFFFFu, 4)},
      {"12 bits", Patched(good, kBits, 12, 2)},
      {"no data chunk", noData},
      {"data before format", dataFirst},
      {"a 4 GB chunk hides the rest", hugeList},
      {"61 s long", Wave({1, 1000, 8}, std::vector<std::uint8_t>(61000, 0x80))},
  };
  // Each case starts from a 3-byte output, so a refused decode that wrote anything shows up in its
  // size.
  for (const TCase& c : cases) {
    std::vector<std::uint8_t> samples{1, 2, 3};
    std::string why;
    EXPECT_FALSE(winmm::DecodeWave(c.File, DeviceFormat(), samples, why)) << c.What;
    EXPECT_FALSE(why.empty()) << c.What;
    EXPECT_EQ(samples.size(), 3u) << c.What << ": output untouched";
  }
}

TEST(WaveFileTest, DecodesGoodFilesWithExtraChunks) {
  std::vector<std::uint8_t> withList;
  const std::vector<std::uint8_t> plain = Wave({2, 22050, 16}, std::vector<std::uint8_t>(400, 0x11));
  // A LIST chunk of odd size (padded) between the header and the format.
  PutBytes(withList, std::vector<std::uint8_t>(plain.begin(), plain.begin() + 12));
  // Size 3 is odd, so four bytes follow: the chunk is padded to an even length and a reader must
  // step over 3 + 1 bytes to reach the format.
  PutTag(withList, "LIST");
  Put32(withList, 3);
  PutBytes(withList, {'a', 'b', 'c', 0});
  PutBytes(withList, std::vector<std::uint8_t>(plain.begin() + 12, plain.end()));

  struct TCase {
    const char* What;
    std::vector<std::uint8_t> File;
    std::size_t Bytes;
  };
  // The plain file already has the device format, so its 400 bytes stay 400; 60 s of 1000 Hz mono
  // 8-bit data becomes 60 × 22050 frames of 4 bytes, that is 5292000 bytes.
  const TCase cases[] = {
      {"device format", plain, 400},
      {"extra chunk", withList, 400},
      {"exactly 60 s", Wave({1, 1000, 8}, std::vector<std::uint8_t>(60000, 0x80)), 60 * 22050 * 4},
      {"no samples", Wave({1, 11025, 16}, {}), 0},
  };
  for (const TCase& c : cases) {
    std::vector<std::uint8_t> samples;
    std::string why;
    ASSERT_TRUE(winmm::DecodeWave(c.File, DeviceFormat(), samples, why)) << c.What << ": " << why;
    // Up to 64 bytes of slack allow for rounding when the rate is converted, but the result must
    // still hold whole 4-byte frames.
    EXPECT_NEAR(static_cast<double>(samples.size()), static_cast<double>(c.Bytes), 64.0) << c.What;
    EXPECT_EQ(samples.size() % 4, 0u) << c.What;
  }
}

// An empty name, a path that does not exist and a directory must all be refused.
TEST(WaveFileTest, LoadRefusesMissingAndEmptyNames) {
  std::vector<std::uint8_t> samples;
  std::string why;
  EXPECT_FALSE(winmm::LoadWaveFile("", DeviceFormat(), samples, why));
  EXPECT_FALSE(winmm::LoadWaveFile("/nonexistent/x.wav", DeviceFormat(), samples, why));
  EXPECT_FALSE(winmm::LoadWaveFile("/tmp", DeviceFormat(), samples, why));
}

}  // namespace
