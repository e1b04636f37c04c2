// The eating sound: a quick rising two-note chirp with soft edges, as a 16-bit PCM WAV file.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Artwork.h"

namespace assetgen {

namespace {

// One glided note. Its frequency moves from fFrom to fTo over fLength, starting fStart seconds
// into the sound.
struct TNote {
  float fStart, fLength;  // s
  float fFrom, fTo;       // Hz, glided over the note
  float fLevel;
};

// The second note starts at 0.055 s, overlapping the first note's last 20 ms, and ends exactly at
// kLength.
constexpr TNote kNotes[] = {{0.0f, 0.075f, 880.0f, 1046.5f, 0.52f}, {0.055f, 0.105f, 1318.5f, 1568.0f, 0.48f}};
constexpr float kLength = 0.16f;
constexpr float kAttack = 0.006f;

// Raised-cosine fade-in over the first 6 ms and fade-out over the last 20 ms, times a decay of
// e^(-18t). It is zero outside 0..length. At t = 0.05 the decay alone is about 0.41.
float Envelope(float t, float length) {
  if (t < 0 || t > length) return 0;
  const float attack = t < kAttack ? 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t / kAttack) : 1.0f;
  const float tail = length - t;
  const float release = tail < 0.02f ? 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * tail / 0.02f) : 1.0f;
  return attack * release * std::exp(-t * 18.0f);
}

// Appends v lowest byte first, as RIFF fields need.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// Sums both notes per sample. Each note keeps its own phase, advanced by the current frequency, so
// the glide changes pitch without jumps. The glide is eased with g(2 - g), so it rises fast and
// settles. The second and third harmonics brighten the tone. The mix can pass 1, so it is clamped
// before scaling to 16 bits.
std::vector<std::uint8_t> MakeFoodWav(int sampleRate) {
  const int count = static_cast<int>(kLength * sampleRate);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  double phase[2] = {0, 0};
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / sampleRate;
    float v = 0;
    for (int n = 0; n < 2; ++n) {
      const TNote& note = kNotes[n];
      const float local = t - note.fStart;
      if (local < 0 || local > note.fLength) continue;
      const float glide = Clamp01(local / note.fLength);
      const float freq = note.fFrom + (note.fTo - note.fFrom) * glide * (2.0f - glide);
      phase[n] += 2.0 * std::numbers::pi * freq / sampleRate;
      const float tone =
          static_cast<float>(std::sin(phase[n]) + 0.25 * std::sin(2.0 * phase[n]) + 0.08 * std::sin(3.0 * phase[n]));
      v += note.fLevel * Envelope(local, note.fLength) * tone;
    }
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  }

  // The header below is 44 bytes, so the RIFF size is 36 + dataSize, which is the file length
  // minus the 8 bytes of RIFF tag and size.
  const std::uint32_t dataSize = static_cast<std::uint32_t>(count) * 2;
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
  Put(out, 36 + dataSize, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, static_cast<std::uint32_t>(sampleRate), 4);
  // For mono 16-bit data, bytes per second are rate × 2 and a block is 2 bytes.
  Put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put(out, dataSize, 4);
  for (const std::int16_t s : samples) Put(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace assetgen
