// The program used as a person uses it: a folder of camera photos shown in
// the drive tree and as thumbnails, a photo opened, turned and saved, the
// window closed and found where it was at the next start; the simulated
// camera connected from the camera tree and all its pictures downloaded.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ProgramDriving.h"
#include "RunTool.h"
#include "TempFolder.h"
#include "cameradevice/CameraClock.h"
#include "tools/camsim/CameraContent.h"

using namespace shelltest;

namespace {

constexpr int kToolbarButton = 16;
// Pictures of the toolbar strip, by their place in it.
constexpr int kSavePicture = 1;
constexpr int kRotateRightPicture = 9;

// The simulated camera as a process of its own on a pseudo-terminal.
class CameraProcess {
 public:
  explicit CameraProcess(std::vector<std::string> options) {
    int out[2];
    if (pipe(out) != 0)
      return;
    options.insert(options.begin(), CAMSIM_PROGRAM);
    std::vector<char*> argv;
    for (std::string& word : options)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    // Its first line names the device: "device: PATH".
    std::string line;
    char c;
    while (line.size() < 512 && read(out[0], &c, 1) == 1 && c != '\n')
      line += c;
    reader_ = out[0];
    if (line.rfind("device: ", 0) == 0)
      device_ = line.substr(8);
  }
  ~CameraProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (reader_ >= 0)
      close(reader_);
  }
  const std::string& Device() const { return device_; }

 private:
  pid_t pid_ = -1;
  int reader_ = -1;
  std::string device_;
};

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

bool IsWhite(const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }
bool IsDark(const uint8_t* p) { return p[0] < 100 && p[1] < 100 && p[2] < 100; }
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
    unsetenv("SNAPDECK_COM1");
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

TEST_F(EndToEnd, AThumbnailOpensTurnsAndSavesWithItsExifAndTheWindowComesBackWhereItWas) {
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
  const pid_t pid = Start({photos_});
  ASSERT_GT(pid, 0);
  const Window window = WaitForWindow(display_, kTitle, 30000, pid);
  ASSERT_NE(window, 0u);
  const WindowImage started = Shot(window, "01-folder");
  ASSERT_FALSE(started.rgb.empty());
  // The tree's selection: the folder's row marked in the column.
  int selected = 0;
  for (int y = 0; y < started.height; ++y)
    for (int x = 0; x < started.width / 5; ++x)
      selected += IsSelectionBlue(started.At(x, y));
  EXPECT_GT(selected, 200);
  // Beside it the disk sheet shows the folder's pictures as thumbnails: the
  // photos' red halves and the camera pictures' green.
  Halves thumbnails;
  WaitUntil([&] { return (thumbnails = FindHalves(Capture(display_, window), started.width / 5)).red > 20; }, 15000);
  const WindowImage sheet = Shot(window, "01-thumbnails");
  ASSERT_GT(thumbnails.red, 20) << "no thumbnails in the disk sheet";

  // Open the first photo with a double click on its thumbnail.
  std::optional<std::pair<int, int>> first;
  for (int y = 0; y + 10 < sheet.height && !first; ++y)
    for (int x = sheet.width / 5; x + 10 < sheet.width && !first; ++x)
      if (Reddish(sheet.At(x, y)) && Reddish(sheet.At(x + 10, y + 10)))  // a picture, not the Cut button
        first = std::pair{x + 10, y + 10};
  ASSERT_TRUE(first);
  drive::DoubleClick(display_, sheet.x + first->first, sheet.y + first->second);
  Halves shown;
  WaitUntil([&] { return (shown = FindHalves(Capture(display_, window), started.width / 5)).red > 5000; }, 15000);
  const WindowImage opened = Shot(window, "02-opened");
  ASSERT_GT(shown.red, 5000) << "the photo did not open";
  EXPECT_LT(shown.redY, shown.blueY);  // red above blue

  // Turn it right: red goes to the right of blue.
  ASSERT_TRUE(ClickToolbar(window, kRotateRightPicture));
  WaitUntil([&] {
    shown = FindHalves(Capture(display_, window), started.width / 5);
    return shown.red > 5000 && shown.redX > shown.blueX;
  }, 10000);
  Shot(window, "03-turned");
  EXPECT_GT(shown.redX, shown.blueX);
  EXPECT_NEAR(shown.redY, shown.blueY, 4);

  // Save it: the file is turned and keeps the camera's Exif.
  const auto saved = std::filesystem::last_write_time(photo);
  ASSERT_TRUE(ClickToolbar(window, kSavePicture));
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::last_write_time(photo) != saved; }, 15000));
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
  const Window back = WaitForWindow(display_, kTitle, 30000, again);
  ASSERT_NE(back, 0u);
  const WindowImage restarted = Shot(back, "05-started-again");
  EXPECT_EQ(restarted.x, last.x);
  EXPECT_EQ(restarted.y, last.y);
  EXPECT_EQ(restarted.width, last.width);
  EXPECT_EQ(restarted.height, last.height);
  RequestClose(display_, back);
  EXPECT_EQ(WaitForExit(again, 30000), 0);
}

TEST_F(EndToEnd, TheCameraConnectedFromItsTreeDownloadsEveryPictureByteForByte) {
  constexpr int kPictures = 3;
  constexpr int kPictureBytes = 6000;
  // A camera whose clock shows the computer's time, as one in use does.
  const uint32_t clock = static_cast<uint32_t>(cameradevice::CameraClockFor(time(nullptr)));
  CameraProcess camera({"--pictures", std::to_string(kPictures), "--picture-bytes", std::to_string(kPictureBytes),
                        "--register", "2=" + std::to_string(clock)});
  ASSERT_FALSE(camera.Device().empty());
  setenv("SNAPDECK_COM1", camera.Device().c_str(), 1);
  const std::string target = environment_.Home() / "Downloads";
  std::filesystem::create_directories(target);

  const pid_t pid = Start({photos_});
  ASSERT_GT(pid, 0);
  const Window window = WaitForWindow(display_, kTitle, 30000, pid);
  ASSERT_NE(window, 0u);
  const WindowImage started = Shot(window, "06-camera-tree");
  // The camera tree's root: the first item in the lower pane of the column,
  // its text dark, or white on the selection.
  const int column = started.width / 10;
  int paneTop = started.height * 2 / 3;
  while (paneTop > 0 && IsWhite(started.At(column, paneTop - 1)))
    --paneTop;
  std::optional<std::pair<int, int>> root;
  for (int y = paneTop; y < paneTop + 60 && !root; ++y)
    for (int x = 0; x < started.width / 5 && !root; ++x)
      if (IsDark(started.At(x, y)) || IsSelectionBlue(started.At(x, y)))
        root = std::pair{x + 12, y + 6};
  ASSERT_TRUE(root) << "the camera tree shows no item";
  drive::Click(display_, started.x + root->first, started.y + root->second);

  // The camera sheet shows the camera's pictures; its Camera menu downloads them all.
  // The camera's pictures are green and red gradients.
  const auto greenInPages = [&](const WindowImage& shot) {
    int green = 0;
    for (int y = 0; y < shot.height; y += 2)
      for (int x = shot.width / 5; x < shot.width; x += 2)
        green += shot.At(x, y)[1] > 150 && shot.At(x, y)[0] < 100 && shot.At(x, y)[2] < 100;
    return green;
  };
  EXPECT_TRUE(WaitUntil([&] { return greenInPages(Capture(display_, window)) > 100; }, 60000));
  Shot(window, "07-camera-sheet");
  drive::FocusWindowAt(display_, started.x + started.width / 2, started.y + started.height / 2);
  drive::Press(display_, "alt+c");
  drive::Press(display_, "d");
  ASSERT_TRUE(drive::FocusWindowTitled(display_, "Select download folder", 15000));
  drive::Press(display_, "ctrl+l");
  drive::Type(display_, target + "/");
  drive::Press(display_, "Return");
  // The chooser may first go into the folder typed; the second Return chooses it.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  if (!WindowsTitled(display_, "Select download folder").empty())
    drive::Press(display_, "Return");

  camsim::CameraContent taken;
  taken.AddPictures(camsim::CameraContent::kRoot, kPictures, kPictureBytes);
  const auto& pictures = taken.GetFolder(camsim::CameraContent::kRoot).pictures;
  const auto whole = [&] {
    for (const camsim::Picture& picture : pictures) {
      const std::string name(reinterpret_cast<const char*>(picture.fileName.data()));
      std::ifstream in(target + "/" + name, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      if (bytes != std::string(picture.jpeg.begin(), picture.jpeg.end()))
        return false;
    }
    return true;
  };
  EXPECT_TRUE(WaitUntil(whole, 60000)) << "the downloads differ from the camera's pictures";
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(target))
    ++files;
  EXPECT_EQ(files, pictures.size());
  Shot(window, "08-downloaded");
  RequestClose(display_, window);
  EXPECT_EQ(WaitForExit(pid, 30000), 0);
}

}  // namespace
