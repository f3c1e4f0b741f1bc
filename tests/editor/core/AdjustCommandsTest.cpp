#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/commands/ParameterDialog.h"
#include "editor/core/commands/adjust/FilterCommands.h"
#include "editor/core/commands/adjust/InstantFixCommand.h"
#include "editor/core/commands/geometry/ResizeCommand.h"

using namespace editortest;

namespace {

constexpr uint8_t kLevels[] = {0, 10, 100, 150, 200, 250, 255};

class AdjustCommands : public MaskTest {
 protected:
  // A grey picture of one row holding the levels.
  static std::unique_ptr<TiledImage> Levels() {
    return MakePicture(kImageGrey, std::size(kLevels), 1, [](int x, int, int) { return kLevels[x]; });
  }
  // The levels after the command ran on them with the block.
  template <class Params>
  static std::vector<uint8_t> Run(ImageCommand& command, const Params& params) {
    auto picture = Levels();
    EXPECT_TRUE(command.SetParams(&params));
    EXPECT_EQ(RunCommand(command, picture.get(), picture.get()), kStatusOk);
    return Colours(*picture);
  }
  static std::vector<uint8_t> Mapped(int (*f)(int)) {
    std::vector<uint8_t> out;
    for (uint8_t v : kLevels)
      out.push_back(static_cast<uint8_t>(std::clamp(f(v), 0, 255)));
    return out;
  }
};

TEST_F(AdjustCommands, BrightnessShiftsBySixtyAtTheEnds) {
  BrightnessCommand command;
  EXPECT_EQ(Run(command, LevelParams{100}), Mapped([](int v) { return v + 60; }));
  EXPECT_EQ(Run(command, LevelParams{-100}), Mapped([](int v) { return v - 60; }));
  EXPECT_EQ(Run(command, LevelParams{0}), Mapped([](int v) { return v; }));
}

TEST_F(AdjustCommands, ContrastStretchesAroundOneHundredFifty) {
  ContrastCommand command;
  EXPECT_EQ(Run(command, LevelParams{100}), Mapped([](int v) { return 150 + (v - 150) * 2; }));
  EXPECT_EQ(Run(command, LevelParams{-100}), Mapped([](int) { return 150; }));
}

TEST_F(AdjustCommands, GammaOfOneAndOfZeroLeaveThePicture) {
  GammaCommand command;
  const std::vector<uint8_t> unchanged(std::begin(kLevels), std::end(kLevels));
  EXPECT_EQ(Run(command, GammaParams{10}), unchanged);
  EXPECT_EQ(Run(command, GammaParams{0}), unchanged);
  // Gamma 2: 255 sqrt((i + 1) / 256).
  EXPECT_EQ(Run(command, GammaParams{20}), Mapped([](int v) {
              return v == 0 ? 0 : static_cast<int>(255 * std::sqrt((v + 1) / 256.0));
            }));
}

TEST_F(AdjustCommands, ColorBalanceAndEdgeRunTheirFilters) {
  ColorBalanceCommand balance;
  auto picture = MakePicture(kImageRgb, 2, 1, [](int, int, int) { return 100; });
  const ColorBalanceParams redder{100, 0, 0};
  ASSERT_TRUE(balance.SetParams(&redder));
  ASSERT_EQ(RunCommand(balance, picture.get(), picture.get()), kStatusOk);
  // Red's own weight 25, the others pulled by 15.
  EXPECT_EQ(Colours(*picture), (std::vector<uint8_t>{125, 85, 85, 125, 85, 85}));

  EdgeCommand edge;
  EdgeParams params;
  ASSERT_EQ(edge.GetParams(&params), static_cast<int32_t>(sizeof params));
  EXPECT_EQ(params.high, 8);
  EXPECT_EQ(params.low, 8);
  EXPECT_EQ(params.gain, 5);
  EXPECT_EQ(params.mode, EdgeFilter::kGain);
  auto flat = MakePicture(kImageGrey, 5, 5, [](int, int, int) { return 90; });
  ASSERT_EQ(RunCommand(edge, flat.get(), flat.get()), kStatusOk);
  // No gradient inside; the white past the edges makes one at the border.
  EXPECT_EQ(Colours(*flat)[12], 0);
}

TEST_F(AdjustCommands, OnlyTheSelectionChanges) {
  BrightnessCommand command;
  auto picture = MakePicture(kImageGrey, 4, 1, [](int, int, int) { return 100; });
  const uint8_t mask[] = {0, 255, 255, 0};
  ASSERT_EQ(picture->WriteRect(const_cast<uint8_t*>(mask), 4, picture->Bounds(), kFormatMask, 1, false), kStatusOk);
  picture->SetHasMask(true);
  picture->SetMaskBoundsValid(false);
  const LevelParams brighter{100};
  ASSERT_TRUE(command.SetParams(&brighter));
  ASSERT_EQ(RunCommand(command, picture.get(), picture.get()), kStatusOk);
  EXPECT_EQ(Colours(*picture), (std::vector<uint8_t>{100, 160, 160, 100}));
}

// A dialog that records what it was given and answers as told.
class ScriptedDialog : public ParameterDialog {
 public:
  ScriptedDialog(int answer, int16_t value) : answer_(answer), value_(value) {}
  void SetCommand(ImageCommand&, Image* source) override { Shown().source = source; }
  void SetParams(const void* block) override { Shown().given = *static_cast<const int16_t*>(block); }
  int RunModal() override { return answer_; }
  void GetParams(void* block) override { *static_cast<int16_t*>(block) = value_; }

  struct Record {
    int32_t dialogId = 0;
    Image* source = nullptr;
    int16_t given = 0;
  };
  static Record& Shown() {
    static Record record;
    return record;
  }

 private:
  int answer_;
  int16_t value_;
};

TEST_F(AdjustCommands, TheDialogEditsTheBlockOnlyOnOk) {
  struct Case {
    int answer;
    int16_t expected;
  };
  for (const Case c : {Case{0, 40}, Case{1, 7}}) {
    SetParameterDialogMaker([c](int32_t id) {
      ScriptedDialog::Shown().dialogId = id;
      return std::make_unique<ScriptedDialog>(c.answer, 40);
    });
    BrightnessCommand command;
    const LevelParams start{7};
    ASSERT_TRUE(command.SetParams(&start));
    auto picture = Levels();
    command.SetSource(picture.get(), nullptr);
    EXPECT_EQ(command.RunDialog(), c.answer);
    EXPECT_EQ(ScriptedDialog::Shown().dialogId, 856);
    EXPECT_EQ(ScriptedDialog::Shown().source, picture.get());
    EXPECT_EQ(ScriptedDialog::Shown().given, 7);
    EXPECT_EQ(command.GetParamBlock().value, c.expected);
  }
  SetParameterDialogMaker(nullptr);
}

TEST_F(AdjustCommands, TheResizeDialogOpensOnThePicturesSize) {
  SetParameterDialogMaker([](int32_t id) {
    ScriptedDialog::Shown().dialogId = id;
    return std::make_unique<ScriptedDialog>(0, 3);
  });
  ResizeCommand command;
  auto picture = Levels();
  command.SetSource(picture.get(), nullptr);
  ASSERT_EQ(command.RunDialog(), 0);
  EXPECT_EQ(ScriptedDialog::Shown().dialogId, 861);
  EXPECT_EQ(ScriptedDialog::Shown().given, 7) << "the width given to the dialog";
  EXPECT_EQ(command.GetParamBlock().width, 3) << "the width it gave back";
  EXPECT_EQ(command.GetParamBlock().height, 1);
  SetParameterDialogMaker(nullptr);
}

TEST(InstantFix, OneStretchFromTheDarkestToTheBrightestChannel) {
  // 1000 pixels: red spans 10..200 and blue 30..250 once 25 are cut at
  // either end; green lies inside both.
  InstantFixCommand::Histograms h{};
  h[0][0] = 20, h[0][10] = 10, h[0][100] = 950, h[0][200] = 20;
  h[1][120] = 1000;
  h[2][30] = 30, h[2][100] = 940, h[2][250] = 25, h[2][255] = 5;
  const auto table = InstantFixCommand::StretchTable(h, 1000);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[10], 0);
  EXPECT_EQ(table[250], 255);
  EXPECT_EQ(table[255], 255);
  // step 32768 / 240 = 136; (130 * 136) >> 7 = 138.
  EXPECT_EQ(table[140], 138);
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
}

class InstantFixRuns : public MaskTest {};

TEST_F(InstantFixRuns, StretchesThePictureAndLeavesAUniformOneAlone) {
  InstantFixCommand command;
  // Levels 40..200 across 64 pixels, then a uniform picture: the uniform one
  // must not take the stretch made for the first.
  auto ramp = MakePicture(kImageGrey, 64, 1, [](int x, int, int) { return x < 32 ? 40 : 200; });
  ASSERT_EQ(RunCommand(command, ramp.get(), ramp.get()), kStatusOk);
  const std::vector<uint8_t> stretched = Colours(*ramp);
  EXPECT_EQ(stretched.front(), 0);
  EXPECT_EQ(stretched.back(), 255);

  auto uniform = MakePicture(kImageRgb, 8, 8, [](int, int, int) { return 90; });
  const std::vector<uint8_t> before = Colours(*uniform);
  ASSERT_EQ(RunCommand(command, uniform.get(), uniform.get()), kStatusOk);
  EXPECT_EQ(Colours(*uniform), before);
}

}  // namespace
