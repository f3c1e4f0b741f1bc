#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolWindowTesting.h"
#include "editor/tools/FreeRotateTool.h"
#include "editor/tools/ToolCommands.h"
#include "framework/app/CommandIds.h"
#include "framework/hooks/CommandNumbers.h"

using namespace imagewindowtest;
using apptest::PixelsOf;
using apptest::Pump;
using apptest::PumpUntil;

namespace {

using Shape = FreeRotateTool::Shape;

constexpr int16_t kWidth = 100;
constexpr int16_t kHeight = 80;
const std::vector<uint8_t> kRed{200, 0, 0};
const std::vector<uint8_t> kBlue{0, 0, 200};

// Left half red, right half blue.
std::unique_ptr<GlobalMemoryImage> Halves() {
  auto picture = std::make_unique<GlobalMemoryImage>();
  EXPECT_EQ(picture->Create(kImageRgb, kWidth, kHeight, nullptr), kStatusOk);
  std::vector<uint8_t> row(size_t(kWidth) * 3);
  for (int x = 0; x < kWidth; ++x)
    std::copy_n((x < kWidth / 2 ? kRed : kBlue).begin(), 3, row.begin() + x * 3);
  for (int16_t y = 0; y < kHeight; ++y)
    picture->WriteRect(row.data(), kWidth * 3, ShortRect(0, y, kWidth, int16_t(y + 1)), kFormatThreeChannels, 1,
                       false);
  return picture;
}

class FreeRotate : public ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    picture_ = Halves();
    view_ = OpenPicture(*picture_, "turned.bmp", kWidth);
    ASSERT_NE(view_, nullptr);
    ASSERT_FALSE(HasFailure());
  }
  FreeRotateTool* Tool() {
    return dynamic_cast<FreeRotateTool*>(ToolManager::Instance()->FindToolByCommand(tools::kFreeRotate));
  }
  void Mouse(wxEventType type, ShortPoint point) { ToolWindowTest::Mouse(view_, type, point); }
  void Drag(ShortPoint from, ShortPoint to) {
    Mouse(wxEVT_LEFT_DOWN, from);
    Mouse(wxEVT_MOTION, to);
    Mouse(wxEVT_LEFT_UP, to);
  }

  std::unique_ptr<GlobalMemoryImage> picture_;
  SDXImageView* view_ = nullptr;
};

}  // namespace

TEST_F(FreeRotate, WithoutASelectionTheBoxIsThePictureWithQuarterArms) {
  Run(tools::kFreeRotate);
  ASSERT_NE(Tool(), nullptr);
  const Shape expected = {{{0, 0}, {100, 0}, {100, 80}, {0, 80}, {75, 40}, {50, 20}, {50, 40}}};
  EXPECT_EQ(Tool()->CurrentShape(), expected);
  // Before any turn a click inside does nothing.
  Mouse(wxEVT_LEFT_DOWN, {50, 50});
  Mouse(wxEVT_LEFT_UP, {50, 50});
  EXPECT_EQ(ToolManager::Instance()->GetActiveTool(), Tool());
  EXPECT_FALSE(doc_->Model().CanUndo());
}

TEST_F(FreeRotate, ACornerTurnsAboutTheOppositeCornerAndAnArmAboutTheCentre) {
  Run(tools::kFreeRotate);
  const Shape before = Tool()->CurrentShape();
  Drag({0, 0}, {3, -2});
  EXPECT_EQ(Tool()->CurrentShape()[FreeRotateTool::kBottomRight], before[FreeRotateTool::kBottomRight]);
  EXPECT_NE(Tool()->CurrentShape()[FreeRotateTool::kTopLeft], before[FreeRotateTool::kTopLeft]);
  EXPECT_NE(Tool()->TotalAngle(), 0);

  const Shape turned = Tool()->CurrentShape();
  const ShortPoint arm = turned[FreeRotateTool::kArmRight];
  Drag(arm, {static_cast<int16_t>(arm.x), static_cast<int16_t>(arm.y + 6)});
  EXPECT_EQ(Tool()->CurrentShape()[FreeRotateTool::kCentre], turned[FreeRotateTool::kCentre]);
}

TEST_F(FreeRotate, AQuarterTurnOfTheWholePictureIsOneUndoStepOnceFinished) {
  Run(tools::kRectangleSelection);
  Run(tools::kFreeRotate);
  // The right arm dragged a quarter turn down about the centre.
  Drag({75, 40}, {50, 65});
  EXPECT_EQ(Tool()->TotalAngle(), 900);
  ASSERT_NE(doc_->Model().GetWorkingImage(), doc_->Model().GetBaseImage());
  EXPECT_EQ(doc_->Model().GetWorkingImage()->Width(), kHeight);

  // A click inside finishes the turn and hands back to the selection tool.
  Mouse(wxEVT_LEFT_DOWN, {50, 40});
  Mouse(wxEVT_LEFT_UP, {50, 40});
  EXPECT_EQ(ToolManager::Instance()->GetActiveTool()->GetCommandId(), tools::kRectangleSelection);
  Image& base = *doc_->Model().GetBaseImage();
  ASSERT_EQ(&base, doc_->Model().GetWorkingImage());
  ASSERT_EQ(base.Width(), kHeight);
  ASSERT_EQ(base.Height(), kWidth);
  // Turned clockwise, the left half is on top.
  EXPECT_EQ(PixelsOf(base, ShortRect(40, 10, 41, 11)), kRed);
  EXPECT_EQ(PixelsOf(base, ShortRect(40, 90, 41, 91)), kBlue);
  doc_->Model().Undo();
  EXPECT_FALSE(doc_->Model().CanUndo());
  EXPECT_EQ(doc_->Model().GetBaseImage()->Width(), kWidth);
}

TEST_F(FreeRotate, AnotherCommandFinishesAShownTurn) {
  Run(tools::kFreeRotate);
  Drag({75, 40}, {50, 65});
  ASSERT_NE(doc_->Model().GetWorkingImage(), doc_->Model().GetBaseImage());
  Run(commands::kUndo);
  EXPECT_EQ(ToolManager::Instance()->GetActiveTool(), nullptr);
  // The finished turn was undone.
  EXPECT_EQ(doc_->Model().GetBaseImage()->Width(), kWidth);
  EXPECT_EQ(doc_->Model().GetBaseImage(), doc_->Model().GetWorkingImage());
}

TEST_F(FreeRotate, PressingAHandleWithoutMovingKeepsTheAngle) {
  Run(tools::kFreeRotate);
  Drag({75, 40}, {50, 65});
  ASSERT_EQ(Tool()->TotalAngle(), 900);
  Mouse(wxEVT_LEFT_DOWN, {50, 65});
  Mouse(wxEVT_LEFT_UP, {50, 65});
  EXPECT_EQ(Tool()->TotalAngle(), 900);
  EXPECT_EQ(doc_->Model().GetWorkingImage()->Width(), kHeight);
}
