#include <gtest/gtest.h>

#include <filesystem>

#include "AppTesting.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/MemoryFile.h"

using namespace apptest;

namespace {

constexpr char kSaveFailed[] = "Cannot save file.  ";
constexpr char kTemplateText[] =
    "The size of this file is not valid for saving as a template.\nPlease resize the file to 640 x 480, and then try "
    "again.\n";

class SavePrompts : public ::testing::Test {
 protected:
  void SetUp() override { platform::ClearMessageBoxScript(); }
  void TearDown() override {
    PictureDocument::scriptedSaveError = nullptr;
    platform::ClearMessageBoxScript();
    for (wxDocument* doc : App().DocManager()->GetDocumentsVector())
      doc->Modify(false);
    App().CloseAllDocuments();
    Pump(20);
  }

  static SDXDocFrameWindow* FrameOf(wxDocument* doc) {
    return static_cast<SDXDocFrameWindow*>(ViewOf(doc)->GetFrame());
  }
  static size_t PageCount() { return App().MainFrame()->Pages()->GetPageCount(); }

  // Answers the next Save As dialog with the path, or cancels it when empty.
  void AnswerSaveAs(const std::string& path) {
    App().CallAfter([path] {
      SaveAsDialog* dialog = SaveAsDialog::Current();
      ASSERT_NE(dialog, nullptr);
      if (path.empty()) {
        dialog->Cancel();
        return;
      }
      dialog->ChoosePath(path);
      PumpUntil([&] { return dialog->ChosenPath() == path; });
      dialog->Confirm();
    });
  }

  std::string OpenedPicture(const std::string& name) {
    const std::string path = folder_ / name;
    EXPECT_TRUE(WritePictureFile(path, *MakePicture(30, 20, 2), kFileFormatBmp));
    return path;
  }

  TempFolder folder_;
};

// Leaves an error in the stream: deletes its file until the delete fails.
void FailStream(SDXDocumentFile* file) {
  FileStream* stream = file->GetFile();
  while (stream && stream->Delete() == 0) {
  }
}

}  // namespace

TEST_F(SavePrompts, NewDocumentsAreNumberedImages) {
  wxDocument* first = App().NewDocument(kImageDocumentKind);
  wxDocument* second = App().NewDocument(kImageDocumentKind);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const auto* a = static_cast<PictureDocument*>(first);
  const auto* b = static_cast<PictureDocument*>(second);
  EXPECT_EQ(b->UntitledNumber(), a->UntitledNumber() + 1);
  EXPECT_EQ(std::string(a->GetDisplayName().Text()), "Image" + std::to_string(a->UntitledNumber()));
  EXPECT_EQ(App().MainFrame()->Pages()->GetPageText(1), wxString(b->GetDisplayName().Text()));
  EXPECT_TRUE(a->CanSave());
}

TEST_F(SavePrompts, AnswersDecideWhetherThePageCloses) {
  struct Case {
    const char* name;
    int answer;
    const char* saveAsPath;  // null: no dialog comes; "": the dialog is cancelled
    bool closes;
    bool saved;
  };
  const Case cases[] = {
      {"cancel keeps the window", platform::kIdCancel, nullptr, false, false},
      {"no closes without saving", platform::kIdNo, nullptr, true, false},
      {"yes on an untitled picture asks for a name", platform::kIdYes, "saved.bmp", true, true},
      {"yes with the dialog cancelled keeps the window", platform::kIdYes, "", false, false},
  };
  for (const Case& c : cases) {
    wxDocument* doc = App().NewDocument(kImageDocumentKind);
    ASSERT_NE(doc, nullptr) << c.name;
    doc->Modify(true);
    const size_t pages = PageCount();
    const std::string target = c.saveAsPath && *c.saveAsPath ? folder_ / c.saveAsPath : "";
    platform::QueueMessageBoxAnswer(c.answer);
    if (c.saveAsPath)
      AnswerSaveAs(target);
    const bool closed = FrameOf(doc)->ClosePage();
    Pump(20);
    EXPECT_EQ(closed, c.closes) << c.name;
    EXPECT_EQ(PageCount(), c.closes ? pages - 1 : pages) << c.name;
    EXPECT_EQ(!target.empty() && wxFileExists(target), c.saved) << c.name;
    const auto shown = platform::MessageBoxLog();
    ASSERT_FALSE(shown.empty()) << c.name;
    EXPECT_EQ(shown.back().text.rfind("Save changes to Image", 0), 0u) << shown.back().text;
    EXPECT_EQ(shown.back().style & 0xF, platform::kMbYesNoCancel);
    platform::ClearMessageBoxScript();
    if (!closed)
      doc->Modify(false);
  }
}

TEST_F(SavePrompts, ACancelledPromptAtClosingKeepsTheMainWindowAndItsPlacementUnwritten) {
  wxDocument* doc = App().NewDocument(kImageDocumentKind);
  ASSERT_NE(doc, nullptr);
  doc->Modify(true);
  SDXAppFrameWindow* frame = App().MainFrame();
  frame->MarkPainted();
  App().WriteProfileString("Settings", "WindowPos", "untouched");
  platform::QueueMessageBoxAnswer(platform::kIdCancel);
  EXPECT_FALSE(frame->Close(false));
  Pump(20);
  EXPECT_EQ(App().MainFrame(), frame);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(App().ReadProfileString("Settings", "WindowPos", "*"), "untouched");
  const auto shown = platform::MessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.back().text.rfind("Save changes to Image", 0), 0u) << shown.back().text;
}

TEST_F(SavePrompts, SaveAsRenamesTheDocumentAndChangesTheExtensionWithTheType) {
  const std::string path = OpenedPicture("photo.bmp");
  auto* doc = static_cast<PictureDocument*>(App().OpenImagePath(PathName(path.c_str())));
  ASSERT_NE(doc, nullptr);
  std::string nameAfterType;
  int typeAtStart = -1;
  App().CallAfter([&] {
    SaveAsDialog* dialog = SaveAsDialog::Current();
    ASSERT_NE(dialog, nullptr);
    typeAtStart = dialog->CurrentType();
    PumpUntil([&] { return dialog->FileName() == "photo.bmp"; });
    dialog->SelectType(0);  // JPEG
    PumpUntil([&] { return dialog->FileName() == "photo.jpg"; });
    nameAfterType = dialog->FileName();
    dialog->Confirm();
  });
  ASSERT_TRUE(doc->SaveAsCommand());
  EXPECT_EQ(typeAtStart, 2);  // the BMP entry, the document's own format
  EXPECT_EQ(nameAfterType, "photo.jpg");
  const std::string saved = folder_ / "photo.jpg";
  EXPECT_TRUE(wxFileExists(saved));
  EXPECT_EQ(doc->GetDocFile()->GetFormatId(), kFileFormatJpeg);
  EXPECT_STREQ(doc->GetDisplayName().Text(), saved.c_str());
  EXPECT_EQ(App().RecentFiles().front(), saved);
  EXPECT_EQ(doc->UntitledNumber(), 0);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(SavePrompts, FailuresShowTheirText) {
  struct Case {
    const char* name;
    bool saveAs;
    int32_t code;
    int32_t lastError;
    enum { kNone, kStreamText, kTemplateText } detail;
  };
  const Case cases[] = {
      {"own file, cannot open", false, 6, 0, Case::kStreamText},
      {"own file, cannot write", false, 7, 0, Case::kStreamText},
      {"own file, other error", false, 4, 0, Case::kNone},
      {"new file, cannot open", true, 6, 0, Case::kStreamText},
      {"new file, template size", true, 7, 13, Case::kTemplateText},
      {"new file, cannot write", true, 7, 0, Case::kNone},
  };
  for (const Case& c : cases) {
    const std::string path = OpenedPicture(std::string("failing") + std::to_string(&c - cases) + ".bmp");
    auto* doc = static_cast<PictureDocument*>(App().OpenImagePath(PathName(path.c_str())));
    ASSERT_NE(doc, nullptr) << c.name;
    SDXDocumentFile* own = doc->GetDocFile();
    doc->Modify(true);
    PictureDocument::scriptedSaveError = [&c](SDXDocumentFile* target) {
      if (c.detail == Case::kStreamText)
        FailStream(target);
      static_cast<SDXImageDocFile*>(target)->SetError(static_cast<EImageError>(c.lastError));
      return c.code;
    };
    platform::ClearMessageBoxScript();
    bool saved = false;
    if (c.saveAs) {
      AnswerSaveAs(folder_ / (std::string("new") + std::to_string(&c - cases) + ".bmp"));
      saved = doc->SaveAsCommand();
    } else {
      saved = doc->SaveCommand();
    }
    EXPECT_FALSE(saved) << c.name;
    EXPECT_TRUE(doc->IsModified()) << c.name;
    EXPECT_EQ(doc->GetDocFile(), own) << c.name;  // a failed save-as keeps the old file
    EXPECT_EQ(App().RecentFiles().front(), path) << c.name;
    const auto shown = platform::MessageBoxLog();
    ASSERT_EQ(shown.size(), 1u) << c.name;
    const std::string& text = shown[0].text;
    EXPECT_EQ(text.rfind(kSaveFailed, 0), 0u) << c.name;
    switch (c.detail) {
      case Case::kNone: EXPECT_EQ(text, kSaveFailed) << c.name; break;
      case Case::kStreamText: EXPECT_GT(text.size(), sizeof kSaveFailed) << c.name; break;
      case Case::kTemplateText: EXPECT_EQ(text, std::string(kSaveFailed) + kTemplateText) << c.name; break;
    }
    PictureDocument::scriptedSaveError = nullptr;
    doc->Modify(false);
  }
}

TEST_F(SavePrompts, APictureWithoutADiskPathIsUntitled) {
  auto picture = MakePicture(12, 9, 5);
  MemoryFile empty;
  std::unique_ptr<SDXDocumentFile> writer(CreateImageDocFileOfType(&empty, kFileFormatBmp));
  ASSERT_TRUE(writer);
  auto* written = static_cast<SDXImageDocFile*>(writer.get());
  ASSERT_EQ(written->SetImageInfo(picture.get()), 1);
  ASSERT_EQ(written->WriteImage(*picture, nullptr), kStatusOk);
  std::unique_ptr<SDXDocumentFile> camera(CreateImageDocFileOfType(writer->GetFile(), kFileFormatBmp));
  ASSERT_NE(camera, nullptr);
  camera->SetName(TextString("PIC00001.BMP"));

  auto* doc = static_cast<PictureDocument*>(App().OpenImageDocFile(std::move(camera), kFileFormatBmp));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->UntitledNumber(), 1);
  EXPECT_STREQ(doc->GetDisplayName().Text(), "PIC00001.BMP");
  EXPECT_TRUE(doc->CanSave());
  EXPECT_EQ(PixelsOf(doc->image, ShortRect(0, 0, 12, 9)), PixelsOf(*picture, ShortRect(0, 0, 12, 9)));
  // Save asks for a file name.
  const std::string target = folder_ / "PIC00001.bmp";
  AnswerSaveAs(target);
  ASSERT_TRUE(doc->SaveCommand());
  EXPECT_TRUE(wxFileExists(target));
  EXPECT_EQ(doc->UntitledNumber(), 0);
}

// A picture opened from a temporary copy is made untitled: Save asks for a
// name and leaves the copy alone.
TEST_F(SavePrompts, AnUntitledNumberSetOnAnOpenedPictureMakesSaveAskForAName) {
  const std::string copy = OpenedPicture("copy.bmp");
  auto* doc = static_cast<PictureDocument*>(App().OpenImagePath(PathName(copy.c_str())));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->UntitledNumber(), 0);
  EXPECT_FALSE(doc->CanSave());
  const std::string before = ReadWholeFile(copy);
  doc->SetUntitledNumber(1);
  EXPECT_TRUE(doc->CanSave());
  const std::string chosen = folder_ / "chosen.bmp";
  AnswerSaveAs(chosen);
  ASSERT_TRUE(doc->SaveCommand());
  EXPECT_TRUE(wxFileExists(chosen));
  EXPECT_EQ(doc->UntitledNumber(), 0);
  EXPECT_EQ(ReadWholeFile(copy), before);
  EXPECT_STREQ(doc->GetDisplayName().Text(), chosen.c_str());
}

// A picture opened from a copy that is gone afterwards: Save asks for a
// name, offering the path given, and nothing comes back at the copy's place.
TEST_F(SavePrompts, AnUntitledCopyOffersItsSavePathAndOutlivesTheCopy) {
  const std::string copy = OpenedPicture("PIC00001.BMP");
  const DiskFile stream{PathName(copy.c_str())};
  std::unique_ptr<SDXDocumentFile> file(CreateImageDocFileOfType(&stream, kFileFormatBmp));
  ASSERT_NE(file, nullptr);
  const std::string offered = folder_ / "PIC00001 shown.BMP";
  auto* doc = static_cast<PictureDocument*>(App().OpenUntitledCopy(std::move(file), kFileFormatBmp, offered));
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(std::filesystem::remove(copy));
  EXPECT_EQ(doc->UntitledNumber(), 1);
  std::string shown;
  App().CallAfter([&shown] {
    SaveAsDialog* dialog = SaveAsDialog::Current();
    ASSERT_NE(dialog, nullptr);
    shown = dialog->ChosenPath();
    dialog->Cancel();
  });
  EXPECT_FALSE(doc->SaveCommand());
  EXPECT_EQ(shown, offered);
  EXPECT_FALSE(std::filesystem::exists(copy));
}
