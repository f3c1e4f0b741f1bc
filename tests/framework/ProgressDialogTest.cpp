#include "framework/drawing/ProgressDialog.h"
#include "framework/drawing/ProgressDialogSink.h"
#include "framework/drawing/PrintAbortSink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/wx.h>

#include <gtest/gtest.h>

#include "framework/drawing/CenterWindowHandle.h"
#include "framework/drawing/IdleClient.h"
#include "platform/Ticks.h"

namespace {

// A main window for the dialogs to disable, and a clock the test drives.
class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = new wxFrame(nullptr, wxID_ANY, "main");
    wxTheApp->SetTopWindow(main_);
    main_->Show();
    platform::SetTickSource([this] { return now_; });
  }
  void TearDown() override {
    platform::SetTickSource({});
    main_->Destroy();
    wxTheApp->SetTopWindow(nullptr);
    wxTheApp->ProcessIdle();
  }

  static wxWindow* Control(ProgressDialogSink& sink, int id) { return sink.Dialog()->Window()->FindWindow(id); }
  static bool Shown(ProgressDialogSink& sink) { return sink.Dialog() && sink.Dialog()->Window()->IsShown(); }

  wxFrame* main_ = nullptr;
  uint32_t now_ = 100000;
};

TEST_F(ProgressDialogTest, TheWindowShowsAtTheFirstReportAfterTheDelay) {
  const struct {
    const char* name;
    int32_t showDelay;
    uint32_t elapsed;
    bool pulse;
    bool shown;
  } cases[] = {
      {"report at 1.5 s", 2000, 1500, false, false},
      {"report just before 2 s", 2000, 1999, false, false},
      {"report at 2 s", 2000, 2000, false, true},
      {"report at 3 s", 2000, 3000, false, true},
      {"pulse just before 2 s", 2000, 1999, true, false},
      {"pulse at 2 s", 2000, 2000, true, true},
      {"report after a shorter delay", 500, 1000, false, true},
      {"pulses keep their own 2 s", 500, 1000, true, false},
  };
  for (const auto& c : cases) {
    ProgressDialogSink sink;
    sink.SetShowDelay(c.showDelay);
    ProgressScope scope(&sink);
    ASSERT_TRUE(sink.Dialog()) << c.name;
    EXPECT_FALSE(Shown(sink)) << c.name;
    EXPECT_FALSE(main_->IsEnabled()) << c.name;
    now_ += c.elapsed;
    if (c.pulse) {
      scope.SetIndeterminate();
      scope.Step(1);
    } else {
      scope.SetPosition(50);
    }
    EXPECT_EQ(Shown(sink), c.shown) << c.name;
    EXPECT_EQ(sink.Waiting(), !c.shown) << c.name;
  }
  EXPECT_TRUE(main_->IsEnabled());
}

TEST_F(ProgressDialogTest, AShortOperationShowsNoWindowButDisablesTheOwnerMeanwhile) {
  ProgressDialogSink sink;
  {
    ProgressScope scope(&sink);
    EXPECT_FALSE(main_->IsEnabled());
    now_ += 1500;
    scope.SetPosition(100);
    EXPECT_FALSE(Shown(sink));
  }
  EXPECT_EQ(sink.Dialog(), nullptr);
  EXPECT_TRUE(main_->IsEnabled());
}

TEST_F(ProgressDialogTest, ATickCounterThatWrapsIsMeasuredAcrossTheWrap) {
  const struct {
    uint32_t open;
    uint32_t report;
    bool shown;
  } cases[] = {{0xFFFFF000u, 0x00000100u, true}, {0xFFFFFF00u, 0x00000100u, false}};
  for (const auto& c : cases) {
    ProgressDialogSink sink;
    now_ = c.open;
    ProgressScope scope(&sink);
    now_ = c.report;
    scope.SetPosition(10);
    EXPECT_EQ(Shown(sink), c.shown) << std::hex << c.open;
  }
}

TEST_F(ProgressDialogTest, WithoutTheShowFlagTheWindowShowsAtOnce) {
  ProgressDialogSink sink;
  sink.SetShowFlag(0);
  ProgressScope scope(&sink);
  EXPECT_TRUE(Shown(sink));
  EXPECT_FALSE(sink.Waiting());
  EXPECT_EQ(sink.Dialog()->Window()->GetTitle(), "Snapdeck Suite");
}

TEST_F(ProgressDialogTest, TheBarAndPercentageChangeOnlyWhenThePercentDoes) {
  ProgressDialogSink sink;
  sink.SetShowFlag(0);
  ProgressScope scope(&sink);
  auto* bar = wxDynamicCast(Control(sink, ProgressDialog::kProgressBarId), wxGauge);
  auto* percent = wxDynamicCast(Control(sink, ProgressDialog::kPercentTextId), wxStaticText);
  ASSERT_TRUE(bar && percent);
  EXPECT_EQ(percent->GetLabel(), " 0% ");
  sink.SetOverallPercent(42);
  EXPECT_EQ(bar->GetValue(), 42);
  EXPECT_EQ(percent->GetLabel(), " 42% ");
  bar->SetValue(7);
  sink.SetOverallPercent(42);
  EXPECT_EQ(bar->GetValue(), 7);
  sink.SetOverallPercent(43);
  EXPECT_EQ(bar->GetValue(), 43);
  EXPECT_EQ(percent->GetLabel(), " 43% ");
}

TEST_F(ProgressDialogTest, OnlyTheOutermostLevelsTextIsShownAsItStands) {
  ProgressDialogSink sink;
  ProgressScope outer(&sink);
  auto* status = wxDynamicCast(Control(sink, ProgressDialog::kStatusTextId), wxStaticText);
  ASSERT_TRUE(status);
  outer.SetText("Saving & closing");
  {
    ProgressScope inner(&sink);
    inner.SetText("inner step");
  }
  EXPECT_EQ(status->GetLabelText(), "Saving & closing");
}

TEST_F(ProgressDialogTest, PulsesMoveTheTraceEverySecondPulseAndStartAgainAfterTheEnd) {
  ProgressDialogSink sink;
  sink.SetShowFlag(0);
  ProgressScope scope(&sink);
  scope.SetIndeterminate();
  ProgressDialog& dialog = *sink.Dialog();
  ASSERT_TRUE(dialog.InActivityMode());
  EXPECT_FALSE(Control(sink, ProgressDialog::kProgressBarId)->IsShown());
  EXPECT_FALSE(Control(sink, ProgressDialog::kPercentTextId)->IsShown());
  EXPECT_TRUE(Control(sink, ProgressDialog::kActivityId)->IsShown());
  const struct {
    int pulses;  // in all
    int position;
  } steps[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {198, 99}, {200, 0}, {202, 1}};
  int pulses = 0;
  for (const auto& step : steps) {
    while (pulses < step.pulses) {
      scope.Step(1);
      ++pulses;
    }
    EXPECT_EQ(dialog.ActivityPosition(), step.position) << step.pulses << " pulses";
  }
}

TEST(ProgressDialogTrace, TheSpikeFollowsThePosition) {
  const struct {
    int width, height, position;
    std::vector<wxPoint> trace;
  } cases[] = {
      {100, 16, 0, {{0, 8}, {0, 8}, {4, 0}, {12, 15}, {16, 8}, {18, 4}, {22, 12}, {24, 8}, {100, 8}}},
      {100, 16, 50, {{0, 8}, {50, 8}, {54, 0}, {62, 15}, {66, 8}, {68, 4}, {72, 12}, {74, 8}, {100, 8}}},
      {100, 16, 100, {{0, 8}, {100, 8}, {104, 0}, {112, 15}, {116, 8}, {118, 4}, {122, 12}, {124, 8}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressDialog::ActivityTrace(c.width, c.height, c.position), c.trace) << c.position;
}

TEST_F(ProgressDialogTest, CancelEscAndTheCloseBoxOnlySetTheFlagAndEnterDoesNothing) {
  const struct {
    const char* name;
    std::function<void(wxDialog&)> act;
    bool cancels;
  } cases[] = {
      {"Cancel button",
       [](wxDialog& window) {
         wxWindow* button = window.FindWindow(wxID_CANCEL);
         wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
         click.SetEventObject(button);
         button->ProcessWindowEvent(click);
       },
       true},
      {"Esc",
       [](wxDialog& window) {
         wxKeyEvent key(wxEVT_CHAR_HOOK);
         key.m_keyCode = WXK_ESCAPE;
         window.ProcessWindowEvent(key);
       },
       true},
      {"close box", [](wxDialog& window) { window.Close(); }, true},
      {"Enter",
       [](wxDialog& window) {
         wxKeyEvent key(wxEVT_CHAR_HOOK);
         key.m_keyCode = WXK_RETURN;
         window.ProcessWindowEvent(key);
         wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
         window.ProcessWindowEvent(ok);
       },
       false},
  };
  for (const auto& c : cases) {
    ProgressDialogSink sink;
    sink.SetShowFlag(0);
    ProgressScope scope(&sink);
    EXPECT_EQ(scope.IsCancelled(), 0) << c.name;
    c.act(*sink.Dialog()->Window());
    EXPECT_EQ(scope.IsCancelled(), c.cancels ? 1 : 0) << c.name;
    ASSERT_TRUE(sink.Dialog() && sink.Dialog()->Window()) << c.name;
    EXPECT_TRUE(sink.Dialog()->Window()->IsShown()) << c.name;
    EXPECT_FALSE(main_->IsEnabled()) << c.name;
  }
}

class CountingClient : public IdleClient {
 public:
  bool OnIdle() override {
    ++steps;
    return false;
  }
  int steps = 0;
};

TEST_F(ProgressDialogTest, PumpingHandlesWaitingEventsButTakesNoIdleSteps) {
  CountingClient client;
  ProgressDialogSink sink;
  ProgressScope scope(&sink);
  bool handled = false;
  wxTheApp->CallAfter([&] {
    handled = true;
    IdleClient::DispatchIdle();
  });
  scope.IsCancelled();
  EXPECT_TRUE(handled);
  EXPECT_EQ(client.steps, 0);
  IdleClient::DispatchIdle();
  EXPECT_EQ(client.steps, 1);
}

TEST_F(ProgressDialogTest, ASinkDestroyedWithItsDialogOpenEnablesTheOwner) {
  for (int opens : {1, 2}) {
    {
      auto sink = std::make_unique<ProgressDialogSink>();
      for (int i = 0; i < opens; ++i)
        sink->Open();
      EXPECT_FALSE(main_->IsEnabled());
    }
    EXPECT_TRUE(main_->IsEnabled()) << opens << " opens";
  }
}

TEST_F(ProgressDialogTest, SpoolerErrorsEndThePrintJobAndCountAsCancelled) {
  PrintAbortSink sink;
  ASSERT_EQ(ProgressSink::Current(), &sink);
  EXPECT_TRUE(sink.AttachPrinter(nullptr));
  const struct {
    int code;
    int answer;
    int cancelledAfter;
  } calls[] = {{kSpoolerOk, 1, 0}, {kSpoolerOutOfDisk, 1, 0}, {-1, 0, 1}, {kSpoolerOk, 0, 1}};
  for (const auto& call : calls) {
    EXPECT_EQ(PrintAbortProc(call.code), call.answer) << call.code;
    EXPECT_EQ(sink.IsCancelled(), call.cancelledAfter) << call.code;
  }
  EXPECT_TRUE(sink.DetachPrinter());
  EXPECT_EQ(sink.IsCancelled(), 0);
  EXPECT_EQ(PrintAbortProc(kSpoolerOk), 1);
}

TEST_F(ProgressDialogTest, TheAbortQueryStopsAJobTheUserCancelled) {
  PrintAbortSink sink;
  ASSERT_EQ(ProgressSink::Current(), &sink);
  sink.SetShowFlag(0);
  ProgressScope scope(&sink);
  sink.AttachPrinter(nullptr);
  EXPECT_EQ(PrintAbortProc(kSpoolerOk), 1);
  sink.Dialog()->Window()->Close();
  EXPECT_EQ(PrintAbortProc(kSpoolerOk), 0);
  EXPECT_EQ(PrintAbortProc(kSpoolerOutOfDisk), 0);
}

TEST_F(ProgressDialogTest, CenterWindowHandleCentresADialogOverItsOwner) {
  main_->SetSize(100, 80, 400, 300);
  auto* dialog = new wxDialog(main_, wxID_ANY, "centred", wxDefaultPosition, wxSize(100, 50));
  CenterWindowHandle(dialog);
  CenterWindowHandle(nullptr);
  const wxRect owner = main_->GetRect();
  const wxRect placed = dialog->GetRect();
  EXPECT_NEAR(placed.x + placed.width / 2, owner.x + owner.width / 2, 2);
  EXPECT_NEAR(placed.y + placed.height / 2, owner.y + owner.height / 2, 2);
  dialog->Destroy();
}

}  // namespace
