// The program's disk sheet, in the test's own process: the program's
// application object over the real disk plug-in of the build tree, started
// with a home folder of pictures, which a first start shows.

#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "DragDriving.h"
#include "ScreenTesting.h"
#include "TempFolder.h"
#include "browser/CorvaneDiskContactSheet.h"
#include "browser/CorvaneDiskContactSheetDocument.h"
#include "browser/RenameFileDialog.h"
#include "browser/SheetColours.h"
#include "browser/SheetCommands.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "editor/document/SDXCorvaneDocument.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/JpegTesting.h"
#include "fileformats/PropertyKey.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "framework/app/DocumentKinds.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/settings/AppSettings.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "shell/MainApp.h"
#include "shell/SDXCorvaneAppFrameWindow.h"

using screentest::Pump;
using screentest::PumpUntil;

namespace {

struct Picture {
  const char* name;
  framework::DeviceColour colour;
};

const Picture kPictures[] = {{"a.jpg", {220, 30, 30}}, {"b.jpg", {30, 200, 40}}, {"c.jpg", {40, 40, 210}}};

// The program started on a home folder that holds the pictures.
class ProgramEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::filesystem::create_directories(Pictures());
    setenv("HOME", Pictures().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    setenv("SNAPDECK_USER_HIVE", (folder_ / "user.reg").c_str(), 1);
    setenv("SNAPDECK_MACHINE_HIVE", SNAPDECK_BUILD_DIR "/etc/snapdeck/machine.reg", 1);
    platform::RegistryResetForTests();
    for (const Picture& picture : kPictures) {
      const uint8_t channels[3] = {picture.colour.red, picture.colour.green, picture.colour.blue};
      auto image = jpegtest::MakeImage(kImageRgb, 400, 300, [&](int, int, int c) { return channels[c]; });
      const jpegtest::Bytes bytes = jpegtest::Encode(*image);
      WriteWholeFile(Pictures() / picture.name, std::string(bytes.begin(), bytes.end()));
    }
    static char name[] = "shell_app_tests";
    static char* args[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new MainApp);
    ASSERT_TRUE(wxEntryStart(argc, args));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    platform::SetMessageBoxPresenter(nullptr);
    Pump(100);
  }
  void TearDown() override {
    if (auto* frame = App().Frame()) {
      frame->MarkPainted();
      frame->Close(true);
      Pump(50);
    }
    App().ExitInstance();
    wxEntryCleanup();
  }

  static MainApp& App() { return *static_cast<MainApp*>(FrameworkApp::Instance()); }
  std::filesystem::path Pictures() const { return folder_ / "home"; }
  std::filesystem::path Trash() const { return std::filesystem::path(folder_ / "data") / "Trash" / "files"; }

 private:
  TempFolder folder_;
};

ProgramEnvironment* const g_program =
    static_cast<ProgramEnvironment*>(::testing::AddGlobalTestEnvironment(new ProgramEnvironment));

MainApp& App() { return ProgramEnvironment::App(); }

void Command(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(App().Frame());
  App().Frame()->GetEventHandler()->ProcessEvent(event);
}

class DiskFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxScript();
    ASSERT_TRUE(PumpUntil([] { return App().DiskSheet() && App().DiskSheet()->ImageCount() > 0; }, 10000));
    doc_ = App().DiskSheet();
    sheet_ = static_cast<CorvaneDiskContactSheet*>(doc_->SheetView());
    ASSERT_NE(dynamic_cast<CorvaneDiskContactSheet*>(doc_->SheetView()), nullptr);
  }

  std::vector<std::string> DisplayedNames() const {
    std::vector<std::string> names;
    const ImageKey* keys = doc_->SortedKeys();
    for (int32_t i = 0; keys && i < doc_->ImageCount(); ++i) {
      TextString path;
      doc_->Pictures().ImagePath(keys[i], &path);
      names.push_back(std::filesystem::path(path.Text()).filename());
    }
    return names;
  }

  void SelectOnly(int32_t index) {
    doc_->ClearSelection();
    doc_->Select(doc_->KeyAt(index));
  }

  CorvaneDiskContactSheetDocument* doc_ = nullptr;
  CorvaneDiskContactSheet* sheet_ = nullptr;
};

bool Near(const uint8_t* pixel, framework::DeviceColour colour) {
  return std::abs(pixel[0] - colour.red) <= 16 && std::abs(pixel[1] - colour.green) <= 16 &&
         std::abs(pixel[2] - colour.blue) <= 16;
}

}  // namespace

TEST_F(DiskFolder, TheFirstStartShowsTheHomeFoldersPicturesAsThumbnails) {
  EXPECT_STREQ(doc_->Location().Text(), g_program->Pictures().c_str());
  EXPECT_EQ(doc_->ImageCount(), 3);
  EXPECT_EQ(App().Frame()->ShownMenuKind(), kDiskSheetKind);
  EXPECT_EQ(App().Frame()->GetMenuBar()->GetMenuCount(), 7u);
  ViewCanvas* canvas = sheet_->Canvas();
  std::string why;
  EXPECT_TRUE(PumpUntil([&] {
    const int width = sheet_->Client().right;
    const int height = sheet_->Client().bottom;
    const std::vector<uint8_t> screen = screentest::Screenshot(canvas, width, height);
    for (int32_t i = 0; i < 3; ++i) {
      const ShortRect box = sheet_->Geometry().BoxInCell(sheet_->CellRectByIndex(i));
      if (box.right > width || box.bottom > height || screen.size() < size_t(width) * height * 3) {
        why = "the sheet is not laid out";
        return false;
      }
      const uint8_t* centre = &screen[(size_t((box.top + box.bottom) / 2) * width + (box.left + box.right) / 2) * 3];
      if (!Near(centre, kPictures[i].colour)) {
        why = "cell " + std::to_string(i) + ": " + std::to_string(centre[0]) + "," + std::to_string(centre[1]) +
              "," + std::to_string(centre[2]);
        return false;
      }
    }
    return true;
  }, 10000)) << why;
}

TEST_F(DiskFolder, ACellShowsItsNameAboveTheThumbnailWithinARaisedFrame) {
  ViewCanvas* canvas = sheet_->Canvas();
  const ShortRect cell = sheet_->CellRectByIndex(0);
  const ShortRect box = sheet_->Geometry().BoxInCell(cell);
  EXPECT_EQ((box.right - box.left) * 3, (box.bottom - box.top) * 4);
  EXPECT_EQ(sheet_->NameLine(doc_->KeyAt(0)), "a.jpg");
  EXPECT_EQ(sheet_->DateLine(doc_->KeyAt(0)), "") << "the pictures carry no capture date";
  const auto dark = [](const uint8_t* p) { return p[0] < 110 && p[1] < 110 && p[2] < 110; };
  std::string why;
  EXPECT_TRUE(PumpUntil([&] {
    const int width = sheet_->Client().right;
    const int height = sheet_->Client().bottom;
    const std::vector<uint8_t> screen = screentest::Screenshot(canvas, width, height);
    if (cell.bottom > height || screen.size() < size_t(width) * height * 3)
      return false;
    const auto at = [&](int x, int y) { return &screen[(size_t(y) * width + x) * 3]; };
    int nameInk = 0, dateInk = 0;
    for (int y = cell.top + 1; y < box.top - 1; ++y)
      for (int x = box.left; x < box.right; ++x)
        nameInk += dark(at(x, y));
    for (int y = box.bottom + 2; y < cell.bottom - 1; ++y)
      for (int x = box.left; x < box.right; ++x)
        dateInk += dark(at(x, y));
    const int middle = (cell.top + cell.bottom) / 2;
    // A 4:3 picture fills the box: its frame lies just outside it.
    const bool ok = nameInk > 10 && dateInk == 0 &&
                    Near(at(cell.left, middle), browser::SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT)) &&
                    Near(at(cell.right - 1, middle), browser::SystemColour(wxSYS_COLOUR_BTNSHADOW)) &&
                    Near(at(box.left - 1, middle), browser::SystemColour(wxSYS_COLOUR_WINDOWTEXT)) &&
                    Near(at(box.left + 2, middle), kPictures[0].colour);
    why = "name ink " + std::to_string(nameInk) + ", date ink " + std::to_string(dateInk);
    return ok;
  }, 10000)) << why;
}

TEST_F(DiskFolder, AFolderWithoutPicturesSaysSoInTheMiddleOfTheSheet) {
  ViewCanvas* canvas = sheet_->Canvas();
  // Pixels of the sheet's middle band that are not the window's colour.
  const auto inkInTheMiddle = [&] {
    const int width = sheet_->Client().right;
    const int height = sheet_->Client().bottom;
    const std::vector<uint8_t> screen = screentest::Screenshot(canvas, width, height);
    if (height < 100 || screen.size() < size_t(width) * height * 3)
      return -1;
    int ink = 0;
    for (int y = height / 2 - 20; y < height / 2 + 20; ++y)
      for (int x = 0; x < width; ++x)
        ink += !Near(&screen[(size_t(y) * width + x) * 3], browser::SystemColour(wxSYS_COLOUR_WINDOW));
    return ink;
  };
  TempFolder empty;
  App().ShowDiskFolder(empty.Path(), 0);
  EXPECT_EQ(doc_->ImageCount(), 0);
  EXPECT_TRUE(PumpUntil([&] { return inkInTheMiddle() > 50; }, 10000)) << inkInTheMiddle();
  App().ShowDiskFolder(g_program->Pictures(), 0);
  EXPECT_EQ(doc_->ImageCount(), 3);
  EXPECT_TRUE(PumpUntil([&] { return inkInTheMiddle() == 0; }, 10000)) << inkInTheMiddle();
}

TEST_F(DiskFolder, TheFolderShownIsReadAgainOnlyWhenForced) {
  const CatalogHandle shown = doc_->Catalog();
  App().SetStatusPane(1, "");
  App().ShowDiskFolder(g_program->Pictures(), 0);
  EXPECT_EQ(doc_->Catalog(), shown);
  EXPECT_EQ(App().Frame()->GetStatusBar()->GetStatusText(1), "Folder contains 3 images");
  // The view the settings name now shows.
  App().Settings().thumbnailSize = 2;
  App().ShowDiskFolder(g_program->Pictures(), 0);
  EXPECT_EQ(doc_->SheetFrame()->Content(), doc_->TableView()->Canvas());
  App().Settings().thumbnailSize = 1;
  App().ShowDiskFolder(g_program->Pictures(), 1);
  EXPECT_NE(doc_->Catalog(), shown);
  EXPECT_EQ(doc_->SheetFrame()->Content(), sheet_->Canvas());
  EXPECT_EQ(doc_->ImageCount(), 3);
  std::string folder;
  EXPECT_TRUE(App().GetShownFolder(folder));
  EXPECT_EQ(folder, g_program->Pictures());
}

TEST_F(DiskFolder, TheDetailsCommandSwitchesToTheTableAndBack) {
  SDXDocFrameWindow* frame = doc_->SheetFrame();
  Command(commands::kDetails);
  EXPECT_EQ(frame->Content(), doc_->TableView()->Canvas());
  Command(commands::kLargeThumbnails);
  EXPECT_EQ(frame->Content(), sheet_->Canvas());
}

TEST_F(DiskFolder, OpenShowsThePictureInAPageOfItsOwn) {
  wxNotebook* pages = App().Frame()->Pages();
  const size_t before = pages->GetPageCount();
  SelectOnly(1);
  Command(commands::kOpenSelected);
  ASSERT_TRUE(PumpUntil([&] { return pages->GetPageCount() == before + 1; }));
  EXPECT_NE(pages->GetPageText(pages->GetSelection()).Find("b.jpg"), wxNOT_FOUND);
  App().CloseAllDocuments();
  Pump(50);
}

// Pictures are carried to another page over its tab: a drag resting there
// brings the page up. The page area takes drops, which must not keep the
// tabs from doing so.
TEST_F(DiskFolder, ADragRestingOnAPagesTabBringsItsPageUp) {
  wxNotebook* pages = App().Frame()->Pages();
  SelectOnly(1);
  Command(commands::kOpenSelected);
  ViewCanvas* canvas = sheet_->Canvas();
  int sheetPage = -1, picturePage = -1;
  ASSERT_TRUE(PumpUntil([&] { return pages->GetPageCount() >= 2; }));
  for (size_t i = 0; i < pages->GetPageCount(); ++i)
    (pages->GetPage(i)->IsDescendant(canvas) ? sheetPage : picturePage) = static_cast<int>(i);
  ASSERT_GE(sheetPage, 0);
  ASSERT_GE(picturePage, 0);
  pages->SetSelection(static_cast<size_t>(sheetPage));
  ASSERT_TRUE(PumpUntil([&] { return canvas->IsShownOnScreen(); }));
  SelectOnly(0);
  Pump(50);

  const std::optional<wxPoint> tab = dragtest::TabOnScreen(*pages, picturePage);
  ASSERT_TRUE(tab);
  const dragtest::PageComesUp pictureUp(*pages, picturePage);
  const ShortRect cell = sheet_->CellRectByIndex(0);
  const wxPoint from = canvas->ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  // Let go over the status bar, which takes nothing.
  const wxPoint away = App().Frame()->GetStatusBar()->ClientToScreen(wxPoint(20, 5));
  ASSERT_TRUE(dragtest::DragFrom(from, [&](dragtest::Pointer& pointer, const dragtest::LoopTurns& turns) {
    pointer.Glide(*tab);
    // The drag began on the way: a move or two on the tab once it runs, then
    // the pointer rests.
    turns.Await();
    for (int i = 1; i <= 2; ++i) {
      pointer.MoveTo(*tab + wxPoint(i, 0));
      turns.Await();
    }
    for (int i = 0; i < 300 && !pictureUp.Up(); ++i)
      turns.Await(1);
    EXPECT_TRUE(pictureUp.Up()) << "the picture's page never came up";
    pointer.Glide(away);
  }));
  EXPECT_EQ(pages->GetSelection(), picturePage);
  EXPECT_TRUE(std::filesystem::exists(g_program->Pictures() / "a.jpg"));
  App().CloseAllDocuments();
  Pump(50);
}

TEST_F(DiskFolder, RenameAndDeleteChangeTheFolder) {
  WriteWholeFile(g_program->Pictures() / "d.jpg", ReadWholeFile(g_program->Pictures() / "a.jpg"));
  ASSERT_TRUE(PumpUntil([&] { return doc_->ImageCount() == 4; }, 10000));
  SelectOnly(3);
  screentest::ModalAnswers answers;
  answers.Add([](wxDialog& dialog) {
    dynamic_cast<RenameFileDialog&>(dialog).NameEdit()->SetValue("dune");
    screentest::ModalAnswers::Click(dialog, wxID_OK);
  });
  Command(commands::kRename);
  EXPECT_TRUE(std::filesystem::exists(g_program->Pictures() / "dune.jpg"));
  ASSERT_TRUE(PumpUntil([&] {
    return DisplayedNames() == std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "dune.jpg"};
  }, 10000));

  SelectOnly(3);
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  Command(commands::kDeleteSelected);
  EXPECT_FALSE(std::filesystem::exists(g_program->Pictures() / "dune.jpg"));
  EXPECT_TRUE(std::filesystem::exists(g_program->Trash() / "dune.jpg"));
  EXPECT_EQ(DisplayedNames(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(DiskFolder, ASheetThatWentIsMadeAgainAndReadsTheFolder) {
  doc_->SetUserClosable(true);
  ASSERT_TRUE(App().DocManager()->CloseDocument(doc_, true));
  Pump(20);
  EXPECT_EQ(App().DiskSheet(), nullptr);
  App().ShowDiskFolder(g_program->Pictures(), 0);
  ASSERT_NE(App().DiskSheet(), nullptr);
  EXPECT_EQ(App().DiskSheet()->ImageCount(), 3);
  EXPECT_STREQ(App().DiskSheet()->Location().Text(), g_program->Pictures().c_str());
}

namespace {

std::string ScratchPath(const std::string& name) {
  static TempFolder folder;
  return std::string(folder / name);
}

void SetAscii(SDXImageDocFile& file, PropertyKey key, const std::string& text) {
  file.SetProperty(key, kTagAscii, static_cast<uint32_t>(text.size() + 1), text.c_str(), 0);
}

// An Exif JPEG of 64 x 48 written by our own writer, outside the shown folder.
std::string WriteExifPicture(const std::string& name, const std::string& comment) {
  const std::string path = ScratchPath(name);
  auto image = jpegtest::MakeImage(kImageRgb, 64, 48);
  std::unique_ptr<SDXImageDocFile> file(
      static_cast<SDXImageDocFile*>(CreateImageDocFileOfType(nullptr, kFileFormatExifJpeg)));
  EXPECT_TRUE(file);
  if (!file)
    return path;
  SetAscii(*file, kPropMake, "Corvane");
  SetAscii(*file, kPropUserComment, comment);
  const uint16_t flash = 1;
  file->SetProperty(kPropFlash, kTagShort, 1, &flash, 0);
  DiskFile disk{PathName(path.c_str())};
  EXPECT_TRUE(file->SetFile(&disk));
  file->SetImageInfo(image.get());
  EXPECT_EQ(0, file->WriteImage(*image, nullptr));
  return path;
}

PictureProperties* PropertiesOf(wxDocument* doc) {
  auto* image = dynamic_cast<SDXCorvaneDocument*>(doc);
  return image ? &image->Properties() : nullptr;
}

}  // namespace

TEST(OpenImagePath, APictureOpenedByPathHasItsPropertyTexts) {
  const std::string path = WriteExifPicture("opened.jpg", "low tide");
  wxDocument* doc = App().OpenImagePath(PathName(path.c_str()));
  PictureProperties* values = PropertiesOf(doc);
  ASSERT_NE(values, nullptr);
  const auto kilobytes = (std::filesystem::file_size(path) + 1023) / 1024;
  EXPECT_STREQ(values->FileNameText().Text(), "opened.jpg");
  EXPECT_EQ(std::string(values->FileSizeText().Text()), std::to_string(kilobytes) + "K");
  EXPECT_STREQ(values->FormatText().Text(), "Exif(JPEG)");
  EXPECT_STREQ(values->ColorDepthText().Text(), "16.7 million colors");
  EXPECT_STREQ(values->PixelSizeText().Text(), "64 x 48");
  EXPECT_STRNE(values->FileDateText().Text(), "");
  EXPECT_STREQ(values->ManufacturerText().Text(), "Corvane");
  EXPECT_STREQ(values->CommentText().Text(), "low tide");
  EXPECT_EQ(values->Flash(), 1);
  EXPECT_STREQ(values->LocationText().Text(), path.c_str());
  // Opened again, the same document is handed back.
  EXPECT_EQ(App().OpenImagePath(PathName(path.c_str())), doc);
  doc->DeleteAllViews();
  Pump(20);
}

TEST(OpenImagePath, ACommentCountsOnlyWithAnythingButBlanksInItsFirst20Characters) {
  const struct {
    const char* name;
    std::string comment;
    const char* shown;
  } cases[] = {
      {"blanks.jpg", std::string(20, ' '), ""},
      {"late.jpg", std::string(20, ' ') + "x", ""},
      {"lead.jpg", " a", " a"},
  };
  for (const auto& c : cases) {
    const std::string path = WriteExifPicture(c.name, c.comment);
    // The way a named or dropped file opens.
    wxDocument* doc = App().OpenDocumentFile(wxString::FromUTF8(path));
    PictureProperties* values = PropertiesOf(doc);
    ASSERT_NE(values, nullptr) << c.name;
    EXPECT_STREQ(values->CommentText().Text(), c.shown) << c.name;
    EXPECT_STREQ(values->FileNameText().Text(), c.name);
    doc->DeleteAllViews();
    Pump(20);
  }
}

TEST(OpenImagePath, AFileNoFormatReadsOpensNothing) {
  const std::string path = ScratchPath("notes.jpg");
  WriteWholeFile(path, "not a picture");
  EXPECT_FALSE(App().OpenImagePath(path));
}
