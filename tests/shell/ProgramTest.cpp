// The program as a user starts it: build/bin/snapdeck on the virtual X
// server, its main window as the screen shows it, its close, a second start.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "RunTool.h"
#include "framework/app/WindowPos.h"
#include "shell/SplitInfo.h"
#include "ShellTesting.h"

using namespace shelltest;

namespace {

bool IsWhite(const uint8_t* pixel) { return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255; }
bool IsDark(const uint8_t* pixel) { return pixel[0] + pixel[1] + pixel[2] < 3 * 100; }

// Dark pixels in a rectangle of the image.
int DarkPixels(const WindowImage& shot, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      count += IsDark(shot.At(x, y));
  return count;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    for (pid_t pid : started_)
      WaitForExit(pid, 1);  // kills one still running
    if (display_)
      XCloseDisplay(display_);
  }
  pid_t Start() {
    const pid_t pid = apptest::StartProgram(kProgram, {});
    if (pid > 0)
      started_.push_back(pid);
    return pid;
  }
  int WaitForExit(pid_t pid, int ms) {
    std::erase(started_, pid);
    return apptest::WaitForExit(pid, ms);
  }

  ProgramEnvironment environment_;
  Display* display_ = nullptr;
  std::vector<pid_t> started_;
};

TEST_F(Program, ShowsTheMainWindowWithItsPanesAndSavesItsPlacementWhenClosed) {
  const pid_t pid = Start();
  ASSERT_GT(pid, 0);
  const Window window = WaitForWindow(display_, kTitle, 30000);
  ASSERT_NE(window, 0u) << "no window titled " << kTitle;

  // Read once the window has been drawn: two captures alike, with the
  // status bar's "Ready" at the bottom left.
  WindowImage shot, before;
  ASSERT_TRUE(WaitUntil(
      [&] {
        before = std::move(shot);
        shot = Capture(display_, window);
        return shot.width > 200 && shot.rgb.size() == size_t(shot.width) * shot.height * 3 && shot.rgb == before.rgb &&
               DarkPixels(shot, 0, shot.height - 24, 100, shot.height) > 20;
      },
      10000))
      << "no status text at the bottom left";

  // The left column: the drive tree's pane above the camera tree's, both
  // white, a sash between them near half the height.
  const int column = shot.width / 10;
  EXPECT_TRUE(IsWhite(shot.At(column, shot.height / 4)));
  EXPECT_TRUE(IsWhite(shot.At(column, shot.height * 2 / 3)));
  int sash = -1;
  for (int y = shot.height / 4; y < shot.height * 2 / 3 && sash < 0; ++y)
    if (!IsWhite(shot.At(column, y)))
      sash = y;
  EXPECT_NEAR(sash, shot.height / 2, shot.height / 10);
  // Beside it the pages, which are not white, and no text in the middle.
  EXPECT_FALSE(IsWhite(shot.At(shot.width * 3 / 5, shot.height / 2)));
  // The column is a fifth of the width on a first start.
  int columnEdge = -1;
  for (int x = 0; x < shot.width / 2 && columnEdge < 0; ++x)
    if (!IsWhite(shot.At(x, shot.height / 4)))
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
  EXPECT_NEAR(sizes.rowHeight, sash, 8) << split;
}

TEST_F(Program, ASecondStartRaisesTheFirstAndEndsWithZero) {
  const pid_t first = Start();
  ASSERT_GT(first, 0);
  const Window window = WaitForWindow(display_, kTitle, 30000);
  ASSERT_NE(window, 0u);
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

TEST(ProgramSymbols, TheDynamicSymbolTableHoldsTheImageFileFactoriesAloneOfOurs) {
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
  };
  EXPECT_EQ(ours, expected);
}

}  // namespace
