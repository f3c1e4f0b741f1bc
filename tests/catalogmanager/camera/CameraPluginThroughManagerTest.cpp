// The camera plug-in as the program reaches it: through the manager library,
// which finds it in the build tree's machine hive and lends it the program's
// photo device, with a simulated camera on the port.

#include <memory>
#include <vector>

#include "cameradevice/PhotoDeviceTesting.h"
#include "cameraserver/SDXCameraImageDocFile.h"
#include "catalogmanager/CatalogManagerTesting.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/TextString.h"
#include "tools/camsim/CameraContent.h"

namespace {

using namespace catalog_test;

constexpr char kCameraServerName[] = "Corvane Lumetra Camera";

class CameraPluginThroughManager : public photodevice_test::PhotoDeviceTest {
 protected:
  void SetUp() override {
    PhotoDeviceTest::SetUp();
    UseMachineHive(SNAPDECK_BUILD_DIR "/etc/snapdeck/machine.reg");
    manager_ = std::make_unique<ManagerLibrary>();
  }

  void TearDown() override {
    // The program takes its device back before it deletes it.
    TextString name(kCameraServerName);
    SDCS(*manager_, SetPhotoDevice)(nullptr, &name);
    manager_.reset();
    unsetenv("SNAPDECK_MACHINE_HIVE");
    platform::RegistryResetForTests();
    PhotoDeviceTest::TearDown();
  }

  std::unique_ptr<ManagerLibrary> manager_;
};

TEST_F(CameraPluginThroughManager, TheCamerasPicturesAreListedAndOneDownloadsByteExact) {
  camsim::Camera& camera = Connected(4);
  camera.EditContent([](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, 3, 5000); });
  TextString name(kCameraServerName);
  SDCS(*manager_, SetPhotoDevice)(device_.get(), &name);
  TextString whole("");
  const CatalogHandle handle = SDCS(*manager_, CreateSpecificCatalogOnLocation)(&whole, &name, 0);
  ASSERT_NE(handle, kNoCatalog);
  ASSERT_EQ(SDCS(*manager_, NumberOfImages)(handle), 3);
  const ImageKey* keys = SDCS(*manager_, ImageKeys)(handle);
  const std::vector<ImageKey> pictures(keys, keys + 3);
  for (int i = 0; i < 3; ++i) {
    TextString file;
    ASSERT_EQ(SDCS(*manager_, ImageFileName)(pictures[i], &file), CatalogOk);
    EXPECT_EQ(std::string(file.Text()), "PIC0000" + std::to_string(i + 1) + ".JPG");
  }
  // The program copies the plug-in's object and has the copy download.
  SDXDocumentFile* document = SDCS(*manager_, ImageDocFile)(pictures[1]);
  ASSERT_NE(document, nullptr);
  std::unique_ptr<SDXCameraImageDocFile> copy(static_cast<SDXCameraImageDocFile*>(document->Clone()));
  MemoryFile* bytes = nullptr;
  ASSERT_EQ(copy->DownloadPicture(&bytes, nullptr), kPhotoOk);
  std::unique_ptr<MemoryFile> owned(bytes);
  EXPECT_EQ(photodevice_test::Contents(*owned),
            camera.Content().GetFolder(camsim::CameraContent::kRoot).pictures[1].jpeg);
  SDCS(*manager_, DoneWithCatalog)(handle);
}

}  // namespace
