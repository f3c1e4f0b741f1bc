// The picture records the camera plug-in reads through the photo device:
// information, time and protection, by camera type and camera answer.

#include "PhotoDeviceTesting.h"
#include "camlink/Snaplink32.h"
#include "tools/camsim/CameraContent.h"
#include "tools/camsim/FaultPlan.h"

namespace {

using photodevice_test::PhotoDeviceTest;


// The record is read back field by field. Quality 3, mode 4098 and sequence number 5 all differ,
// so two swapped fields would show, and 4098 does not fit in one byte, so a mode cut to its low
// byte would come back as 2.
TEST_F(PhotoDeviceTest, PictureInformationAndTimeOfAPicture) {
  camsim::Camera& camera = Connected(4);
  camsim::Picture picture = camsim::MakePicture("root", 7);
  picture.quality = 3;
  picture.mode = 4098;
  picture.sequenceNumber = 5;
  camera.EditContent([&](camsim::CameraContent& c) { c.AddPicture(camsim::CameraContent::kRoot, picture); });
  CamPictureInfo info{};
  ASSERT_EQ(device_->GetPictureInfo(0, &info), kPhotoOk);
  EXPECT_EQ(info.fileSize, picture.jpeg.size());
  EXPECT_EQ(info.quality, 3u);
  EXPECT_EQ(info.mode, 4098u);
  EXPECT_EQ(info.sequenceNumber, 5u);
  int32_t seconds = 0;
  ASSERT_EQ(device_->GetPictureTime(0, &seconds), kPhotoOk);
  // The device hands the time out as a signed number while the picture keeps it unsigned; the cast
  // compares the same 32 bits on both sides.
  EXPECT_EQ(static_cast<uint32_t>(seconds), picture.time);
}

// A picture's protection as the camera answers it.
struct ProtectCase {
  const char* name;
  bool connected;
  bool isProtected;
  int32_t index;  // 1: past the last picture, whose record the camera sends empty
  int32_t status;
  int16_t state;  // 9: left as it was
};

class PhotoDeviceProtectTest : public PhotoDeviceTest, public ::testing::WithParamInterface<ProtectCase> {};

TEST_P(PhotoDeviceProtectTest, ProtectionOfAPicture) {
  const ProtectCase& c = GetParam();
  // Without a connection the camera still stands on port 1, so the last row tests the missing
  // session and not a missing camera.
  camsim::Camera& camera = c.connected ? Connected(4) : AddTypedCamera(1, 4);
  camsim::Picture picture = camsim::MakePicture("root", 1);
  picture.isProtected = c.isProtected;
  camera.EditContent([&](camsim::CameraContent& content) { content.AddPicture(camsim::CameraContent::kRoot, picture); });
  // 9 is neither of the two answers 0 and 1, so a state the device never wrote can be told from
  // one it set.
  int16_t state = 9;
  EXPECT_EQ(device_->GetPictureProtect(c.index, &state), c.status);
  EXPECT_EQ(state, c.state);
}

// In the NoRecord row the only picture, at index 0, is protected, so the expected 0 for index 1
// cannot have come from that picture's record. NotConnected also returns kPhotoOk, and only the
// untouched 9 shows that no answer was read.
INSTANTIATE_TEST_SUITE_P(Answers, PhotoDeviceProtectTest,
                         ::testing::Values(ProtectCase{"Protected", true, true, 0, kPhotoOk, 1},
                                           ProtectCase{"Unprotected", true, false, 0, kPhotoOk, 0},
                                           ProtectCase{"NoRecord", true, true, 1, kPhotoOk, 0},
                                           ProtectCase{"NotConnected", false, true, 0, kPhotoOk, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhotoDeviceTest, ProtectingAPictureReachesTheCamera) {
  camsim::Camera& camera = Connected(4);
  camera.EditContent([](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, 2); });
  // The second of two pictures is used, so an index that was off by one or ignored would leave
  // pictures[1] unchanged. Setting and then clearing shows that the flag itself travels, not just
  // the request.
  ASSERT_EQ(device_->ProtectPicture(1, true), kPhotoOk);
  EXPECT_TRUE(camera.Content().GetFolder(camsim::CameraContent::kRoot).pictures[1].isProtected);
  ASSERT_EQ(device_->ProtectPicture(1, false), kPhotoOk);
  EXPECT_FALSE(camera.Content().GetFolder(camsim::CameraContent::kRoot).pictures[1].isProtected);
}

}  // namespace
