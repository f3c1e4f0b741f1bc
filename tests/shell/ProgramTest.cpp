// The program as a user starts it: build/bin/snapdeck on the virtual X
// server, its main window as the screen shows it, its close, a second start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "RunTool.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "framework/app/WindowPos.h"
#include "shell/SplitInfo.h"
#include "ShellTesting.h"

using namespace shelltest;

namespace {

bool IsWhite(const uint8_t* pixel) { return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255; }

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_)
      XCloseDisplay(display_);
  }
  pid_t Start() { return runs_.Start(); }
  int WaitForExit(pid_t pid, int ms) { return runs_.WaitForExit(pid, ms); }

  ProgramEnvironment environment_;
  Display* display_ = nullptr;
  ProgramRuns runs_;
};

TEST_F(Program, ShowsTheMainWindowWithItsPanesAndSavesItsPlacementWhenClosed) {
  const pid_t pid = Start();
  ASSERT_GT(pid, 0);
  const Window window = WaitForWindow(display_, kTitle, 30000, pid);
  ASSERT_NE(window, 0u) << "no window titled " << kTitle;

  // The first folder opens half a second after the drive tree selected it:
  // until then the page area is the notebook's own grey.
  WindowImage shot;
  const auto sheetShown = [&] {
    shot = WaitUntilDrawn(display_, window, 10000);
    return !shot.rgb.empty() && IsWhite(shot.At(shot.width * 3 / 5, shot.height * 3 / 4));
  };
  ASSERT_TRUE(WaitUntil(sheetShown, 15000)) << "the window never showed its status text and the empty sheet";

  // The toolbar under the menus shows our pictures: the magic wand's star.
  int star = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < shot.width; ++x)
      star += shot.At(x, y)[0] == 255 && shot.At(x, y)[1] == 220 && shot.At(x, y)[2] == 0;
  EXPECT_GE(star, 4);

  // The left column: the drive tree's pane above the camera tree's, which is
  // white, a sash between them near half the height. The drive tree shows
  // the volumes, so the sash is found from below, by its lower edge.
  const int column = shot.width / 10;
  EXPECT_TRUE(IsWhite(shot.At(column, shot.height * 2 / 3)));
  int sashBottom = -1;
  for (int y = shot.height * 2 / 3; y > shot.height / 4 && sashBottom < 0; --y)
    if (!IsWhite(shot.At(column, y)))
      sashBottom = y;
  EXPECT_NEAR(sashBottom, shot.height / 2, shot.height / 10);
  // Where the column starts, under the menus and the toolbar.
  int columnTop = 0;
  while (columnTop < sashBottom && !IsWhite(shot.At(column, columnTop)))
    ++columnTop;
  // The drive tree shows "My Computer": dark text in its first rows.
  int ink = 0;
  for (int y = columnTop; y < columnTop + 40; ++y)
    for (int x = 0; x < shot.width / 5; ++x)
      ink += shot.At(x, y)[0] < 100 && shot.At(x, y)[1] < 100 && shot.At(x, y)[2] < 100;
  EXPECT_GE(ink, 20);
  // Beside it the disk sheet of the first folder, the empty home: blank
  // below the hint it shows in its middle (waited for above).
  // The column is a fifth of the width on a first start.
  int columnEdge = -1;
  for (int x = 0; x < shot.width / 2 && columnEdge < 0; ++x)
    if (!IsWhite(shot.At(x, shot.height * 2 / 3)))
      columnEdge = x;
  EXPECT_NEAR(columnEdge, shot.width / 5, 4);

  RequestClose(display_, window);
  EXPECT_EQ(WaitForExit(pid, 30000), 0);

  const framework::ScreenSize screen{static_cast<uint32_t>(DisplayWidth(display_, DefaultScreen(display_))),
                                     static_cast<uint32_t>(DisplayHeight(display_, DefaultScreen(display_)))};
  const std::string saved = environment_.Profile("Settings", "WindowPos");
  const auto placement = framework::ParseWindowPos(saved, screen);
  ASSERT_TRUE(placement) << saved;
  EXPECT_EQ(placement->left, shot.x);
  EXPECT_EQ(placement->top, shot.y);
  EXPECT_EQ(placement->right - placement->left, shot.width);
  EXPECT_EQ(placement->bottom - placement->top, shot.height);
  const std::string split = environment_.Profile("Settings", "SplitInfo");
  const shell::SplitSizes sizes = shell::ChooseSplitSizes(split, screen, 0, 0);
  EXPECT_NEAR(sizes.columnWidth, shot.width / 5, 4) << split;
  EXPECT_NEAR(sizes.rowHeight, sashBottom - columnTop, 4) << split;
}

TEST_F(Program, TheFirstFolderIsTheCommandLinesElseThePicturesFolderElseHome) {
  const std::string home = environment_.Home().Path();
  std::filesystem::create_directories(home + "/.config");
  std::filesystem::create_directories(home + "/Holiday 2026/day one");
  // The drive tree opens the first folder, so it has to be there.
  std::filesystem::create_directories(home + "/Bilder");
  struct Case {
    const char* name;
    const char* userDirs;  // null: none
    std::vector<std::string> arguments;
    std::string lastFolder;
  };
  const Case cases[] = {
      {"the desktop's pictures folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {}, home + "/Bilder"},
      {"no pictures folder named", nullptr, {}, home},
      {"a folder on the command line", nullptr, {home + "/Holiday 2026/day one/"}, home + "/Holiday 2026/day one"},
      {"a folder written with dots", nullptr, {home + "/Holiday 2026/./day one/../day one"},
       home + "/Holiday 2026/day one"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(home + "/user.reg");
    std::filesystem::remove(home + "/.config/user-dirs.dirs");
    if (c.userDirs)
      std::ofstream(home + "/.config/user-dirs.dirs") << c.userDirs;
    const pid_t pid = runs_.Start(c.arguments);
    ASSERT_GT(pid, 0);
    const Window window = WaitForWindow(display_, kTitle, 30000, pid);
    ASSERT_NE(window, 0u) << c.name;
    // No box came for the folder: the window closes once drawn.
    ASSERT_FALSE(WaitUntilDrawn(display_, window, 10000).rgb.empty()) << c.name;
    RequestClose(display_, window);
    EXPECT_EQ(WaitForExit(pid, 30000), 0) << c.name;
    // The settings' folders sit in the profile key itself.
    EXPECT_EQ(environment_.Profile("", "Last Folder"), c.lastFolder) << c.name;
  }
}

TEST_F(Program, APictureNamedOnTheCommandLineOpensInAPage) {
  // A 240 x 160 BMP of one colour the window shows nowhere else, written by
  // the program's own BMP writer.
  GlobalMemoryImage picture;
  ASSERT_EQ(picture.Create(kImageRgb, 240, 160, nullptr), kStatusOk);
  std::vector<uint8_t> row(240 * 3);
  for (size_t i = 0; i < row.size(); i += 3) {
    row[i] = 200;
    row[i + 1] = 30;
    row[i + 2] = 170;
  }
  for (int16_t y = 0; y < 160; ++y)
    picture.WriteRect(row.data(), 240 * 3, ShortRect(0, y, 240, static_cast<int16_t>(y + 1)), kFormatThreeChannels, 1,
                      false);
  RegisterFileFormat(SDXBMPImageDocFile::CreateSDXBMPImageDocFile, kFileFormatBmp, TextString("BMP"), ".bmp");
  const std::string path = environment_.Home().Path() + "/plum.bmp";
  ASSERT_TRUE(apptest::WritePictureFile(path, picture, kFileFormatBmp));

  // The pointer away from the page, where the tab's tooltip would cover the picture.
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, 0, 0);
  XFlush(display_);
  const pid_t pid = runs_.Start({path});
  ASSERT_GT(pid, 0);
  const Window window = WaitForWindow(display_, kTitle, 30000, pid);
  ASSERT_NE(window, 0u);
  // The whole picture shows at 1:1 in the page beside the left column.
  int shown = 0;
  WaitUntil(
      [&] {
        const WindowImage shot = Capture(display_, window);
        shown = 0;
        for (int y = 0; y < shot.height; ++y)
          for (int x = shot.width / 5; x < shot.width; ++x)
            shown += shot.At(x, y)[0] == 200 && shot.At(x, y)[1] == 30 && shot.At(x, y)[2] == 170;
        return shown == 240 * 160;
      },
      20000);
  EXPECT_EQ(shown, 240 * 160);
  RequestClose(display_, window);
  EXPECT_EQ(WaitForExit(pid, 30000), 0);
}

TEST_F(Program, ASecondStartRaisesTheFirstAndEndsWithZero) {
  const pid_t first = Start();
  ASSERT_GT(first, 0);
  const Window window = WaitForWindow(display_, kTitle, 30000, first);
  ASSERT_NE(window, 0u);
  ASSERT_FALSE(WaitUntilDrawn(display_, window, 10000).rgb.empty());
  // A window over the first one, which the raise must bring it above.
  const Window cover = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1280, 1024, 0, 0, 0);
  XMapRaised(display_, cover);
  XSync(display_, False);

  const pid_t second = Start();
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second, 30000), 0);
  EXPECT_EQ(WindowsTitled(display_, kTitle).size(), 1u);
  // The first's window is now the topmost of the two.
  EXPECT_TRUE(WaitUntil(
      [&] {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
        int coverAt = -1, windowAt = -1;
        for (unsigned i = 0; i < count; ++i) {
          if (children[i] == cover)
            coverAt = int(i);
          // The frame may sit inside a parent of the toolkit's.
          for (Window w = window; w && w != DefaultRootWindow(display_);) {
            if (w == children[i])
              windowAt = int(i);
            Window r, p, *c = nullptr;
            unsigned n = 0;
            if (!XQueryTree(display_, w, &r, &p, &c, &n))
              break;
            if (c)
              XFree(c);
            w = p;
          }
        }
        if (children)
          XFree(children);
        return windowAt > coverAt;
      },
      10000));
  XDestroyWindow(display_, cover);
  RequestClose(display_, window);
  EXPECT_EQ(WaitForExit(first, 30000), 0);
}

TEST(ProgramSymbols, TheDynamicSymbolTableHoldsTheFactoriesAloneOfOurs) {
  std::string listing;
  ASSERT_TRUE(RunTool("nm -D -C --defined-only '" + kProgram + "'", &listing)) << listing;
  std::istringstream lines(listing);
  std::set<std::string> ours;
  for (std::string line; std::getline(lines, line);) {
    const std::string name = line.substr(line.find(' ', line.find(' ') + 1) + 1);
    // The toolkit's and the standard library's weak copies and the linker's marks are not ours.
    if (name.rfind("wx", 0) == 0 || name.find(" wx") != std::string::npos || name.rfind("std::", 0) == 0 ||
        name.rfind("_", 0) == 0)
      continue;
    ours.insert(name);
  }
  const std::set<std::string> expected = {
      "SDXBMPImageDocFile::CreateSDXBMPImageDocFile()",
      "SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile()",
      "SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile()",
      "SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile()",
      "SDXTiffImageDocFile::CreateSDXTiffImageDocFile()",
      "SDXTransition::CreateSDXTransition(int)",
  };
  EXPECT_EQ(ours, expected);
}

}  // namespace
