// The disk sheet's and table's pop-up menus, the sheet's comment tooltips
// and the options notices, in the program DiskFolderTest.cpp starts on a
// home folder of three pictures (a.jpg, b.jpg, c.jpg).

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScreenTesting.h"
#include "browser/CorvaneDiskContactSheet.h"
#include "browser/CorvaneDiskContactSheetDocument.h"
#include "browser/SDXContactSheetTable.h"
#include "browser/SheetColours.h"
#include "browser/SheetPopupMenu.h"
#include "browser/core/PictureFilesTesting.h"
#include "framework/app/SettingsChangedEvent.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/settings/AppSettings.h"
#include "framework/settings/OptionsNotices.h"
#include "shell/MainApp.h"
#include "shell/SDXCorvaneAppFrameWindow.h"

using screentest::Pump;
using screentest::PumpUntil;

namespace {

MainApp& App() { return *static_cast<MainApp*>(FrameworkApp::Instance()); }

// A menu's items as "label" (with its mnemonic), "~label" when disabled,
// "parent>item" inside a submenu.
void ListItems(const wxMenu& menu, const std::string& prefix, std::vector<std::string>& lines) {
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator())
      continue;
    const std::string label = prefix + item->GetItemLabel().utf8_string();
    lines.push_back((item->IsEnabled() ? "" : "~") + label);
    if (const wxMenu* sub = item->GetSubMenu())
      ListItems(*sub, label + ">", lines);
  }
}

// The id of the item labelled so (mnemonic included), searched through submenus.
int ItemId(const wxMenu& menu, const std::string& label) {
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->GetItemLabel().utf8_string() == label)
      return item->GetId();
    if (const wxMenu* sub = item->GetSubMenu(); sub && ItemId(*sub, label) != wxID_NONE)
      return ItemId(*sub, label);
  }
  return wxID_NONE;
}

const std::vector<std::string> kOnePictureMenu = {
    "&Open", "De&lete", "Re&name...", "&Print...", "&Rotate", "&Rotate>&Clockwise 90\u00b0",
    "&Rotate>Coun&terclockwise 90\u00b0", "Proper&ties..."};
const std::vector<std::string> kPicturesMenu = {
    "&Open...", "De&lete", "&Print...", "&Rotate", "&Rotate>&Clockwise 90\u00b0",
    "&Rotate>Coun&terclockwise 90\u00b0"};

class DiskSheetPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's command numbers above the toolkit's id range trip its check.
    previousAssert_ = wxSetAssertHandler(nullptr);
    ASSERT_TRUE(PumpUntil([] { return App().DiskSheet() && App().DiskSheet()->ImageCount() == 3; }, 10000));
    doc_ = App().DiskSheet();
    sheet_ = dynamic_cast<CorvaneDiskContactSheet*>(doc_->SheetView());
    ASSERT_NE(sheet_, nullptr);
    doc_->ClearSelection();
    // The menu is read where it would show; the test's answer is its choice.
    browser::SetPopupChooser([this](wxWindow& owner, wxMenu& menu, wxPoint) {
      shownIn_ = &owner;
      shown_.clear();
      ListItems(menu, "", shown_);
      return choose_.empty() ? wxID_NONE : ItemId(menu, choose_);
    });
  }
  void TearDown() override {
    browser::SetPopupChooser({});
    doc_->ClearSelection();
    wxSetAssertHandler(previousAssert_);
  }

  void SelectIndexes(const std::vector<int32_t>& indexes) {
    doc_->ClearSelection();
    for (int32_t index : indexes)
      doc_->Select(doc_->KeyAt(index));
  }
  std::vector<int32_t> SelectedIndexes() const {
    std::vector<int32_t> indexes;
    for (ImageKey key : doc_->SelectedKeys())
      indexes.push_back(doc_->IndexOfKey(key));
    return indexes;
  }

  static void RightClick(ContactSheetPane& view, ShortPoint point) {
    wxMouseEvent event(wxEVT_RIGHT_DOWN);
    event.SetEventObject(view.Canvas());
    event.m_x = point.x;
    event.m_y = point.y;
    event.m_rightDown = true;
    view.Canvas()->GetEventHandler()->ProcessEvent(event);
  }
  static ShortPoint Middle(const ShortRect& rect) {
    return {int16_t((rect.left + rect.right) / 2), int16_t((rect.top + rect.bottom) / 2)};
  }
  // Below the last cell or row.
  ShortPoint EmptySpace(ContactSheetPane& view) const {
    const ShortRect last = view.ItemRect(doc_->ImageCount() - 1);
    return {int16_t(last.left + 4), int16_t(last.bottom + 40)};
  }

  CorvaneDiskContactSheetDocument* doc_ = nullptr;
  CorvaneDiskContactSheet* sheet_ = nullptr;
  std::vector<std::string> shown_;
  wxWindow* shownIn_ = nullptr;
  std::string choose_;

 private:
  wxAssertHandler_t previousAssert_ = nullptr;
};

struct RightClickCase {
  const char* name;
  std::vector<int32_t> selected;
  int32_t clicked;  // -1: empty space
  std::vector<int32_t> selectedAfter;
  std::vector<std::string> menu;
};

const RightClickCase kRightClicks[] = {
    {"an unselected picture becomes the only selection", {0, 2}, 1, {1}, kOnePictureMenu},
    {"a selected picture keeps the selection", {0, 1}, 1, {0, 1}, kPicturesMenu},
    {"the one selected picture", {1}, 1, {1}, kOnePictureMenu},
    {"empty space without a selection", {}, -1, {}, {"Select &All", "~Select &None", "Sl&ideshow"}},
    {"empty space with all selected", {0, 1, 2}, -1, {0, 1, 2}, {"~Select &All", "Select &None", "Sl&ideshow"}},
};

}  // namespace

TEST_F(DiskSheetPopup, ARightClickChoosesTheSelectionAndTheMenuInTheSheetAndTheTable) {
  ContactSheetPane* views[] = {sheet_, doc_->TableView()};
  for (ContactSheetPane* view : views) {
    for (const RightClickCase& c : kRightClicks) {
      SelectIndexes(c.selected);
      shown_.clear();
      shownIn_ = nullptr;
      RightClick(*view, c.clicked >= 0 ? Middle(view->ItemRect(c.clicked)) : EmptySpace(*view));
      const std::string where = std::string(view == sheet_ ? "sheet: " : "table: ") + c.name;
      EXPECT_EQ(SelectedIndexes(), c.selectedAfter) << where;
      EXPECT_EQ(shown_, c.menu) << where;
      EXPECT_EQ(shownIn_, App().Frame()) << where;
    }
  }
}

TEST_F(DiskSheetPopup, TheChosenCommandGoesToTheSheet) {
  choose_ = "Select &All";
  RightClick(*sheet_, EmptySpace(*sheet_));
  EXPECT_EQ(SelectedIndexes(), (std::vector<int32_t>{0, 1, 2}));
  choose_ = "Select &None";
  RightClick(*sheet_, EmptySpace(*sheet_));
  EXPECT_EQ(doc_->SelectedCount(), 0);
}

TEST_F(DiskSheetPopup, TheMenuKeyAndShiftF10OpenTheMenuOfTheSelection) {
  const auto press = [this](int code, bool shift) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(sheet_->Canvas());
    event.m_keyCode = code;
    event.m_shiftDown = shift;
    shown_.clear();
    sheet_->Canvas()->GetEventHandler()->ProcessEvent(event);
  };
  SelectIndexes({1});
  press(WXK_MENU, false);
  EXPECT_EQ(shown_, kOnePictureMenu);
  EXPECT_EQ(SelectedIndexes(), std::vector<int32_t>{1});
  SelectIndexes({2, 0});
  press(WXK_F10, true);
  EXPECT_EQ(shown_, kPicturesMenu);
  EXPECT_EQ(SelectedIndexes(), (std::vector<int32_t>{2, 0}));
  // F10 alone is the menu bar's.
  press(WXK_F10, false);
  EXPECT_TRUE(shown_.empty());
  // The toolkit's own request from the keyboard comes without a position.
  doc_->ClearSelection();
  wxContextMenuEvent request(wxEVT_CONTEXT_MENU, sheet_->Canvas()->GetId(), wxDefaultPosition);
  request.SetEventObject(sheet_->Canvas());
  sheet_->Canvas()->GetEventHandler()->ProcessEvent(request);
  EXPECT_EQ(shown_, (std::vector<std::string>{"Select &All", "~Select &None", "Sl&ideshow"}));
}

namespace {

class DiskSheetTooltips : public DiskSheetPopup {
 protected:
  void SetUp() override {
    DiskSheetPopup::SetUp();
    folder_ = doc_->Location().Text();
    AddPicture("noted.jpg", "low tide at dawn");
    ASSERT_TRUE(PumpUntil([this] { return doc_->ImageCount() == 4; }, 10000));
  }
  void TearDown() override {
    std::filesystem::remove(folder_ / "noted.jpg");
    EXPECT_TRUE(PumpUntil([this] { return doc_->ImageCount() == 3; }, 10000));
    DiskSheetPopup::TearDown();
  }

  // A picture with the comment, saved by our writer into the shown folder.
  void AddPicture(const std::string& name, const std::string& comment) {
    const auto image = jpegtest::MakeImage(kImageRgb, 64, 48);
    browser_test::WritePicture(folder_ / name, kFileFormatExifJpeg, *image, [&comment](SDXImageDocFile& file) {
      browser_test::SetText(file, kPropUserComment, comment);
    });
  }

  int32_t IndexOf(const std::string& name) {
    for (int32_t i = 0; i < doc_->ImageCount(); ++i)
      if (sheet_->NameLine(doc_->KeyAt(i)) == name)
        return i;
    ADD_FAILURE() << name;
    return 0;
  }
  // The tooltip the sheet's window has with the pointer at the point.
  std::string TipAt(ShortPoint point) {
    wxMouseEvent event(wxEVT_MOTION);
    event.SetEventObject(sheet_->Canvas());
    event.m_x = point.x;
    event.m_y = point.y;
    sheet_->Canvas()->GetEventHandler()->ProcessEvent(event);
    return sheet_->Canvas()->GetToolTip() ? sheet_->Canvas()->GetToolTipText().utf8_string() : "<none>";
  }

  std::filesystem::path folder_;
};

}  // namespace

TEST_F(DiskSheetTooltips, APicturesCommentIsItsCellsTooltip) {
  const ShortPoint noted = Middle(sheet_->ItemRect(IndexOf("noted.jpg")));
  const ShortPoint plain = Middle(sheet_->ItemRect(IndexOf("a.jpg")));
  EXPECT_EQ(TipAt(noted), "low tide at dawn");
  EXPECT_EQ(TipAt(ShortPoint{int16_t(noted.x + 3), noted.y}), "low tide at dawn");
  EXPECT_EQ(TipAt(plain), "<none>");
  EXPECT_EQ(TipAt(noted), "low tide at dawn");
  EXPECT_EQ(TipAt(EmptySpace(*sheet_)), "<none>");
}

TEST_F(DiskSheetPopup, TheDetailsNoticeGivesTheTableTheColumnsOfTheSetting) {
  AppSettings& settings = App().Settings();
  TextString before;
  settings.GetDiskDetails(before);
  auto* table = static_cast<SDXContactSheetTable*>(doc_->TableView());
  const auto kinds = [table] {
    std::vector<int32_t> shown;
    for (const browser::TableColumn& column : table->Columns())
      shown.push_back(column.kind);
    return shown;
  };
  const std::vector<int32_t> original = kinds();
  settings.SetDiskDetails("Size@Name@");
  ASSERT_NE(settings.DiskColumns(), original);
  // Another notice leaves the columns as they are.
  framework::SendSettingsChanged(*App().Frame(), framework::kDisplayOptionsChanged, 0);
  EXPECT_EQ(kinds(), original);
  framework::SendSettingsChanged(*App().Frame(), framework::kDetailsOptionsChanged, 0);
  EXPECT_EQ(kinds(), settings.DiskColumns());
  const std::vector<std::string> row = table->RowTexts(0);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[1], "a.jpg");
  settings.SetDiskDetails(before.Text());
  framework::SendSettingsChanged(*App().Frame(), framework::kDetailsOptionsChanged, 0);
  EXPECT_EQ(kinds(), original);
}

TEST_F(DiskSheetPopup, TheDisplayNoticeDrawsTheWholeSheetAgain) {
  ASSERT_EQ(doc_->SheetFrame()->Content(), sheet_->Canvas());
  ViewCanvas* canvas = sheet_->Canvas();
  // A patch of the space below the cells, which only a whole drawing covers.
  const auto patch = [this] {
    const ShortRect last = sheet_->CellRectByIndex(doc_->ImageCount() - 1);
    return framework::DeviceRect{8, last.bottom + 8, 40, last.bottom + 40};
  };
  ASSERT_TRUE(PumpUntil([&] { return patch().bottom < sheet_->Client().bottom; }, 10000));
  const framework::DeviceRect stale = patch();
  const auto patchIsBlack = [&] {
    const int width = sheet_->Client().right, height = sheet_->Client().bottom;
    const std::vector<uint8_t> screen = screentest::Screenshot(canvas, width, height);
    if (screen.size() < size_t(width) * height * 3)
      return false;
    const uint8_t* at = &screen[(size_t(stale.top + 16) * width + 24) * 3];
    return at[0] < 16 && at[1] < 16 && at[2] < 16;
  };
  // Stale pixels on the window's surface, shown but not asked to be drawn.
  ASSERT_TRUE(PumpUntil([&] {
    browser::FillRect(canvas->SurfaceRef(), stale, framework::kBlack);
    canvas->Invalidate(stale);
    Pump(20);
    return patchIsBlack();
  }));
  framework::SendSettingsChanged(*App().Frame(), framework::kDisplayOptionsChanged, 0);
  EXPECT_TRUE(PumpUntil([&] { return !patchIsBlack(); }));
}
