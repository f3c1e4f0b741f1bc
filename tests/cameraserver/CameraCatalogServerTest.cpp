/*
 * Scans simulated cameras through the catalog server and checks the catalogs, the answers about
 * single pictures and the commands that reached the camera. A test sets up a camera, edits its
 * pictures if needed and then calls Scan; the keys from that scan are what the later questions
 * use. Command counts show whether an answer came from what the server keeps or from the camera.
 * Two parameterized suites cover the file names a camera sends and its quality codes.
 */
#include <string>

#include "CameraServerTesting.h"
#include "camlink/Snaplink32.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace {

using cameraserver_test::CameraServerTest;

// The camera is there but not connected. Scan still answers CatalogOk; the loss shows in
// IsConnectionToDataLost and in the missing catalog.
TEST_F(CameraServerTest, AScanWhileDisconnectedMarksTheConnectionLostAndMakesNoCatalog) {
  AddTypedCamera(1);
  EXPECT_EQ(Scan(), CatalogOk);
  EXPECT_EQ(server_->NumberOfCatalogs(), 0);
  EXPECT_EQ(server_->IsConnectionToDataLost(), 1);
}

TEST_F(CameraServerTest, WithoutADeviceAScanAnswersNoDevice) {
  CameraWithPictures(2);
  server_->SetPhotoDevice(nullptr);
  EXPECT_EQ(Scan(), CatalogNoDevice);
  EXPECT_EQ(server_->NumberOfCatalogs(), 0);
}

TEST_F(CameraServerTest, AScanListsThePicturesWithoutReadingThem) {
  camsim::Camera& camera = CameraWithPictures(3);
  ASSERT_EQ(Scan(), CatalogOk);
  EXPECT_EQ(Keys().size(), 3u);
  // The scan sent no request for a picture record: it yields the keys, and details are left for
  // later questions.
  EXPECT_EQ(camlink_test::CommandCount(camera, 4, cameraserver_test::kRegPictureInfo), 0);
  EXPECT_EQ(server_->IsConnectionToDataLost(), 0);
}

TEST_F(CameraServerTest, PicturesWithoutFileNamesGetTheirNumbers) {
  CameraWithPictures(2, 2);  // a type-2 camera keeps no file names
  ASSERT_EQ(Scan(), CatalogOk);
  const std::vector<ImageKey> keys = Keys();
  // The number counts from 1 and is padded to four digits, so the picture at index 0 becomes 0001.
  EXPECT_EQ(FileName(keys[0]), "0001");
  EXPECT_EQ(FileName(keys[1]), "0002");
}

// Names the camera sends for picture 1, and what the server keeps.
struct HostileName {
  std::string sent;
  std::string kept;  // empty: any safe name but the one sent
};

class CameraNameTest : public CameraServerTest, public ::testing::WithParamInterface<HostileName> {};

TEST_P(CameraNameTest, FileNamesFromTheCameraAreKeptOnlyInTheirSafeForm) {
  camsim::Camera& camera = CameraWithPictures(1);
  const HostileName& name = GetParam();
  EditPictures(camera, [&](auto& pictures) {
    pictures[0].fileName.assign(name.sent.begin(), name.sent.end());
    pictures[0].fileName.push_back(0);
  });
  ASSERT_EQ(Scan(), CatalogOk);
  const std::string kept = FileName(Keys()[0]);
  EXPECT_TRUE(platform::IsSafeLeafName(kept)) << kept;
  if (!name.kept.empty()) {
    EXPECT_EQ(kept, name.kept);
  }
  EXPECT_EQ(kept.find('/'), std::string::npos);
  EXPECT_NE(kept, "..");
  // The kept name is what later questions answer, without asking again.
  EXPECT_EQ(FileName(Keys()[0]), kept);
}

// The part after the last slash is kept, so DCIM/../../etc/PIC1.JPG gives PIC1.JPG. Where that
// part is empty, a dot name or has control characters, the picture's number stands in: DCIM/
// leaves nothing and becomes 0001.
INSTANTIATE_TEST_SUITE_P(Names, CameraNameTest,
                         ::testing::Values(HostileName{"PIC00001.JPG", "PIC00001.JPG"},
                                           HostileName{"DCIM/../../etc/PIC1.JPG", "PIC1.JPG"},
                                           HostileName{"..", "0001"}, HostileName{".", "0001"},
                                           HostileName{"PIC\x01\x1b.JPG", "0001"},
                                           HostileName{"", "0001"}, HostileName{"DCIM/", "0001"},
                                           HostileName{std::string(300, 'A'), ""}));

TEST_F(CameraServerTest, DeletingAProtectedPictureShowsItsNameAndLeavesTheCatalog) {
  camsim::Camera& camera = CameraWithPictures(3);
  EditPictures(camera, [](auto& pictures) { pictures[1].isProtected = true; });
  ASSERT_EQ(Scan(), CatalogOk);
  const std::vector<ImageKey> keys = Keys();
  // The answer is queued first because ImageDelete shows its box before it returns.
  platform::QueueMessageBoxAnswer(platform::kIdOk);
  // The refused delete answers CatalogNoDevice although a device is set, so this value alone does
  // not prove that the device is gone.
  EXPECT_EQ(server_->ImageDelete(keys[1]), CatalogNoDevice);
  EXPECT_EQ(Keys(), keys);
  const auto log = platform::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "PIC00002.JPG is a protected picture.\nIt can not be deleted.");
  EXPECT_EQ(log[0].style, platform::kMbOk);
  uint32_t count = 0;
  // The count is taken from the camera itself, as an unchanged key list would not show that the
  // picture is still there.
  camera.EditContent([&](camsim::CameraContent& c) { count = c.GetFolder(0).pictures.size(); });
  EXPECT_EQ(count, 3u);
}

TEST_F(CameraServerTest, AfterADeleteTheLaterPicturesAskForTheirNewPlaces) {
  CameraWithPictures(5);
  ASSERT_EQ(Scan(), CatalogOk);
  const std::vector<ImageKey> keys = Keys();
  // Just the first name is asked before the delete; pictures 4 and 5 are first asked about after
  // it, when their places have changed.
  EXPECT_EQ(FileName(keys[0]), "PIC00001.JPG");
  ASSERT_EQ(server_->ImageDelete(keys[2]), CatalogOk);
  EXPECT_EQ(Keys(), (std::vector<ImageKey>{keys[0], keys[1], keys[3], keys[4]}));
  // Keys stay with their pictures while the indexes close up: with index 2 gone, the fourth
  // picture moves from 3 to 2 and the fifth from 4 to 3. A question sent with the old index would
  // reach the wrong picture or none.
  EXPECT_EQ(server_->ImageKeyToImageIndex(keys[3]), 2);
  EXPECT_EQ(server_->ImageKeyToImageIndex(keys[4]), 3);
  EXPECT_EQ(FileName(keys[3]), "PIC00004.JPG");
  EXPECT_EQ(FileName(keys[4]), "PIC00005.JPG");
  int32_t time = 0;
  ASSERT_EQ(server_->ImageCreationTime(keys[4], &time), CatalogOk);
  // The fifth picture's time is 5 * 60 = 300 s past the base, and it keeps that time after moving
  // to index 3.
  EXPECT_EQ(time, 978307200 + 5 * 60);
}

TEST_F(CameraServerTest, ProtectingAPictureIsKeptAndAnsweredWithoutAskingAgain) {
  camsim::Camera& camera = CameraWithPictures(2);
  ASSERT_EQ(Scan(), CatalogOk);
  const ImageKey key = Keys()[1];
  ASSERT_EQ(server_->ImageProtect(key, 1), CatalogOk);
  bool isProtected = false;
  EXPECT_EQ(server_->ImageIsProtected(key, &isProtected), CatalogOk);
  EXPECT_TRUE(isProtected);
  // No picture record was requested, so the flag came from what the server keeps.
  EXPECT_EQ(camlink_test::CommandCount(camera, 4, cameraserver_test::kRegPictureInfo), 0);
  bool cameraSays = false;
  // The camera's content is read directly, to show that the change went to the camera and not just
  // into the server.
  camera.EditContent([&](camsim::CameraContent& c) { cameraSays = c.GetFolder(0).pictures[1].isProtected; });
  EXPECT_TRUE(cameraSays);
}

// Quality codes and the text the quality property gives.
struct QualityCase {
  uint32_t quality;
  CatalogResult result;
  const char* text;
};

class CameraQualityTest : public CameraServerTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(CameraQualityTest, QualityText) {
  camsim::Camera& camera = CameraWithPictures(1);
  EditPictures(camera, [&](auto& pictures) { pictures[0].quality = GetParam().quality; });
  ASSERT_EQ(Scan(), CatalogOk);
  TextString text;
  EXPECT_EQ(server_->ImageProperty(Keys()[0], kPropertyQuality, &text, nullptr), GetParam().result);
  if (GetParam().result == CatalogOk) {
    EXPECT_STREQ(text.Text(), GetParam().text);
  }
}

// Codes 3 and 5 share the text SHQ, and the unknown code 9 makes the property fail instead of
// giving some text.
INSTANTIATE_TEST_SUITE_P(Codes, CameraQualityTest,
                         ::testing::Values(QualityCase{1, CatalogOk, "SQ"}, QualityCase{2, CatalogOk, "HQ"},
                                           QualityCase{3, CatalogOk, "SHQ"}, QualityCase{4, CatalogOk, "TIFF"},
                                           QualityCase{5, CatalogOk, "SHQ"}, QualityCase{17, CatalogOk, "Economy"},
                                           QualityCase{18, CatalogOk, "Standard"},
                                           QualityCase{9, CatalogFailed, ""}));

TEST_F(CameraServerTest, PictureInformationFromTheCamera) {
  camsim::Camera& camera = CameraWithPictures(3);
  EditPictures(camera, [](auto& pictures) {
    pictures[0].mode = 256;
    pictures[0].sequenceNumber = 4;
    // 4099 is 4096 + 3: the picture belongs to a panorama, and the 3 comes back below as its
    // direction. Mode 256 above marks a sequence. Each question answers CatalogNotAvailable for a
    // picture of the other kind.
    pictures[1].mode = 4099;
    pictures[1].sequenceNumber = 2;
    pictures[2].flash = true;
  });
  ASSERT_EQ(Scan(), CatalogOk);
  const std::vector<ImageKey> keys = Keys();
  int32_t number = 0, direction = 0;
  EXPECT_EQ(server_->ImageSequenceInfo(keys[0], &number), CatalogOk);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(server_->ImagePanoramaInfo(keys[0], &number, &direction), CatalogNotAvailable);
  EXPECT_EQ(server_->ImagePanoramaInfo(keys[1], &number, &direction), CatalogOk);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(direction, 3);
  EXPECT_EQ(server_->ImageSequenceInfo(keys[1], &number), CatalogNotAvailable);
  bool flash = false, macro = true;
  int16_t quality = 0;
  EXPECT_EQ(server_->ImageModeInfo(keys[2], &flash, &macro, &quality), CatalogOk);
  EXPECT_TRUE(flash);
  EXPECT_FALSE(macro);
  EXPECT_EQ(quality, 2);
  TextString text;
  EXPECT_EQ(server_->ImageProperty(keys[2], kPropertyDateTaken, &text, nullptr), CatalogOk);
  EXPECT_STREQ(text.Text(), "2001:01:01 00:03:00");
  TextString format("%d KB");
  EXPECT_EQ(server_->ImageProperty(keys[2], kPropertySizeKb, &text, &format), CatalogOk);
  size_t bytes = 0;
  camera.EditContent([&](camsim::CameraContent& c) { bytes = c.GetFolder(0).pictures[2].jpeg.size(); });
  // Sizes are rounded up to whole KB: 1024 bytes give 1, 1025 give 2.
  EXPECT_EQ(text.Text(), std::to_string((bytes + 1023) / 1024) + " KB");
  // The format comes from the caller and has to fit one number, as %d KB does. Two %s would make a
  // printf-style call read arguments that are not there, so this one is refused.
  TextString hostile("%s%s");
  EXPECT_EQ(server_->ImageProperty(keys[2], kPropertySizeKb, &text, &hostile), CatalogFailed);
  EXPECT_EQ(server_->ImageProperty(keys[2], kPropertyExtension, &text, nullptr), CatalogOk);
  EXPECT_STREQ(text.Text(), ".JPG");
  EXPECT_EQ(server_->ImageProperty(keys[2], kPropertyFileType, &text, nullptr), CatalogOk);
  EXPECT_STREQ(text.Text(), "JPEG");
}

TEST_F(CameraServerTest, PictureRecordsOfATypeTwoCameraAreNotOfferedWithoutAsking) {
  camsim::Camera& camera = CameraWithPictures(1, 2);
  CamPictureInfo info{};
  // The device refuses by camera type before sending anything, as the zero count below confirms.
  EXPECT_EQ(device_->GetPictureInfo(0, &info), kPhotoNotSupported);
  int32_t macro = 0;
  EXPECT_EQ(device_->GetMacroMode(0, &macro), kPhotoNotSupported);
  EXPECT_EQ(camlink_test::CommandCount(camera, 4, cameraserver_test::kRegPictureInfo), 0);
}

TEST_F(CameraServerTest, AWholeCameraCatalogIsIdentifiedByTheCameraId) {
  camsim::Camera& camera = CameraWithPictures(1);
  camera.SetData(photodevice_test::kRegCameraId, photodevice_test::Text("STUDIO 2"));
  ASSERT_EQ(Scan(), CatalogOk);
  TextString id;
  EXPECT_EQ(server_->CatalogIdentificationString(1, &id), CatalogOk);
  EXPECT_STREQ(id.Text(), "STUDIO 2");
  EXPECT_EQ(server_->CatalogIdentificationString(7, &id), CatalogNotAvailable);
}

TEST_F(CameraServerTest, ACatalogOfAFolderIsSelectedAgainForEachAccess) {
  camsim::Camera& camera = Connected(9);
  camera.EditContent([](camsim::CameraContent& c) {
    const int a = c.AddFolder(camsim::CameraContent::kRoot, {'A'});
    const int b = c.AddFolder(camsim::CameraContent::kRoot, {'B'});
    c.AddPictures(a, 1);
    c.AddPictures(b, 2);
  });
  ASSERT_EQ(Scan(1, "\\A"), CatalogOk);
  ASSERT_EQ(Scan(2, "\\B"), CatalogOk);
  ASSERT_EQ(Keys(1).size(), 1u);
  ASSERT_EQ(Keys(2).size(), 2u);
  // Folder B is the camera's current folder now; the question about A's
  // picture selects A again.
  int32_t time = 0, timeB = 0;
  ASSERT_EQ(server_->ImageCreationTime(Keys(1)[0], &time), CatalogOk);
  ASSERT_EQ(server_->ImageCreationTime(Keys(2)[0], &timeB), CatalogOk);
  std::vector<camsim::Picture> a;
  camera.EditContent([&](camsim::CameraContent& c) { a = c.GetFolder(1).pictures; });
  EXPECT_EQ(static_cast<uint32_t>(time), a[0].time);
  // The two times must differ, or an answer from the wrong folder could pass the check above.
  EXPECT_NE(time, timeB);
  TextString location;
  EXPECT_EQ(server_->CatalogIdentificationString(1, &location), CatalogOk);
  // A catalog of one folder is identified by its path, not by the camera id.
  EXPECT_STREQ(location.Text(), "\\A");
}

}  // namespace
