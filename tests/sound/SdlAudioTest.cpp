// The sound component on SDL's disk audio driver: what reaches the output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/fake/FakeMessageBoxes.h"
#include "platform/sdl/SdlAudio.h"
#include "sound/WaveSound2.h"
#include "tests/winmm/TestWav.h"

namespace {

// Standard PlaySound flags: a file name, no fallback default sound, and return at once.
constexpr DWORD kGameFlags = SND_FILENAME | SND_NODEFAULT | SND_ASYNC;
// One output frame is 2 channels times 2 bytes, which Run uses to turn seconds into file bytes.
constexpr std::size_t kFrameBytes = 4;  // the device: 2 channels, 16 bits, 11025 Hz
constexpr double kRate = 11025.0;

class SdlAudioTest : public ::testing::Test {
 protected:
  // The environment must be set before InstallAudio so SDL picks the disk driver and writes to
  // this test's file.
  void SetUp() override {
    fOutput = (fDir.Path() / "out.raw").string();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", fOutput.c_str(), 1);
    fAudio = sdl::InstallAudio();
    fAudio->Device().StartInBackground();  // as the program does; Init below waits for it
    fSound = fOwner.Own<TWaveSound2>();
    fSound->DebugLevel = dlMore;
    fSound->UseServer = true;
    // Init waits for the background device and must succeed before any test runs.
    fSound->Init(2, 11025, 16);
    ASSERT_EQ(fSound->LastMessage(), "Sound initialized");
  }
  void TearDown() override { fAudio.reset(); }

  std::string ToneFile(double seconds) {
    // Seconds become whole frames at 11025 Hz, e.g. 0.4 s gives 4410 frames.
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    return fDir.Write("Tone.wav",
                      testwav::Wave({1, 11025, 16}, testwav::Bytes16(testwav::Tone(frames, 11025, 440, 0.5))));
  }
  std::uintmax_t Written() const {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(fOutput, ec);
    // An absent output file counts as zero bytes written.
    return ec ? 0 : size;
  }
  // Lets the device write `seconds` more of output (the disk driver runs at real-time pace).
  void Run(double seconds) {
    // The target is relative to what is already written, e.g. Run(0.8) waits for 8820 more frames,
    // or 35280 bytes.
    const std::uintmax_t target = Written() + static_cast<std::uintmax_t>(seconds * kRate) * kFrameBytes;
    // The deadline stops a stalled device from hanging the test; the assertions that follow then
    // fail instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Written() < target && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Closes the device and measures the audible span of what it wrote, in seconds.
  double AudibleSeconds() {
    // The component and the device are closed first so the output file is complete before it is
    // read.
    fOwner.FreeComponent(fSound);
    fAudio.reset();
    std::ifstream in(fOutput, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is raw interleaved stereo 16-bit samples; a trailing odd byte is dropped.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Samples at or below 100 in magnitude count as silence, so only the tone marks the audible
      // span.
      if (std::abs(samples[i]) > 100) {
        first = std::min(first, i);
        last = i;
      }
    }
    // If nothing is audible, first stays above last and the result is 0. Otherwise samples become
    // frames, then seconds, e.g. a span of 8820 samples is 4410 frames, or 0.4 s.
    return first > last ? 0.0 : static_cast<double>(last - first) / 2.0 / kRate;
  }

  test::TTempFolder fDir;
  fake::TMessageBoxRecorder fBoxes;
  std::string fOutput;
  std::unique_ptr<sdl::TAudioGuard> fAudio;
  TComponent fOwner{nullptr};
  TWaveSound2* fSound = nullptr;
};

TEST_F(SdlAudioTest, APlayedSoundReachesTheOutput) {
  const std::string path = ToneFile(0.4);
  fSound->Play(path, false, kGameFlags);
  EXPECT_EQ(fSound->LastMessage(), path + " is being played");
  // Running twice the tone's length lets the whole tone and some silence reach the file.
  Run(0.8);
  EXPECT_NEAR(AudibleSeconds(), 0.4, 0.02);
}

TEST_F(SdlAudioTest, VolumeZeroIsSilent) {
  EXPECT_EQ(fSound->Exec_Comm("SET_VOLUME", 0), "Volume set to: 0x00000000");
  fSound->Play(ToneFile(0.3), false, kGameFlags);
  Run(0.6);
  EXPECT_EQ(AudibleSeconds(), 0.0);
}

TEST_F(SdlAudioTest, StopCutsTheSoundShort) {
  fSound->Play(ToneFile(3.0), false, kGameFlags);
  // STOP lands partway through a 3 s tone, so the heard span must be clearly shorter than the tone
  // but not empty.
  Run(0.3);
  EXPECT_EQ(fSound->Exec_Comm("STOP"), "Sound stopped");
  Run(0.3);
  const double heard = AudibleSeconds();
  EXPECT_GT(heard, 0.1);
  EXPECT_LT(heard, 1.5);
}

// With SND_SYNC Play returns only after the tone is written. STOP then finds nothing to cut, and
// the full 0.3 s is heard.
TEST_F(SdlAudioTest, SynchronousPlayReturnsWhenTheSoundIsOut) {
  fSound->Play(ToneFile(0.3), false, SND_FILENAME | SND_NODEFAULT | SND_SYNC);
  EXPECT_EQ(fSound->Exec_Comm("STOP"), "Sound stopped");
  Run(0.2);
  EXPECT_NEAR(AudibleSeconds(), 0.3, 0.02) << "nothing left for STOP to cut";
}

TEST(SdlAudioWithoutDriverTest, NoDriverMeansNoSoundCard) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // With an unknown driver name the installed audio reports no output devices.
  std::unique_ptr<sdl::TAudioGuard> audio = sdl::InstallAudio();
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  TWaveSound2 sound(nullptr);
  sound.Init(2, 11025, 16);
  // Init then reports no card, and Exec_Comm refuses every word.
  EXPECT_EQ(sound.LastMessage(), "Sound card not detected");
  EXPECT_EQ(sound.Exec_Comm("GET_VOLUME"), "Sound not initialized");
}

}  // namespace
