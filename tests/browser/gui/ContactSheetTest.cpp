#include <gtest/gtest.h>

#include <filesystem>

#include "SheetTesting.h"
#include "browser/SheetColours.h"
#include "browser/SDXContactSheetTable.h"
#include "browser/SheetCommands.h"
#include "browser/core/ChangeNoticeRouter.h"
#include "browser/core/SortKeys.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "framework/docview/ViewCanvas.h"
#include "imagecore/ProgressTesting.h"

using namespace sheettest;

namespace {

struct Picture {
  const char* name;
  int width;
  int height;
  framework::DeviceColour colour;
};

// Names, sizes and colours in three different orders.
const Picture kPictures[] = {
    {"c.jpg", 320, 240, {220, 30, 30}},  {"A.jpg", 640, 480, {30, 200, 40}}, {"e.jpg", 400, 300, {40, 40, 210}},
    {"b.jpg", 480, 360, {230, 200, 20}}, {"d.jpg", 240, 180, {20, 190, 200}},
};

class ContactSheet : public SheetTest {
 protected:
  void SetUp() override {
    Services().Settings().thumbnailSize = 0;
    Services().Settings().thumbnailSort = kSortByName;
    Services().Settings().SetDiskDetails("Name@Size@Format@Image Size (pixels)@");
    for (const Picture& picture : kPictures)
      WriteSolidJpeg(folder_ / picture.name, picture.width, picture.height, picture.colour);
  }

  // The picture of the file name a key has.
  static const Picture& PictureOf(ImageKey key) {
    TextString name;
    EXPECT_EQ(SDCS_ImageFileName(key, &name), CatalogOk);
    const std::string leaf = std::filesystem::path(name.Text()).filename().string();
    for (const Picture& picture : kPictures) {
      if (leaf == picture.name)
        return picture;
    }
    ADD_FAILURE() << leaf;
    return kPictures[0];
  }

  std::vector<std::string> DisplayedNames() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < doc_->ImageCount(); ++i)
      names.push_back(PictureOf(doc_->KeyAt(i)).name);
    return names;
  }

  static bool Near(const uint8_t* pixel, framework::DeviceColour colour, int tolerance = 16) {
    return std::abs(pixel[0] - colour.red) <= tolerance && std::abs(pixel[1] - colour.green) <= tolerance &&
           std::abs(pixel[2] - colour.blue) <= tolerance;
  }

  // Whether the screen shows each cell's picture fitted in its box, the
  // background around it and, for selected pictures only, the selection frame.
  bool ScreenShowsTheSheet(std::string* why) {
    const int width = sheet_->Client().right;
    const int height = sheet_->Client().bottom;
    const std::vector<uint8_t> screen = Screenshot(canvas_, width, height);
    const auto at = [&](int x, int y) { return &screen[(size_t(y) * width + x) * 3]; };
    const framework::DeviceColour window = browser::SystemColour(wxSYS_COLOUR_WINDOW);
    const framework::DeviceColour highlight = browser::SystemColour(wxSYS_COLOUR_HIGHLIGHT);
    for (int32_t i = 0; i < doc_->ImageCount(); ++i) {
      const ShortRect cell = sheet_->CellRectByIndex(i);
      if (cell.bottom > height)
        break;
      const ShortRect box = sheet_->Geometry().BoxInCell(cell);
      const Picture& picture = PictureOf(doc_->KeyAt(i));
      const int centreX = (box.left + box.right) / 2;
      const int centreY = (box.top + box.bottom) / 2;
      // A 4:3 picture fills the box's width and 72 of its 96 rows.
      const bool ok = Near(at(centreX, centreY), picture.colour) && Near(at(box.left + 2, centreY), picture.colour) &&
                      Near(at(centreX, box.top + 5), window, 0) && Near(at(centreX, box.bottom - 5), window, 0) &&
                      Near(at(cell.left - 1, centreY), doc_->IsSelected(doc_->KeyAt(i)) ? highlight : window, 0);
      if (!ok) {
        const uint8_t* c = at(centreX, centreY);
        const uint8_t* t = at(centreX, box.top + 5);
        *why = std::string("cell ") + std::to_string(i) + " (" + picture.name + ") centre " + std::to_string(c[0]) +
               "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + " top " + std::to_string(t[0]) + "," +
               std::to_string(t[1]) + "," + std::to_string(t[2]) + " queue " +
               std::to_string(sheet_->RedrawQueue().size()) + " box " + std::to_string(box.left) + "," +
               std::to_string(box.top);
        return false;
      }
    }
    return true;
  }

  void ExpectSheetOnScreen() {
    std::string why;
    EXPECT_TRUE(PumpUntil([&] { return ScreenShowsTheSheet(&why); })) << why;
  }

  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    for (ImageKey key : doc_->SelectedKeys())
      names.push_back(PictureOf(key).name);
    return names;
  }

};

}  // namespace

TEST_F(ContactSheet, TheSheetShowsEveryPicturesThumbnailInItsCell) {
  Open(folder_.Path());
  EXPECT_EQ(doc_->ImageCount(), 5);
  EXPECT_EQ(Services().statusPanes[1], "Folder contains 5 images");
  EXPECT_STREQ(doc_->Location().Text(), folder_.Path().c_str());
  EXPECT_EQ(DisplayedNames(), (std::vector<std::string>{"A.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
  ExpectSheetOnScreen();
  // Once every thumbnail is shown the idle step asks for nothing more.
  EXPECT_TRUE(PumpUntil([&] { return sheet_->RedrawQueue().empty(); }));
  EXPECT_FALSE(sheet_->OnIdle());
}

TEST_F(ContactSheet, TheFourSortKeysOrderTheSheet) {
  Open(folder_.Path());
  struct Case {
    int32_t kind;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {kSortByFileSize, {"A.jpg", "b.jpg", "e.jpg", "c.jpg", "d.jpg"}},
      {kSortByName, {"A.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}},
  };
  for (const Case& test : cases) {
    doc_->SetSortKind(test.kind);
    EXPECT_EQ(DisplayedNames(), test.names) << test.kind;
    EXPECT_EQ(Services().Settings().thumbnailSort, uint32_t(test.kind));
    ExpectSheetOnScreen();
  }
  // Equal types keep the catalog's order; creation times order newest first,
  // the later catalog entry first among equal times.
  for (int32_t kind : {kSortByType, kSortByCreationTime}) {
    doc_->SetSortKind(kind);
    std::vector<ImageKey> keys(doc_->SortedKeys(), doc_->SortedKeys() + 5);
    std::vector<ImageKey> expected(SDCS_ImageKeys(doc_->Catalog()), SDCS_ImageKeys(doc_->Catalog()) + 5);
    if (kind == kSortByCreationTime) {
      std::vector<int32_t> times;
      for (ImageKey key : expected) {
        int32_t time = 0;
        SDCS_ImageCreationTime(key, &time);
        times.push_back(time);
      }
      std::vector<size_t> order{0, 1, 2, 3, 4};
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return times[a] != times[b] ? times[a] > times[b] : a > b;
      });
      std::vector<ImageKey> byTime;
      for (size_t index : order)
        byTime.push_back(expected[index]);
      expected = byTime;
    }
    EXPECT_EQ(keys, expected) << kind;
  }
}

TEST_F(ContactSheet, ClicksCtrlAndShiftSelectAndTheFramesShow) {
  Open(folder_.Path());
  ExpectSheetOnScreen();
  Click(1, 0);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"b.jpg"}));
  Click(3, kKeyFlagControl);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"b.jpg", "d.jpg"}));
  ExpectSheetOnScreen();
  Click(1, kKeyFlagControl);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"d.jpg"}));
  // Shift extends from the last plain or Ctrl click and drops the rest.
  Click(0, kKeyFlagShift);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"A.jpg", "b.jpg"}));
  ExpectSheetOnScreen();
  // A plain click on a selected picture keeps the selection for a drag.
  Click(1, 0);
  EXPECT_EQ(doc_->SelectedCount(), 2);
  // The drag hands out the files in selection order.
  const std::vector<std::string> files = sheet_->DragFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(std::filesystem::path(files[0]).filename(), "A.jpg");
  EXPECT_EQ(std::filesystem::path(files[1]).filename(), "b.jpg");
  // A click on empty space clears it.
  SendMouse(wxEVT_LEFT_DOWN, 3, 3);
  SendMouse(wxEVT_LEFT_UP, 3, 3);
  EXPECT_EQ(doc_->SelectedCount(), 0);
  ExpectSheetOnScreen();
}

TEST_F(ContactSheet, ABandSelectsTheCellsItMeetsAndScrollsPastTheTop) {
  TempFolder many;
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%02d.jpg", i);
    WriteSolidJpeg(many / name, 160, 120, {static_cast<uint8_t>(i * 6), 90, 120});
  }
  Services().Settings().thumbnailSize = 1;
  Open(many.Path());
  doc_->SetViewMode(browser::kViewSmallThumbnails);
  sheet_->SetLayoutMode(browser::kViewSmallThumbnails);
  const int32_t columns = sheet_->Geometry().Columns();
  ASSERT_GE(columns, 2);
  ASSERT_LT(sheet_->Geometry().VisibleRows(), sheet_->Geometry().TotalRows());

  // A band over the first two cells of the first row.
  const ShortRect first = sheet_->CellRectByIndex(0);
  const ShortRect second = sheet_->CellRectByIndex(1);
  SendMouse(wxEVT_LEFT_DOWN, first.left - 5, first.top - 5);
  SendMouse(wxEVT_MOTION, second.left + 10, second.top + 10);
  SendMouse(wxEVT_LEFT_UP, second.left + 10, second.top + 10);
  EXPECT_EQ(doc_->SelectedCount(), 2);
  EXPECT_TRUE(doc_->IsSelected(doc_->KeyAt(0)) && doc_->IsSelected(doc_->KeyAt(1)));

  // Scrolled down two rows, a band from the first visible row dragged past
  // the top scrolls back and takes the rows it passes.
  sheet_->ScrollBy(0, 2);
  ASSERT_EQ(sheet_->Geometry().TopRow(), 2);
  const ShortRect start = sheet_->CellRectByIndex(2 * columns);
  SendMouse(wxEVT_LEFT_DOWN, start.left - 5, start.top + 20);
  EXPECT_EQ(doc_->SelectedCount(), 0);
  SendMouse(wxEVT_MOTION, start.left + 20, 0);
  EXPECT_EQ(sheet_->Geometry().TopRow(), 1);
  SendMouse(wxEVT_MOTION, start.left + 20, 0);
  EXPECT_EQ(sheet_->Geometry().TopRow(), 0);
  SendMouse(wxEVT_LEFT_UP, start.left + 20, 0);
  // The first cell of rows 0, 1 and 2.
  for (int32_t row = 0; row < 3; ++row)
    EXPECT_TRUE(doc_->IsSelected(doc_->KeyAt(row * columns))) << row;
  EXPECT_FALSE(doc_->IsSelected(doc_->KeyAt(3 * columns)));
  EXPECT_EQ(doc_->SelectedCount(), 3);
}

TEST_F(ContactSheet, ARedrawNoticeLeavesTheCellsPaintedAndAReloadNoticeHoldsThem) {
  Open(folder_.Path());
  ExpectSheetOnScreen();
  const ImageKey key = doc_->KeyAt(2);
  // Plug-in threads' notices, before the idle step takes them.
  ASSERT_TRUE(browser::ChangeNoticeRouter::Program().Post(doc_->Catalog(), {PendingChangeKind::kModified, key}));
  EXPECT_NE(doc_->SortedKeys(), nullptr);
  sheet_->InvalidateArea(nullptr);
  canvas_->Update();
  ExpectSheetOnScreen();
  ASSERT_TRUE(browser::ChangeNoticeRouter::Program().Post(doc_->Catalog(), {PendingChangeKind::kDeleted, key}));
  EXPECT_EQ(doc_->SortedKeys(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return doc_->SortedKeys() != nullptr; }));
}

TEST_F(ContactSheet, APictureDeletedFromTheFolderLeavesTheSheet) {
  Open(folder_.Path());
  ExpectSheetOnScreen();
  std::filesystem::remove(folder_ / "c.jpg");
  EXPECT_TRUE(PumpUntil([&] { return doc_->ImageCount() == 4; }, 10000));
  EXPECT_EQ(DisplayedNames(), (std::vector<std::string>{"A.jpg", "b.jpg", "d.jpg", "e.jpg"}));
  ExpectSheetOnScreen();
}

TEST_F(ContactSheet, TheDetailsTableListsThePicturesAndSwitchesWithTheSheet) {
  Open(folder_.Path());
  ExpectSheetOnScreen();
  auto* table = static_cast<SDXContactSheetTable*>(doc_->TableView());
  ASSERT_NE(table, nullptr);
  SDXDocFrameWindow* frame = doc_->SheetFrame();

  Command(commands::kDetails);
  EXPECT_EQ(doc_->ViewMode(), browser::kViewDetails);
  EXPECT_EQ(Services().Settings().thumbnailSize, 2u);
  EXPECT_EQ(frame->Content(), table->Canvas());
  EXPECT_TRUE(table->Canvas()->IsShown());
  EXPECT_FALSE(canvas_->IsShown());
  ASSERT_TRUE(PumpUntil([&] { return table->Client().right > 300; }));

  // Rows in the sheet's order, each with its columns' texts.
  const std::vector<std::string> first = table->RowTexts(0);
  EXPECT_EQ(first[0], "A.jpg");
  EXPECT_EQ(first[2], "JPEG");
  EXPECT_EQ(first[3], "640 x 480");
  EXPECT_EQ(first[1].back(), 'K');
  doc_->SetSortKind(kSortByFileSize);
  EXPECT_EQ(table->RowTexts(4)[0], "d.jpg");
  doc_->SetSortKind(kSortByName);

  // A click selects a row, which shows highlighted; the header shows its buttons.
  const ShortRect second = table->RowRectByIndex(1);
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetEventObject(table->Canvas());
  down.m_x = 20;
  down.m_y = second.top + 3;
  table->Canvas()->GetEventHandler()->ProcessEvent(down);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"b.jpg"}));
  const int width = table->Client().right;
  const auto shows = [&](int x, int y, framework::DeviceColour colour) {
    const std::vector<uint8_t> screen = Screenshot(table->Canvas(), width, table->Client().bottom);
    return Near(&screen[(size_t(y) * width + x) * 3], colour, 0);
  };
  const int blank = 140;  // past the names, inside the Name column
  EXPECT_TRUE(PumpUntil([&] {
    return shows(blank, second.top + 2, browser::SystemColour(wxSYS_COLOUR_HIGHLIGHT)) &&
           shows(blank, table->RowRectByIndex(2).top + 2, browser::SystemColour(wxSYS_COLOUR_WINDOW)) &&
           shows(blank, table->RowHeight() / 2, browser::SystemColour(wxSYS_COLOUR_BTNFACE));
  }));

  Command(commands::kLargeThumbnails);
  EXPECT_EQ(doc_->ViewMode(), browser::kViewLargeThumbnails);
  EXPECT_EQ(frame->Content(), canvas_);
  EXPECT_TRUE(canvas_->IsShown());
  EXPECT_FALSE(table->Canvas()->IsShown());
  ExpectSheetOnScreen();
}

TEST_F(ContactSheet, DraggingATablesDividerResizesOrRemovesItsColumn) {
  Open(folder_.Path());
  Command(commands::kDetails);
  auto* table = static_cast<SDXContactSheetTable*>(doc_->TableView());
  ASSERT_TRUE(PumpUntil([&] { return table->Client().right > 300; }));
  ViewCanvas* canvas = table->Canvas();
  const auto drag = [&](int from, int to) {
    for (const auto& [type, x] : {std::pair{wxEVT_LEFT_DOWN, from}, {wxEVT_MOTION, to}, {wxEVT_LEFT_UP, to}}) {
      wxMouseEvent event(type);
      event.SetEventObject(canvas);
      event.m_x = x;
      event.m_y = 4;
      event.m_leftDown = type != wxEVT_LEFT_UP;
      canvas->GetEventHandler()->ProcessEvent(event);
    }
  };
  // Name 150, Size 75, Format 150, Image Size 75.
  drag(150, 146);
  EXPECT_EQ(table->Columns()[0].width, 150) << "4 pixels change nothing";
  drag(150, 40);
  EXPECT_EQ(table->Columns()[0].width, 150) << "Name stays at least 150 wide";
  // 100 pixels to the left of the 75-pixel Image Size column.
  drag(450, 350);
  ASSERT_EQ(table->Columns().size(), 3u);
  EXPECT_EQ(table->Columns()[2].kind, kPropertyFileType);
  EXPECT_EQ(Services().Settings().DiskColumns(),
            (std::vector<int32_t>{browser::kColumnName, kPropertySizeKb, kPropertyFileType}));
  drag(225, 255);
  EXPECT_EQ(table->Columns()[1].width, 105);
  EXPECT_EQ(doc_->SelectedCount(), 0) << "a drag in the header selects nothing";
}

TEST_F(ContactSheet, TheSettingsChooseTheViewAndATrailingSlashGoes) {
  Services().Settings().thumbnailSize = 7;
  Open(folder_.Path() + "/");
  EXPECT_EQ(doc_->ViewMode(), browser::kViewDetails);
  EXPECT_EQ(doc_->SheetFrame()->Content(), doc_->TableView()->Canvas());
  EXPECT_STREQ(doc_->Location().Text(), folder_.Path().c_str());
  EXPECT_EQ(doc_->ImageCount(), 5);
}

TEST_F(ContactSheet, TheSelectionEnablesTheCommands) {
  Open(folder_.Path());
  using Enabled = std::pair<bool, bool>;
  EXPECT_EQ(CommandState(commands::kOpenSelected).first, false);
  EXPECT_EQ(CommandState(commands::kDeleteSelected).first, false);
  EXPECT_EQ(CommandState(commands::kSelectNone).first, false);
  EXPECT_EQ(CommandState(commands::kSelectAll).first, true);
  EXPECT_EQ(CommandState(commands::kSaveSheet).first, false);
  EXPECT_EQ(CommandState(commands::kSortName), Enabled(true, true));
  EXPECT_EQ(CommandState(commands::kSortSize), Enabled(true, false));
  EXPECT_EQ(CommandState(commands::kLargeThumbnails), Enabled(true, true));

  Command(commands::kSelectAll);
  EXPECT_EQ(doc_->SelectedCount(), 5);
  EXPECT_EQ(CommandState(commands::kSelectAll).first, false);
  EXPECT_EQ(CommandState(commands::kOpenSelected).first, true);
  ExpectSheetOnScreen();
  Command(commands::kSelectNone);
  EXPECT_EQ(doc_->SelectedCount(), 0);
  ExpectSheetOnScreen();

  // Setting the present sort kind again writes nothing.
  Services().Settings().thumbnailSort = 99;
  doc_->SetSortKind(kSortByName);
  EXPECT_EQ(Services().Settings().thumbnailSort, 99u);
  Command(commands::kSortSize);
  EXPECT_EQ(CommandState(commands::kSortSize), Enabled(true, true));
  EXPECT_EQ(Services().Settings().thumbnailSort, uint32_t(kSortByFileSize));
}

TEST_F(ContactSheet, OpenHandsTheSelectedPicturesToTheProgramInSelectionOrder) {
  Open(folder_.Path());
  Services().opened.clear();
  Click(3, 0);
  Click(0, kKeyFlagControl);
  Command(commands::kOpenSelected);
  ASSERT_EQ(Services().opened.size(), 2u);
  EXPECT_EQ(std::filesystem::path(Services().opened[0].first).filename(), "d.jpg");
  EXPECT_EQ(std::filesystem::path(Services().opened[1].first).filename(), "A.jpg");
  EXPECT_EQ(Services().opened[0].second, kImageDocumentKind);
}

// The progress window names each picture as it opens; its cancel ends the
// opening after the picture in hand.
TEST_F(ContactSheet, OpenShowsEachPictureAndStopsWhenCancelled) {
  progresstest::TextSink sink;
  ASSERT_EQ(ProgressSink::Current(), &sink);
  Open(folder_.Path());
  Click(3, 0);
  Click(0, kKeyFlagControl);
  struct Case {
    int cancelAfter;
    std::vector<std::string> texts;
  };
  const Case cases[] = {{-1, {"Opening image d.jpg", "Opening image A.jpg"}}, {1, {"Opening image d.jpg"}}};
  for (const Case& c : cases) {
    Services().opened.clear();
    sink.CancelAfter(c.cancelAfter);
    Command(commands::kOpenSelected);
    EXPECT_EQ(sink.texts, c.texts) << c.cancelAfter;
    EXPECT_EQ(Services().opened.size(), c.texts.size()) << c.cancelAfter;
  }
}

TEST_F(ContactSheet, DeletingAsksFirstAndTakesThePicturesAway) {
  Open(folder_.Path());
  Click(1, 0);
  Click(2, kKeyFlagControl);
  platform::QueueMessageBoxAnswer(platform::kIdNo);
  Command(commands::kDeleteSelected);
  EXPECT_EQ(doc_->ImageCount(), 5);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "b.jpg"));
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  Command(commands::kDeleteSelected);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "b.jpg"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "c.jpg"));
  EXPECT_EQ(doc_->ImageCount(), 3);
  EXPECT_EQ(doc_->SelectedCount(), 0);
  EXPECT_EQ(DisplayedNames(), (std::vector<std::string>{"A.jpg", "d.jpg", "e.jpg"}));
  ExpectSheetOnScreen();
}
