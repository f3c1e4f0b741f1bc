// The per-picture functions that the program and the camera plug-in use,
// against a simulated camera holding pictures: counts, sizes, bytes, names,
// information records, erasing, protecting and uploads.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "TempFolder.h"
#include "TransferTestSupport.h"
#include "camlink/CamModels.h"

namespace {

using camlink_test::AddPicture;
using camlink_test::Bytes;
using camlink_test::Command;
using camlink_test::GuardedBuffer;
using camlink_test::HostCommands;
using camlink_test::LinkTest;
using camsim::CameraContent;
using camsim::Picture;

// Returns a copy of the current folder's pictures, so later edits and erasures in the camera do
// not change it and a test can compare before with after.
std::vector<Picture> CurrentPictures(const camsim::Camera& camera) {
  const CameraContent content = camera.Content();
  return content.GetFolder(content.CurrentFolder()).pictures;
}


class PictureTest : public LinkTest {
 protected:
  // The session opens first; the pictures then go into the root folder, which starts empty, so
  // their numbers run from 1 to `count`.
  camsim::Camera& OpenWithPictures(int count) {
    camsim::Camera& camera = OpenSession();
    camera.EditContent([&](CameraContent& c) { c.AddPictures(CameraContent::kRoot, count); });
    return camera;
  }
};

TEST_F(PictureTest, EveryPictureAndThumbnailDownloadsByteForByte) {
  camsim::Camera& camera = OpenWithPictures(3);
  const std::vector<Picture> pictures = CurrentPictures(camera);
  ASSERT_EQ(Cam_get_picture_count(), 3);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    // The camera numbers pictures from 1, the vector from 0.
    const Picture& p = pictures[n - 1];
    const int size = Cam_get_picture_size(n);
    ASSERT_EQ(size, static_cast<int>(p.jpeg.size()));
    // Sized to the byte, so that even one byte too many lands in the guard.
    GuardedBuffer picture(size);
    EXPECT_EQ(Cam_get_picture_buffer(picture.data(), n, size), kCamOk);
    EXPECT_EQ(picture.Content(), p.jpeg);
    EXPECT_TRUE(picture.GuardIntact());

    const int thumbSize = Cam_get_thumbnail_size(n);
    ASSERT_EQ(thumbSize, static_cast<int>(p.thumbnail.size()));
    GuardedBuffer thumb(thumbSize);
    EXPECT_EQ(Cam_get_thumbnail_buffer(thumb.data(), n, thumbSize), kCamOk);
    EXPECT_EQ(thumb.Content(), p.thumbnail);

    char name[64];
    EXPECT_EQ(Cam_get_picture_file_name(name, n), kCamOk);
    EXPECT_EQ(std::string(name), "PIC0000" + std::to_string(n) + ".JPG");
    EXPECT_EQ(Cam_get_protect_mode(n), 0);
  }
  // A picture the camera does not have: its size is 0.
  EXPECT_EQ(Cam_get_picture_size(4), 0);
  char buffer[16];
  // The read asks the camera for the size itself and ends when that is 0, although the caller
  // passes 16.
  EXPECT_EQ(Cam_get_picture_buffer(buffer, 4, 16), kCamSizeZero);
}

TEST_F(PictureTest, InformationRecordsCarryTheCamerasFields) {
  camsim::Camera& camera = OpenWithPictures(2);
  camera.EditContent([](CameraContent& c) {
    Picture& p = c.GetFolder(CameraContent::kRoot).pictures[1];
    p.quality = 3;
    p.mode = 4098;
    p.sequenceNumber = 7;
    p.flash = true;
    p.isProtected = true;
  });
  const Picture p = CurrentPictures(camera)[1];
  CamPictureInfo info;
  ASSERT_EQ(Cam_get_picture_info(2, &info), kCamOk);
  EXPECT_EQ(info.fileSize, p.jpeg.size());
  EXPECT_EQ(info.quality, 3u);
  EXPECT_NE(info.protect, 0u);
  EXPECT_EQ(info.time, p.time);
  EXPECT_EQ(info.sequenceNumber, 7u);
  EXPECT_EQ(info.mode, 4098u);
  CamPictureInfoTag tag;
  ASSERT_EQ(Cam_get_picture_info_tag(2, &tag), kCamOk);
  EXPECT_EQ(tag.tail[6], 1u);  // the flash fired
  EXPECT_EQ(tag.head[0], p.jpeg.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag.bytes)), "camsim tag");
  EXPECT_EQ(Cam_get_protect_mode(2), 1);
}

TEST_F(PictureTest, SelectionComesFirstAndItsFailureAnswersMinusOne) {
  camsim::Camera& camera = OpenWithPictures(1);
  char name[64];
  CamPictureInfo info;
  EXPECT_EQ(Cam_get_picture_file_name(name, 1), kCamOk);
  EXPECT_EQ(Cam_get_picture_info(1, &info), kCamOk);
  // A command is listed as its kind, a register or item number, and a value, -1 where it carries
  // none. {0, 4, 1} writes picture number 1 to register 4; {4, 79, -1} and {4, 47, -1} then read
  // the name and the information record of whichever picture is selected.
  EXPECT_EQ(HostCommands(camera), (std::vector<Command>{{0, 4, 1}, {4, 79, -1}, {0, 4, 1}, {4, 47, -1}}));
  // The camera refuses the selection: the functions answer -1, the error register why.
  camera.AddFault({camsim::Fault::Reply, camsim::Event::RegisterWrite, 4, 0, 0, 1.0, 0x15});
  EXPECT_EQ(Cam_get_picture_file_name(name, 1), -1);
  EXPECT_EQ(Cam_error(), kCamNakToWrite);
  EXPECT_EQ(Cam_get_picture_info(1, &info), -1);
  EXPECT_EQ(Cam_erase_select(1), -1);
  // The size needs a selection too, so -1 here is a failure, while 0 would mean that there is no
  // such picture.
  EXPECT_EQ(Cam_get_picture_size(1), -1);
  EXPECT_EQ(Cam_error(), kCamNakToWrite);
}

TEST_F(PictureTest, ActionsOnTheSelectedPicture) {
  camsim::Camera& camera = OpenWithPictures(4);
  const std::vector<Picture> before = CurrentPictures(camera);
  EXPECT_EQ(Cam_protect_picture(1, 2), kCamOk);
  EXPECT_EQ(Cam_erase_select(2), kCamOk);  // protected: the camera keeps it
  EXPECT_EQ(Cam_erase_select(3), kCamOk);
  EXPECT_EQ(Cam_get_picture_count(), 3);
  EXPECT_EQ(Cam_erase_all(), kCamOk);  // spares the protected picture
  ASSERT_EQ(Cam_get_picture_count(), 1);
  // The protected picture 2 is the one left. With the others gone it has become picture 1, the
  // number that the calls below use.
  EXPECT_EQ(CurrentPictures(camera)[0].jpeg, before[1].jpeg);
  EXPECT_EQ(Cam_protect_picture(0, 1), kCamOk);
  EXPECT_EQ(Cam_get_protect_mode(1), 0);
  EXPECT_EQ(Cam_record_audio(1), kCamOk);
  EXPECT_GT(Cam_get_audio_size(1), 44);
  // Protecting is a selection followed by action 9, erasing one a selection followed by action 7.
  // Cam_erase_all selects nothing but reads the count, register 10, before its action 1. That is
  // why {1, 10, -1} stands twice in a row: once from the count call before it, once from its own.
  const std::vector<Command> expected = {
      {0, 4, 2}, {2, 9, 1}, {0, 4, 2}, {2, 7, 0}, {0, 4, 3}, {2, 7, 0}, {1, 10, -1}, {1, 10, -1},
      {2, 1, 0}, {1, 10, -1}, {0, 4, 1}, {2, 9, 0}, {0, 4, 1}, {1, 39, -1}, {0, 4, 1}, {2, 14, 0},
      {0, 4, 1}, {4, 43, -1}};
  EXPECT_EQ(HostCommands(camera), expected);
}

// Cam_get_picture_file_name is not told the buffer's size: it fills in at most 63 bytes and a
// terminator, so a caller must bring 64. A longer name leaves its first 63 bytes there along with
// kCamBadPacket. Slashes and control bytes come through unchanged, which matters to code that
// builds a path from a name.
TEST_F(PictureTest, CameraNamesComeBackAsBytesBoundedToTheBuffer) {
  camsim::Camera& camera = OpenWithPictures(1);
  struct Case { std::string name; std::string expected; int code; };
  // The lengths are spelled out because a string made from the literal alone would end before its
  // zero byte: 17 is 16 characters and the terminator.
  const Case cases[] = {
      {std::string("../../etc/passwd\0", 17), "../../etc/passwd", kCamOk},
      {std::string("A/B\\C.JPG\0", 10), "A/B\\C.JPG", kCamOk},
      {std::string("\x01\x1b[2J\x7f.JPG", 10), "\x01\x1b[2J\x7f.JPG", kCamOk},  // no terminator
      {std::string(2000, 'x'), std::string(63, 'x'), kCamBadPacket},
  };
  for (const Case& c : cases) {
    camera.EditContent([&](CameraContent& content) {
      content.GetFolder(CameraContent::kRoot).pictures[0].fileName.assign(c.name.begin(), c.name.end());
    });
    GuardedBuffer buffer(64);
    EXPECT_EQ(Cam_get_picture_file_name(reinterpret_cast<char*>(buffer.data()), 1), c.code);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), c.expected);
    EXPECT_TRUE(buffer.GuardIntact());
  }
}

TEST_F(PictureTest, CountsAreTheCamerasAsTheyStand) {
  camsim::Camera& camera = OpenSession();
  EXPECT_EQ(Cam_get_picture_count(), 0);
  // 70000 does not fit in 16 bits; cut down to them it would read as 70000 - 65536 = 4464.
  camera.SetRegister(10, 70000);
  EXPECT_EQ(Cam_get_picture_count(), 70000);
  // A count of 0xFFFFFFFF reads as -1; only the error register tells it from a failure.
  camera.SetRegister(10, 0xFFFFFFFFu);
  EXPECT_EQ(Cam_get_picture_count(), -1);
  EXPECT_EQ(Cam_error(), kCamOk);
}

// Cam_get_picture_buffer reads the size again and holds it against the length it was given before
// it asks for data. With drifting sizes the two differ, so it stops there and the buffer, sized by
// the first read, cannot be overrun.
TEST_F(PictureTest, SizeThatChangesBetweenTwoReadsIsRefused) {
  camsim::Camera& camera = OpenWithPictures(1);
  camera.EditContent([](CameraContent& c) { c.SetDriftingSizes(true); });
  const int size = Cam_get_picture_size(1);
  ASSERT_GT(size, 0);
  GuardedBuffer buffer(size);
  EXPECT_EQ(Cam_get_picture_buffer(buffer.data(), 1, size), kCamBadPacket);
  EXPECT_TRUE(buffer.GuardIntact());
  EXPECT_EQ(camlink_test::CommandCount(camera, 4, 14), 0);  // no data was asked for
}

TEST_F(PictureTest, FileReadsAppendAtTheFilesPosition) {
  camsim::Camera& camera = OpenWithPictures(1);
  const Picture p = CurrentPictures(camera)[0];
  const int fd = UnnamedTempFile();
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "HEAD", 4), 4);
  EXPECT_EQ(Cam_get_picture_file(fd, 1), kCamOk);
  EXPECT_EQ(Cam_get_thumbnail_file(fd, 1), kCamOk);
  Bytes expected = {'H', 'E', 'A', 'D'};
  expected.insert(expected.end(), p.jpeg.begin(), p.jpeg.end());
  expected.insert(expected.end(), p.thumbnail.begin(), p.thumbnail.end());
  // One byte more than expected, so that a file grown too long shows in the count that pread
  // returns. pread starts at offset 0 without moving the file's position.
  Bytes got(expected.size() + 1);
  EXPECT_EQ(pread(fd, got.data(), got.size(), 0), static_cast<ssize_t>(expected.size()));
  got.resize(expected.size());
  EXPECT_EQ(got, expected);
  // A file the bytes cannot go to.
  EXPECT_EQ(Cam_get_picture_file(-1, 1), kCamShortFileWrite);
  close(fd);
}

TEST_F(PictureTest, UploadedPictureIsStoredWithTheGuard) {
  camsim::Camera& camera = OpenWithPictures(1);
  const Bytes jpeg = camsim::MakePicture("upload", 99).jpeg;
  {
    camlink_test::ProgressLog log;
    ASSERT_EQ(Cam_load_picture_data(jpeg.data(), static_cast<int>(jpeg.size())), kCamOk);
    EXPECT_EQ(log.percents.back(), 100);
  }
  EXPECT_EQ(camera.Register(32), camlink::kUploadGuard);
  // Loading only hands the bytes over; this command makes the camera act on them, and with the
  // guard in register 32 they become picture 2.
  EXPECT_EQ(Cam_write_loaded_data(), kCamOk);
  ASSERT_EQ(Cam_get_picture_count(), 2);
  GuardedBuffer stored(jpeg.size());
  EXPECT_EQ(Cam_get_picture_buffer(stored.data(), 2, static_cast<int>(jpeg.size())), kCamOk);
  EXPECT_EQ(stored.Content(), jpeg);
}

TEST_F(PictureTest, UploadsOverTwoMebibytesAreRefusedUnsent) {
  camsim::Camera& camera = OpenSession();
  // Opening the session already put items on the line, so the refusals are measured against this
  // count. It must be the same at the end: not even a register write may go out for a refused
  // upload.
  const size_t before = camlink_test::SettledTranscript(camera).Items().size();
  // One byte over the limit of 2 * 1024 * 1024 = 2097152.
  Bytes big(2097153);
  EXPECT_EQ(Cam_load_picture_data(big.data(), static_cast<int>(big.size())), kCamUploadTooLarge);
  EXPECT_EQ(Cam_load_opf_data(big.data(), static_cast<int>(big.size())), kCamUploadTooLarge);
  EXPECT_EQ(Cam_load_picture_data(big.data(), -1), kCamBadArgument);
  const int fd = UnnamedTempFile();
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 2097153), 0);
  EXPECT_EQ(Cam_load_firmware(fd), kCamUploadTooLarge);
  EXPECT_EQ(Cam_load_firmware(-1), kCamUploadTooLarge);  // its size cannot be taken
  EXPECT_EQ(camlink_test::SettledTranscript(camera).Items().size(), before);
  close(fd);
}

TEST_F(PictureTest, FileUploadsGoWholeWithOrWithoutTheGuard) {
  camsim::Camera& camera = OpenWithPictures(1);
  const Bytes jpeg = camsim::MakePicture("file", 5).jpeg;
  const int fd = UnnamedTempFile();
  ASSERT_GE(fd, 0);
  // Writing leaves the file's position at its end, yet the upload has to start from the first
  // byte, as the comparison with item 29 shows.
  ASSERT_EQ(write(fd, jpeg.data(), jpeg.size()), static_cast<ssize_t>(jpeg.size()));
  // Firmware goes without the guard: the camera does not keep it as a picture.
  EXPECT_EQ(Cam_load_firmware(fd), kCamOk);
  EXPECT_EQ(camera.Data(29), jpeg);
  // Answers kCamOk although no picture is stored, so only the count tells the two outcomes apart.
  EXPECT_EQ(Cam_write_loaded_data(), kCamOk);
  EXPECT_EQ(Cam_get_picture_count(), 1);
  EXPECT_EQ(Cam_load_file_data(fd, static_cast<int>(camlink::kUploadGuard)), kCamOk);
  EXPECT_EQ(Cam_write_loaded_data(), kCamOk);
  EXPECT_EQ(Cam_get_picture_count(), 2);
  const Bytes opf = {1, 2, 3};
  EXPECT_EQ(Cam_load_opf_data(opf.data(), 3), kCamOk);
  EXPECT_EQ(camera.Data(58), opf);
  close(fd);
}

}  // namespace
