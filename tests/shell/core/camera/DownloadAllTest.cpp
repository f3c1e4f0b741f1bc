// Download All against a simulated camera, through the catalog manager and
// the real camera plug-in of the build tree.

#include "shell/core/CameraDownloadAll.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TempFolder.h"
#include "browser/core/BrowserStrings.h"
#include "cameradevice/PhotoDeviceTesting.h"
#include "cameradevice/dialog/CameraSettingsHost.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "imagecore/ProgressTesting.h"
#include "imagecore/base/Progress.h"
#include "platform/Registry.h"
#include "shell/core/CameraMessages.h"
#include "shell/core/CommandStrings.h"
#include "shell/core/DownloadFolder.h"
#include "tools/camsim/CameraContent.h"

namespace {

using camsim::CameraContent;

constexpr char kCameraServerName[] = "Corvane Lumetra Camera";

// The program's side of the camera: its messages shown as the program shows
// them, the connection calls recorded.
class ProgramHost : public CameraSettingsHost {
 public:
  explicit ProgramHost(PhotoDevice* device) : device_(device) {}
  PhotoDevice* GetPhotoDevice() override { return device_; }
  void ReportCameraError(int32_t status) override { shell::ShowCameraError(status, device_->IsConnected()); }
  void SetCameraConnected(int connected) override {
    if (!connected)
      shell::ShowCommandMessage(shell::kStringCannotConnect);
    connectedCalls.push_back(connected);
  }
  bool IsCameraConnected() override { return false; }
  int CheckCameraConnection() override { return 1; }
  void SetStatusText(const char* text) override { statusTexts.emplace_back(text); }
  void CameraSettingsChanged() override {}

  std::vector<int> connectedCalls;
  std::vector<std::string> statusTexts;

 private:
  PhotoDevice* device_;
};

// A level that counts its steps.
class CountingScope : public ProgressScope {
 public:
  explicit CountingScope(ProgressSink* sink) : ProgressScope(sink) {}
  void Step(int32_t count) override {
    steps += count;
    ProgressScope::Step(count);
  }
  int steps = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DownloadAllTest : public photodevice_test::PhotoDeviceTest {
 protected:
  void SetUp() override {
    PhotoDeviceTest::SetUp();
    shell::InstallCommandStrings();
    browser::InstallBrowserStrings();
    setenv("SNAPDECK_MACHINE_HIVE", SNAPDECK_BUILD_DIR "/etc/snapdeck/machine.reg", 1);
    platform::RegistryResetForTests();
    TextString name(kCameraServerName);
    SDCS_SetPhotoDevice(device_.get(), &name);
  }

  void TearDown() override {
    TextString name(kCameraServerName);
    SDCS_SetPhotoDevice(nullptr, &name);
    unsetenv("SNAPDECK_MACHINE_HIVE");
    platform::RegistryResetForTests();
    PhotoDeviceTest::TearDown();
  }

  // The command choosing `folder` through the program's folder check.
  shell::CameraDownloadAll Command(const std::string& folder) {
    return shell::CameraDownloadAll({.camera = host_, .chooseFolder = [this, folder](TextString& chosen) {
                                       ++folderChoices_;
                                       std::string shown;
                                       return shell::ChooseDownloadFolder(
                                           chosen, [&](std::string& path) { path = folder + "/*.*"; return true; },
                                           shown);
                                     }});
  }

  static std::string Bytes(const camsim::Picture& picture) {
    return std::string(picture.jpeg.begin(), picture.jpeg.end());
  }

  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : platform::MessageBoxLog())
      texts.push_back(box.text);
    return texts;
  }

  ProgramHost host_{device_.get()};
  progresstest::TextSink sink_;
  TempFolder target_;
  int folderChoices_ = 0;
};

TEST_F(DownloadAllTest, WithoutACameraTheConnectionMessageShowsAndTheConnectedFlagIsLeftAlone) {
  Command(target_.Path()).Run();
  EXPECT_EQ(Messages(), std::vector<std::string>{shell::CommandString(shell::kStringCannotConnect)});
  EXPECT_TRUE(host_.connectedCalls.empty());
  EXPECT_EQ(folderChoices_, 0);
  // The connection attempt was shown in the status pane and cleared after.
  ASSERT_EQ(host_.statusTexts.size(), 2u);
  EXPECT_EQ(host_.statusTexts[0], shell::CommandString(shell::kStringConnecting));
  EXPECT_EQ(host_.statusTexts[1], "");
}

TEST_F(DownloadAllTest, AFolderThatCannotBeWrittenIsRefusedBeforeAnyPictureIsRead) {
  camsim::Camera& camera = Connected(4);
  camera.EditContent([](CameraContent& c) { c.AddPictures(CameraContent::kRoot, 2); });
  // No user may make files in a folder of the process file system, a
  // privileged one either; elsewhere a folder without write bits is enough.
  std::string readOnly = target_ / "read-only";
  std::filesystem::create_directory(readOnly);
  chmod(readOnly.c_str(), 0555);
  if (shell::IsWritableFolder(readOnly))
    readOnly = "/proc/self";
  Command(readOnly).Run();
  EXPECT_EQ(Messages(), std::vector<std::string>{shell::CommandString(shell::kStringDownloadRefused)});
  EXPECT_TRUE(sink_.texts.empty());
  EXPECT_TRUE(FolderNames(target_ / "read-only").empty());
}

TEST_F(DownloadAllTest, ACameraWithoutPicturesSaysSoAndAsksForNoFolder) {
  Connected(4);
  Command(target_.Path()).Run();
  EXPECT_EQ(Messages(), std::vector<std::string>{shell::CommandString(shell::kStringNoImagesToDownload)});
  EXPECT_EQ(folderChoices_, 0);
}

TEST_F(DownloadAllTest, ThreeCameraFoldersAreReadInTheCamerasOrderAndEveryPictureArrivesWhole) {
  camsim::Camera& camera = Connected(9);
  std::vector<int> folders;
  camera.EditContent([&](CameraContent& c) {
    const int dcim = c.AddFolder(CameraContent::kRoot, {'D', 'C', 'I', 'M'});
    for (const char* name : {"100LUMET", "101LUMET", "102LUMET"}) {
      folders.push_back(c.AddFolder(dcim, std::vector<uint8_t>(name, name + 8)));
      c.AddPictures(folders.back(), 2, 3000);
    }
  });
  Command(target_.Path()).Run();
  EXPECT_TRUE(Messages().empty());

  const CameraContent content = camera.Content();
  std::vector<std::string> expectedTexts;
  for (const int folder : folders)
    for (const camsim::Picture& picture : content.GetFolder(folder).pictures) {
      const std::string name(reinterpret_cast<const char*>(picture.fileName.data()));
      expectedTexts.push_back("Downloading image " + name);
      EXPECT_EQ(ReadFile(target_ / name), Bytes(picture)) << name;
    }
  EXPECT_EQ(sink_.texts, expectedTexts);
  EXPECT_EQ(FolderNames(target_.Path()).size(), 6u);
}

TEST_F(DownloadAllTest, AnExistingFileIsReplacedOnlyAfterYesAndEitherAnswerStepsTheProgress) {
  camsim::Camera& camera = Connected(4);
  for (const int answer : {platform::kIdNo, platform::kIdYes}) {
    SCOPED_TRACE(answer == platform::kIdYes ? "Yes" : "No");
    TempFolder target;
    camera.EditContent([](CameraContent& c) {
      c.GetFolder(CameraContent::kRoot).pictures.clear();
      c.AddPictures(CameraContent::kRoot, 3);
    });
    const CameraContent content = camera.Content();
    const auto& pictures = content.GetFolder(CameraContent::kRoot).pictures;
    const std::string second(reinterpret_cast<const char*>(pictures[1].fileName.data()));
    std::ofstream(target / second) << "the user's own file";
    platform::QueueMessageBoxAnswer(answer);

    TextString whole("");
    TextString server(kCameraServerName);
    const CatalogHandle catalog = SDCS_CreateSpecificCatalogOnLocation(&whole, &server, 0);
    ASSERT_NE(catalog, kNoCatalog);
    CountingScope scope(&sink_);
    scope.SetRange(0, 3);
    std::string folder = target.Path() + "/";
    EXPECT_EQ(Command(target.Path()).DownloadCatalog(catalog, folder, scope), 1);
    SDCS_DoneWithCatalog(catalog);

    EXPECT_EQ(scope.steps, 3);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_NE(platform::MessageBoxLog()[0].text.find(target / second), std::string::npos);
    EXPECT_EQ(ReadFile(target / second), answer == platform::kIdYes ? Bytes(pictures[1]) : "the user's own file");
    EXPECT_EQ(ReadFile(target.Path() + "/" +
                       reinterpret_cast<const char*>(pictures[2].fileName.data())), Bytes(pictures[2]));
    EXPECT_EQ(FolderNames(target.Path()).size(), 3u);
    platform::ClearMessageBoxScript();
  }
}

TEST_F(DownloadAllTest, CancelStopsAfterThePictureInHandAndKeepsThePicturesWritten) {
  camsim::Camera& camera = Connected(4);
  camera.EditContent([](CameraContent& c) { c.AddPictures(CameraContent::kRoot, 4, 4000); });
  sink_.cancelWhen = [this] { return FolderNames(target_.Path()).size() >= 2; };
  Command(target_.Path()).Run();

  const CameraContent content = camera.Content();
  const auto& pictures = content.GetFolder(CameraContent::kRoot).pictures;
  std::vector<std::string> expected;
  for (int i = 0; i < 2; ++i) {
    const std::string name(reinterpret_cast<const char*>(pictures[i].fileName.data()));
    expected.push_back(name);
    EXPECT_EQ(ReadFile(target_ / name), Bytes(pictures[i]));
  }
  // Nothing half-written beside them, no temporary file left.
  EXPECT_EQ(FolderNames(target_.Path()), expected);
  EXPECT_EQ(sink_.texts.size(), 2u);
}

}  // namespace
