// The camera sheet, its commands and views, the camera tree and the drag
// data, through the real camera plug-in with a simulated camera.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/notebook.h>

#include <filesystem>
#include <set>

#include "DragDriving.h"
#include "DropWindow.h"
#include "SheetTesting.h"
#include "browser/CameraDragOut.h"
#include "browser/CameraPopupMenu.h"
#include "browser/SDXCamView.h"
#include "browser/SDXContactSheetTable.h"
#include "browser/SheetColours.h"
#include "browser/SheetCommands.h"
#include "browser/SheetPrintPages.h"
#include "browser/SheetPrinting.h"
#include "cameradevice/PhotoDeviceTesting.h"
#include "framework/settings/DetailsColumns.h"
#include "imagecore/ProgressTesting.h"
#include "platform/ProcessTempFolder.h"
#include "tools/camsim/CameraContent.h"

using namespace sheettest;

namespace {

constexpr char kServer[] = "Corvane Lumetra Camera";

class CameraSheet : public photodevice_test::PhotoDeviceTest {
 protected:
  void SetUp() override {
    PhotoDeviceTest::SetUp();
    TextString server(kServer);
    SDCS_SetPhotoDevice(device_.get(), &server);
    Services().photoDevice = device_.get();
    Services().downloadFolder.clear();
    Services().reported.clear();
    Services().lossReports = 0;
    Services().copies.clear();
    Services().shownCamera.clear();
    Services().Settings().thumbnailSize = 0;
    Services().Settings().nameSetting = 0;
  }
  void TearDown() override {
    CloseSheet(doc_);
    Pump(20);
    Services().photoDevice = nullptr;
    Services().cameraConnected = false;
    // Their thumbnails are the camera plug-in's objects.
    Services().copyProperties.clear();
    TextString server(kServer);
    SDCS_SetPhotoDevice(nullptr, &server);
    platform::ClearMessageBoxScript();
    PhotoDeviceTest::TearDown();
  }

  // A camera of the type with `pictures` pictures of `bytes` each at its root.
  camsim::Camera& CameraWith(int pictures, int bytes = 5000, int type = 4) {
    camsim::Camera& camera = Connected(type);
    camera.EditContent([&](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, pictures, bytes); });
    Services().cameraConnected = true;
    return camera;
  }

  // The camera sheet on the whole camera.
  void OpenSheet() {
    doc_ = static_cast<CorvaneCameraContactSheetDocument*>(App().NewDocument(kCameraSheetKind));
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(doc_->OpenLocation(TextString(""), 0));
  }

  void SelectIndexes(std::initializer_list<int> indexes) {
    doc_->ClearSelection();
    for (int index : indexes)
      doc_->Select(doc_->KeyAt(index));
  }

  void DocCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    doc_->ProcessEvent(event);
  }
  struct MenuState {
    bool enabled;
    bool checked;
  };
  MenuState DocState(int id) {
    wxUpdateUIEvent event(id);
    doc_->ProcessEvent(event);
    return {event.GetEnabled(), event.GetChecked()};
  }

  static std::string PictureBytes(camsim::Camera& camera, int index, int folder = camsim::CameraContent::kRoot) {
    const camsim::CameraContent content = camera.Content();
    const auto& jpeg = content.GetFolder(folder).pictures[index].jpeg;
    return std::string(jpeg.begin(), jpeg.end());
  }
  static std::vector<std::string> MessagesShown() {
    std::vector<std::string> texts;
    for (const auto& box : platform::MessageBoxLog())
      texts.push_back(box.text);
    return texts;
  }

  CorvaneCameraContactSheetDocument* doc_ = nullptr;
  TempFolder folder_;
};

TEST_F(CameraSheet, DownloadSelectedWritesTheSelectionAndAsksAboutAnExistingFile) {
  camsim::Camera& camera = CameraWith(3);
  OpenSheet();
  EXPECT_FALSE(DocState(commands::kDownloadSelected).enabled);
  SelectIndexes({0, 2});
  EXPECT_TRUE(DocState(commands::kDownloadSelected).enabled);
  Services().downloadFolder = folder_.Path();
  WriteWholeFile(folder_ / "PIC00003.JPG", "old");
  std::vector<std::string> asked;
  CorvaneCameraContactSheetDocument::SetFileExistsAsk([&asked](const std::string& path) {
    asked.push_back(path);
    return browser::FileExistsAnswer{.result = browser::kFileExistsOverwrite};
  });
  DocCommand(commands::kDownloadSelected);
  CorvaneCameraContactSheetDocument::SetFileExistsAsk({});
  EXPECT_EQ(folder_.Listing(), "PIC00001.JPG PIC00003.JPG");
  EXPECT_TRUE(ReadWholeFile(folder_ / "PIC00001.JPG") == PictureBytes(camera, 0));
  EXPECT_TRUE(ReadWholeFile(folder_ / "PIC00003.JPG") == PictureBytes(camera, 2));
  EXPECT_EQ(asked, std::vector<std::string>{folder_ / "PIC00003.JPG"});
  EXPECT_TRUE(MessagesShown().empty());
  // The folder chosen is the next command's start.
  TextString stored;
  Services().Settings().GetDownloadFolder(stored);
  EXPECT_EQ(stored.Text(), folder_.Path());
}

TEST_F(CameraSheet, DownloadWithTheCameraOffShowsTheConnectionMessageWithoutAFolderDialog) {
  CameraWith(2);
  OpenSheet();
  SelectIndexes({0});
  device_.reset(new PhotoDevice);
  Services().photoDevice = device_.get();
  Services().downloadFolder = folder_.Path();
  DocCommand(commands::kDownloadSelected);
  EXPECT_EQ(folder_.Listing(), "");
  ASSERT_EQ(MessagesShown().size(), 1u);
  EXPECT_EQ(MessagesShown()[0].rfind("Can not connect to the camera", 0), 0u);
}

// The line goes dead during a later picture: the loss is told once, the
// pictures before it are whole and nothing of the others is left.
TEST_F(CameraSheet, ALostConnectionIsReportedOnceAndLeavesNoPartialFile) {
  camsim::Camera& camera = CameraWith(3, 60000);
  OpenSheet();
  doc_->SelectAll();
  Services().downloadFolder = folder_.Path();
  camera.AddFault({.fault = camsim::Fault::Unplug, .on = camsim::Event::AnyPacket, .skip = 20});
  DocCommand(commands::kDownloadSelected);
  EXPECT_EQ(Services().lossReports, 1);
  // The pictures before the loss are whole; nothing is left of the one it cut.
  const std::string listing = folder_.Listing();
  EXPECT_TRUE(listing == "PIC00001.JPG" || listing == "PIC00001.JPG PIC00002.JPG") << listing;
  for (int i = 0; i < 2; ++i) {
    const std::string name = "PIC0000" + std::to_string(i + 1) + ".JPG";
    if (std::filesystem::exists(folder_ / name)) {
      EXPECT_TRUE(ReadWholeFile(folder_ / name) == PictureBytes(camera, i)) << name;
    }
  }
}

TEST_F(CameraSheet, ProtectFollowsItsEnableRulesAndProtectsInTheCamera) {
  camsim::Camera& camera = CameraWith(3);
  camera.EditContent([](camsim::CameraContent& c) { c.GetFolder(camsim::CameraContent::kRoot).pictures[1].isProtected = true; });
  OpenSheet();
  struct Case {
    std::vector<int> selected;
    MenuState on, off;
  };
  const Case cases[] = {
      {{1}, {false, true}, {true, false}},
      {{0}, {true, false}, {false, true}},
      {{0, 1}, {true, false}, {true, false}},
      {{}, {false, false}, {false, false}},
  };
  for (const Case& c : cases) {
    doc_->ClearSelection();
    for (int index : c.selected)
      doc_->Select(doc_->KeyAt(index));
    const MenuState on = DocState(commands::kProtectOn), off = DocState(commands::kProtectOff);
    EXPECT_EQ(on.enabled, c.on.enabled) << c.selected.size();
    EXPECT_EQ(on.checked, c.on.checked) << c.selected.size();
    EXPECT_EQ(off.enabled, c.off.enabled) << c.selected.size();
    EXPECT_EQ(off.checked, c.off.checked) << c.selected.size();
  }
  SelectIndexes({0});
  DocCommand(commands::kProtectOn);
  bool isProtected = false;
  ASSERT_EQ(SDCS_ImageIsProtected(doc_->KeyAt(0), &isProtected), CatalogOk);
  EXPECT_TRUE(isProtected);
  EXPECT_TRUE(DocState(commands::kProtectOn).checked);
}

TEST_F(CameraSheet, DeleteAsksAndRemovesThePictureFromTheCamera) {
  camsim::Camera& camera = CameraWith(3);
  OpenSheet();
  SelectIndexes({1});
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  DocCommand(commands::kDeleteSelected);
  EXPECT_EQ(doc_->ImageCount(), 2);
  EXPECT_EQ(camera.Content().GetFolder(camsim::CameraContent::kRoot).pictures.size(), 2u);
}

// Delete names each picture in the progress window as it goes; a cancel
// there ends the deleting after the picture in hand.
TEST_F(CameraSheet, DeleteShowsEachPictureAndStopsWhenCancelled) {
  camsim::Camera& camera = CameraWith(5);
  OpenSheet();
  progresstest::TextSink sink;
  ASSERT_EQ(ProgressSink::Current(), &sink);
  struct Case {
    int cancelAfter;
    std::vector<int> selected;
    std::vector<std::string> texts;
    size_t left;
  };
  const Case cases[] = {
      {-1, {0, 2}, {"Deleting PIC00001.JPG", "Deleting PIC00003.JPG"}, 3},
      {1, {0, 1}, {"Deleting PIC00002.JPG"}, 2},  // PIC00004.JPG stays
  };
  for (const Case& c : cases) {
    sink.CancelAfter(c.cancelAfter);
    doc_->ClearSelection();
    for (int index : c.selected)
      doc_->Select(doc_->KeyAt(index));
    platform::QueueMessageBoxAnswer(platform::kIdYes);
    DocCommand(commands::kDeleteSelected);
    EXPECT_EQ(sink.texts, c.texts) << c.cancelAfter;
    EXPECT_EQ(camera.Content().GetFolder(camsim::CameraContent::kRoot).pictures.size(), c.left) << c.cancelAfter;
    EXPECT_EQ(doc_->ImageCount(), static_cast<int32_t>(c.left)) << c.cancelAfter;
  }
}

// Open names the copy by the camera even with automatic names chosen, and
// leaves the user's choice as it was; Save offers the shown disk folder;
// the copy is gone afterwards.
TEST_F(CameraSheet, OpenReadsACopyThatIsGoneAfterwardsAndOffersTheShownFolder) {
  camsim::Camera& camera = CameraWith(2);
  OpenSheet();
  Services().Settings().nameSetting = 1;
  Services().shownDisk = folder_.Path();
  SelectIndexes({1});
  DocCommand(commands::kOpenSelected);
  ASSERT_EQ(Services().copies.size(), 1u);
  const auto& copy = Services().copies[0];
  EXPECT_TRUE(copy.bytes == PictureBytes(camera, 1));
  EXPECT_EQ(copy.savePath, folder_ / "PIC00002.JPG");
  EXPECT_FALSE(std::filesystem::exists(copy.path));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(copy.path).parent_path()));
  EXPECT_EQ(Services().Settings().nameSetting, 1u);
  // The picture's values for its Properties dialog.
  const PictureProperties& properties = Services().copyProperties.back();
  EXPECT_EQ(properties.DialogValue(), 0);
  EXPECT_STREQ(properties.FileNameText().Text(), "PIC00002.JPG");
  EXPECT_EQ(properties.ProtectedFlag(), 0);
}

// The camera's pictures print (their format is known once read), named by
// the camera's file name under the sheet's location.
TEST_F(CameraSheet, PrintedCaptionsAreTheCameraNamesUnderTheSheetsLocation) {
  CameraWith(2);
  OpenSheet();
  SelectIndexes({1});
  const std::vector<browser::SheetPrintPicture> pictures = browser::SheetPicturesToPrint(*doc_);
  ASSERT_EQ(pictures.size(), 1u);
  const std::string location = doc_->Location().Text();
  ASSERT_FALSE(location.empty());
  EXPECT_EQ(pictures[0].path, "PIC00002.JPG");
  EXPECT_EQ(pictures[0].name, "PIC00002.JPG");
  EXPECT_EQ(pictures[0].location, location);
  EXPECT_EQ(pictures[0].header, location);
}

TEST_F(CameraSheet, RightClicksChooseTheMenuAndTheSelection) {
  CameraWith(4);
  OpenSheet();
  SelectIndexes({0, 1});
  EXPECT_EQ(browser::ChoosePopupMenu(*doc_, 3, browser::kCameraPopupMenus), browser::kMenuOnePicture);
  EXPECT_EQ(doc_->SelectedKeys(), std::vector<ImageKey>{doc_->KeyAt(3)});
  SelectIndexes({0, 1, 2});
  EXPECT_EQ(browser::ChoosePopupMenu(*doc_, 1, browser::kCameraPopupMenus), browser::kMenuPictures);
  EXPECT_EQ(doc_->SelectedCount(), 3);
  EXPECT_EQ(browser::ChoosePopupMenu(*doc_, std::nullopt, browser::kCameraPopupMenus), browser::kMenuEmptySpace);
  EXPECT_EQ(doc_->SelectedCount(), 3);
}

TEST_F(CameraSheet, CellNamesFollowTheDisplayOption) {
  CameraWith(2);
  OpenSheet();
  auto* sheet = static_cast<CorvaneCameraContactSheet*>(doc_->SheetView());
  struct Case {
    uint32_t display;
    int folder;
    const char* name;
  };
  const Case cases[] = {{0, 0, "PIC00002.JPG"}, {1, 0, "0002"}, {1, 100, "100-0002"}, {1, 7, "07-0002"}};
  for (const Case& c : cases) {
    Services().Settings().thumbnailDisplay = c.display;
    Services().cameraFolderNumber = c.folder;
    EXPECT_EQ(sheet->NameLine(doc_->KeyAt(1)), c.name);
  }
  Services().Settings().thumbnailDisplay = 0;
  Services().cameraFolderNumber = 0;
  EXPECT_FALSE(sheet->DateLine(doc_->KeyAt(0)).empty());
}

// A drop target gets files of the pictures in the private folder, made when
// it asks for the list; the camera's format goes beside the list.
TEST_F(CameraSheet, DragDataMakesThePictureFilesWhenTheListIsAskedFor) {
  camsim::Camera& camera = CameraWith(3);
  OpenSheet();
  SelectIndexes({2, 0});
  std::unique_ptr<browser::CameraDragData> data = browser::PictureDragData(*doc_->SheetView());
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->Made());
  wxDataFormat formats[2];
  data->GetAllFormats(formats, wxDataObject::Get);
  EXPECT_EQ(formats[0].GetId(), "text/uri-list");
  EXPECT_EQ(formats[1].GetId(), browser::kCameraDownloadFormat);
  const size_t size = data->GetDataSize(formats[0]);
  std::string list(size, '\0');
  ASSERT_TRUE(data->GetDataHere(formats[0], list.data()));
  ASSERT_EQ(data->Files().size(), 2u);
  const std::string& first = data->Files()[0];
  EXPECT_EQ(std::filesystem::path(first).filename(), "PIC00003.JPG");
  EXPECT_EQ(first.rfind(platform::ProcessTempFolder() + "/", 0), 0u);
  EXPECT_TRUE(ReadWholeFile(first) == PictureBytes(camera, 2));
  EXPECT_EQ(list.rfind("file://", 0), 0u);
  EXPECT_NE(list.find("PIC00001.JPG\r\n"), std::string::npos);
}

// Camera pictures carried for real onto a window of another program: the
// files its list names exist by the time it reads them, with the pictures'
// bytes, in selection order.
TEST_F(CameraSheet, PicturesDraggedToAnotherProgramAreFilesWhenItReadsTheList) {
  camsim::Camera& camera = CameraWith(3, 20000);
  App().MainFrame()->SetSize(0, 0, 900, 700);
  OpenSheet();
  ViewCanvas* canvas = doc_->SheetView()->Canvas();
  ASSERT_TRUE(PumpUntil([&] { return canvas->IsShownOnScreen() && canvas->GetClientSize().x > 500; }));
  SelectIndexes({2, 0});
  Pump(50);
  dragtest::DropWindow window({950, 200, 240, 240});
  ASSERT_TRUE(window.AwaitLine("ready"));
  const ShortRect cell = doc_->SheetView()->CellRectByIndex(2);
  const wxPoint from = canvas->ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  ASSERT_TRUE(dragtest::DragOnto(window, from));
  const std::vector<std::string> uris = window.Uris();
  ASSERT_EQ(uris.size(), 2u);
  const int pictures[] = {2, 0};
  for (size_t i = 0; i < uris.size(); ++i) {
    const std::string path = dragtest::PathOfUri(uris[i]);
    EXPECT_EQ(std::filesystem::path(path).filename(), "PIC0000" + std::to_string(pictures[i] + 1) + ".JPG") << uris[i];
    EXPECT_TRUE(ReadWholeFile(path) == PictureBytes(camera, pictures[i])) << path;
  }
}

// Pictures pressed in the camera sheet and carried for real over the disk
// sheet's tab, which brings its page up, and onto its pictures: they land in
// the folder shown byte for byte, and the drag's own files are gone.
TEST_F(CameraSheet, PicturesDraggedOntoTheDiskSheetLandInItsFolder) {
  camsim::Camera& camera = CameraWith(3, 20000);
  App().MainFrame()->SetSize(0, 0, 900, 700);
  auto* disk = static_cast<CorvaneDiskContactSheetDocument*>(App().NewDocument(kDiskSheetKind));
  ASSERT_NE(disk, nullptr);
  ASSERT_TRUE(disk->OpenLocation(TextString(folder_.Path().c_str()), 0));
  OpenSheet();
  wxNotebook* pages = App().MainFrame()->Pages();
  ViewCanvas* cameraCanvas = doc_->SheetView()->Canvas();
  ViewCanvas* diskCanvas = disk->CurrentView()->Canvas();
  int diskPage = -1;
  for (size_t i = 0; i < pages->GetPageCount(); ++i)
    if (pages->GetPage(i)->IsDescendant(diskCanvas))
      diskPage = static_cast<int>(i);
  ASSERT_GE(diskPage, 0);
  pages->SetSelection(static_cast<size_t>(1 - diskPage));
  ASSERT_TRUE(PumpUntil([&] { return cameraCanvas->IsShownOnScreen() && cameraCanvas->GetClientSize().x > 500; }));
  SelectIndexes({2, 0});
  Pump(50);

  const std::optional<wxPoint> tab = dragtest::TabOnScreen(*pages, diskPage);
  ASSERT_TRUE(tab);
  const dragtest::PageComesUp diskShown(*pages, diskPage);
  const ShortRect cell = doc_->SheetView()->CellRectByIndex(0);
  const wxPoint from = cameraCanvas->ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  const wxPoint onto = diskCanvas->ClientToScreen(wxPoint(300, 200));

  // Files earlier drags left for the sweep.
  const auto TransferFiles = [] {
    std::set<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::ProcessTempFolder(), error))
      if (entry.is_regular_file())
        files.insert(entry.path());
    return files;
  };
  const std::set<std::string> before = TransferFiles();

  ASSERT_TRUE(dragtest::DragFrom(from, [&](dragtest::Pointer& pointer, const dragtest::LoopTurns& turns) {
    pointer.Glide(*tab);
    // The tab brings its page up when a drag rests on it.
    for (int i = 0; i < 200 && !diskShown.Up(); ++i) {
      pointer.MoveTo(*tab + wxPoint(i % 2, 0));
      turns.Await(2);
    }
    EXPECT_TRUE(diskShown.Up()) << "the disk sheet's page never came up";
    pointer.Glide(onto);
    // A few moves, each handled, so the sheet has answered the drag.
    for (int i = 0; i < 4; ++i) {
      pointer.MoveTo(onto + wxPoint(i % 2 ? 3 : -3, 0));
      turns.Await();
    }
  }));

  ASSERT_TRUE(PumpUntil([&] { return folder_.Listing() == "PIC00001.JPG PIC00003.JPG"; }, 10000)) << folder_.Listing();
  EXPECT_TRUE(ReadWholeFile(folder_ / "PIC00001.JPG") == PictureBytes(camera, 0));
  EXPECT_TRUE(ReadWholeFile(folder_ / "PIC00003.JPG") == PictureBytes(camera, 2));
  // Moved, not copied: nothing of the drag is left in the private folder.
  EXPECT_EQ(TransferFiles(), before);
  EXPECT_TRUE(PumpUntil([&] { return disk->ImageCount() == 2; }));
  EXPECT_TRUE(MessagesShown().empty());
  CloseSheet(disk);
}

// The table shows a selected row highlighted; once the connection is seen
// lost its rows stay blank, and the loss is told once.
TEST_F(CameraSheet, TheTableBlanksItsRowsWhileTheConnectionIsLost) {
  CameraWith(3);
  Services().Settings().thumbnailSize = 2;
  // The Name and Size columns.
  const std::string columns = std::string(settings::ColumnName(settings::DetailsList::kCamera, 10).Text()) + "@" +
                              settings::ColumnName(settings::DetailsList::kCamera, 3).Text() + "@";
  Services().Settings().SetCameraDetails(columns.c_str());
  ASSERT_EQ(Services().Settings().CameraColumns().size(), 2u) << columns;
  OpenSheet();
  ContactSheetPane* table = doc_->CurrentView();
  ASSERT_EQ(table, doc_->TableView());
  ASSERT_TRUE(PumpUntil([&] { return table->Canvas()->GetClientSize().x > 300 && table->Client().right > 300; }));
  doc_->Select(doc_->KeyAt(1));
  auto* rows = static_cast<SDXContactSheetTable*>(table);
  const ShortRect second = rows->RowRectByIndex(1);
  const int width = table->Client().right;
  const auto shows = [&](int x, int y, framework::DeviceColour colour) {
    const std::vector<uint8_t> screen = Screenshot(table->Canvas(), width, table->Client().bottom);
    const uint8_t* pixel = &screen[(size_t(y) * width + x) * 3];
    return pixel[0] == colour.red && pixel[1] == colour.green && pixel[2] == colour.blue;
  };
  const int blank = 140;  // past the name, inside the first column
  EXPECT_TRUE(PumpUntil([&] { return shows(blank, second.top + 2, browser::SystemColour(wxSYS_COLOUR_HIGHLIGHT)); }));

  TextString server(kServer);
  SDCS_ConnectionToDataLost(&server);
  table->InvalidateArea(nullptr);
  EXPECT_TRUE(PumpUntil([&] { return shows(blank, second.top + 2, browser::SystemColour(wxSYS_COLOUR_WINDOW)); }));
  EXPECT_EQ(Services().lossReports, 1);
}

// --- the camera tree

class CameraTree : public CameraSheet {
 protected:
  void SetUp() override {
    CameraSheet::SetUp();
    frame_ = new wxFrame(nullptr, wxID_ANY, "tree");
    tree_ = new SDXCamView(frame_);
    frame_->Show();
  }
  void TearDown() override {
    frame_->Destroy();
    Pump(10);
    CameraSheet::TearDown();
  }
  // A camera with the folders DCIM and DCIM\100XYZ12 and its pictures there.
  void CameraWithFolders() {
    camsim::Camera& camera = Connected(9);
    camera.EditContent([](camsim::CameraContent& c) {
      const int dcim = c.AddFolder(camsim::CameraContent::kRoot, {'D', 'C', 'I', 'M'});
      const int inner = c.AddFolder(dcim, {'1', '0', '0', 'X', 'Y', 'Z', '1', '2'});
      c.AddPictures(inner, 2);
    });
    device_.reset(new PhotoDevice);
    Services().photoDevice = device_.get();
    TextString server(kServer);
    SDCS_SetPhotoDevice(device_.get(), &server);
  }
  std::vector<std::string> ChildTexts(const wxTreeItemId& item) {
    std::vector<std::string> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree_->GetFirstChild(item, cookie); child.IsOk(); child = tree_->GetNextChild(item, cookie))
      texts.push_back(tree_->GetItemText(child).utf8_string());
    return texts;
  }

  wxFrame* frame_ = nullptr;
  SDXCamView* tree_ = nullptr;
};

TEST_F(CameraTree, WithoutACameraTheErrorIsShownOnceAndTheRootStays) {
  tree_->OnOpenCameraItem(tree_->GetRootItem());
  EXPECT_EQ(Services().reported.size(), 1u);
  EXPECT_EQ(tree_->GetItemText(tree_->GetRootItem()), "My Camera");
  EXPECT_EQ(Services().shownCamera, "");
  EXPECT_FALSE(Services().cameraConnected);
}

TEST_F(CameraTree, AClickOnTheRootConnectsAndOpensTheFirstInnerFolder) {
  CameraWithFolders();
  tree_->OpenItem(tree_->GetRootItem());
  ASSERT_TRUE(PumpUntil([&] { return !Services().shownCamera.empty(); }));
  EXPECT_TRUE(Services().cameraConnected);
  EXPECT_EQ(Services().shownCamera, "DCIM\\100XYZ12");
  const wxTreeItemId root = tree_->GetRootItem();
  EXPECT_NE(tree_->GetItemText(root), "My Camera");
  EXPECT_EQ(ChildTexts(root), std::vector<std::string>{"DCIM"});
  EXPECT_EQ(tree_->ItemFolderPath(tree_->GetSelection()), "DCIM\\100XYZ12");
  // The root, named after the camera now, opens the whole camera.
  tree_->OnOpenCameraItem(root);
  EXPECT_EQ(Services().shownCamera, "");
  EXPECT_TRUE(Services().reported.empty());

  EXPECT_EQ(tree_->RefreshCameraItems("DCIM\\100XYZ12"), 1);
  EXPECT_EQ(tree_->RefreshCameraItems("DCIM\\GONE"), 0);
  EXPECT_EQ(ChildTexts(root), std::vector<std::string>{"DCIM"});
}

TEST_F(CameraTree, ACameraWithoutFoldersOpensAsAWhole) {
  CameraWith(2);
  Services().cameraConnected = false;
  tree_->OnOpenCameraItem(tree_->GetRootItem());
  EXPECT_TRUE(Services().cameraConnected);
  EXPECT_TRUE(ChildTexts(tree_->GetRootItem()).empty());
  EXPECT_EQ(Services().shownCamera, "");
  EXPECT_NE(tree_->GetItemText(tree_->GetRootItem()), "My Camera");
}

// A folder's drag gathers the pictures of the folders below it, each
// folder's catalog held until the data goes.
TEST_F(CameraTree, AFolderDragMakesTheFilesOfTheFoldersBelow) {
  CameraWithFolders();
  tree_->OnOpenCameraItem(tree_->GetRootItem());
  std::unique_ptr<browser::CameraDragData> data = browser::FolderDragData("DCIM");
  ASSERT_TRUE(data);
  ASSERT_EQ(data->Files().size(), 2u);
  EXPECT_EQ(std::filesystem::path(data->Files()[1]).filename(), "PIC00002.JPG");
  EXPECT_EQ(ReadWholeFile(data->Files()[0]).rfind("\xFF\xD8", 0), 0u);
}

}  // namespace
