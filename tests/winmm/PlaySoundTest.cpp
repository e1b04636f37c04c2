/*
 * Plays wave files through PlaySoundA onto a fake wave device and pulls the device's 16-bit output
 * to check it. Each test first opens a handle with a chosen channel count, rate and bit depth. The
 * checks cover playing once, the handle's volume and playback rate, pause and restart, replacing
 * and stopping a sound, conversion to the device's format, and finding files and library
 * resources. The failure cases are checked as well.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fake/FakeWaveDevice.h"
#include "platform/kernel/Module.h"
#include "platform/winmm/MMSystem.h"
#include "tests/winmm/TestWav.h"

namespace {

using testwav::Bytes16;
using testwav::Ramp;
using testwav::Wave;

// By the winmm flags, the name is a file path, no default sound plays when it fails, and the call
// returns without waiting.
constexpr DWORD kPlay = SND_FILENAME | SND_NODEFAULT | SND_ASYNC;

// A fake device with one open handle of the given shape, and a folder for wave files.
class PlaySoundTest : public ::testing::Test {
 protected:
  // The block size and byte rate follow from the shape: 2 channels of 16 bits give 4 bytes a frame
  // and 4 × 11025 = 44100 bytes a second.
  void Open(WORD channels, DWORD rate = 11025, WORD bits = 16) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    ASSERT_EQ(waveOutOpen(&fHandle, WAVE_MAPPER, &f, 0, 0, WAVE_ALLOWSYNC), MMSYSERR_NOERROR);
  }
  // Only a handle that Open produced is closed; a test that never opens leaves fHandle null.
  void TearDown() override {
    if (fHandle != nullptr) (void)waveOutClose(fHandle);
  }
  // A mono 16-bit 11025 Hz file of `samples`.
  std::string MonoFile(const std::string& name, const std::vector<std::int16_t>& samples) {
    return fDir.Write(name, Wave({1, 11025, 16}, Bytes16(samples)));
  }

  fake::TFakeWave fWave;
  test::TTempFolder fDir;
  HWAVEOUT fHandle = nullptr;
};

TEST_F(PlaySoundTest, PlaysTheFileOnceInTheDeviceFormat) {
  Open(1);
  std::vector<std::int16_t> ramp = Ramp(100);
  ASSERT_NE(PlaySoundA(MonoFile("a.wav", ramp).c_str(), nullptr, kPlay), FALSE);
  // 20 more than the file holds, so the tail shows that silence follows the last sample.
  std::vector<std::int16_t> out = fWave.Pull16(120);
  EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 100), ramp);
  EXPECT_EQ(std::vector<std::int16_t>(out.begin() + 100, out.end()), std::vector<std::int16_t>(20, 0));
  EXPECT_EQ(fWave.Pull16(10), std::vector<std::int16_t>(10, 0)) << "a sound plays once";
}

TEST_F(PlaySoundTest, VolumeWordsScaleLeftAndRight) {
  Open(2);
  const std::string file = MonoFile("a.wav", std::vector<std::int16_t>(50, 20000));
  struct TCase {
    DWORD Volume;
    int Left;
    int Right;
  };
  // The low word is the left channel and the high word the right. 0x8000FFFF keeps left at full
  // 20000 and halves right to about 10000. 0xFFFF0000 mutes left, and 0 mutes both. Indices 4 and
  // 5 are one left-right pair.
  const TCase cases[] = {{0xFFFFFFFF, 20000, 20000}, {0x8000FFFF, 20000, 10000}, {0xFFFF0000, 0, 20000}, {0, 0, 0}};
  for (const TCase& c : cases) {
    ASSERT_EQ(waveOutSetVolume(fHandle, c.Volume), MMSYSERR_NOERROR);
    ASSERT_NE(PlaySoundA(file.c_str(), nullptr, kPlay), FALSE);
    std::vector<std::int16_t> out = fWave.Pull16(10);
    EXPECT_NEAR(out[4], c.Left, 1) << std::hex << c.Volume;
    EXPECT_NEAR(out[5], c.Right, 1) << std::hex << c.Volume;
  }
}

TEST_F(PlaySoundTest, PlaybackRateResamples) {
  Open(1);
  const std::string file = MonoFile("a.wav", Ramp(100));
  // The rate is 16.16 fixed point, so 0x00020000 is 2.0: every second sample of the ramp 1..100
  // plays (1, 3, ... 99), and output ends after 50.
  ASSERT_EQ(waveOutSetPlaybackRate(fHandle, 0x00020000), MMSYSERR_NOERROR);
  ASSERT_NE(PlaySoundA(file.c_str(), nullptr, kPlay), FALSE);
  std::vector<std::int16_t> fast = fWave.Pull16(60);
  EXPECT_EQ(fast[0], 1);
  EXPECT_EQ(fast[1], 3);
  EXPECT_EQ(fast[49], 99);
  EXPECT_EQ(fast[50], 0) << "twice as fast ends at half the length";

  // 0x00008000 is 0.5, so each sample plays twice: 1, 1, 2, ... up to 100 at index 199, then
  // silence at 200.
  ASSERT_EQ(waveOutSetPlaybackRate(fHandle, 0x00008000), MMSYSERR_NOERROR);
  ASSERT_NE(PlaySoundA(file.c_str(), nullptr, kPlay), FALSE);
  std::vector<std::int16_t> slow = fWave.Pull16(201);
  EXPECT_EQ(slow[0], 1);
  EXPECT_EQ(slow[1], 1);
  EXPECT_EQ(slow[2], 2);
  EXPECT_EQ(slow[199], 100);
  EXPECT_EQ(slow[200], 0);
}

TEST_F(PlaySoundTest, PauseHoldsThePlaceAndRestartGoesOn) {
  Open(1);
  ASSERT_NE(PlaySoundA(MonoFile("a.wav", Ramp(30)).c_str(), nullptr, kPlay), FALSE);
  // Ten samples of the ramp end at 10. While paused the device gives zeros, and after the restart
  // the next sample is 11, not 1.
  EXPECT_EQ(fWave.Pull16(10).back(), 10);
  ASSERT_EQ(waveOutPause(fHandle), MMSYSERR_NOERROR);
  EXPECT_EQ(fWave.Pull16(10), std::vector<std::int16_t>(10, 0));
  ASSERT_EQ(waveOutRestart(fHandle), MMSYSERR_NOERROR);
  EXPECT_EQ(fWave.Pull16(1)[0], 11);
}

TEST_F(PlaySoundTest, ANewSoundReplacesThePlayingOneAndPurgeStopsIt) {
  Open(1);
  const std::string low = MonoFile("low.wav", Ramp(100));
  // With a step of 100 this ramp starts at 100, so its first sample cannot be mistaken for the low
  // ramp's.
  const std::string high = MonoFile("high.wav", Ramp(100, 100));
  ASSERT_NE(PlaySoundA(low.c_str(), nullptr, kPlay), FALSE);
  fWave.Pull16(10);
  ASSERT_NE(PlaySoundA(high.c_str(), nullptr, kPlay), FALSE);
  EXPECT_EQ(fWave.Pull16(1)[0], 100) << "the new sound starts from its beginning";

  EXPECT_NE(PlaySoundA(nullptr, nullptr, SND_PURGE), FALSE);
  EXPECT_EQ(fWave.Pull16(5), std::vector<std::int16_t>(5, 0));

  ASSERT_NE(PlaySoundA(low.c_str(), nullptr, kPlay), FALSE);
  // Stopping is checked three ways, each followed by silence: SND_PURGE, a null name with no
  // flags, and waveOutReset on the handle.
  EXPECT_NE(PlaySoundA(nullptr, nullptr, 0), FALSE) << "a null name stops as well";
  EXPECT_EQ(fWave.Pull16(5), std::vector<std::int16_t>(5, 0));

  ASSERT_NE(PlaySoundA(low.c_str(), nullptr, kPlay), FALSE);
  ASSERT_EQ(waveOutReset(fHandle), MMSYSERR_NOERROR);
  EXPECT_EQ(fWave.Pull16(5), std::vector<std::int16_t>(5, 0));
}

TEST_F(PlaySoundTest, ConvertsToTheDeviceFormat) {
  Open(2, 22050, 16);
  // Unsigned 8-bit samples centre on 128, so 200 lies well above silence. After widening to 16
  // bits it should pass 10000 on both channels.
  std::vector<std::uint8_t> eightBit(1000, 200);  // unsigned 8-bit, well above the middle
  ASSERT_NE(PlaySoundA(fDir.Write("a.wav", Wave({1, 11025, 8}, eightBit)).c_str(), nullptr, kPlay), FALSE);
  std::vector<std::int16_t> out = fWave.Pull16(2100);
  std::size_t lastLoud = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] > 10000) lastLoud = i;
  }
  EXPECT_GT(out[200], 10000);
  EXPECT_NEAR(static_cast<double>(out[200]), static_cast<double>(out[201]), 2.0) << "both channels";
  // Halving the last loud index turns interleaved left-right samples into frames. 1000 frames
  // doubled from 11025 to 22050 Hz gives about 2000.
  EXPECT_NEAR(static_cast<double>(lastLoud) / 2, 2000.0, 20.0) << "twice the frames at twice the rate";
}

TEST_F(PlaySoundTest, FindsFilesByWindowsNamesAndResourcesInALibrary) {
  Open(1);
  MonoFile("Sound/Food.wav", Ramp(10));
  // The file was written as Sound/Food.wav. Asking with backslashes and other letter case must
  // still find it.
  const std::string windowsName = fDir.Path().string() + "\\sound\\FOOD.WAV";
  EXPECT_NE(PlaySoundA(windowsName.c_str(), nullptr, kPlay), FALSE);
  EXPECT_EQ(fWave.Pull16(1)[0], 1);

  // The test loads the Sound folder as a library and expects its Food.wav to answer the resource
  // name Food, while an unknown name or a null module fails.
  HMODULE library = LoadLibraryA((fDir.Path() / "Sound").c_str());
  ASSERT_NE(library, nullptr);
  EXPECT_NE(PlaySoundA("Food", library, SND_RESOURCE | SND_ASYNC), FALSE);
  EXPECT_EQ(fWave.Pull16(1)[0], 1);
  EXPECT_EQ(PlaySoundA("Drink", library, SND_RESOURCE | SND_ASYNC), FALSE);
  EXPECT_EQ(PlaySoundA("Food", nullptr, SND_RESOURCE | SND_ASYNC), FALSE) << "the program holds no resources";
  FreeLibrary(library);
}

TEST_F(PlaySoundTest, AnswersFailureWhenNothingCanPlay) {
  const std::string file = MonoFile("a.wav", Ramp(10));
  // Before Open there is no handle, so even a good file fails. After Open, an empty name, a
  // missing file and a folder fail as well.
  EXPECT_EQ(PlaySoundA(file.c_str(), nullptr, kPlay), FALSE) << "no handle open";
  Open(1);
  EXPECT_EQ(PlaySoundA("", nullptr, kPlay), FALSE);
  EXPECT_EQ(PlaySoundA((fDir.Path() / "missing.wav").c_str(), nullptr, kPlay), FALSE);
  EXPECT_EQ(PlaySoundA(fDir.Path().c_str(), nullptr, kPlay), FALSE) << "a folder";
  // Once the fake is told to fail this call, both playing and purging report FALSE.
  fWave.FailCall("PlaySoundA", MMSYSERR_ERROR);
  EXPECT_EQ(PlaySoundA(file.c_str(), nullptr, kPlay), FALSE);
  EXPECT_EQ(PlaySoundA(nullptr, nullptr, SND_PURGE), FALSE);
}

TEST_F(PlaySoundTest, SynchronousPlayReturnsOnADeviceWithoutAClock) {
  Open(1);
  // SND_SYNC would wait for the end, but this device has no clock. The call is expected to return
  // at once and leave the sound queued, so the first pulled sample is still 1.
  EXPECT_NE(PlaySoundA(MonoFile("a.wav", Ramp(10)).c_str(), nullptr, SND_FILENAME | SND_SYNC), FALSE);
  EXPECT_EQ(fWave.Pull16(1)[0], 1);
}

}  // namespace
