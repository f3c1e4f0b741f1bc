// The disk sheet's document over the real disk plug-in: what an opened
// picture is told, the command table's rules and hooks, delete to the
// trash, the rename dialogs, the upload refusal and a list of found files.

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>

#include "SheetTesting.h"
#include "browser/BatchRenameDialog.h"
#include "browser/DiskSheetCommands.h"
#include "browser/RenameFileDialog.h"
#include "browser/SheetCommands.h"
#include "browser/core/SortKeys.h"
#include "cameradevice/PhotoDevice.h"
#include "catalogmanager/SDXCatalogServer.h"

using namespace sheettest;

namespace {

class DiskSheetDocument : public SheetTest {
 protected:
  void SetUp() override {
    Services().Settings().thumbnailSize = 0;
    Services().Settings().thumbnailSort = kSortByName;
    platform::ClearMessageBoxScript();
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      WriteSolidJpeg(folder_ / name, 320, 240, {200, 40, 40});
  }
  void TearDown() override {
    Services().giveProperties = false;
    Services().properties.reset();
    Services().photoDevice = nullptr;
    platform::ClearMessageBoxScript();
    SheetTest::TearDown();
  }

  std::vector<std::string> DisplayedNames() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < doc_->ImageCount(); ++i) {
      TextString path;
      doc_->Pictures().ImagePath(doc_->KeyAt(i), &path);
      names.push_back(std::filesystem::path(path.Text()).filename());
    }
    return names;
  }
  static std::string LastMessage() {
    const auto log = platform::MessageBoxLog();
    return log.empty() ? "" : log.back().text;
  }
};

}  // namespace

TEST_F(DiskSheetDocument, AnOpenedPictureIsToldTheCatalogsProperties) {
  WriteSolidJpeg(folder_ / "wide.jpg", 640, 480, {10, 20, 30});
  Open(folder_.Path());
  Services().giveProperties = true;
  Click(3, 0);
  Command(commands::kOpenSelected);
  ASSERT_NE(Services().properties, nullptr);
  const PictureProperties& properties = *Services().properties;
  EXPECT_EQ(properties.DialogValue(), 1);
  EXPECT_STREQ(properties.FileNameText().Text(), "wide.jpg");
  EXPECT_STREQ(properties.PixelSizeText().Text(), "640 x 480");
  EXPECT_EQ(std::string(properties.FileSizeText().Text()).back(), 'K');
  EXPECT_STRNE(properties.FormatText().Text(), "");
  EXPECT_STREQ(properties.LocationText().Text(), (folder_ / "wide.jpg").c_str());
  EXPECT_NE(properties.Thumbnail(), nullptr);
  // Neither a sequence nor a panorama picture: series kind 0, the rest unset.
  EXPECT_EQ(properties.PictureMode(), 0);
  EXPECT_EQ(properties.SequenceNumber(), -1);
  EXPECT_EQ(properties.PanoramaDirection(), -1);
  EXPECT_EQ(properties.CameraMarker(), 0);
  EXPECT_EQ(properties.Flash(), 0);
  EXPECT_STREQ(properties.CommentText().Text(), "");
}

TEST_F(DiskSheetDocument, CommandsFollowTheSelectionAndWaitForTheirHandlers) {
  Open(folder_.Path());
  struct Case {
    int id;
    bool none, one, two;
  };
  // Handlers registered for the commands other parts carry out.
  const Case kCases[] = {
      {commands::kRename, false, true, false},       {commands::kRenameAll, false, true, true},
      {commands::kUpload, false, true, true},        {commands::kDeleteSelected, false, true, true},
      {commands::kProperties, false, true, false},   {commands::kRotateRight, false, true, true},
      {commands::kRotateLeft, false, true, true},    {commands::kRotate180, false, true, true},
      {commands::kWallpaper, false, true, false},    {commands::kResize, false, true, false},
      {commands::kConvert, false, true, true},       {commands::kFindList, true, true, true},
      {commands::kProtectOn, false, false, false},   {commands::kProtectOff, false, false, false},
  };
  const int hooked[] = {commands::kProperties, commands::kRotateRight, commands::kRotateLeft, commands::kRotate180,
                        commands::kWallpaper,  commands::kResize,      commands::kConvert,    commands::kFindList,
                        commands::kSlideshow};
  Click(0, 0);
  for (int id : hooked)
    EXPECT_FALSE(CommandState(id).first) << id << " without its handler";
  std::vector<int> ran;
  for (int id : hooked)
    browser::RegisterDiskSheetCommand(id, {[&ran, id](CorvaneDiskContactSheetDocument&) { ran.push_back(id); }, {}});
  doc_->ClearSelection();
  for (const Case& c : kCases)
    EXPECT_EQ(CommandState(c.id).first, c.none) << c.id << " with none selected";
  Click(0, 0);
  for (const Case& c : kCases)
    EXPECT_EQ(CommandState(c.id).first, c.one) << c.id << " with one selected";
  Click(1, kKeyFlagControl);
  for (const Case& c : kCases)
    EXPECT_EQ(CommandState(c.id).first, c.two) << c.id << " with two selected";
  EXPECT_FALSE(CommandState(commands::kProtectOn).second);

  // A disabled command does not run; an enabled one runs its handler.
  Command(commands::kWallpaper);
  Command(commands::kConvert);
  EXPECT_EQ(ran, std::vector<int>{commands::kConvert});
  // A handler's own rule wins over the selection's.
  browser::RegisterDiskSheetCommand(commands::kSlideshow,
                                    {[&ran](CorvaneDiskContactSheetDocument&) { ran.push_back(0); },
                                     [](CorvaneDiskContactSheetDocument& doc) { return doc.ImageCount() == 3; }});
  EXPECT_TRUE(CommandState(commands::kSlideshow).first);
  for (int id : hooked)
    browser::RegisterDiskSheetCommand(id, {});
  EXPECT_FALSE(CommandState(commands::kConvert).first);
}

TEST_F(DiskSheetDocument, DeleteAsksThenMovesTheSelectedFilesToTheTrash) {
  Open(folder_.Path());
  Click(0, 0);
  Click(2, kKeyFlagControl);
  platform::QueueMessageBoxAnswer(platform::kIdNo);
  Command(commands::kDeleteSelected);
  EXPECT_EQ(LastMessage(), "Delete the 2 selected file(s)?");
  EXPECT_EQ(doc_->SelectedCount(), 2);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "a.jpg"));

  platform::QueueMessageBoxAnswer(platform::kIdYes);
  Command(commands::kDeleteSelected);
  EXPECT_EQ(doc_->SelectedCount(), 0);
  EXPECT_EQ(DisplayedNames(), std::vector<std::string>{"b.jpg"});
  const std::filesystem::path trash = std::filesystem::path(getenv("XDG_DATA_HOME")) / "Trash" / "files";
  EXPECT_TRUE(std::filesystem::exists(trash / "a.jpg"));
  EXPECT_TRUE(std::filesystem::exists(trash / "c.jpg"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "a.jpg"));
}

TEST_F(DiskSheetDocument, RenameRenamesThePictureThroughItsDialog) {
  Open(folder_.Path());
  Click(1, 0);
  screentest::ModalAnswers answers;
  answers.Add([](wxDialog& shown) {
    auto& dialog = dynamic_cast<RenameFileDialog&>(shown);
    EXPECT_EQ(dialog.NameEdit()->GetValue(), "b.jpg");
    dialog.NameEdit()->SetValue("beach");
    screentest::ModalAnswers::Click(dialog, wxID_OK);
  });
  Command(commands::kRename);
  EXPECT_EQ(answers.Answered(), 1);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "beach.jpg"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "b.jpg"));
  EXPECT_TRUE(PumpUntil([&] {
    return DisplayedNames() == std::vector<std::string>{"a.jpg", "beach.jpg", "c.jpg"};
  }, 10000));
}

TEST_F(DiskSheetDocument, RenameAllGivesEachSelectedPictureItsNameInSortOrder) {
  Open(folder_.Path());
  // Selected last to first: the names follow the sheet's order.
  Click(2, 0);
  Click(0, kKeyFlagControl);
  screentest::ModalAnswers answers;
  answers.Add([](wxDialog& shown) {
    auto& dialog = dynamic_cast<BatchRenameDialog&>(shown);
    dialog.BaseName()->SetValue("trip");
    dialog.StartNumber()->SetValue("1");
    dialog.Digits()->SetSelection(1);
    screentest::ModalAnswers::Click(dialog, wxID_OK);
  });
  Command(commands::kRenameAll);
  EXPECT_EQ(answers.Answered(), 1);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "trip01.jpg"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "trip02.jpg"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "b.jpg"));
  EXPECT_EQ(ReadWholeFile(folder_ / "trip02.jpg").size(), std::filesystem::file_size(folder_ / "b.jpg"));
  EXPECT_TRUE(PumpUntil([&] {
    return DisplayedNames() == std::vector<std::string>{"b.jpg", "trip01.jpg", "trip02.jpg"};
  }, 10000));
}

namespace {

// A camera that answers a connection with `answer`.
class AnsweringCamera : public PhotoDevice {
 public:
  explicit AnsweringCamera(int32_t answer) : answer_(answer) {}
  int32_t Connect() override { return answer_; }
  int32_t IsConnected() override { return 0; }

 private:
  int32_t answer_;
};

}  // namespace

TEST_F(DiskSheetDocument, UploadConnectsAndThenSaysTheCameraTakesNoPictures) {
  Open(folder_.Path());
  Click(0, 0);
  AnsweringCamera absent(kPhotoNotConnected);
  Services().photoDevice = &absent;
  Services().reported.clear();
  Command(commands::kUpload);
  EXPECT_EQ(Services().reported, std::vector<int32_t>{kPhotoNotConnected});
  EXPECT_EQ(Services().statusPanes[0], "Connecting to camera...");
  EXPECT_TRUE(platform::MessageBoxLog().empty());

  AnsweringCamera camera(kPhotoOk);
  Services().photoDevice = &camera;
  Command(commands::kUpload);
  EXPECT_TRUE(Services().cameraConnected);
  EXPECT_EQ(LastMessage(), "The connected camera does not support the upload feature");
  EXPECT_EQ(doc_->ImageCount(), 3);
  Services().cameraConnected = false;
}

TEST_F(DiskSheetDocument, AListOfFoundFilesBecomesTheSheetsCatalog) {
  Open(folder_.Path());
  EXPECT_FALSE(doc_->ShowsFileList());
  ASSERT_TRUE(doc_->ShowFileList({folder_ / "c.jpg", folder_ / "a.jpg", folder_ / "missing.jpg"}));
  EXPECT_EQ(doc_->ImageCount(), 2);
  EXPECT_TRUE(doc_->ShowsFileList());
  EXPECT_STREQ(doc_->Location().Text(), "Found Files");
  doc_->ShowFileList({folder_ / "missing.jpg"});
  EXPECT_EQ(doc_->ImageCount(), 0);
}

TEST_F(DiskSheetDocument, FilesDroppedOnTheSheetComeIntoTheFolderShown) {
  Open(folder_.Path());
  TempFolder elsewhere;
  const std::filesystem::path source(elsewhere.Path());
  std::filesystem::create_directories(source / "trip" / "deeper");
  WriteSolidJpeg(source / "d.jpg", 320, 240, {20, 20, 200});
  WriteSolidJpeg(source / "trip" / "e.jpg", 320, 240, {20, 200, 20});
  WriteSolidJpeg(source / "trip" / "deeper" / "f.jpg", 320, 240, {200, 200, 20});

  // As the toolkit hands a drop to the sheet's window.
  wxDropTarget* target = canvas_->GetDropTarget();
  ASSERT_NE(target, nullptr);
  wxArrayString names;
  names.Add(wxString::FromUTF8((source / "d.jpg").string()));
  names.Add(wxString::FromUTF8((source / "trip").string()));
  ASSERT_TRUE(static_cast<wxFileDropTarget*>(target)->OnDropFiles(10, 10, names));
  // One file system: the files move; a folder gives its own files alone.
  EXPECT_FALSE(std::filesystem::exists(source / "d.jpg"));
  EXPECT_TRUE(std::filesystem::exists(source / "trip"));
  EXPECT_TRUE(std::filesystem::exists(source / "trip" / "deeper" / "f.jpg"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "deeper"));
  EXPECT_EQ(DisplayedNames(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
  EXPECT_NE(doc_->TableView()->Canvas()->GetDropTarget(), nullptr);

  // The sheet's own pictures dropped back on it stay, and nothing is asked.
  platform::ClearMessageBoxScript();
  EXPECT_FALSE(doc_->DropFiles({folder_ / "a.jpg"}));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "a.jpg"));
  EXPECT_TRUE(platform::MessageBoxLog().empty());

  // Nothing is taken over a list of found files.
  ASSERT_TRUE(doc_->ShowFileList({folder_ / "a.jpg"}));
  EXPECT_EQ(target->OnDragOver(10, 10, wxDragCopy), wxDragNone);
  WriteSolidJpeg(source / "g.jpg", 320, 240, {20, 20, 200});
  EXPECT_FALSE(doc_->DropFiles({source / "g.jpg"}));
  EXPECT_TRUE(std::filesystem::exists(source / "g.jpg"));
}
