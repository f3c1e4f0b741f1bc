// Downloads of camera pictures from the real camera plug-in, reached through
// the manager with a simulated camera on the port.

#include "browser/core/CameraDownload.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/CameraPictureDownload.h"
#include "browser/core/ManagerPictureCatalog.h"
#include "cameradevice/PhotoDeviceTesting.h"
#include "camlink/CamProtocol.h"
#include "platform/Registry.h"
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
                           .writeFailed = [this](const std::string& path) { writeFailures_.push_back(path); }});
  }

  ManagerPictureCatalog pictures_;
  CatalogHandle catalog_ = kNoCatalog;
  std::vector<ImageKey> keys_;
  std::vector<FileExistsAnswer> answers_;
  std::vector<std::string> asked_;
  std::vector<std::string> writeFailures_;
  TempFolder folder_;
};

TEST_F(CameraDownloadTest, PicturesArriveByteExactUnderTheCamerasNames) {
  camsim::Camera& camera = CameraWith(3);
  EXPECT_EQ(Command().DownloadAll(keys_, folder_.Path()), 1);
  EXPECT_EQ(folder_.Listing(), "PIC00001.JPG PIC00002.JPG PIC00003.JPG");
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

}  // namespace
