// Downloads of camera pictures from the real camera plug-in, reached through
// the manager with a simulated camera on the port.

#include "browser/core/CameraDownload.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "TempFolder.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/CameraPictureDownload.h"
#include "browser/core/ManagerPictureCatalog.h"
#include "cameradevice/PhotoDeviceTesting.h"
#include "camlink/CamProtocol.h"
#include "platform/FaultInjection.h"
#include "platform/Registry.h"
#include "platform/SafeReplace.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "imagecore/base/TextString.h"
#include "tools/camsim/CameraContent.h"

namespace {

using namespace browser;

constexpr char kCameraServerName[] = "Corvane Lumetra Camera";

class CameraDownloadTest : public photodevice_test::PhotoDeviceTest {
 protected:
  void SetUp() override {
    PhotoDeviceTest::SetUp();
    InstallBrowserStrings();
    setenv("SNAPDECK_MACHINE_HIVE", SNAPDECK_BUILD_DIR "/etc/snapdeck/machine.reg", 1);
    platform::RegistryResetForTests();
  }

  void TearDown() override {
    if (catalog_ != kNoCatalog)
      SDCS_DoneWithCatalog(catalog_);
    // The program takes its device back before it deletes it.
    TextString name(kCameraServerName);
    SDCS_SetPhotoDevice(nullptr, &name);
    unsetenv("SNAPDECK_MACHINE_HIVE");
    platform::RegistryResetForTests();
    PhotoDeviceTest::TearDown();
  }

  // The camera's pictures (of `bytes` each) as keys of a catalog of the whole camera.
  camsim::Camera& CameraWith(int pictures, int bytes = 5000) {
    camsim::Camera& camera = Connected(4);
    camera.EditContent([&](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, pictures, bytes); });
    TextString name(kCameraServerName);
    SDCS_SetPhotoDevice(device_.get(), &name);
    TextString whole("");
    catalog_ = SDCS_CreateSpecificCatalogOnLocation(&whole, &name, 0);
    EXPECT_NE(catalog_, kNoCatalog);
    EXPECT_EQ(SDCS_NumberOfImages(catalog_), pictures);
    const ImageKey* keys = SDCS_ImageKeys(catalog_);
    keys_.assign(keys, keys + pictures);
    return camera;
  }

  std::string PictureBytes(camsim::Camera& camera, int index) {
    const camsim::CameraContent content = camera.Content();
    const auto& jpeg = content.GetFolder(camsim::CameraContent::kRoot).pictures[index].jpeg;
    return std::string(jpeg.begin(), jpeg.end());
  }

  // A command with camera names, answering file-exists questions from `answers`.
  CameraDownload Command(std::vector<FileExistsAnswer> answers = {}) {
    answers_ = std::move(answers);
    asked_.clear();
    return CameraDownload(pictures_, {.checkConnection = [] {}}, DownloadNaming::CameraNames,
                          {.read = [](ImageKey key, std::unique_ptr<MemoryFile>& bytes) {
                             return DownloadCameraPicture(key, bytes, nullptr);
                           },
                           .ask = [this](const std::string& path) {
                             asked_.push_back(path);
                             FileExistsAnswer answer = answers_.at(0);
                             answers_.erase(answers_.begin());
                             return answer;
                           },
                           .writeFailed = [this](const std::string& path) { writeFailures_.push_back(path); },
                           .downloading = [this](const std::string& name) { downloading_.push_back(name); }});
  }

  ManagerPictureCatalog pictures_;
  CatalogHandle catalog_ = kNoCatalog;
  std::vector<ImageKey> keys_;
  std::vector<FileExistsAnswer> answers_;
  std::vector<std::string> asked_;
  std::vector<std::string> writeFailures_;
  std::vector<std::string> downloading_;
  TempFolder folder_;
};

TEST_F(CameraDownloadTest, PicturesArriveByteExactUnderTheCamerasNames) {
  camsim::Camera& camera = CameraWith(3);
  EXPECT_EQ(Command().DownloadAll(keys_, folder_.Path()), 1);
  EXPECT_EQ(folder_.Listing(), "PIC00001.JPG PIC00002.JPG PIC00003.JPG");
  EXPECT_EQ(downloading_, (std::vector<std::string>{"PIC00001.JPG", "PIC00002.JPG", "PIC00003.JPG"}));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(ReadWholeFile(folder_ / ("PIC0000" + std::to_string(i + 1) + ".JPG")) == PictureBytes(camera, i));
  EXPECT_TRUE(asked_.empty());
}

// The camera line goes dead in the middle of the picture: the old file with
// the picture's name stays as it was and nothing else is left.
TEST_F(CameraDownloadTest, ALostConnectionDuringADownloadKeepsTheOldTarget) {
  camsim::Camera& camera = CameraWith(1, 60000);
  WriteWholeFile(folder_ / "PIC00001.JPG", "the old picture");
  camera.AddFault({.fault = camsim::Fault::Unplug, .on = camsim::Event::AnyPacket, .skip = 5});
  CameraDownload command = Command({{.result = kFileExistsOverwrite}});
  std::string folder = folder_.Path();
  EXPECT_EQ(command.DownloadOne(keys_[0], folder), DownloadOutcome::ReadFailed);
  EXPECT_EQ(asked_, std::vector<std::string>{folder_ / "PIC00001.JPG"});
  EXPECT_EQ(folder_.Listing(), "PIC00001.JPG");
  EXPECT_EQ(ReadWholeFile(folder_ / "PIC00001.JPG"), "the old picture");
  EXPECT_TRUE(writeFailures_.empty());
}

// "Overwrite all duplicates" lasts one command; "Cancel All" ends it after
// the picture it was given at, and what was written stays.
TEST_F(CameraDownloadTest, FileExistsAnswersLastOneCommand) {
  camsim::Camera& camera = CameraWith(3);
  for (const char* name : {"PIC00001.JPG", "PIC00002.JPG", "PIC00003.JPG"})
    WriteWholeFile(folder_ / name, "old");
  EXPECT_EQ(Command({{.result = kFileExistsSkip}, {.result = kFileExistsOverwriteAll}}).DownloadAll(keys_, folder_.Path()), 1);
  EXPECT_EQ(asked_.size(), 2u);
  EXPECT_EQ(ReadWholeFile(folder_ / "PIC00001.JPG"), "old");
  EXPECT_TRUE(ReadWholeFile(folder_ / "PIC00002.JPG") == PictureBytes(camera, 1));
  EXPECT_TRUE(ReadWholeFile(folder_ / "PIC00003.JPG") == PictureBytes(camera, 2));

  TempFolder other;
  WriteWholeFile(other / "PIC00001.JPG", "old too");
  // Another folder where the name exists too asks again by the new path;
  // the next picture goes to the command's folder.
  EXPECT_EQ(Command({{.result = kFileExistsOtherFolder, .folder = other.Path()},
                     {.result = kFileExistsOverwrite},
                     {.result = kFileExistsCancelAll}})
                .DownloadAll(keys_, folder_.Path()),
            1);
  EXPECT_EQ(asked_, (std::vector<std::string>{folder_ / "PIC00001.JPG", other / "PIC00001.JPG", folder_ / "PIC00002.JPG"}));
  EXPECT_TRUE(ReadWholeFile(other / "PIC00001.JPG") == PictureBytes(camera, 0));
  EXPECT_EQ(ReadWholeFile(folder_ / "PIC00001.JPG"), "old");
  EXPECT_EQ(folder_.Listing(), "PIC00001.JPG PIC00002.JPG PIC00003.JPG");
}

// The fixture's camera and command, for a process of their own.
class KilledCameraDownload : public CameraDownloadTest {
 public:
  void TestBody() override {}

  // Overwrites the old PIC00001.JPG with the camera's picture of 60 KB,
  // killed at file step `step` (0: never) or, with `killAfterRead`, as soon
  // as the picture has arrived; the file steps taken go to `report`.
  [[noreturn]] void Run(const TempFolder& folder, uint64_t step, bool killAfterRead, int report) {
    SetUp();
    CameraWith(1, 60000);
    CameraDownload command(pictures_, {.checkConnection = [] {}}, DownloadNaming::CameraNames,
                           {.read = [killAfterRead](ImageKey key, std::unique_ptr<MemoryFile>& bytes) {
                              const int32_t status = DownloadCameraPicture(key, bytes, nullptr);
                              if (killAfterRead)
                                raise(SIGKILL);
                              return status;
                            },
                            .ask = [](const std::string&) { return FileExistsAnswer{.result = kFileExistsOverwrite}; }});
    std::string target = folder.Path();
    platform::InjectKillAtStep(step);
    const bool written = command.DownloadOne(keys_[0], target) == DownloadOutcome::Written;
    const uint64_t steps = platform::FileStepsTaken();
    const bool reported = write(report, &steps, sizeof steps) == static_cast<ssize_t>(sizeof steps);
    _exit(written && reported ? 0 : 1);
  }
};

struct ChildRun {
  bool finished = false;
  uint64_t steps = 0;
};

// Runs the download in a child process: the camera, its threads and the
// plug-in live there alone.
ChildRun DownloadInChild(const TempFolder& folder, uint64_t step, bool killAfterRead) {
  WriteWholeFile(folder / "PIC00001.JPG", "the old picture");
  int report[2];
  EXPECT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    KilledCameraDownload().Run(folder, step, killAfterRead, report[1]);
  }
  close(report[1]);
  ChildRun run;
  if (read(report[0], &run.steps, sizeof run.steps) != static_cast<ssize_t>(sizeof run.steps))
    run.steps = 0;
  close(report[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// PIC00001.JPG holds the old picture or the camera's, whole; nothing else
// is there but a killed save's temporary file.
void ExpectOldOrNewWhole(const TempFolder& folder, const std::string& picture) {
  const std::string there = ReadWholeFile(folder / "PIC00001.JPG");
  EXPECT_TRUE(there == "the old picture" || there == picture) << there.size() << " bytes";
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "PIC00001.JPG" || name.rfind(platform::kSafeSavePrefix, 0) == 0) << "stray " << name;
  }
}

TEST(KilledCameraDownload, LeavesTheOldTargetWholeAndNoPartialFile) {
  TempFolder folder;
  // A run to its end gives the picture and counts the file steps.
  const ChildRun whole = DownloadInChild(folder, 0, false);
  ASSERT_TRUE(whole.finished);
  ASSERT_GT(whole.steps, 1u);
  const std::string picture = ReadWholeFile(folder / "PIC00001.JPG");
  ASSERT_NE(picture, "the old picture");
  for (uint64_t step = 1; step <= whole.steps; ++step) {
    SCOPED_TRACE("killed at file step " + std::to_string(step) + " of " + std::to_string(whole.steps));
    EXPECT_FALSE(DownloadInChild(folder, step, false).finished);
    ExpectOldOrNewWhole(folder, picture);
  }
  SCOPED_TRACE("killed once the picture arrived");
  EXPECT_FALSE(DownloadInChild(folder, 0, true).finished);
  EXPECT_EQ(ReadWholeFile(folder / "PIC00001.JPG"), "the old picture");
  ExpectOldOrNewWhole(folder, picture);
}

}  // namespace
