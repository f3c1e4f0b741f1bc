#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/commands/CommandParams.h"
#include "imagecore/tmm/TiledImage.h"
#include "platform/MessageBox.h"

namespace {

struct ProbeParams {
  int16_t amount;
  int16_t threshold;
  int32_t mode;
};
static_assert(sizeof(ProbeParams) == 8);

// Records the steps Execute takes; dialog and pre-apply answers are set.
class ProbeCommand : public CommandWithParams<ProbeParams> {
 public:
  ImageStatus RunDialog() override {
    steps.push_back("dialog");
    return dialogAnswer;
  }
  ImageStatus PreApply() override {
    steps.push_back("pre");
    return preAnswer;
  }
  ImageStatus Apply(Image*, ShortRect*, Image*, ShortRect*) override {
    steps.push_back("apply");
    return applyAnswer;
  }
  void PostApply() override { steps.push_back("post"); }

  std::vector<std::string> steps;
  ImageStatus dialogAnswer = kStatusOk;
  ImageStatus preAnswer = kStatusOk;
  ImageStatus applyAnswer = kStatusOk;
};

TEST(ImageCommand, StartsFromTheDefaultFlags) {
  ProbeCommand command;
  EXPECT_EQ(command.Flags(), 0x12D5);
  EXPECT_EQ(command.SecondFlags(), 0);
  EXPECT_EQ(command.Source(), nullptr);
  EXPECT_EQ(command.Filters().Count(), 0);
}

TEST(ImageCommand, ExecuteRunsItsSteps) {
  struct Case {
    const char* name;
    bool interactive;
    ImageStatus dialog, pre, apply;
    ImageStatus result;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"not interactive", false, kStatusOk, kStatusOk, kStatusOk, kStatusOk, {"pre", "apply", "post"}},
      {"interactive", true, kStatusOk, kStatusOk, kStatusOk, kStatusOk, {"dialog", "pre", "apply", "post"}},
      {"dialog cancelled", true, kStatusBadArgument, kStatusOk, kStatusOk, kStatusBadArgument, {"dialog"}},
      {"pre-apply fails", false, kStatusOk, kStatusNoMemory, kStatusOk, kStatusNoMemory, {"pre", "post"}},
      {"apply fails", false, kStatusOk, kStatusOk, kStatusWrongType, kStatusWrongType, {"pre", "apply", "post"}},
  };
  for (const Case& c : cases) {
    ProbeCommand command;
    command.SetInteractive(c.interactive);
    command.dialogAnswer = c.dialog;
    command.preAnswer = c.pre;
    command.applyAnswer = c.apply;
    EXPECT_EQ(command.Execute(), c.result) << c.name;
    EXPECT_EQ(command.steps, c.steps) << c.name;
  }
}

TEST(ImageCommand, ACommandWithoutADialogIsNeverAsked) {
  ProbeCommand command;
  command.SetFlags(command.Flags() & ~ImageCommand::kHasDialog);
  command.SetInteractive(1);
  EXPECT_EQ(command.Execute(), kStatusOk);
  EXPECT_EQ(command.steps, (std::vector<std::string>{"pre", "apply", "post"}));
}

TEST(ImageCommand, TheBaseDialogSaysSoAndFails) {
  struct Bare : CommandWithParams<ProbeParams> {
    ImageStatus Apply(Image*, ShortRect*, Image*, ShortRect*) override { return kStatusOk; }
  } command;
  platform::ClearMessageBoxScript();
  command.SetInteractive(1);
  EXPECT_EQ(command.Execute(), kStatusBadArgument);
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, "Dialog Goes Here");
  EXPECT_EQ(command.ApplyPreview(nullptr, nullptr, nullptr), kStatusBadArgument);
}

TEST(ImageCommand, SourceAndDestinationSetters) {
  ProbeCommand command;
  TiledImage first, second;
  const ShortRect rect(1, 2, 3, 4);
  command.SetSource(&first, &rect);
  const ShortRect other(0, 0, 9, 9);
  command.SetSource(nullptr, &other);
  EXPECT_EQ(command.Source(), &first);
  EXPECT_EQ(command.SourceRect(), rect);
  command.SetDestination(&second, nullptr);
  EXPECT_EQ(command.Destination(), &second);
  EXPECT_EQ(command.DestinationRect(), ShortRect());
  command.SetDestination(nullptr, &rect);
  EXPECT_EQ(command.Destination(), nullptr);
  EXPECT_EQ(command.DestinationRect(), rect);
}

TEST(ImageCommand, SetInteractiveAnswersThePreviousState) {
  ProbeCommand command;
  EXPECT_TRUE(command.SetInteractive(0));
  EXPECT_FALSE(command.Flags() & ImageCommand::kInteractive);
  EXPECT_FALSE(command.SetInteractive(3));
  EXPECT_TRUE(command.Flags() & ImageCommand::kInteractive);
}

TEST(ImageCommand, ResetAndInitClearTheirBits) {
  ProbeCommand command;
  command.SetFlags(command.Flags() | ImageCommand::kMaskChanged);
  command.SetSecondFlags(0x1F);
  command.Reset();
  EXPECT_EQ(command.Flags(), 0x12D5);
  EXPECT_EQ(command.SecondFlags(), ImageCommand::kNewDestination | ImageCommand::kDiscardResult);
  command.SetFlags(0xFFFF);
  command.SetSecondFlags(0x1F);
  command.Init(nullptr, nullptr);
  EXPECT_EQ(command.Flags(), 0x12D5);
  EXPECT_EQ(command.SecondFlags(), 0);
}

TEST(ImageCommand, TheParameterBlockTravelsAsBytes) {
  ProbeCommand command;
  EXPECT_EQ(command.ParamSize(), 8);
  const ProbeParams in{-20, 7, 1};
  EXPECT_TRUE(command.SetParams(&in));
  EXPECT_FALSE(command.SetParams(nullptr));
  ProbeParams out{};
  EXPECT_EQ(command.GetParams(&out), 8);
  EXPECT_EQ(out.amount, -20);
  EXPECT_EQ(out.threshold, 7);
  EXPECT_EQ(out.mode, 1);
  EXPECT_EQ(command.GetParams(nullptr), 0);
}

using RunThroughViewTest = editortest::TmmRunning;

TEST_F(RunThroughViewTest, CopiesTheSelectedAreaAtItsPlace) {
  TiledImage view, destination;
  ASSERT_EQ(view.Create(kImageGrey, 8, 8, nullptr), kStatusOk);
  ASSERT_EQ(view.FillRectValue(200, view.Bounds(), kFormatOneChannel, false), kStatusOk);
  ASSERT_EQ(view.FillRectValue(0, view.Bounds(), kFormatMask, false), kStatusOk);
  ASSERT_EQ(view.FillRectValue(255, ShortRect(2, 3, 5, 6), kFormatMask, false), kStatusOk);
  view.SetHasMask(true);
  ASSERT_EQ(destination.Create(kImageGrey, 8, 8, nullptr), kStatusOk);
  ASSERT_EQ(destination.FillRectValue(10, destination.Bounds(), kFormatOneChannel, false), kStatusOk);
  ProbeCommand command;
  ASSERT_EQ(command.RunThroughView(view, destination), kStatusOk);
  std::vector<uint8_t> pixels(64);
  ASSERT_EQ(destination.ReadRect(pixels.data(), 8, destination.Bounds(), kFormatOneChannel, 1), kStatusOk);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(pixels[y * 8 + x], (x >= 2 && x < 5 && y >= 3 && y < 6) ? 200 : 10) << x << "," << y;
}

}  // namespace
