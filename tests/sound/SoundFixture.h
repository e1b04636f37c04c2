// A sound component on the fake wave device, with message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeWaveDevice.h"
#include "sound/WSError.h"
#include "sound/WaveSound2.h"
#include "tests/winmm/TestWav.h"

class SoundFixture : public ::testing::Test {
 protected:
  // The component as the game sets it up.
  void InitForGame() {
    fSound->DebugLevel = dlMore;
    fSound->UseServer = true;
    fSound->Init(2, 11025, 16);
    ASSERT_TRUE(fSound->Initialized());
  }
  std::string WriteWave(const std::string& name, std::size_t frames = 100) {
    return fDir.Write(name, testwav::Wave({1, 11025, 16}, testwav::Bytes16(testwav::Ramp(frames))));
  }

  // Declared first, destroyed last: the component goes before the device it uses.
  fake::TFakeWave fWave;
  fake::TMessageBoxRecorder fBoxes;
  test::TTempFolder fDir;
  TComponent fOwner{nullptr};
  TWaveSound2* fSound = fOwner.Own<TWaveSound2>();
};
