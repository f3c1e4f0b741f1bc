#include <gtest/gtest.h>

#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <vector>

#include "EditorDialogsTesting.h"
#include "ScreenTesting.h"
#include "editor/core/commands/adjust/FilterCommands.h"
#include "editor/dialogs/AdjustmentDialog.h"
#include "framework/hooks/CommandNumbers.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "platform/MessageBox.h"

namespace {

using Rgb = std::vector<int>;

// A picture of mid greys in a horizontal ramp.
void Paint(GlobalMemoryImage& picture) {
  ASSERT_EQ(picture.Create(kImageRgb, 400, 300, nullptr), kStatusOk);
  std::vector<uint8_t> row(400 * 3);
  for (int x = 0; x < 400; ++x)
    row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = static_cast<uint8_t>(60 + x / 4);
  for (int16_t y = 0; y < 300; ++y)
    ASSERT_EQ(picture.WriteRect(row.data(), 400 * 3, ShortRect(0, y, 400, y + 1), kFormatThreeChannels, 1, false),
              kStatusOk);
}

// Upright stripes four pixels wide, dark and light: detail that blur,
// sharpen and edge change and a reduction by half keeps.
void PaintStripes(GlobalMemoryImage& picture) {
  ASSERT_EQ(picture.Create(kImageRgb, 400, 300, nullptr), kStatusOk);
  std::vector<uint8_t> row(400 * 3);
  for (int x = 0; x < 400; ++x)
    row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = (x / 4) % 2 ? 180 : 70;
  for (int16_t y = 0; y < 300; ++y)
    ASSERT_EQ(picture.WriteRect(row.data(), 400 * 3, ShortRect(0, y, 400, y + 1), kFormatThreeChannels, 1, false),
              kStatusOk);
}

// What a preview shows along its middle row.
Rgb MiddleRow(wxStaticBitmap* preview) {
  const wxImage image = preview->GetBitmap().ConvertToImage();
  Rgb row;
  for (int x = 0; x < image.GetWidth(); ++x)
    row.push_back(image.GetRed(x, image.GetHeight() / 2));
  return row;
}

// What a preview shows at the middle of its frame.
Rgb Shown(wxStaticBitmap* preview) {
  const wxImage image = preview->GetBitmap().ConvertToImage();
  const int x = AdjustmentDialog::kFrameWidth / 2, y = AdjustmentDialog::kFrameHeight / 2;
  return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

void Slide(AdjustmentDialog& dialog, int channel, int position) {
  dialog.Slider(channel)->SetValue(position);
  wxCommandEvent event(wxEVT_SLIDER, dialog.Slider(channel)->GetId());
  event.SetInt(position);
  event.SetEventObject(dialog.Slider(channel));
  dialog.Slider(channel)->GetEventHandler()->ProcessEvent(event);
}

class AdjustmentDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paint(picture_);
    platform::ClearMessageBoxScript();
  }
  void TearDown() override { platform::ClearMessageBoxScript(); }

  GlobalMemoryImage picture_;
};

TEST_F(AdjustmentDialogTest, BrightnessPreviewFollowsSliderAndTypingAndOkChecksTheText) {
  BrightnessCommand command;
  AdjustmentDialog dialog(Adjustment::kBrightness, nullptr);
  dialog.SetCommand(command, &picture_);
  const LevelParams previous{.value = 70};
  dialog.SetParams(&previous);
  dialog.Initialise();
  const Rgb original = Shown(dialog.Original());
  EXPECT_EQ(original[0], 110) << "the ramp's middle";
  EXPECT_EQ(Shown(dialog.New()), original) << "opens on 0, not on the last run's 70";

  Slide(dialog, 0, 50);
  screentest::Pump();
  EXPECT_EQ(dialog.Edit(0)->GetValue(), "50");
  EXPECT_EQ(Shown(dialog.New())[0], 110 + 30);

  dialog.Edit(0)->SetValue("250");
  screentest::Pump();
  EXPECT_EQ(dialog.Slider(0)->GetValue(), 100);
  EXPECT_EQ(dialog.Edit(0)->GetValue(), "250");
  EXPECT_EQ(Shown(dialog.New())[0], 110 + 60);
  EXPECT_FALSE(dialog.AcceptValues());
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, "Please enter an integer between -100 and 100.");

  dialog.Edit(0)->SetValue("-40");
  screentest::Pump();
  EXPECT_TRUE(dialog.AcceptValues());
  LevelParams block{.value = 7};
  dialog.GetParams(&block);
  EXPECT_EQ(block.value, -40);
  EXPECT_EQ(Shown(dialog.New())[0], 110 - 24);
}

TEST_F(AdjustmentDialogTest, SlidingFasterThanPreviewsDrawsOnlyTheLatest) {
  BrightnessCommand command;
  AdjustmentDialog dialog(Adjustment::kBrightness, nullptr);
  dialog.SetCommand(command, &picture_);
  dialog.Initialise();
  const int drawn = dialog.PreviewsDrawn();
  for (const int position : {10, 20, 30, 40, -50})
    Slide(dialog, 0, position);
  screentest::Pump();
  EXPECT_EQ(dialog.PreviewsDrawn(), drawn + 1);
  EXPECT_EQ(Shown(dialog.New())[0], 110 - 30);
}

TEST_F(AdjustmentDialogTest, EachAdjustmentChangesItsPreview) {
  ContrastCommand contrast;
  GammaCommand gamma;
  ColorBalanceCommand balance;
  const struct {
    Adjustment kind;
    ImageCommand& command;
    int position;
  } cases[] = {
      {Adjustment::kContrast, contrast, 80},
      {Adjustment::kGamma, gamma, 200},
      {Adjustment::kColorBalance, balance, 60},
  };
  for (const auto& c : cases) {
    AdjustmentDialog dialog(c.kind, nullptr);
    dialog.SetCommand(c.command, &picture_);
    dialog.Initialise();
    const Rgb before = Shown(dialog.New());
    Slide(dialog, 0, c.position);
    screentest::Pump();
    EXPECT_NE(Shown(dialog.New()), before) << dialog.GetTitle();
    EXPECT_EQ(Shown(dialog.Original()), before) << dialog.GetTitle();
  }
}

TEST_F(AdjustmentDialogTest, BlurSharpenAndEdgeChangeTheirPreviews) {
  PaintStripes(picture_);
  BlurCommand blur;
  SharpenCommand sharpen;
  EdgeCommand edge;
  const struct {
    Adjustment kind;
    ImageCommand& command;
    int position;  // -1: the dialog has no slider
  } cases[] = {
      {Adjustment::kBlur, blur, 6},
      {Adjustment::kSharpen, sharpen, 6},
      {Adjustment::kEdge, edge, -1},
  };
  for (const auto& c : cases) {
    AdjustmentDialog dialog(c.kind, nullptr);
    dialog.SetCommand(c.command, &picture_);
    dialog.Initialise();
    screentest::Pump();
    const Rgb original = MiddleRow(dialog.Original());
    const Rgb opened = MiddleRow(dialog.New());
    if (c.position < 0) {
      EXPECT_NE(opened, original) << dialog.GetTitle();
      continue;
    }
    Slide(dialog, 0, c.position);
    screentest::Pump();
    EXPECT_NE(MiddleRow(dialog.New()), opened) << dialog.GetTitle();
    EXPECT_EQ(MiddleRow(dialog.Original()), original) << dialog.GetTitle();
  }
}

class AdjustmentThroughDocument : public dialogtest::DocumentWithDialogs {};

TEST_F(AdjustmentThroughDocument, OkChangesThePictureAsOneUndoStepAndCancelChangesNothing) {
  ASSERT_TRUE(model_.InitNew(MakePicture(kImageGrey, 64, 48, [](int, int, int) { return 100; })));
  for (const bool ok : {false, true}) {
    // Drives the dialog once its modal loop runs.
    wxTheApp->CallAfter([ok] {
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<AdjustmentDialog*>(window)) {
          dialog->Edit(0)->SetValue("50");
          screentest::Pump(20);
          dialog->EndModal(ok ? wxID_OK : wxID_CANCEL);
        }
    });
    ASSERT_EQ(model_.ApplyCommand(commands::kBrightness, nullptr, true), 1);
    EXPECT_EQ(editortest::Colours(*model_.GetBaseImage())[0], ok ? 130 : 100);
    EXPECT_EQ(model_.CanUndo(), ok);
  }
  model_.Undo();
  EXPECT_EQ(editortest::Colours(*model_.GetBaseImage())[0], 100);
  EXPECT_FALSE(model_.CanUndo());
}

TEST_F(AdjustmentThroughDocument, EachAdjustmentsOkChangesThePictureAsOneUndoStep) {
  const struct {
    int32_t command;
    int edit;            // -1: OK alone
    const char* typed;
  } cases[] = {
      {commands::kBrightness, 0, "40"}, {commands::kContrast, 0, "60"},   {commands::kGamma, 0, "2.0"},
      {commands::kColorBalance, 1, "-50"}, {commands::kBlur, 0, "7"}, {commands::kSharpen, 0, "7"},
      {commands::kEdge, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ImageDocumentModel model(host_);
    ASSERT_TRUE(model.InitNew(MakePicture(kImageRgb, 48, 32, [](int x, int, int channel) {
      return (x / 3) % 2 ? 170 + channel * 20 : 60 + channel * 10;
    })));
    const std::vector<uint8_t> before = editortest::Colours(*model.GetBaseImage());
    screentest::ModalAnswers answers;
    answers.Add([c](wxDialog& shown) {
      auto& dialog = static_cast<AdjustmentDialog&>(shown);
      if (c.edit >= 0)
        dialog.Edit(c.edit)->SetValue(c.typed);
      screentest::Pump(20);
      screentest::ModalAnswers::Click(dialog, wxID_OK);
    });
    ASSERT_EQ(model.ApplyCommand(c.command, nullptr, false), 1);
    EXPECT_EQ(answers.Answered(), 1);
    EXPECT_NE(editortest::Colours(*model.GetBaseImage()), before);
    model.Undo();
    EXPECT_EQ(editortest::Colours(*model.GetBaseImage()), before);
    EXPECT_FALSE(model.CanUndo()) << "one step";
  }
}

}  // namespace
