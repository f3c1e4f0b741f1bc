#include <memory>
#include <vector>

#include "CameraServerTesting.h"
#include "fileformats/TifTesting.h"
#include "cameraserver/SDXCameraImageDocFile.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/image/GlobalMemoryImage.h"

namespace {

using cameraserver_test::CameraServerTest;
using cameraserver_test::HostCopy;
using cameraserver_test::kRegPictureData;

TEST_F(CameraServerTest, OpeningAPictureTwiceDownloadsItOnce) {
  camsim::Camera& camera = CameraWithPictures(2);
  ASSERT_EQ(Scan(), CatalogOk);
  auto picture = HostCopy(*server_, Keys()[1]);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetCreatedTime(), 0);
  ASSERT_EQ(picture->ReadInfo(nullptr), 0);
  ASSERT_EQ(picture->ReadInfo(nullptr), 0);
  EXPECT_EQ(camlink_test::CommandCount(camera, 4, kRegPictureData), 1);
  EXPECT_EQ(picture->GetWidth(), 64);
  EXPECT_EQ(picture->GetHeight(), 48);
  EXPECT_EQ(picture->GetFormatId(), kFileFormatJpeg);
  EXPECT_EQ(picture->GetCreatedTime(), 978307200 + 2 * 60);

  GlobalMemoryImage image;
  ASSERT_EQ(image.Create(static_cast<ImageType>(picture->GetColorKind()), 64, 48, nullptr), 0);
  ASSERT_EQ(picture->ReadImage(image, nullptr), 0);
  // The size stays known; the next open downloads again.
  EXPECT_EQ(picture->GetWidth(), 64);
  ASSERT_EQ(picture->ReadInfo(nullptr), 0);
  EXPECT_EQ(camlink_test::CommandCount(camera, 4, kRegPictureData), 2);
}

TEST_F(CameraServerTest, ReadingAPictureThatWasNotOpenedFails) {
  CameraWithPictures(1);
  ASSERT_EQ(Scan(), CatalogOk);
  auto picture = HostCopy(*server_, Keys()[0]);
  GlobalMemoryImage image;
  ASSERT_EQ(image.Create(kImageRgb, 64, 48, nullptr), 0);
  EXPECT_EQ(picture->ReadImage(image, nullptr), 7);
  EXPECT_EQ(picture->GetLastError(), kImageErrorCannotWrite);
}

TEST_F(CameraServerTest, WritingACameraPictureIsRefusedAndLeavesTheCamera) {
  camsim::Camera& camera = CameraWithPictures(1);
  ASSERT_EQ(Scan(), CatalogOk);
  auto picture = HostCopy(*server_, Keys()[0]);
  ASSERT_EQ(picture->ReadInfo(nullptr), 0);
  const auto before = camera.GetTranscript().Packets(camsim::From::Host).size();
  GlobalMemoryImage image;
  ASSERT_EQ(image.Create(kImageRgb, 64, 48, nullptr), 0);
  EXPECT_EQ(picture->WriteImage(image, nullptr), 7);
  EXPECT_EQ(picture->GetLastError(), kImageErrorUnsupported);
  EXPECT_EQ(camlink_test::SettledTranscript(camera).Packets(camsim::From::Host).size(), before);
}

TEST_F(CameraServerTest, APictureDownloadsByteExact) {
  camsim::Camera& camera = CameraWithPictures(3);
  ASSERT_EQ(Scan(), CatalogOk);
  auto picture = HostCopy(*server_, Keys()[2]);
  MemoryFile* bytes = nullptr;
  ASSERT_EQ(picture->DownloadPicture(&bytes, nullptr), kPhotoOk);
  std::unique_ptr<MemoryFile> owned(bytes);
  std::vector<uint8_t> expected;
  camera.EditContent([&](camsim::CameraContent& c) { expected = c.GetFolder(0).pictures[2].jpeg; });
  EXPECT_EQ(photodevice_test::Contents(*owned), expected);
}

TEST_F(CameraServerTest, ACopyMadeBeforeAnEraseRefusesToDeliverAnotherPicture) {
  camsim::Camera& camera = CameraWithPictures(4);
  ASSERT_EQ(Scan(), CatalogOk);
  const std::vector<ImageKey> keys = Keys();
  EXPECT_EQ(FileName(keys[2]), "PIC00003.JPG");
  auto stale = HostCopy(*server_, keys[2]);
  ASSERT_EQ(server_->ImageDelete(keys[1]), CatalogOk);
  // Its index names PIC00004.JPG now.
  EXPECT_EQ(stale->ReadInfo(nullptr), SDXCameraImageDocFile::kPictureMoved);
  EXPECT_EQ(camlink_test::CommandCount(camera, 4, kRegPictureData), 0);
  // A copy made now addresses the picture at its new place.
  auto fresh = HostCopy(*server_, keys[2]);
  EXPECT_EQ(fresh->PictureIndex(), 1);
  EXPECT_EQ(fresh->ReadInfo(nullptr), 0);
}

// A 16 x 12 grey thumbnail in TIFF form, one uncompressed strip.
std::vector<uint8_t> TiffThumbnail() {
  tiftest::TiffBuilder tiff;
  const uint32_t strip = tiff.Data(std::vector<uint8_t>(16 * 12, 0x80));
  tiff.Ifd()
      .Short(256, {16})
      .Short(257, {12})
      .Short(258, {8})
      .Short(259, {1})
      .Short(262, {1})
      .Long(273, {strip})
      .Short(277, {1})
      .Short(278, {12})
      .Long(279, {16 * 12});
  return tiff.Build();
}

class CameraThumbnailFormTest : public CameraServerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CameraThumbnailFormTest, TheCameraThumbnailIsDecodedInEitherForm) {
  camsim::Camera& camera = CameraWithPictures(1);
  if (GetParam())
    EditPictures(camera, [](auto& pictures) { pictures[0].thumbnail = TiffThumbnail(); });
  ASSERT_EQ(Scan(), CatalogOk);
  auto picture = HostCopy(*server_, Keys()[0]);
  ASSERT_EQ(picture->ReadThumbnail(), 0);
  ASSERT_TRUE(picture->GetThumbnail());
  EXPECT_EQ(picture->GetThumbnail()->Width(), 16);
  EXPECT_EQ(picture->GetThumbnail()->Height(), 12);
}

INSTANTIATE_TEST_SUITE_P(Forms, CameraThumbnailFormTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Tiff" : "Jpeg"); });

TEST_F(CameraServerTest, APictureOfAFolderDownloadsFromItsFolderWhateverTheCameraShows) {
  camsim::Camera& camera = Connected(9);
  int a = 0, b = 0;
  camera.EditContent([&](camsim::CameraContent& c) {
    a = c.AddFolder(camsim::CameraContent::kRoot, {'A'});
    b = c.AddFolder(camsim::CameraContent::kRoot, {'B'});
    c.AddPictures(a, 2);
    c.AddPictures(b, 2);
  });
  ASSERT_EQ(Scan(1, "\\A"), CatalogOk);
  ASSERT_EQ(Scan(2, "\\B"), CatalogOk);  // the camera shows folder B now
  auto picture = HostCopy(*server_, Keys(1)[1]);
  MemoryFile* bytes = nullptr;
  ASSERT_EQ(picture->DownloadPicture(&bytes, nullptr), kPhotoOk);
  std::unique_ptr<MemoryFile> owned(bytes);
  std::vector<uint8_t> expected;
  camera.EditContent([&](camsim::CameraContent& c) { expected = c.GetFolder(a).pictures[1].jpeg; });
  EXPECT_EQ(photodevice_test::Contents(*owned), expected);
}

TEST_F(CameraServerTest, AFolderThatCannotBeSelectedGivesAnEmptyCatalog) {
  camsim::Camera& camera = Connected(9);
  camera.EditContent([](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, 2); });
  ASSERT_EQ(Scan(1, "\\NONE"), CatalogOk);
  EXPECT_EQ(server_->NumberOfImages(1), 0);
}

}  // namespace
