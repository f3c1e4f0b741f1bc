#include "shell/ImageMenus.h"

#include <wx/menu.h>

#include "editor/tools/ToolCommands.h"
#include "framework/app/CommandIds.h"
#include "framework/app/FrameworkApp.h"
#include "framework/hooks/CommandNumbers.h"
#include "shell/FrameCommands.h"
#include "shell/MenuItems.h"

namespace shell {

namespace {

constexpr int32_t kOpen = 57601;
constexpr int32_t kClose = 57602;
constexpr int32_t kProperties = 651;
constexpr int32_t kPrint = 57607;

}  // namespace

wxMenuBar* MakeImageMenus() {
  auto* depth = MakeMenu({
      {commands::kRgb, "16.7 &million colors (24 bit)"},
      {commands::kCustomPalette, "256 &custom colors"},
      {commands::kSystemPalette, "256 &system colors"},
      {commands::kGray, "256 &gray scale"},
      {commands::kSixteenColor, "1&6  colors"},
      {commands::kBilevel, "&2 colors (B/W)"},
  });
  auto* image = MakeMenu({
      {commands::kRotateRight, "&Clockwise 90\u00b0"},
      {commands::kRotateLeft, "Coun&terclockwise 90\u00b0"},
      {commands::kResize, "Resi&ze..."},
  });
  image->AppendSubMenu(depth, "Change Color &Depth");
  image->Append(framework::WxIdOf(commands::kInstantFix), "&Instant Fix");
  image->Append(framework::WxIdOf(commands::kCrop), "Cr&op");

  auto* menus = new wxMenuBar;
  menus->Append(MakeMenu({{kOpen, "&Open...\tCtrl+O"},
                          {kClose, "&Close"},
                          {commands::kFileSave, "&Save\tCtrl+S"},
                          {commands::kFileSaveAs, "Save &As..."},
                          kSeparator,
                          {kProperties, "Proper&ties...\tF3"},
                          kSeparator,
                          {kPrint, "&Print...\tCtrl+P"},
                          {kPrintSetupCommand, "P&rint Setup..."},
                          kSeparator,
                          {wxID_EXIT, "E&xit"}}),
                "&File");
  menus->Append(MakeMenu({{commands::kUndo, "&Undo\tCtrl+Z"},
                          {commands::kRedo, "&Redo\tCtrl+Y"},
                          kSeparator,
                          {commands::kCut, "Cu&t\tCtrl+X"},
                          {commands::kCopy, "&Copy\tCtrl+C"},
                          kSeparator,
                          {commands::kSelectAll, "Select &All\tCtrl+A"},
                          {commands::kSelectNone, "Select &None\tCtrl+N"}}),
                "&Edit");
  menus->Append(MakeMenu({{kToolbarCommand, "&Toolbar", Item::kCheck},
                          {kStatusBarCommand, "&Status Bar", Item::kCheck},
                          kSeparator,
                          {commands::kZoomIn, "Zoom &In\tCtrl++"},
                          {commands::kZoomOut, "Zoom &Out\tCtrl+-"}}),
                "&View");
  menus->Append(image, "&Image");
  menus->Append(MakeMenu({{commands::kSharpen, "&Sharpen"},
                          {commands::kBlur, "&Blur"},
                          {commands::kEdge, "&Edge"}}),
                "Fi&lter");
  menus->Append(MakeMenu({{tools::kPan, "&Pan", Item::kRadio},
                          {tools::kRectangleSelection, "&Rectangle Selection", Item::kRadio},
                          {tools::kCircleSelection, "&Circle Selection", Item::kRadio},
                          {tools::kPolygonSelection, "P&olygon Selection", Item::kRadio},
                          {tools::kLassoSelection, "&Lasso Selection", Item::kRadio},
                          {tools::kMagicWand, "&Magic Wand", Item::kRadio},
                          {tools::kFreeRotate, "&Free Rotate", Item::kRadio},
                          {tools::kText, "&Text", Item::kRadio}}),
                "&Tools");
  menus->Append(MakeMenu({{kCloseAllCommand, "Close &All"}}), "&Window");
  menus->Append(MakeMenu({{kIndexCommand, "&Index"}, {kAboutCommand, "&About..."}}), "&Help");
  return menus;
}

}  // namespace shell
