/*
 * Checks the main form's starting state and the link between its clock and the game tick. The
 * first test builds the form owned by an application and checks each part and every game field:
 * the console is hidden and its memo read-only, the clock is off with a 100 ms interval, and the
 * boards and counters are all zero. The second drives the tick through Clock->Timer and checks
 * that each tick records the direction, even when no game is playing.
 */
#include <gtest/gtest.h>

#include "console/KeyComs.h"
#include "game/MainForm.h"
#include "platform/vcl/Application.h"
#include "sound/WaveSound2.h"

namespace {

TEST(TMainForm, StartsWithEverythingZeroAndItsPartsInPlace) {
  TApplication app(nullptr);
  // The form is made through the application, so its Owner is the application.
  auto* form = app.Own<TMainForm>();
  EXPECT_EQ(form->Owner(), &app);

  EXPECT_FALSE(form->Console_P->Visible());
  EXPECT_EQ(form->C_Memo->Parent(), form->Console_P);
  EXPECT_TRUE(form->C_Memo->ReadOnly);
  EXPECT_EQ(form->C_Memo->Lines.Count(), 0);
  EXPECT_TRUE(form->MenuP->Visible());
  EXPECT_FALSE(form->Clock->Enabled());
  EXPECT_EQ(form->Clock->Interval(), 100u);
  EXPECT_EQ(form->Sound2->DebugLevel, dlMore);
  EXPECT_TRUE(form->Sound2->UseServer);
  EXPECT_EQ(form->KeyComs->GetCommand(37), "");

  // A value-initialized grid, all cells zero, compared with each board grid.
  const TBoardGrid zero{};
  EXPECT_EQ(form->Board, zero);
  EXPECT_EQ(form->Maze, zero);
  EXPECT_EQ(form->InDirection, zero);
  EXPECT_EQ(form->OutDirection, zero);
  EXPECT_FALSE(form->bPlaying);
  EXPECT_EQ(form->fScore, 0.0f);
  EXPECT_EQ(form->fLength, 0.0f);
  EXPECT_EQ(form->iDirection, 0);
  EXPECT_EQ(form->iLastDirection, 0);
  EXPECT_EQ(form->iLevel, 0);
  EXPECT_EQ(form->iTimeLeft, 0);
  EXPECT_TRUE(form->szLocation.empty());
  EXPECT_TRUE(form->szMazeName.empty());
  EXPECT_FALSE(form->svShowMoves);
  EXPECT_FALSE(form->bMemoToStdout);
}

TEST(TMainForm, TheClockRunsTheTick) {
  TMainForm form(nullptr);
  // With no game playing, the tick leaves bPlaying false.
  form.Clock->Timer();  // no game: nothing moves
  EXPECT_FALSE(form.bPlaying);
  form.iDirection = 3;
  // This tick records iDirection in iLastDirection, though no game is playing.
  form.Clock->Timer();
  EXPECT_EQ(form.iLastDirection, 3) << "every tick ends by recording the direction";
}

}  // namespace
