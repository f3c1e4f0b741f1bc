#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>

#include "browser/SheetCommands.h"
#include "framework/app/CommandIds.h"
#include "framework/hooks/CommandNumbers.h"
#include "shell/DiskSheetMenus.h"

namespace {

// The program's command numbers above the toolkit's id range trip its
// check, which the program reports to the debug output.
class DiskSheetMenus : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = wxSetAssertHandler(nullptr); }
  void TearDown() override { wxSetAssertHandler(previous_); }

 private:
  wxAssertHandler_t previous_ = nullptr;
};

TEST_F(DiskSheetMenus, FindConvertResizeAndTheHalfTurnCanBeChosen) {
  std::unique_ptr<wxMenuBar> menus(shell::MakeDiskSheetMenus());
  struct Case {
    int32_t command;
    const char* menu;
    const char* label;
  };
  const Case cases[] = {
      {commands::kFindList, "Edit", "Find..."},
      {commands::kRotate180, "Image", "180\u00b0"},
      {commands::kResize, "Image", "Resize..."},
      {commands::kConvert, "Image", "Convert Format..."},
      {commands::kFilePrint, "File", "Print..."},
      {commands::kSlideshow, "View", "Slideshow"},
  };
  for (const Case& c : cases) {
    const int id = framework::WxIdOf(c.command);
    wxMenuItem* item = menus->FindItem(id);
    ASSERT_NE(item, nullptr) << c.label;
    EXPECT_EQ(item->GetItemLabelText().utf8_string(), c.label);
    std::string menu;
    for (size_t i = 0; i < menus->GetMenuCount() && menu.empty(); ++i)
      if (menus->GetMenu(i)->FindItem(id))
        menu = menus->GetMenuLabelText(i).utf8_string();
    EXPECT_EQ(menu, c.menu) << c.label;
  }
  std::unique_ptr<wxAcceleratorEntry> find(menus->FindItem(framework::WxIdOf(commands::kFindList))->GetAccel());
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->GetFlags(), wxACCEL_CTRL);
  EXPECT_EQ(find->GetKeyCode(), 'F');
}

}  // namespace
