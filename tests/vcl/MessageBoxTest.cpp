// Message boxes drawn in the window: the wrapping and layout of their text,
// and the modal loop that shows one until OK, Enter, Space or Escape (or a
// controller's A or B) closes it, consuming every other input meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/FakeEvents.h"
#include "platform/kernel/PictureSize.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Every character 7 pixels wide, as the boxes measure before a font does.
float Measure(std::string_view text) { return 7.0f * static_cast<float>(text.size()); }

// Widths are in characters, 7 pixels each, so a line fits with at most that many. Spaces break
// first, then after a slash or backslash, and a run with neither is cut at the width: 25 x's at 10
// give 10, 10 and 5. Line breaks are kept, an empty line included, spaces collapse and trim, and
// empty text gives one empty line.
TEST(WrapText, BreaksAtSpacesThenAfterSeparatorsThenAnywhere) {
  struct Case {
    const char* Text;
    int Chars;  // the width, in characters
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"'abc' is not a valid integer value", 10, {"'abc' is", "not a", "valid", "integer", "value"}},
      {"'abc' is not a valid integer value", 80, {"'abc' is not a valid integer value"}},
      {"Invalid file name - /home/player/games/vipla/mazes/Corridors.maz",
       20,
       {"Invalid file name -", "/home/player/games/", "vipla/mazes/", "Corridors.maz"}},
      {"Can't load C:\\Games\\Vipla\\Graphics\\Wall_10.bmp",
       24,
       {"Can't load", "C:\\Games\\Vipla\\Graphics\\", "Wall_10.bmp"}},
      {"xxxxxxxxxxxxxxxxxxxxxxxxx", 10, {"xxxxxxxxxx", "xxxxxxxxxx", "xxxxx"}},
      {"one\r\ntwo three\n\nfour", 9, {"one", "two three", "", "four"}},
      {"  spaced   out  ", 20, {"spaced out"}},
      {"", 10, {""}},
  };
  for (const Case& c : cases) {
    const float width = 7.0f * static_cast<float>(c.Chars);
    const std::vector<std::string> lines = WrapText(c.Text, width, Measure);
    EXPECT_EQ(lines, c.Lines) << c.Text;
    for (const std::string& line : lines) EXPECT_LE(Measure(line), width) << line;
  }
}

// From a short text to 2000 words, the box must stay 24 pixels inside each edge of the picture,
// centred across it, with OK inside it and every line above OK.
TEST(LayoutMessageBox, KeepsTheBoxInsideThePictureWhateverTheText) {
  struct Case {
    const char* Name;
    std::string Text;
  };
  const Case cases[] = {
      {"short", "'abc' is not a valid integer value"},
      {"a long path", "Invalid file name - /" + std::string(300, 'd') + "/Corridors.maz"},
      {"a wall of words",
       [] {
         std::string words;
         for (int i = 0; i < 2000; ++i) words += "word ";
         return words;
       }()},
  };
  for (const Case& c : cases) {
    const TMessageBoxLayout layout = LayoutMessageBox("Vipla", c.Text, Measure, 16);
    EXPECT_GE(layout.Box.left, 24) << c.Name;
    EXPECT_LE(layout.Box.right, kPictureWidth - 24) << c.Name;
    EXPECT_GE(layout.Box.top, 24) << c.Name;
    EXPECT_LE(layout.Box.bottom, kPictureHeight - 24) << c.Name;
    EXPECT_NEAR(layout.Box.left + layout.Box.right, kPictureWidth, 1) << "centred: " << c.Name;
    EXPECT_TRUE(layout.Ok.left > layout.Box.left && layout.Ok.right < layout.Box.right &&
                layout.Ok.bottom < layout.Box.bottom)
        << c.Name;
    const int textBottom = layout.TextAt.y + static_cast<int>(layout.Lines.size()) * layout.LineHeight;
    EXPECT_LE(textBottom, layout.Ok.top) << c.Name;
    for (const std::string& line : layout.Lines) EXPECT_LE(layout.TextAt.x + Measure(line), layout.Box.right) << c.Name;
  }
  // Two thousand words cannot all fit, so the lines are cut and the last ends in three dots.
  const TMessageBoxLayout cut = LayoutMessageBox("Vipla", cases[2].Text, Measure, 16);
  EXPECT_EQ(cut.Lines.back().substr(cut.Lines.back().size() - 3), "...");
}

// A source that notes which box was on screen whenever the window was drawn.
class TWatchedEvents : public fake::TFakeEvents {
 public:
  // Records a box's text whenever the window is drawn with it, skipping a repeat of the last
  // entry, so the same text in a row counts once.
  void Refresh(TForm& form, bool formChanged) override {
    fake::TFakeEvents::Refresh(form, formChanged);
    const TMessageBox* box = ShownMessageBox();
    if (box != nullptr && (Drawn.empty() || Drawn.back() != box->Text)) Drawn.push_back(box->Text);
  }
  std::vector<std::string> Drawn;
};

class TLogForm : public TForm {
 public:
  // The timer, at 100 ms, and the form's OnKeyDown both write to Log, so anything that fired or
  // reached the form shows there.
  explicit TLogForm(TComponent* owner) : TForm(owner) {
    Edit = Own<TEdit>();
    Edit->SetParent(this);
    Edit->SetBounds(4, 452, 790, 24);
    Clock = Own<TTimer>();
    Clock->SetInterval(100);
    Clock->OnTimer = [this](TObject*) { Log.push_back("tick"); };
    OnKeyDown = [this](TObject*, WORD& key, TShiftState) { Log.push_back("key " + std::to_string(key)); };
  }
  TEdit* Edit;
  TTimer* Clock;
  std::vector<std::string> Log;
};

// EndWhenIdle is cleared here and set again only before the one call to Run.
struct TModalBox : ::testing::Test {
  TWatchedEvents events;
  TWindowMessageBoxes boxes;
  TScopedMessageBoxes boxGuard{boxes};
  TApplication app{nullptr};
  TLogForm* form = nullptr;

  TModalBox() {
    events.EndWhenIdle = false;
    app.Title = "Vipla";
    app.CreateForm(form);
    app.ProcessMessages();
  }
  // The middle of the OK button of a box of this text.
  static POINT OkOf(const std::string& text) {
    const RECT ok = LayoutMessageBox("Vipla", text, Measure, 16).Ok;
    return {(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
  }
};

// Input is queued before ShowMessage, whose own loop consumes it all until the case's closing
// input ends the box. The text after must reach the edit only when the application runs again, and
// the timer, enabled through the whole second, ticks once then, not during the box.
TEST_F(TModalBox, ClosesOnOkEnterSpaceOrEscapeAndConsumesEverythingElse) {
  struct Case {
    const char* Name;
    void (*Close)(fake::TFakeEvents&);
  };
  const Case cases[] = {
      {"Enter", [](fake::TFakeEvents& e) { e.PressKey(VK_RETURN); }},
      {"Escape", [](fake::TFakeEvents& e) { e.PressKey(VK_ESCAPE); }},
      {"Space, with the space it types",
       [](fake::TFakeEvents& e) {
         e.PressKey(VK_SPACE);
         // The typed space goes with the box, so the edit stays empty.
         e.Type(" ");
       }},
      {"A on a controller",
       [](fake::TFakeEvents& e) {
         e.PadButton(VK_GAMEPAD_A, true);
         e.PadButton(VK_GAMEPAD_A, false);
       }},
      {"B on a controller",
       [](fake::TFakeEvents& e) {
         e.PadButton(VK_GAMEPAD_B, true);
         e.PadButton(VK_GAMEPAD_B, false);
       }},
      {"a click on OK",
       [](fake::TFakeEvents& e) {
         const POINT ok = OkOf("Invalid");
         e.Click(ok.x, ok.y);
       }},
  };
  // The edit holds the focus, so any typing that leaked past the box would show in its text.
  form->Edit->SetFocus();
  for (const Case& c : cases) {
    form->Log.clear();
    form->Edit->Text.clear();
    form->Clock->SetEnabled(true);
    // While the box is up: keys, typing, a click beside OK, time for several ticks, Alt+Enter.
    events.PressKey('A');
    events.Type("typed");
    events.PressKey(VK_TAB);
    events.Click(100, 100);
    events.Wait(1000);
    events.PressKey(VK_RETURN, {TShiftFlag::ssAlt});
    events.PadButton(VK_GAMEPAD_X, true);
    events.PadButton(VK_GAMEPAD_X, false);
    c.Close(events);
    events.Type("after");  // what comes once the box has gone
    testing::internal::CaptureStderr();
    ShowMessage("Invalid");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Vipla] Invalid\n") << c.Name;
    EXPECT_EQ(ShownMessageBox(), nullptr);
    EXPECT_TRUE(form->Log.empty()) << c.Name << ": nothing ran while the box was up";
    EXPECT_EQ(form->Edit->Text, "") << c.Name;
    EXPECT_EQ(form->ActiveControl(), form->Edit);
    app.ProcessMessages();
    EXPECT_EQ(form->Edit->Text, "after") << c.Name << ": input after the box goes on as before";
    EXPECT_EQ(form->Log, (std::vector<std::string>{"tick"})) << c.Name << ": the timer waited, then ticked once";
    form->Clock->SetEnabled(false);
  }
  // Six showings of one text are one drawn entry, as the watcher skips repeats, while the count
  // takes each.
  EXPECT_EQ(events.Drawn, (std::vector<std::string>{"Invalid"}));
  EXPECT_EQ(boxes.Shown, 6);
  EXPECT_FALSE(app.Terminated());
}

// With nothing focused, A is a key of the form. The first press closes the box; its two seconds
// held bring no repeats, and only the second press, after ShowMessage returns, reaches OnKeyDown.
TEST_F(TModalBox, AControllerButtonHeldWhenItClosedTheBoxRepeatsNoMore) {
  form->SetActiveControl(nullptr);
  events.PadButton(VK_GAMEPAD_A, true);  // held on
  events.Wait(2000);
  events.PadButton(VK_GAMEPAD_A, false);
  events.PadButton(VK_GAMEPAD_A, true);  // pressed again: a key of the form
  events.PadButton(VK_GAMEPAD_A, false);
  form->Clock->SetEnabled(false);
  testing::internal::CaptureStderr();
  ShowMessage("Invalid");
  testing::internal::GetCapturedStderr();
  events.EndWhenIdle = true;
  app.Run();  // the held button's time passes, then the second press
  EXPECT_EQ(form->Log, (std::vector<std::string>{"key " + std::to_string(VK_GAMEPAD_A)}));
}

// Closing the window closes the box and terminates; the queued B never reaches the form, and a
// later ShowMessage draws and counts no box.
TEST_F(TModalBox, ClosingTheWindowClosesTheBoxAndEndsTheProgramWithoutMoreBoxes) {
  events.PressKey('A');
  events.CloseWindow();
  events.PressKey('B');
  ShowMessage("first");
  EXPECT_TRUE(app.Terminated());
  testing::internal::CaptureStderr();
  ShowMessage("second");  // ending: on standard error only, nothing waits
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Vipla] second\n");
  EXPECT_EQ(events.Drawn, (std::vector<std::string>{"first"}));
  EXPECT_EQ(boxes.Shown, 1);
  app.ProcessMessages();
  EXPECT_TRUE(form->Log.empty());
}

// The first L throws and its text goes in a box that takes the second L; Escape closes it. The
// third L throws again, a second box of the same text, closed by Space with its typed space.
TEST_F(TModalBox, AnExceptionFromAHandlerShowsItsTextInTheBoxAndTheLoopGoesOn) {
  form->SetActiveControl(nullptr);
  form->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
    if (key == 'L') throw EConvertError("'abc' is not a valid integer value");
  };
  int typed = 0;
  form->OnKeyPress = [&typed](TObject*, char&) { ++typed; };
  events.PressKey('L');
  events.PressKey('L');  // consumed by the box
  events.PressKey(VK_ESCAPE);
  events.PressKey('L');
  events.PressKey(VK_SPACE);
  events.Type(" ");
  testing::internal::CaptureStderr();
  app.ProcessMessages();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(events.Drawn, (std::vector<std::string>{"'abc' is not a valid integer value"}));
  EXPECT_EQ(boxes.Shown, 2);
  EXPECT_EQ(typed, 0) << "Escape's and Space's characters went with the box";
}

}  // namespace
