/*
 * Tests of the component layer: owned components are freed and the others are told, a timer's due
 * time comes from an installed clock, the application's guard reports an exception, and a memo
 * invalidates its form. TLogged writes each destruction and each removal notice into the log that
 * gLog points at. The tests then compare that log with the exact sequence they expect. Each test
 * must set gLog before any TLogged is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/fake/FakeMessageBoxes.h"
#include "platform/kernel/ScopedInstall.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

namespace {

std::vector<std::string>* gLog = nullptr;

// Logs its own destruction and every opRemove notice it receives, naming the component that goes.
class TLogged : public TComponent {
 public:
  TLogged(TComponent* owner, std::string name) : TComponent(owner) { Name = std::move(name); }
  ~TLogged() override { gLog->push_back("destroy " + Name); }
  void Notification(TComponent* c, TOperation op) override {
    if (op == TOperation::opRemove) gLog->push_back(Name + " told " + c->Name + " goes");
  }
};

}  // namespace

// b, owned last, is destroyed first, and a is told before it goes. When a is destroyed afterwards,
// no other component is left to tell.
TEST(TComponent, DestroysOwnedComponentsLastFirstAndTellsTheOthers) {
  std::vector<std::string> log;
  gLog = &log;
  {
    TComponent owner(nullptr);
    owner.Own<TLogged>("a");
    owner.Own<TLogged>("b");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a told b goes", "destroy b", "destroy a"}));
}

TEST(TComponent, FreeComponentNotifiesTheRemainingOnes) {
  std::vector<std::string> log;
  gLog = &log;
  TComponent owner(nullptr);
  auto* a = owner.Own<TLogged>("a");
  owner.Own<TLogged>("b");
  // Freeing a tells b, destroys a and leaves one owned component.
  owner.FreeComponent(a);
  EXPECT_EQ(log, (std::vector<std::string>{"b told a goes", "destroy a"}));
  EXPECT_EQ(owner.ComponentCount(), 1);
  log.clear();
}

TEST(TTimer, EnablingRestartsTheInterval) {
  // The installed lambda captures nothing and reads this static, so the test moves time by
  // assigning to now.
  static std::uint64_t now = 1000;
  kernel::TScopedInstall<&vcl::SetClock> clock([] { return now; });
  TComponent owner(nullptr);
  auto* timer = owner.Own<TTimer>();
  timer->SetEnabled(false);
  timer->SetInterval(100);
  now = 5000;
  // The interval restarts from the moment of enabling: 5000 + 100 = 5100, not 1000 + 100.
  timer->SetEnabled(true);
  EXPECT_EQ(timer->DueAt(), 5100u);
  int fired = 0;
  timer->OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, timer);
    ++fired;
  };
  timer->Timer();
  EXPECT_EQ(fired, 1);
}

TEST(TApplication, ReportsAnEscapedExceptionInAMessageBoxAndGoesOn) {
  fake::TMessageBoxRecorder boxes;
  TApplication app(nullptr);
  app.Title = "Vipla";
  // The exception does not leave Guard. Its message shows in exactly one recorded box, and the
  // application keeps running.
  app.Guard([] { throw EConvertError("'x' is not a valid integer value"); });
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], "'x' is not a valid integer value");
  EXPECT_FALSE(app.Terminated());
}

TEST(TMemo, LinesChangeInvalidatesTheForm) {
  TForm form(nullptr);
  auto* memo = form.Own<TMemo>();
  memo->SetParent(&form);
  // This clears any earlier invalidation, so the true result below can only come from the Insert.
  form.TakeInvalidated();
  memo->Lines.Insert(0, "hello");
  EXPECT_TRUE(form.TakeInvalidated());
}
