/*
 * Runs the application's message loop against the fake event source, whose clock the timers read.
 * CreateForm makes the main form and runs OnCreate. Run handles queued input and waits while
 * timers fire by the fake clock, sleeping only up to the next one. Exceptions from handlers go to
 * the message box recorder and the loop goes on. Tests that must end only by Terminate or a closed
 * window clear EndWhenIdle.
 */
#include <gtest/gtest.h>

#include "platform/fake/FakeEvents.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Records the fake clock's time at each tick and each key the form sees; the timer starts off so
// each test chooses when it runs.
class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* owner) : TForm(owner) {
    Clock = Own<TTimer>();
    Clock->SetEnabled(false);
    Clock->SetInterval(100);
    Clock->OnTimer = [this](TObject*) { Ticks.push_back(fake::TFakeEvents::Now()); };
    Edit = Own<TEdit>();
    Edit->SetParent(this);
    Edit->SetBounds(4, 452, 790, 24);
    Edit->TabStop = false;  // the form keeps the focus when it shows: keys go to OnKeyDown
    OnKeyDown = [this](TObject*, WORD& key, TShiftState) { Keys.push_back(key); };
    OnCreate = [this](TObject*) { Created = true; };
  }
  TTimer* Clock;
  TEdit* Edit;
  std::vector<std::uint64_t> Ticks;
  std::vector<WORD> Keys;
  bool Created = false;
};

struct TLoop : ::testing::Test {
  fake::TFakeEvents events;  // first: the timers below read its clock
  fake::TMessageBoxRecorder boxes;
  TApplication app{nullptr};
  TTestForm* form = nullptr;
  TLoop() { app.CreateForm(form); }
};

}  // namespace

TEST_F(TLoop, CreateFormMakesTheMainFormAndRunsOnCreate) {
  EXPECT_EQ(Application, &app);
  EXPECT_EQ(app.MainForm(), form);
  EXPECT_TRUE(form->Created);
}

TEST(TApplication, AnExceptionFromOnCreateIsReportedAndTheProgramGoesOn) {
  struct TFailing : TForm {
    explicit TFailing(TComponent* owner) : TForm(owner) {
      OnCreate = [](TObject*) { throw Exception("Can't load Graphics\\Wall_10.bmp"); };
    }
  };
  fake::TFakeEvents events;
  fake::TMessageBoxRecorder boxes;
  TApplication app(nullptr);
  app.Title = "Vipla";
  TFailing* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(app.MainForm(), form);
  EXPECT_EQ(boxes.Texts, (std::vector<std::string>{"Can't load Graphics\\Wall_10.bmp"}));
  EXPECT_EQ(boxes.Captions, (std::vector<std::string>{"Vipla"}));
  events.PressKey('A');
  app.Run();  // the window is up and takes input until it is closed
  EXPECT_TRUE(app.Terminated());
}

// Ticks fall due every 100 ms from 1100; the waits end at 1550, so five fire and 1600 never does.
TEST_F(TLoop, TimersFireAtTheirIntervalAndTheLoopSleepsBetween) {
  form->Clock->SetEnabled(true);  // at 1000: first tick due at 1100
  events.Wait(450);
  events.PressKey('A');
  events.Wait(100);
  app.Run();
  EXPECT_EQ(form->Ticks, (std::vector<std::uint64_t>{1100, 1200, 1300, 1400, 1500}));
  EXPECT_EQ(form->Keys, (std::vector<WORD>{'A'}));
  // Every wait was a real sleep up to the next tick, never a spin at zero.
  for (int timeout : events.Timeouts) EXPECT_GT(timeout, 0);
}

TEST_F(TLoop, ADisabledTimerNeverFiresAndAnIdleLoopWaitsWithoutLimit) {
  events.Wait(1000);
  app.Run();
  EXPECT_TRUE(form->Ticks.empty());
  // A first timeout of -1 means the loop waited without limit, no timer being due.
  EXPECT_EQ(events.Timeouts.front(), -1);
}

// The first tick sets 300 ms, so ticks fall at 1100, 1400 and 1700, and the wait ends at 1800
// before the next.
TEST_F(TLoop, ChangingTheIntervalInATickTakesEffectForTheNextOne) {
  form->Clock->OnTimer = [this](TObject*) {
    form->Ticks.push_back(fake::TFakeEvents::Now());
    form->Clock->SetInterval(300);
  };
  form->Clock->SetEnabled(true);
  events.Wait(800);
  app.Run();
  EXPECT_EQ(form->Ticks, (std::vector<std::uint64_t>{1100, 1400, 1700}));
}

// The ticks at 1100 and 1200 throw first, then the key queued at 1200, then the tick at 1300, each
// reported in that order.
TEST_F(TLoop, AnExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
  form->Clock->OnTimer = [this](TObject*) {
    form->Ticks.push_back(fake::TFakeEvents::Now());
    throw EConvertError("'x' is not a valid integer value");
  };
  form->OnKeyDown = [](TObject*, WORD&, TShiftState) { throw Exception("Invalid"); };
  form->Clock->SetEnabled(true);
  events.Wait(200);
  events.PressKey('L');
  events.Wait(100);
  app.Run();
  EXPECT_EQ(form->Ticks.size(), 3u);  // the timer keeps running
  EXPECT_EQ(boxes.Texts,
            (std::vector<std::string>{"'x' is not a valid integer value", "'x' is not a valid integer value", "Invalid",
                                      "'x' is not a valid integer value"}));
}

// EndWhenIdle is off, so only Terminate in the Q handler can end Run, and B is never delivered.
TEST_F(TLoop, TerminateInAHandlerEndsRunBeforeTheNextEvent) {
  form->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    form->Keys.push_back(key);
    if (key == 'Q') app.Terminate();
  };
  events.EndWhenIdle = false;
  events.PressKey('A');
  events.PressKey('Q');
  events.PressKey('B');
  app.Run();
  EXPECT_EQ(form->Keys, (std::vector<WORD>{'A', 'Q'}));
}

TEST_F(TLoop, ClosingTheWindowEndsRun) {
  events.EndWhenIdle = false;
  events.CloseWindow();
  events.PressKey('B');
  app.Run();
  EXPECT_TRUE(app.Terminated());
  EXPECT_TRUE(form->Keys.empty());
}

// The click falls inside the edit's bounds and focuses it. Each Enter reaches OnKeyPress as a
// carriage return, cleared so nothing is inserted; Backspace then removes the 5.
TEST_F(TLoop, KeysAndTextGoToTheFocusedEditBoxEnterAsACarriageReturn) {
  std::vector<std::string> lines;
  form->Edit->OnKeyPress = [&](TObject*, char& key) {
    if (key != '\r') return;
    key = 0;
    lines.push_back(form->Edit->Text);
  };
  events.Click(10, 460);
  events.Type("LEVEL 5");
  events.PressKey(VK_RETURN);
  events.PressKey(VK_RETURN);
  events.PressKey(VK_BACK);
  app.Run();
  EXPECT_EQ(lines, (std::vector<std::string>{"LEVEL 5", "LEVEL 5"}));
  EXPECT_EQ(form->Edit->Text, "LEVEL ");
  EXPECT_TRUE(form->Keys.empty());  // the form saw none of them
}

// Ten ticks that draw nothing leave the first paint's 1; a changed picture, a hidden edit and a
// key each add one, 4 in all.
TEST_F(TLoop, RepaintsOnlyWhenTheFormOrThePictureChanged) {
  form->Clock->SetEnabled(true);
  app.ProcessMessages();  // the first paint
  EXPECT_EQ(events.Repaints, 1);
  // Ticks that draw nothing.
  for (int i = 0; i < 10; ++i) {
    events.SetNow(events.Now() + 100);
    app.ProcessMessages();
  }
  EXPECT_EQ(form->Ticks.size(), 10u);
  EXPECT_EQ(events.Repaints, 1);
  events.PictureChanged();
  app.ProcessMessages();
  form->Edit->SetVisible(false);
  app.ProcessMessages();
  events.PressKey('A');  // input may change anything: the window is drawn again
  app.ProcessMessages();
  EXPECT_EQ(events.Repaints, 4);
}

// Five lines keep the last four. The first wait is exactly ShowMs, so the loop wakes when the
// lines go and repaints once.
TEST_F(TLoop, NotifyLinesKeepTheLatestFourAndTheLoopWakesWhenTheyGo) {
  form->ShowNotifyLines = true;
  for (const char* line : {"1", "2", "3", "4", "5"}) form->NotifyLines.Add(line);
  EXPECT_EQ(form->NotifyLines.Lines(), (std::vector<std::string>{"2", "3", "4", "5"}));
  events.Wait(TNotifyLines::ShowMs + 500);
  app.Run();
  EXPECT_TRUE(form->NotifyLines.Lines().empty());
  EXPECT_EQ(events.Timeouts.front(), static_cast<int>(TNotifyLines::ShowMs));
  EXPECT_EQ(events.Repaints, 2);  // the first paint and the one that took the lines away
}
