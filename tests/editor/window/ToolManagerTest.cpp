#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ToolWindowTesting.h"
#include "editor/tools/PanTool.h"
#include "editor/tools/PathSelectionTools.h"
#include "platform/MessageBox.h"
#include "editor/tools/ToolCommands.h"
#include "framework/app/CommandIds.h"
#include "framework/hooks/CommandNumbers.h"

using namespace imagewindowtest;
using apptest::MakePicture;
using apptest::PixelsOf;
using apptest::Pump;
using apptest::PumpUntil;
using apptest::Screenshot;

namespace {

constexpr int32_t kCountingCommand = 33999;

// Counts what the manager asks of it.
class CountingTool : public ImageTool {
 public:
  CountingTool() : ImageTool(kCountingCommand) { SetKind(0x20000); }
  bool ButtonDown(SDXImageView&, ShortPoint, int) override { return true; }
  void ButtonUp(SDXImageView&, ShortPoint, int) override {}
  void DoubleClick(SDXImageView&, ShortPoint, int) override {}
  void MouseMove(SDXImageView&, ShortPoint, int) override {}
  void Activate(SDXImageView* view) override {
    ++activations;
    ImageTool::Activate(view);
  }
  void Deactivate() override {
    ++deactivations;
    ImageTool::Deactivate();
  }
  int activations = 0;
  int deactivations = 0;
};

class Tools : public ToolWindowTest {
 protected:
  SDXImageView* Open(int16_t width, int16_t height, const char* name = "tools.bmp") {
    picture_ = MakePicture(width, height, 4);
    return OpenPicture(*picture_, name, std::min<int>(width, 100));
  }

  std::unique_ptr<GlobalMemoryImage> picture_;
};

}  // namespace

TEST_F(Tools, ChoosingTheActiveToolAgainOnlyActivatesItAndReleaseOfAnotherChangesNothing) {
  ToolManager* manager = ToolManager::Instance();
  ASSERT_NE(manager, nullptr);
  auto counting = std::make_unique<CountingTool>();
  CountingTool* tool = counting.get();
  manager->AddTool(std::move(counting));
  EXPECT_EQ(manager->FindToolByKind(0x20000)->GetCommandId(), tools::kRectangleSelection);
  EXPECT_EQ(manager->FindToolByCommand(kCountingCommand), tool);

  manager->SetActiveTool(tool);
  manager->SetActiveTool(tool);
  EXPECT_EQ(tool->activations, 2);
  EXPECT_EQ(tool->deactivations, 0);
  manager->ReleaseTool(manager->FindToolByCommand(tools::kPan));
  EXPECT_EQ(manager->GetActiveTool(), tool);
  manager->ReleaseTool(tool);
  EXPECT_EQ(manager->GetActiveTool(), nullptr);
  EXPECT_FALSE(tool->IsActive());
  EXPECT_EQ(tool->deactivations, 0);
}

TEST_F(Tools, ToolCommandsChooseAndCheckTheirTool) {
  SDXImageView* view = Open(40, 30);
  ASSERT_NE(view, nullptr);
  Run(tools::kLassoSelection);
  ToolManager* manager = ToolManager::Instance();
  ASSERT_NE(manager->GetActiveTool(), nullptr);
  EXPECT_EQ(manager->GetActiveTool()->GetCommandId(), tools::kLassoSelection);
  EXPECT_EQ(manager->GetActiveTool()->View(), view);
  for (int32_t command : {tools::kLassoSelection, tools::kPan}) {
    wxUpdateUIEvent update(framework::WxIdOf(command));
    EXPECT_TRUE(doc_->ProcessEvent(update));
    EXPECT_TRUE(update.GetEnabled());
    EXPECT_EQ(update.GetChecked(), command == tools::kLassoSelection) << command;
  }
}

TEST_F(Tools, WithoutAToolPressesDoNothing) {
  SDXImageView* view = Open(40, 30);
  ASSERT_NE(view, nullptr);
  ToolManager::Instance()->DeactivateActiveTool();
  Mouse(view, wxEVT_LEFT_DOWN, {5, 5});
  EXPECT_FALSE(view->Canvas()->HasCapture());
  Mouse(view, wxEVT_LEFT_UP, {20, 20});
  EXPECT_FALSE(static_cast<SDXImageDocument*>(doc_)->Model().CanUndo());
}

TEST_F(Tools, PanStopsExactlyAtTheCorners) {
  SDXImageView* view = Open(2000, 1500);
  ASSERT_NE(view, nullptr);
  Run(tools::kPan);
  const ShortRect& visible = view->Visible();
  const ShortRect& extent = view->Extent();
  ASSERT_LT(visible.right - visible.left, extent.right);
  Mouse(view, wxEVT_LEFT_DOWN, {300, 300});
  Mouse(view, wxEVT_MOTION, {-20000, -20000});
  Mouse(view, wxEVT_LEFT_UP, {-20000, -20000});
  EXPECT_EQ(visible.right, extent.right);
  EXPECT_EQ(visible.bottom, extent.bottom);
  Mouse(view, wxEVT_LEFT_DOWN, {10, 10});
  Mouse(view, wxEVT_MOTION, {20000, 20000});
  Mouse(view, wxEVT_LEFT_UP, {20000, 20000});
  EXPECT_EQ(visible.left, 0);
  EXPECT_EQ(visible.top, 0);
}

TEST_F(Tools, PanningAPictureThatFitsDoesNothing) {
  SDXImageView* view = Open(40, 30);
  ASSERT_NE(view, nullptr);
  Run(tools::kPan);
  Mouse(view, wxEVT_LEFT_DOWN, {5, 5});
  EXPECT_FALSE(view->Canvas()->HasCapture());
  Mouse(view, wxEVT_LEFT_UP, {5, 5});
}

TEST_F(Tools, TheSelectionOutlineShowsOnScreenAndGoesWithSelectNone) {
  SDXImageView* view = Open(60, 40);
  ASSERT_NE(view, nullptr);
  ViewCanvas* canvas = view->Canvas();
  const std::vector<uint8_t> plain = PixelsOf(*picture_, ShortRect(0, 0, 60, 40));
  ASSERT_TRUE(PumpUntil([&] { return Screenshot(canvas, 60, 40) == plain; }));

  Run(commands::kSelectAll);
  // The outline runs along the picture's edge pixels, in black and white
  // stripes that move; the inside stays as it was.
  std::vector<uint8_t> shown;
  const auto edgeDrawn = [&] {
    shown = Screenshot(canvas, 60, 40);
    for (int x = 0; x < 60; ++x)
      if (shown[size_t(x) * 3] != plain[size_t(x) * 3] &&
          (shown[size_t(x) * 3] == 0 || shown[size_t(x) * 3] == 255))
        return true;
    return false;
  };
  ASSERT_TRUE(PumpUntil(edgeDrawn));
  for (int y = 1; y < 39; ++y)
    for (int x = 1; x < 59; ++x)
      ASSERT_EQ(shown[(size_t(y) * 60 + x) * 3], plain[(size_t(y) * 60 + x) * 3]) << x << "," << y;
  // It moves: the top edge changes from one step to the next.
  const std::vector<uint8_t> before = Screenshot(canvas, 60, 1);
  EXPECT_TRUE(PumpUntil([&] { return Screenshot(canvas, 60, 1) != before; }));

  Run(commands::kSelectNone);
  EXPECT_TRUE(PumpUntil([&] { return Screenshot(canvas, 60, 40) == plain; }));
  Pump(300);
  EXPECT_EQ(Screenshot(canvas, 60, 40), plain);
}

TEST_F(Tools, TheMainWindowsToolButtonsReachTheTools) {
  SDXImageView* view = Open(40, 30);
  ASSERT_NE(view, nullptr);
  for (int32_t command : {tools::kMagicWand, tools::kPan, tools::kCircleSelection}) {
    wxCommandEvent button(wxEVT_TOOL, framework::WxIdOf(command));
    button.SetEventObject(App().MainFrame());
    App().MainFrame()->ProcessWindowEvent(button);
    ASSERT_NE(ToolManager::Instance()->GetActiveTool(), nullptr) << command;
    EXPECT_EQ(ToolManager::Instance()->GetActiveTool()->GetCommandId(), command);
  }
}

TEST_F(Tools, AFailingToolShowsItsMessageAndTheWindowGoesOn) {
  // Fails with an exception on every press.
  class FailingTool : public CountingTool {
   public:
    bool ButtonDown(SDXImageView&, ShortPoint, int) override { throw std::runtime_error("The tool failed."); }
  };
  SDXImageView* view = Open(40, 30);
  ASSERT_NE(view, nullptr);
  ToolManager* manager = ToolManager::Instance();
  auto failing = std::make_unique<FailingTool>();
  FailingTool* tool = failing.get();
  manager->AddTool(std::move(failing));
  manager->SetActiveTool(tool);
  platform::ClearMessageBoxScript();
  platform::QueueMessageBoxAnswer(platform::kIdOk);
  Mouse(view, wxEVT_LEFT_DOWN, {5, 5});
  Mouse(view, wxEVT_LEFT_UP, {5, 5});
  const auto shown = platform::MessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The tool failed.");
  EXPECT_FALSE(view->Canvas()->HasCapture());
  platform::ClearMessageBoxScript();
}

TEST_F(Tools, TheWandTakesTheToleranceTheProgramGivesIt) {
  auto* manager = dynamic_cast<MainToolManager*>(ToolManager::Instance());
  ASSERT_NE(manager, nullptr);
  auto* wand = dynamic_cast<MagicWandTool*>(manager->FindToolByKind(MagicWandTool::kKind));
  ASSERT_NE(wand, nullptr);
  manager->ApplyWandTolerance(10);
  MagicWandTool::Params params;
  EXPECT_EQ(wand->GetParams(&params), sizeof params);
  EXPECT_EQ(params.tolerance, (std::array<uint16_t, 6>{10, 10, 10, 10, 10, 10}));
  manager->ApplyWandTolerance(32);
}

TEST_F(Tools, EachPagesOutlineStripesMoveOnePixelATickWhateverOtherPagesDo) {
  SDXImageView* first = Open(40, 30, "first.bmp");
  SDXImageView* second = Open(40, 30, "second.bmp");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  // No event is handled between these calls, so no timer ticks among them.
  const framework::BrushPattern before = first->OutlinePattern();
  for (int tick = 0; tick < 3; ++tick)
    second->AdvanceOutlines();
  first->AdvanceOutlines();
  const framework::BrushPattern after = first->OutlinePattern();
  for (size_t row = 0; row < before.size(); ++row)
    EXPECT_EQ(after[row], static_cast<uint8_t>((before[row] >> 1) | (before[row] << 7))) << row;
}
