// The properties window driven as a user would: what it shows for a disk
// file and a camera picture, the comment typed and the window closed with
// its close box or left with Esc, and the file afterwards.

#include "browser/CatalogImagePropertiesDialog.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "RunTool.h"
#include "ScreenTesting.h"
#include "TempFolder.h"
#include "browser/core/PictureFilesTesting.h"
#include "editor/core/document/PictureProperties.h"
#include "platform/MessageBox.h"

namespace {

using browser_test::FilePictureCatalog;
using browser_test::Picture;

// A catalog that records the protection asked of it.
class CameraCatalog : public FilePictureCatalog {
 public:
  using FilePictureCatalog::FilePictureCatalog;
  CatalogResult ImageProtect(ImageKey, bool protect) override {
    protects.push_back(protect);
    return CatalogOk;
  }
  std::vector<bool> protects;
};

std::string Label(wxWindow& dialog, int id) {
  auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindow(id));
  return text ? text->GetLabel().utf8_string() : "<none>";
}

class ImagePropertiesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ClearMessageBoxScript(); }

  std::string Write(const std::string& name, FileFormatId format, const std::string& comment) {
    const std::string path = folder_ / name;
    browser_test::WritePicture(path, format, *image_, [&](SDXImageDocFile& file) {
      browser_test::SetText(file, kPropUserComment, comment);
    });
    return path;
  }

  // Runs the dialog: `act` types into it, then it ends by its close box or
  // by Esc. The dialog's answer.
  static int Drive(ImagePropertiesDialog& dialog, const std::function<void()>& act, bool closeBox) {
    wxTheApp->CallAfter([&dialog, act, closeBox] {
      act();
      if (closeBox) {
        dialog.Close();
      } else {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(dialog.CommentEdit());
        dialog.GetEventHandler()->ProcessEvent(escape);
      }
    });
    return dialog.ShowModal();
  }

  static void Type(wxTextCtrl* edit, const std::string& text) {
    edit->SetValue(wxString::FromUTF8(text));
    edit->MarkDirty();
  }

  TempFolder folder_;
  std::unique_ptr<GlobalMemoryImage> image_ = jpegtest::MakeImage(kImageRgb, 64, 48);
};

TEST_F(ImagePropertiesDialogTest, ABitmapFilesCommentCannotBeEdited) {
  const std::string path = Write("plain.bmp", kFileFormatBmp, "");
  FilePictureCatalog catalog({Picture{.name = "plain.bmp",
                                      .type = "BMP",
                                      .path = path,
                                      .properties = {{kPropertyFileName, "plain.bmp"}}}});
  const auto dialog = CatalogImagePropertiesDialog::Create(nullptr, catalog, catalog.KeyOf(0), true);
  EXPECT_EQ(dialog->GetTitle(), "Property");
  EXPECT_EQ(Label(*dialog, ImagePropertiesDialog::kIdFileName), "plain.bmp");
  EXPECT_EQ(Label(*dialog, ImagePropertiesDialog::kIdFormat), "BMP");
  EXPECT_EQ(Label(*dialog, ImagePropertiesDialog::kIdManufacturer), "n/a");
  EXPECT_FALSE(dialog->CommentEdit()->IsEditable());
  EXPECT_EQ(dialog->FindWindow(ImagePropertiesDialog::kIdProtect), nullptr) << "no Protect box for a disk file";
  auto* folder = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(ImagePropertiesDialog::kIdFolder));
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->GetValue().utf8_string(), path);
  const std::string before = ReadWholeFile(path);
  Drive(*dialog, [] {}, true);
  EXPECT_FALSE(dialog->IsCommentChanged());
  EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(ImagePropertiesDialogTest, CloseBoxWritesTheCommentEscDoesNot) {
  const std::string path = Write("sea.jpg", kFileFormatExifJpeg, "first light");
  FilePictureCatalog catalog({Picture{.name = "sea.jpg", .path = path,
                                      .properties = {{kPropertyUserComment, "first light"}}}});
  {
    const auto dialog = CatalogImagePropertiesDialog::Create(nullptr, catalog, catalog.KeyOf(0), true);
    ASSERT_TRUE(dialog->CommentEdit()->IsEditable());
    EXPECT_EQ(dialog->CommentEdit()->GetValue(), "first light");
    EXPECT_EQ(Drive(*dialog, [&] { Type(dialog->CommentEdit(), "gulls over the pier"); }, false), wxID_CANCEL);
    EXPECT_FALSE(dialog->IsCommentChanged());
  }
  EXPECT_EQ(browser_test::PropertyText(path, kPropUserComment), "first light");
  {
    // The same letters in another case are no change.
    const auto dialog = CatalogImagePropertiesDialog::Create(nullptr, catalog, catalog.KeyOf(0), true);
    Drive(*dialog, [&] { Type(dialog->CommentEdit(), "FIRST LIGHT"); }, true);
    EXPECT_FALSE(dialog->IsCommentChanged());
  }
  const std::string typed(130, 'g');
  const auto dialog = CatalogImagePropertiesDialog::Create(nullptr, catalog, catalog.KeyOf(0), true);
  Drive(*dialog, [&] { Type(dialog->CommentEdit(), typed); }, true);
  EXPECT_TRUE(dialog->IsCommentChanged());
  EXPECT_EQ(browser_test::PropertyText(path, kPropUserComment), std::string(117, 'g'));

  // Another program reads the comment where we wrote it.
  std::string output;
  ASSERT_TRUE(RunTool("exiftool -s3 -UserComment '" + path + "'", &output, Streams::kOutputOnly)) << output;
  EXPECT_EQ(output, std::string(117, 'g') + "\n");
}

TEST_F(ImagePropertiesDialogTest, ACameraPictureShowsProtectAndAppliesItWhenClosed) {
  CameraCatalog catalog({Picture{.name = "PIC00001.JPG", .isProtected = false,
                                 .properties = {{kPropertyFileName, "PIC00001.JPG"}}}});
  const auto dialog = CatalogImagePropertiesDialog::Create(nullptr, catalog, catalog.KeyOf(0), false);
  EXPECT_EQ(dialog->FindWindow(ImagePropertiesDialog::kIdFolder), nullptr) << "no Location for a camera picture";
  ASSERT_TRUE(dialog->ProtectBox());
  EXPECT_FALSE(dialog->ProtectBox()->GetValue());
  EXPECT_FALSE(dialog->CommentEdit()->IsEditable());
  Drive(*dialog, [&] { dialog->ProtectBox()->SetValue(true); }, false);
  EXPECT_TRUE(catalog.protects.empty()) << "Esc applies nothing";

  const auto again = CatalogImagePropertiesDialog::Create(nullptr, catalog, catalog.KeyOf(0), false);
  Drive(*again, [&] { again->ProtectBox()->SetValue(true); }, true);
  EXPECT_EQ(catalog.protects, std::vector<bool>{true});
}

TEST_F(ImagePropertiesDialogTest, TheThumbnailAndTheFlashMarkAreOnTheScreen) {
  const auto thumbnail = jpegtest::MakeImage(kImageRgb, 80, 60, [](int, int, int c) {
    return static_cast<uint8_t>(c == 0 ? 200 : c == 1 ? 40 : 40);
  });
  PictureProperties values;
  values.SetThumbnail(thumbnail.get());
  values.SetFlash(1);
  ImagePropertiesDialog dialog(nullptr, values, true, false);
  dialog.Show();
  wxWindow* picture = dialog.FindWindow(ImagePropertiesDialog::kIdThumbnail);
  wxWindow* mode = dialog.FindWindow(ImagePropertiesDialog::kIdMode);
  ASSERT_TRUE(picture && mode);
  const wxSize box = picture->GetClientSize();
  const auto near = [](const uint8_t* pixel, int r, int g, int b) {
    return std::abs(pixel[0] - r) < 12 && std::abs(pixel[1] - g) < 12 && std::abs(pixel[2] - b) < 12;
  };
  EXPECT_TRUE(screentest::PumpUntil([&] {
    const std::vector<uint8_t> shown = screentest::Screenshot(picture, box.x, box.y);
    return shown.size() == size_t(box.x) * box.y * 3 &&
           near(&shown[(size_t(box.y / 2) * box.x + box.x / 2) * 3], 200, 40, 40);
  }));
  // The flash mark is yellow; nothing else on the mode line is.
  const wxSize line = mode->GetClientSize();
  EXPECT_TRUE(screentest::PumpUntil([&] {
    const std::vector<uint8_t> shown = screentest::Screenshot(mode, line.x, line.y);
    for (size_t i = 0; i + 2 < shown.size(); i += 3)
      if (near(&shown[i], 255, 255, 0))
        return true;
    return false;
  }));
  dialog.Hide();
}

TEST_F(ImagePropertiesDialogTest, TheImageDocumentsValuesTakeTheEditedComment) {
  PictureProperties values;
  values.SetFileNameText(TextString("opened.jpg"));
  values.SetCommentText(TextString("old"));
  screentest::ModalAnswers answers;
  const auto typeAndClose = [](const char* text) {
    return [text](wxDialog& shown) {
      auto& dialog = dynamic_cast<ImagePropertiesDialog&>(shown);
      dialog.CommentEdit()->SetValue(text);
      dialog.CommentEdit()->MarkDirty();
      dialog.Close();
    };
  };
  answers.Add(typeAndClose("new words"));
  EXPECT_TRUE(RunPicturePropertiesDialog(nullptr, values, false));
  EXPECT_EQ(std::string(values.CommentText().Text()), "new words");
  answers.Add(typeAndClose("NEW WORDS"));
  EXPECT_FALSE(RunPicturePropertiesDialog(nullptr, values, false));
  EXPECT_EQ(std::string(values.CommentText().Text()), "new words");
}

}  // namespace
