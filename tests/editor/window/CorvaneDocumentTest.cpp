#include <gtest/gtest.h>

#include "ImageWindowTesting.h"
#include "framework/app/CommandIds.h"
#include "fileformats/PropertyKey.h"
#include "fileformats/TagEntry.h"
#include "framework/hooks/CommandNumbers.h"
#include "framework/hooks/PicturePropertiesHook.h"

using namespace imagewindowtest;
using apptest::MakePicture;
using apptest::Pump;

namespace {

void RunCommand(wxDocument* doc, int32_t command) {
  wxCommandEvent event(wxEVT_MENU, framework::WxIdOf(command));
  doc->ProcessEvent(event);
}

class CorvaneDocument : public ::testing::Test {
 protected:
  void TearDown() override {
    App().CloseAllDocuments();
    Pump(20);
  }
  TempFolder folder_;
};

}  // namespace

TEST_F(CorvaneDocument, SavingRefreshesTheShownProperties) {
  const std::string path = folder_ / "turned.bmp";
  auto picture = MakePicture(30, 20, 5);
  ASSERT_TRUE(apptest::WritePictureFile(path, *picture, kFileFormatBmp));
  auto* doc = dynamic_cast<SDXCorvaneDocument*>(App().OpenImagePath(PathName(path.c_str())));
  ASSERT_NE(doc, nullptr);
  PictureProperties& properties = doc->Properties();
  properties.SetPixelSizeText(TextString("30 x 20"));
  properties.SetCommentText(TextString("kept"));

  RunCommand(doc, commands::kRotateRight);
  RunCommand(doc, commands::kFileSave);
  ASSERT_FALSE(doc->IsModified());

  EXPECT_STREQ(properties.PixelSizeText().Text(), "20 x 30");
  EXPECT_STREQ(properties.ColorDepthText().Text(), "16.7 million colors");
  EXPECT_STREQ(properties.FileNameText().Text(), "turned.bmp");
  EXPECT_EQ(std::string(properties.LocationText().Text()), folder_.Path() + "/");
  EXPECT_STREQ(properties.CommentText().Text(), "kept");
}

TEST_F(CorvaneDocument, ColourDepthTexts) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "2 colors (B/W)"}, {6, "16 Colors"}, {2, "256 Gray scale"}, {3, "256 Index color"},
      {4, "16.7 million colors"}, {10, "16.7 million colors"},
  };
  for (const auto& [kind, text] : cases)
    EXPECT_STREQ(ColorDepthText(kind), text) << kind;
}

TEST_F(CorvaneDocument, PropertiesShowsTheValuesAndKeepsAChangedComment) {
  const std::string path = folder_ / "shown.bmp";
  auto picture = MakePicture(12, 10, 2);
  ASSERT_TRUE(apptest::WritePictureFile(path, *picture, kFileFormatBmp));
  auto* doc = dynamic_cast<SDXCorvaneDocument*>(App().OpenImagePath(PathName(path.c_str())));
  ASSERT_NE(doc, nullptr);
  const auto enabled = [doc] {
    wxUpdateUIEvent update(framework::WxIdOf(651));
    EXPECT_TRUE(doc->ProcessEvent(update));
    return update.GetEnabled();
  };
  SetPicturePropertiesWindow({});
  EXPECT_FALSE(enabled());

  struct Shown {
    std::string fileName;
    bool readOnly = false;
  } shown;
  SetPicturePropertiesWindow([&shown](PictureProperties& values, bool commentReadOnly) {
    shown = {values.FileNameText().Text(), commentReadOnly};
    values.SetCommentText(TextString("At the lake"));
    return true;
  });
  EXPECT_TRUE(enabled());
  doc->Properties().SetFileNameText(TextString("shown.bmp"));
  doc->Properties().SetCameraMarker(0);
  RunCommand(doc, 651);
  SetPicturePropertiesWindow({});
  EXPECT_EQ(shown.fileName, "shown.bmp");
  EXPECT_FALSE(shown.readOnly);
  EXPECT_TRUE(doc->IsModified());
  const TagEntry* comment = doc->Model().GetPropertySet()->Find(kPropUserComment);
  ASSERT_NE(comment, nullptr);
  EXPECT_STREQ(comment->AsciiText(), "At the lake");
  doc->Modify(false);
}
