#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>

#include <vector>

#include "EditorDialogsTesting.h"
#include "ScreenTesting.h"
#include "TempFolder.h"
#include "editor/dialogs/ResizeDialog.h"
#include "editor/dialogs/TemplateSuperimposeDialog.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/RegisterFileFormats.h"
#include "framework/hooks/CommandNumbers.h"
#include "tools/templates/TemplateArt.h"

namespace {

using Rgb = std::vector<uint8_t>;

Rgb PixelAt(Image& image, int16_t x, int16_t y) {
  Rgb rgb(3);
  EXPECT_EQ(image.ReadRect(rgb.data(), 3, ShortRect(x, y, x + 1, y + 1), kFormatThreeChannels, 1), kStatusOk);
  return rgb;
}

class ThroughDocument : public dialogtest::DocumentWithDialogs {
 protected:
  void SetUp() override {
    DocumentWithDialogs::SetUp();
    ASSERT_GT(RegisterFileFormats(), 0);
    // Black on the left half, white on the right.
    ASSERT_TRUE(model_.InitNew(
        MakePicture(kImageRgb, 64, 48, [](int x, int, int) { return x < 32 ? 0 : 255; })));
  }
  void TearDown() override {
    UnregisterAllFileFormats();
    DocumentWithDialogs::TearDown();
  }
};

TEST_F(ThroughDocument, ResizeOkScalesThePictureAsOneUndoStep) {
  screentest::ModalAnswers answers;
  answers.Add([](wxDialog& shown) {
    auto& dialog = static_cast<ResizeDialog&>(shown);
    dialog.WidthEdit()->SetValue("32");
    wxCommandEvent typed(wxEVT_TEXT, dialog.WidthEdit()->GetId());
    typed.SetString("32");
    typed.SetEventObject(dialog.WidthEdit());
    dialog.WidthEdit()->GetEventHandler()->ProcessEvent(typed);
    screentest::ModalAnswers::Click(dialog, wxID_OK);
  });
  ASSERT_EQ(model_.ApplyCommand(commands::kResize, nullptr, false), 1);
  Image& resized = *model_.GetBaseImage();
  EXPECT_EQ(resized.Width(), 32);
  EXPECT_EQ(resized.Height(), 24) << "the aspect kept";
  EXPECT_EQ(PixelAt(resized, 0, 12), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(resized, 31, 12), (Rgb{255, 255, 255}));
  model_.Undo();
  EXPECT_EQ(model_.GetBaseImage()->Width(), 64);
  EXPECT_FALSE(model_.CanUndo()) << "one step";
}

TEST_F(ThroughDocument, TemplateOkComposesThePictureInTheTemplateAsOneUndoStep) {
  TempFolder folder;
  const auto wood = templateart::DrawTemplate("wood.bmp");
  ASSERT_TRUE(wood);
  ASSERT_TRUE(templateart::WriteBitmapFile(*wood, folder / "wood.bmp"));
  TemplateSuperimposeCommand::SetDialog([path = folder.Path()](TemplateImage& composite, Image& picture) {
    return RunTemplateSuperimposeDialog(composite, picture, path);
  });
  std::string applied;
  screentest::ModalAnswers answers;
  answers.Add([&applied](wxDialog& shown) {
    auto& dialog = static_cast<TemplateSuperimposeDialog&>(shown);
    ASSERT_EQ(dialog.Templates()->GetItemCount(), 1);
    EXPECT_FALSE(dialog.OkButton()->IsEnabled());
    ASSERT_TRUE(dialog.ApplySelected());
    applied = dialog.Templates()->GetItemText(0).ToStdString() + ".bmp";
    screentest::ModalAnswers::Click(dialog, wxID_OK);
  });
  ASSERT_EQ(model_.ApplyCommand(commands::kTemplateSuperimpose, nullptr, false), 1);
  ASSERT_FALSE(applied.empty());
  const auto design = templateart::DrawTemplate(applied);
  ASSERT_TRUE(design);
  Image& composed = *model_.GetBaseImage();
  EXPECT_EQ(composed.Width(), 640);
  EXPECT_EQ(composed.Height(), 480);
  EXPECT_EQ(PixelAt(composed, 0, 0), PixelAt(*design, 0, 0)) << "the template's frame";
  // The photo, scaled to cover the window and centred, shows through it.
  for (const int16_t x : {300, 340})
    ASSERT_EQ(PixelAt(*design, x, 240), (Rgb{0, 0, 0})) << "the design's window";
  EXPECT_EQ(PixelAt(composed, 300, 240), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(composed, 340, 240), (Rgb{255, 255, 255}));
  model_.Undo();
  EXPECT_EQ(model_.GetBaseImage()->Width(), 64);
  EXPECT_FALSE(model_.CanUndo()) << "one step";
}

}  // namespace
