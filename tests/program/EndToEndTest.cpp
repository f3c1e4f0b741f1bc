// The program used as a person uses it, from start to a second start: a
// folder of camera photos shown in the drive tree, a picture opened, turned
// and saved, the window closed and found where it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ProgramDriving.h"
#include "RunTool.h"
#include "TempFolder.h"
#include "tools/camsim/CameraContent.h"

using namespace shelltest;

namespace {

constexpr int kToolbarButton = 16;
// Pictures of the toolbar strip, by their place in it.
constexpr int kSavePicture = 1;
constexpr int kRotateRightPicture = 9;

// exiftool's answers for the tags asked, by tag name.
std::map<std::string, std::string> ExifTags(const std::string& file) {
  std::string output;
  RunTool("exiftool -s -s -n -EXIF:Make -EXIF:Model -EXIF:DateTimeOriginal -EXIF:CreateDate -EXIF:ExposureTime "
          "-EXIF:FNumber -EXIF:Flash "
          "-Orientation -ImageWidth -ImageHeight '" + file + "'",
          &output, Streams::kOutputOnly);
  std::map<std::string, std::string> tags;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (const size_t colon = line.find(": "); colon != std::string::npos)
      tags[line.substr(0, colon)] = line.substr(colon + 2);
  return tags;
}

bool IsSelectionBlue(const uint8_t* p) { return p[2] > 180 && p[0] < 90 && p[1] > 100 && p[1] < 170; }
bool Reddish(const uint8_t* p) { return p[0] > 180 && p[1] < 80 && p[2] < 80; }
bool Bluish(const uint8_t* p) { return p[2] > 180 && p[0] < 80 && p[1] < 80; }

// The middle of the red and the blue pixels of the shot's part right of `left`.
struct Halves {
  double redX = 0, redY = 0, blueX = 0, blueY = 0;
  int red = 0, blue = 0;
};
Halves FindHalves(const WindowImage& shot, int left) {
  Halves h;
  for (int y = 0; y < shot.height; y += 2)
    for (int x = left; x < shot.width; x += 2) {
      if (Reddish(shot.At(x, y))) {
        h.redX += x, h.redY += y, ++h.red;
      } else if (Bluish(shot.At(x, y))) {
        h.blueX += x, h.blueY += y, ++h.blue;
      }
    }
  if (h.red)
    h.redX /= h.red, h.redY /= h.red;
  if (h.blue)
    h.blueX /= h.blue, h.blueY /= h.blue;
  return h;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    photos_ = environment_.Home() / "Photos";
    std::filesystem::create_directories(photos_);
  }
  void TearDown() override {
    if (display_)
      XCloseDisplay(display_);
  }
  pid_t Start(const std::vector<std::string>& arguments) { return runs_.Start(arguments); }
  int WaitForExit(pid_t pid, int ms) { return runs_.WaitForExit(pid, ms); }
  // The main window, drawn; its shot kept as `step`.
  WindowImage Shot(Window window, const std::string& step) {
    WindowImage shot = WaitUntilDrawn(display_, window, 10000);
    if (shot.rgb.empty())
      shot = Capture(display_, window);
    drive::KeepShot(shot, step);
    return shot;
  }
  // Clicks the toolbar button with the strip's picture `index`.
  bool ClickToolbar(Window window, int index) {
    const drive::Picture button =
        drive::PictureFromPng(TOOLBAR_PICTURE, index * kToolbarButton, 0, kToolbarButton, kToolbarButton);
    std::optional<std::pair<int, int>> at;
    WindowImage shot;
    WaitUntil([&] { return (at = drive::Find(shot = Capture(display_, window), button)).has_value(); }, 10000);
    if (!at)
      return false;
    drive::Click(display_, shot.x + at->first + kToolbarButton / 2, shot.y + at->second + kToolbarButton / 2);
    return true;
  }
  // A 400 x 300 camera photo, red above and blue below, with the Exif a camera writes.
  std::string CameraPhoto(const std::string& name) {
    const std::string path = photos_ + "/" + name;
    EXPECT_TRUE(RunTool("/usr/bin/convert -size 400x150 xc:'#e01010' -size 400x150 xc:'#1010e0' -append "
                        "-quality 92 '" + path + "'"));
    EXPECT_TRUE(RunTool("exiftool -q -overwrite_original -Make=Corvane -Model='Lumetra LU-600' "
                        "'-DateTimeOriginal=2026:05:01 10:20:30' '-CreateDate=2026:05:01 10:20:30' "
                        "-ExposureTime=1/125 -FNumber=5.6 -EXIF:Flash#=1 -Orientation#=1 -ISO=100 '" + path + "'"));
    return path;
  }

  ProgramEnvironment environment_;
  Display* display_ = nullptr;
  ProgramRuns runs_;
  std::string photos_;
};

TEST_F(EndToEnd, APhotoIsOpenedTurnedAndSavedWithItsExifAndTheWindowComesBackWhereItWas) {
  const std::string photo = CameraPhoto("IMG_0001.JPG");
  CameraPhoto("IMG_0002.JPG");
  // Pictures as the simulated camera takes them, beside the photos.
  camsim::CameraContent taken;
  taken.AddPictures(camsim::CameraContent::kRoot, 2, 6000);
  for (const camsim::Picture& picture : taken.GetFolder(camsim::CameraContent::kRoot).pictures) {
    const std::string name(reinterpret_cast<const char*>(picture.fileName.data()));
    std::ofstream(photos_ + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.jpeg.data()), static_cast<std::streamsize>(picture.jpeg.size()));
  }
  const auto before = ExifTags(photo);
  ASSERT_EQ(before.at("Make"), "Corvane");

  // Start on the photo folder: the drive tree shows it.
  const pid_t first = Start({photos_});
  ASSERT_GT(first, 0);
  const Window browsing = WaitForWindow(display_, kTitle, 30000);
  ASSERT_NE(browsing, 0u);
  const WindowImage started = Shot(browsing, "01-folder");
  ASSERT_FALSE(started.rgb.empty());
  // The tree's selection: the folder's row marked in the column.
  int selected = 0;
  for (int y = 0; y < started.height; ++y)
    for (int x = 0; x < started.width / 5; ++x)
      selected += IsSelectionBlue(started.At(x, y));
  EXPECT_GT(selected, 200);
  RequestClose(display_, browsing);
  ASSERT_EQ(WaitForExit(first, 30000), 0);

  // Open the photo as the file manager does, naming it to the program.
  const pid_t pid = Start({photo});
  ASSERT_GT(pid, 0);
  const Window window = WaitForWindow(display_, kTitle, 30000);
  ASSERT_NE(window, 0u);
  Halves shown;
  WaitUntil([&] { return (shown = FindHalves(Capture(display_, window), started.width / 5)).red > 100; }, 15000);
  const WindowImage opened = Shot(window, "02-opened");
  ASSERT_GT(shown.red, 100) << "the photo did not open";
  EXPECT_LT(shown.redY, shown.blueY);  // red above blue

  // Turn it right: red goes to the right of blue.
  ASSERT_TRUE(ClickToolbar(window, kRotateRightPicture));
  WaitUntil([&] {
    shown = FindHalves(Capture(display_, window), started.width / 5);
    return shown.red > 100 && shown.redX > shown.blueX;
  }, 10000);
  Shot(window, "03-turned");
  EXPECT_GT(shown.redX, shown.blueX);
  EXPECT_NEAR(shown.redY, shown.blueY, 4);

  // Save it: the file is turned and keeps the camera's Exif.
  const auto saved = std::filesystem::last_write_time(photo);
  ASSERT_TRUE(ClickToolbar(window, kSavePicture));
  WaitUntil([&] { return std::filesystem::last_write_time(photo) != saved; }, 15000);
  Shot(window, "04-saved");
  const auto after = ExifTags(photo);
  for (const char* tag : {"Make", "Model", "DateTimeOriginal", "CreateDate", "ExposureTime", "FNumber", "Flash"})
    EXPECT_EQ(after.count(tag) ? after.at(tag) : "(none)", before.at(tag)) << tag;
  EXPECT_EQ(after.count("Orientation") ? after.at("Orientation") : "(none)", "1");
  EXPECT_EQ(after.count("ImageWidth") ? after.at("ImageWidth") : "", "300");
  EXPECT_EQ(after.count("ImageHeight") ? after.at("ImageHeight") : "", "400");

  // Close, start again: the window is where it was.
  const WindowImage last = Capture(display_, window);
  RequestClose(display_, window);
  EXPECT_EQ(WaitForExit(pid, 30000), 0);
  const pid_t again = Start({});
  ASSERT_GT(again, 0);
  const Window back = WaitForWindow(display_, kTitle, 30000);
  ASSERT_NE(back, 0u);
  const WindowImage restarted = Shot(back, "05-started-again");
  EXPECT_EQ(restarted.x, last.x);
  EXPECT_EQ(restarted.y, last.y);
  EXPECT_EQ(restarted.width, last.width);
  EXPECT_EQ(restarted.height, last.height);
  RequestClose(display_, back);
  EXPECT_EQ(WaitForExit(again, 30000), 0);
}

}  // namespace
