#pragma once
// The camera server against a simulated camera: the photo device tests'
// cameras, ports and clock, a server lent the device, and its catalogs.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cameradevice/PhotoDeviceTesting.h"
#include "cameraserver/CameraCatalogServer.h"
#include "cameraserver/CameraServerSetup.h"
#include "cameraserver/PhotoDeviceAccess.h"
#include "cameraserver/SDXCameraImageDocFile.h"
#include "diskserver/framework/Catalog.h"
#include "fileformats/FileFormatRegistry.h"
#include "imagecore/base/TextString.h"
#include "tools/camsim/CameraContent.h"

namespace cameraserver_test {

inline constexpr int kRegPictureData = 14;
inline constexpr int kRegPictureInfo = 47;

// Waits until the catalog's pass has ended.
inline void AwaitPassEnd(CatalogServer& server, CatalogHandle handle) {
  for (int i = 0; i < 3000 && (server.FindCatalog(handle)->Flags() & Catalog::kThumbnailRunning); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(server.FindCatalog(handle)->Flags() & Catalog::kThumbnailRunning);
}

// The catalog's pictures that have a thumbnail, after the host's turn.
inline int ThumbnailCount(CatalogServer& server, CatalogHandle handle) {
  server.HostTurn();
  int count = 0;
  const int32_t pictures = server.NumberOfImages(handle);
  const ImageKey* keys = server.ImageKeys(handle);
  for (int32_t i = 0; i < pictures; ++i)
    count += server.ThumbnailImage(keys[i], 0) != nullptr;
  return count;
}

// The host's copy of a picture's document, as it opens a picture.
inline std::unique_ptr<SDXCameraImageDocFile> HostCopy(CameraCatalogServer& server, ImageKey key) {
  SDXDocumentFile* document = server.ImageDocFile(key);
  return std::unique_ptr<SDXCameraImageDocFile>(
      document ? static_cast<SDXCameraImageDocFile*>(document->Clone()) : nullptr);
}

class CameraServerTest : public photodevice_test::PhotoDeviceTest {
 protected:
  void SetUp() override {
    PhotoDeviceTest::SetUp();
    UnregisterAllFileFormats();
    SetUpCameraServerModule();
    server_->SetPhotoDevice(device_.get());
  }

  void TearDown() override {
    server_.reset();
    cameraserver::StorePhotoDevice(nullptr);
    UnregisterAllFileFormats();
    PhotoDeviceTest::TearDown();
  }

  // A connected camera of `type` holding `count` pictures as it takes them.
  camsim::Camera& CameraWithPictures(int count, int type = 4) {
    camsim::Camera& camera = Connected(type);
    camera.EditContent([&](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, count); });
    return camera;
  }

  // Edits the root folder's pictures.
  static void EditPictures(camsim::Camera& camera, const std::function<void(std::vector<camsim::Picture>&)>& edit) {
    camera.EditContent([&](camsim::CameraContent& c) { edit(c.GetFolder(camsim::CameraContent::kRoot).pictures); });
  }

  CatalogResult Scan(CatalogHandle handle = 1, const char* location = "") {
    TextString text(location);
    return server_->CreateCatalogOnLocation(&text, handle, 0);
  }

  std::vector<ImageKey> Keys(CatalogHandle handle = 1) {
    const int32_t count = server_->NumberOfImages(handle);
    const ImageKey* keys = server_->ImageKeys(handle);
    return std::vector<ImageKey>(keys, keys + count);
  }

  std::string FileName(ImageKey key) {
    TextString name;
    EXPECT_EQ(server_->ImageFileName(key, &name), CatalogOk);
    return name.Text();
  }

  std::unique_ptr<CameraCatalogServer> server_ = std::make_unique<CameraCatalogServer>();
};

}  // namespace cameraserver_test
