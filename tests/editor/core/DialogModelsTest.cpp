#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "editor/core/commands/ParameterDialog.h"
#include "editor/core/commands/adjust/FilterCommands.h"
#include "editor/core/dialogs/AdjustmentModel.h"
#include "editor/core/dialogs/LatestOnly.h"
#include "editor/core/dialogs/PreviewLayout.h"
#include "editor/core/dialogs/ResizeModel.h"

namespace {

template <class Block>
Block BlockOf(const AdjustmentBlock& bytes) {
  Block block;
  std::memcpy(&block, bytes.data(), sizeof block);
  return block;
}

TEST(AdjustmentModelTest, GammaTypedAsDecimalMovesSliderAndRoundsBlockToTenths) {
  AdjustmentModel gamma(Adjustment::kGamma);
  EXPECT_EQ(gamma.SliderPosition(0), 100);
  EXPECT_EQ(gamma.EditText(0), "1");

  EXPECT_TRUE(gamma.Type(0, "1.23"));
  EXPECT_EQ(gamma.SliderPosition(0), 123);
  EXPECT_EQ(gamma.EditText(0), "1.23");
  EXPECT_EQ(BlockOf<GammaParams>(gamma.PreviewBlock()).gammaX10, 12);
  GammaParams block{.gammaX10 = 99};
  gamma.GetParams(&block);
  EXPECT_EQ(block.gammaX10, 12);

  EXPECT_TRUE(gamma.Type(0, "5"));  // limited silently
  EXPECT_EQ(gamma.SliderPosition(0), 220);
  EXPECT_EQ(BlockOf<GammaParams>(gamma.PreviewBlock()).gammaX10, 22);

  gamma.SlideTo(0, 150);
  EXPECT_EQ(gamma.EditText(0), "1.5");
  EXPECT_EQ(BlockOf<GammaParams>(gamma.PreviewBlock()).gammaX10, 15);
}

TEST(AdjustmentModelTest, BrightnessOutOfRangePreviewsTheLimitButOkRefusesTheText) {
  AdjustmentModel brightness(Adjustment::kBrightness);
  EXPECT_TRUE(brightness.Type(0, "250"));
  EXPECT_EQ(brightness.EditText(0), "250");
  EXPECT_EQ(brightness.SliderPosition(0), 100);
  EXPECT_EQ(BlockOf<LevelParams>(brightness.PreviewBlock()).value, 100);
  std::string prompt;
  EXPECT_FALSE(brightness.Validate(prompt));
  EXPECT_EQ(prompt, "Please enter an integer between -100 and 100.");

  EXPECT_TRUE(brightness.Type(0, "-40"));
  EXPECT_TRUE(brightness.Validate(prompt));
  LevelParams block{.value = 7};
  brightness.GetParams(&block);
  EXPECT_EQ(block.value, -40);
}

TEST(AdjustmentModelTest, TypingMapsTextToValueAsEachDialogDoes) {
  struct Case {
    Adjustment kind;
    const char* text;
    bool redraw;
    int slider;
  };
  const Case cases[] = {
      {Adjustment::kContrast, "abc", true, 0},     // non-numeric counts as 0
      {Adjustment::kContrast, "-300", true, -100},
      {Adjustment::kContrast, "42x", true, 42},
      {Adjustment::kBlur, "5", true, 5},
      {Adjustment::kBlur, "12", false, 1},         // refused: slider stays
      {Adjustment::kSharpen, "x", false, 1},
      {Adjustment::kSharpen, " 9 ", true, 9},
      {Adjustment::kGamma, "abc", true, 80},
  };
  for (const Case& c : cases) {
    AdjustmentModel model(c.kind);
    EXPECT_EQ(model.Type(0, c.text), c.redraw) << c.text;
    EXPECT_EQ(model.SliderPosition(0), c.slider) << c.text;
  }
}

TEST(AdjustmentModelTest, StrengthDialogsWriteTenTimesTheStrength) {
  AdjustmentModel blur(Adjustment::kBlur);
  blur.SlideTo(0, 3);
  StrengthParams block{.strength = 1, .threshold = 77};
  blur.GetParams(&block);
  EXPECT_EQ(block.strength, 30);
  EXPECT_EQ(block.threshold, 77);  // Blur leaves the threshold

  AdjustmentModel sharpen(Adjustment::kSharpen);
  sharpen.SlideTo(0, 4);
  sharpen.GetParams(&block);
  EXPECT_EQ(block.strength, 40);
  EXPECT_EQ(block.threshold, 0);
  EXPECT_EQ(BlockOf<StrengthParams>(blur.PreviewBlock()).threshold, 0);
}

TEST(AdjustmentModelTest, DialogsOpenOnTheirOwnValuesExceptEdgeWhichKeepsTheGain) {
  const LevelParams previous{.value = 60};
  AdjustmentModel contrast(Adjustment::kContrast);
  contrast.SetParams(&previous);
  EXPECT_EQ(contrast.SliderPosition(0), 0);
  EXPECT_EQ(contrast.EditText(0), "0");

  AdjustmentModel edge(Adjustment::kEdge);
  EXPECT_EQ(BlockOf<EdgeParams>(edge.PreviewBlock()).gain, 4);
  EdgeParams block{.high = 50, .low = 20, .gain = 9, .unused = 0, .mode = 3};
  edge.SetParams(&block);
  EXPECT_EQ(BlockOf<EdgeParams>(edge.PreviewBlock()).gain, 9);
  block.gain = 1;
  edge.GetParams(&block);
  EXPECT_EQ(block.gain, 9);
  EXPECT_EQ(block.high, 50);
  EXPECT_EQ(block.mode, 3);
}

TEST(AdjustmentModelTest, ColorBalanceChannelsAndReset) {
  AdjustmentModel balance(Adjustment::kColorBalance);
  ASSERT_EQ(balance.Channels(), 3);
  balance.SlideTo(0, 30);
  EXPECT_TRUE(balance.Type(2, "-20"));
  auto block = BlockOf<ColorBalanceParams>(balance.PreviewBlock());
  EXPECT_EQ(block.red, 30);
  EXPECT_EQ(block.green, 0);
  EXPECT_EQ(block.blue, -20);
  EXPECT_EQ(balance.EditText(0), "30");

  balance.Reset();
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_EQ(balance.SliderPosition(channel), 0);
    EXPECT_EQ(balance.EditText(channel), "0");
  }
}

// A dialog on the model that types a value and answers OK or Cancel.
class ScriptedDialog : public ParameterDialog {
 public:
  ScriptedDialog(Adjustment kind, std::string typed, int answer)
      : model_(kind), typed_(std::move(typed)), answer_(answer) {}
  void SetCommand(ImageCommand&, Image*) override {}
  void SetParams(const void* block) override { model_.SetParams(block); }
  int RunModal() override {
    model_.Type(0, typed_);
    return answer_;
  }
  void GetParams(void* block) override { model_.GetParams(block); }

 private:
  AdjustmentModel model_;
  std::string typed_;
  int answer_;
};

TEST(AdjustmentModelTest, CancelLeavesTheCommandsBlockAsItWas) {
  for (const int answer : {0, 2}) {
    BrightnessCommand command;
    const LevelParams before{.value = -12};
    command.SetParams(&before);
    SetParameterDialogMaker(
        [answer](int32_t) { return std::make_unique<ScriptedDialog>(Adjustment::kBrightness, "55", answer); });
    EXPECT_EQ(command.RunDialog(), answer);
    EXPECT_EQ(command.GetParamBlock().value, answer == 0 ? 55 : -12);
  }
  SetParameterDialogMaker(nullptr);
}

TEST(ResizeModelTest, LockedRatioFollowsTheTypedSide) {
  ResizeModel resize(640, 480);
  resize.SetParams({.width = 640, .height = 480, .keepAspect = 1});
  EXPECT_EQ(resize.CurrentWidthText(), "640");
  EXPECT_EQ(resize.WidthText(), "640");

  resize.TypeWidth("320");
  EXPECT_EQ(resize.HeightText(), "240");
  resize.TypeHeight("300");
  EXPECT_EQ(resize.WidthText(), "400");
  ResizeParams block{};
  resize.GetParams(block);
  EXPECT_EQ(block.width, 400);
  EXPECT_EQ(block.height, 300);
  EXPECT_EQ(block.keepAspect, 1);
}

TEST(ResizeModelTest, SwitchingTheLockOnRecomputesFromTheSideEditedLast) {
  ResizeModel resize(640, 480);
  resize.SetParams({.width = 640, .height = 480, .keepAspect = 0});
  resize.TypeWidth("100");
  resize.TypeHeight("300");
  EXPECT_EQ(resize.WidthText(), "100");  // unlocked: nothing follows
  resize.ToggleKeepAspect();
  EXPECT_TRUE(resize.KeepAspect());
  EXPECT_EQ(resize.WidthText(), "400");
  EXPECT_EQ(resize.HeightText(), "300");
}

TEST(ResizeModelTest, OkRefusesSidesOutsideTheSpinRange) {
  const struct {
    const char* width;
    bool valid;
  } cases[] = {{"8", true}, {"8192", true}, {"7", false}, {"8193", false}, {"", false}, {"12a", false}};
  for (const auto& c : cases) {
    ResizeModel resize(640, 480);
    resize.SetParams({.width = 640, .height = 480, .keepAspect = 0});
    resize.TypeWidth(c.width);
    std::string prompt;
    EXPECT_EQ(resize.Validate(prompt), c.valid) << c.width;
    if (!c.valid) {
      EXPECT_EQ(prompt, "Please enter an integer between 8 and 8192.");
    }
  }
}

TEST(ResizeModelTest, HugeTypedSizeDoesNotOverflowTheRatio) {
  ResizeModel resize(1, 32000);
  resize.SetParams({.width = 1, .height = 32000, .keepAspect = 1});
  resize.TypeWidth("99999999999999999999");
  std::string prompt;
  EXPECT_FALSE(resize.Validate(prompt));
  EXPECT_EQ(resize.HeightText(), "1000000000");
}

TEST(PreviewLayoutTest, FitsTheAreaWithoutEnlargingAndCentresWithAMargin) {
  const ShortRect before(10, 10, 210, 160);  // 200 x 150
  const ShortRect after(230, 10, 430, 160);
  const struct {
    ShortRect mask;
    int16_t imageWidth, imageHeight;
    ShortRect area;
    bool cropped;
    int32_t width, height;
    ShortRect beforeRect, afterRect;
  } cases[] = {
      // larger than the frame: scaled to fit, 2 pixels in
      {{}, 640, 480, {0, 0, 640, 480}, false, 200, 150, {12, 12, 208, 158}, {232, 12, 428, 158}},
      // smaller: its own size, centred
      {{}, 100, 50, {0, 0, 100, 50}, false, 100, 50, {62, 62, 158, 108}, {282, 62, 378, 108}},
      // a selection: its bounds only
      {{100, 100, 140, 400}, 640, 480, {100, 100, 140, 400}, true, 20, 150, {102, 12, 118, 158},
       {322, 12, 338, 158}},
  };
  for (const auto& c : cases) {
    const PreviewLayout layout = PreviewLayout::Fit(before, after, c.mask, c.imageWidth, c.imageHeight);
    EXPECT_EQ(layout.area, c.area);
    EXPECT_EQ(layout.cropped, c.cropped);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(layout.before, c.beforeRect);
    EXPECT_EQ(layout.after, c.afterRect);
  }
}

TEST(LatestOnlyTest, ABurstSchedulesOneRunThatTakesTheLastRequest) {
  LatestOnly<int> previews;
  EXPECT_TRUE(previews.Ask(1));
  EXPECT_FALSE(previews.Ask(2));
  EXPECT_FALSE(previews.Ask(3));
  EXPECT_EQ(previews.Take(), 3);
  EXPECT_FALSE(previews.Take().has_value());
  EXPECT_TRUE(previews.Ask(4));  // a new burst schedules again
}

}  // namespace
