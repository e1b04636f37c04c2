/*
 * Turns the bytes of a wave file into samples in an opened output's format. DecodeWave first walks
 * the RIFF header itself, estimates how many frames the data can decode to and refuses anything
 * longer than MaxSoundSeconds, then lets SDL decode the file and SDL's converter change its sample
 * format, channel count and rate to the device's. LoadWaveFile reads a whole file, capped in size,
 * and hands it to DecodeWave. Every failure returns false with a short reason in `why`.
 */
#include "platform/winmm/WaveFile.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/kernel/Bytes.h"
#include "platform/kernel/Files.h"
#include "platform/winmm/WaveDevice.h"

namespace winmm {
namespace {

constexpr long kMaxFileBytes = 64L * 1024 * 1024;
constexpr std::uint32_t kMaxRate = 384000;
constexpr std::uint16_t kMaxChannels = 8;

using kernel::Le16;
using kernel::Le32;

// The fmt chunk's tag, channels, rate and bits, plus the size of the data chunk.
struct THeader {
  std::uint16_t Tag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t Rate = 0;
  std::uint16_t Bits = 0;
  std::size_t DataBytes = 0;
};

// Walks the RIFF chunks far enough to know the sound's shape and length
// before SDL allocates anything for it.
bool ReadHeader(const std::vector<std::uint8_t>& file, THeader& header, std::string& why) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    why = "not a wave file";
    return false;
  }
  bool haveFormat = false;
  std::size_t at = 12;
  // Each chunk is a 4-byte id and a little-endian 32-bit size, then its body padded to an even
  // length; `room` is what follows the id and size.
  while (at + 8 <= file.size()) {
    const std::uint8_t* chunk = file.data() + at;
    const std::size_t size = Le32(chunk + 4);
    const std::size_t room = file.size() - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > room) {
        why = "bad format chunk";
        return false;
      }
      header.Tag = Le16(chunk + 8);
      header.Channels = Le16(chunk + 10);
      header.Rate = Le32(chunk + 12);
      // Bits per sample sit 14 bytes into the body; the average byte rate and block alignment
      // before them are not used.
      header.Bits = Le16(chunk + 22);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        why = "data before format";
        return false;
      }
      if (size > room) {
        why = "truncated data";
        return false;
      }
      header.DataBytes = size;
      // The walk stops at the first data chunk, so anything after it is never read.
      return true;
    }
    // A chunk that runs past the end ends the walk, which then reports the chunk as missing.
    if (size > room) break;
    // An odd size is followed by a pad byte: a 5-byte chunk advances 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  why = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

// Frames the data decodes to at most, or nothing for a shape that makes no sense.
std::optional<std::size_t> DecodedFrames(const THeader& h) {
  // Zero or out-of-range channels or rate make the shape unusable before any division by them.
  if (h.Channels == 0 || h.Channels > kMaxChannels || h.Rate == 0 || h.Rate > kMaxRate) return std::nullopt;
  switch (h.Tag) {
    case 0x0001:  // PCM
    case 0x0003:  // IEEE float
    case 0xFFFE:  // extensible
      if (h.Bits == 0 || h.Bits > 32 || h.Bits % 8 != 0) return std::nullopt;
      // For example 400 bytes of 16-bit stereo data give 400 / (2 * 2) = 100 frames.
      return h.DataBytes / (h.Channels * (h.Bits / 8u));
    case 0x0006:  // A-law
    case 0x0007:  // mu-law
      return h.DataBytes / h.Channels;
    default:  // ADPCM and the like: at most two samples a byte
      // An upper bound for compressed data, so the length check below errs toward refusing.
      return h.DataBytes * 2 / h.Channels;
  }
}

SDL_AudioFormat SdlFormat(const WAVEFORMATEX& f) {
  switch (f.wBitsPerSample) {
    case 8: return AUDIO_U8;
    case 16: return AUDIO_S16SYS;
    default: return AUDIO_S32SYS;
  }
}

struct TWavFree {
  void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

}  // namespace

bool DecodeWave(const std::vector<std::uint8_t>& file, const WAVEFORMATEX& device, std::vector<std::uint8_t>& samples,
                std::string& why) {
  THeader header;
  if (!ReadHeader(file, header, why)) return false;
  std::optional<std::size_t> frames = DecodedFrames(header);
  if (!frames) {
    why = "unusable format";
    return false;
  }
  // For example 3,000,000 frames at 44100 Hz are about 68 seconds and are refused.
  if (static_cast<double>(*frames) / header.Rate > MaxSoundSeconds) {
    why = "sound too long";
    return false;
  }

  SDL_AudioSpec wavFormat{};
  Uint8* raw = nullptr;
  Uint32 rawLength = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &wavFormat, &raw, &rawLength) == nullptr) {
    why = SDL_GetError();
    return false;
  }
  // SDL's decoded buffer is freed with SDL_FreeWAV on every return below.
  std::unique_ptr<Uint8, TWavFree> decoded(raw);
  // A data chunk that decodes to nothing succeeds with no samples.
  if (rawLength == 0) {
    samples.clear();
    return true;
  }

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, SdlFormat(device),
                        static_cast<Uint8>(device.nChannels), static_cast<int>(device.nSamplesPerSec)) < 0) {
    why = SDL_GetError();
    return false;
  }
  // Guards the divisions of the second length check.
  if (wavFormat.channels == 0 || wavFormat.freq <= 0) {
    why = "unusable format";
    return false;
  }
  const double seconds =
      static_cast<double>(rawLength) / (SDL_AUDIO_BITSIZE(wavFormat.format) / 8) / wavFormat.channels / wavFormat.freq;
  if (seconds > MaxSoundSeconds) {
    why = "sound too long";
    return false;
  }
  // The converter works in place and needs up to len_mult times the input length.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rawLength) * static_cast<std::size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), decoded.get(), rawLength);
  decoded.reset();
  cvt.len = static_cast<int>(rawLength);
  cvt.buf = buffer.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    why = SDL_GetError();
    return false;
  }
  // Without a conversion the extra room is dropped and the decoded bytes stay as they are.
  buffer.resize(cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : rawLength);
  // Whole frames only.
  buffer.resize(buffer.size() / device.nBlockAlign * device.nBlockAlign);
  samples = std::move(buffer);
  return true;
}

bool LoadWaveFile(const std::string& path, const WAVEFORMATEX& device, std::vector<std::uint8_t>& samples,
                  std::string& why) {
  if (path.empty()) {
    why = "no name";
    return false;
  }
  kernel::TFilePtr f = kernel::OpenForRead(path);
  if (f == nullptr) {
    why = "cannot open";
    return false;
  }
  // The size comes from seeking to the end; ftell answers -1 on failure, caught below.
  if (std::fseek(f.get(), 0, SEEK_END) != 0) {
    why = "cannot read";
    return false;
  }
  const long size = std::ftell(f.get());
  if (size < 0 || size > kMaxFileBytes) {
    why = "file too large";
    return false;
  }
  std::rewind(f.get());
  std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
  if (std::fread(file.data(), 1, file.size(), f.get()) != file.size()) {
    why = "cannot read";
    return false;
  }
  return DecodeWave(file, device, samples, why);
}

}  // namespace winmm
