#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>

#include "editor/tools/ToolCommands.h"
#include "framework/app/CommandIds.h"
#include "framework/hooks/CommandNumbers.h"
#include "shell/ImageMenus.h"

namespace {

// The program's command numbers above the toolkit's id range trip its
// check, which the program reports to the debug output.
class ImageMenus : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = wxSetAssertHandler(nullptr); }
  void TearDown() override { wxSetAssertHandler(previous_); }

 private:
  wxAssertHandler_t previous_ = nullptr;
};

TEST_F(ImageMenus, TheImageWindowsMenusInTheirOrder) {
  std::unique_ptr<wxMenuBar> menus(shell::MakeImageMenus());
  const char* titles[] = {"File", "Edit", "View", "Image", "Filter", "Tools", "Window", "Help"};
  ASSERT_EQ(menus->GetMenuCount(), std::size(titles));
  for (size_t i = 0; i < std::size(titles); ++i)
    EXPECT_EQ(menus->GetMenuLabelText(i), titles[i]);
}

TEST_F(ImageMenus, ToolsAreRadioItemsAndKeysAreAccelerators) {
  std::unique_ptr<wxMenuBar> menus(shell::MakeImageMenus());
  for (int32_t tool : {tools::kPan, tools::kRectangleSelection, tools::kCircleSelection, tools::kPolygonSelection,
                       tools::kLassoSelection, tools::kMagicWand, tools::kFreeRotate}) {
    wxMenuItem* item = menus->FindItem(framework::WxIdOf(tool));
    ASSERT_NE(item, nullptr) << tool;
    EXPECT_TRUE(item->IsRadio()) << tool;
  }
  struct Case {
    int32_t command;
    int flags;
    int key;
  };
  const Case cases[] = {
      {651, wxACCEL_NORMAL, WXK_F3},
      {commands::kUndo, wxACCEL_CTRL, 'Z'},
      {commands::kRedo, wxACCEL_CTRL, 'Y'},
      {commands::kSelectAll, wxACCEL_CTRL, 'A'},
      {commands::kSelectNone, wxACCEL_CTRL, 'N'},
      {commands::kZoomOut, wxACCEL_CTRL, '-'},
  };
  for (const Case& c : cases) {
    wxMenuItem* item = menus->FindItem(framework::WxIdOf(c.command));
    ASSERT_NE(item, nullptr) << c.command;
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    ASSERT_NE(accel, nullptr) << c.command;
    EXPECT_EQ(accel->GetFlags(), c.flags) << c.command;
    EXPECT_EQ(accel->GetKeyCode(), c.key) << c.command;
  }
  std::unique_ptr<wxAcceleratorEntry> zoomIn(menus->FindItem(framework::WxIdOf(commands::kZoomIn))->GetAccel());
  ASSERT_NE(zoomIn, nullptr);
  EXPECT_EQ(zoomIn->GetFlags(), wxACCEL_CTRL);
}

}  // namespace
