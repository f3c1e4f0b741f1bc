// The photo device's transfers against simulated cameras: pictures and
// thumbnails as memory files, cancel, erase, counts and file names.

#include <memory>

#include "PhotoDeviceTesting.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/Progress.h"
#include "platform/FaultInjection.h"
#include "tools/camsim/CameraContent.h"

namespace {

using camlink_test::SettledTranscript;
using photodevice_test::Contents;
using photodevice_test::PhotoDeviceTest;
using Bytes = std::vector<uint8_t>;
namespace reg = photodevice_test;

// `size` bytes that differ from one offset to the next.
Bytes Pattern(size_t size) {
  // With i * 7 alone the bytes would repeat every 256 offsets. The i / 251 term shifts them:
  // offset 0 gives 0, but offset 256 gives 1792 + 1, whose low byte is 1, so a lost or doubled
  // block of 256 bytes changes the result.
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

// Puts a picture with these bytes (and a thumbnail of its own) into the camera's root.
camsim::Picture AddPictureBytes(camsim::Camera& camera, const Bytes& jpeg) {
  // Only the jpeg bytes are replaced; the rest, thumbnail included, stays as MakePicture made it.
  // The returned copy lets a test compare the thumbnail later.
  camsim::Picture picture = camsim::MakePicture("root", static_cast<uint32_t>(jpeg.size()));
  picture.jpeg = jpeg;
  camera.EditContent([&](camsim::CameraContent& c) { c.AddPicture(camsim::CameraContent::kRoot, picture); });
  return picture;
}

TEST_F(PhotoDeviceTest, PicturesArriveByteExact) {
  camsim::Camera& camera = Connected(4);
  const size_t sizes[] = {1, 2048, 2049, 1 << 20};
  for (size_t size : sizes)
    AddPictureBytes(camera, Pattern(size + 3) /* differ from each other */);
  for (size_t i = 0; i < std::size(sizes); ++i) {
    SCOPED_TRACE(sizes[i]);
    // Pictures keep the order in which they were added, so the camera's own content at index i is
    // what download i has to deliver.
    const Bytes expected = camera.Content().GetFolder(camsim::CameraContent::kRoot).pictures[i].jpeg;
    MemoryFile* raw = nullptr;
    ASSERT_EQ(device_->DownloadPicture(&raw, static_cast<int32_t>(i), nullptr), kPhotoOk);
    // The caller owns the file a download returns; the unique_ptr frees it even when a later
    // assertion ends the test.
    std::unique_ptr<MemoryFile> file(raw);
    ASSERT_TRUE(file);
    EXPECT_EQ(Contents(*file), expected);
  }
}

TEST_F(PhotoDeviceTest, ThumbnailArrivesWithThePositionAfterIt) {
  camsim::Camera& camera = Connected(4);
  const camsim::Picture picture = AddPictureBytes(camera, Pattern(5000));
  MemoryFile* raw = nullptr;
  ASSERT_EQ(device_->DownloadThumbnail(&raw, 0), kPhotoOk);
  std::unique_ptr<MemoryFile> file(raw);
  // Checked before Contents, which seeks to the start and reads, and so would move the position.
  EXPECT_EQ(file->GetPosition(), picture.thumbnail.size());
  EXPECT_EQ(Contents(*file), picture.thumbnail);
}

TEST_F(PhotoDeviceTest, EmptyPictureGivesSizeZeroAndNoFile) {
  camsim::Camera& camera = Connected(4);
  AddPictureBytes(camera, {});
  // Starts as a pointer that is not null, though never followed, so that the null afterwards must
  // have been written by the device. A file left at null from the start would prove nothing.
  MemoryFile* file = reinterpret_cast<MemoryFile*>(1);
  EXPECT_EQ(device_->DownloadPicture(&file, 0, nullptr), kCamSizeZero);
  EXPECT_EQ(file, nullptr);
}

// A camera that announces more or less than it sends: the download ends with
// the transfer error and claims memory only for what came; a size beyond the
// largest a camera announces is refused at once.
TEST_F(PhotoDeviceTest, DownloadsOfWrongSizesEndWithAnErrorAndNoLargeAllocation) {
  constexpr uint32_t kLargest = 10 << 20;  // what the link takes as a picture's or thumbnail's size
  // A size of 10 MB is still accepted, so the error comes when the data runs out; 2 GB is refused
  // on the announcement alone. The last two rows miss the 5000 bytes really sent in both
  // directions, by far with 1000 and by a single byte with 5001.
  const struct {
    const char* name;
    bool thumbnail;
    int sizeRegister;  // set to `announced` for every picture; 0: the picture's own announced size
    uint32_t announced;
    int32_t status;
  } cases[] = {
      {"picture of 10 MB", false, reg::kRegPictureSize, kLargest, kCamBadPacket},
      {"thumbnail of 10 MB", true, reg::kRegThumbnailSize, kLargest, kCamBadPacket},
      {"picture of 2 GB", false, reg::kRegPictureSize, 0x7FFFFFFF, kCamUnexpectedReply},
      {"thumbnail of 2 GB", true, reg::kRegThumbnailSize, 0x7FFFFFFF, kCamUnexpectedReply},
      {"picture shorter than it sends", false, 0, 1000, kCamBadPacket},
      {"picture longer than it sends", false, 0, 5001, kCamBadPacket},
  };
  // With memory limited to 1 MB, reserving the announced 10 MB up front would fail. The transfer
  // error expected in those rows can only be reached if memory is claimed as the data arrives.
  platform::InjectMemoryLimit(size_t{1} << 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device_ = std::make_unique<PhotoDevice>();
    camsim::Camera& camera = Connected(4);
    camsim::Picture picture = camsim::MakePicture("root", 1);
    picture.jpeg = Pattern(5000);
    if (c.sizeRegister == 0)
      picture.announcedSize = c.announced;
    camera.EditContent([&](camsim::CameraContent& content) { content.AddPicture(camsim::CameraContent::kRoot, picture); });
    if (c.sizeRegister != 0)
      camera.SetRegister(c.sizeRegister, c.announced);
    MemoryFile* file = reinterpret_cast<MemoryFile*>(1);
    EXPECT_EQ(c.thumbnail ? device_->DownloadThumbnail(&file, 0) : device_->DownloadPicture(&file, 0, nullptr),
              c.status);
    EXPECT_EQ(file, nullptr);
    device_.reset();
    Cam_reset_dll();
  }
  // The limit is lifted only after the last row, and has to be, or it would stay in force for the
  // tests that follow.
  platform::ClearInjectedFaults();
}

// A sink whose user has pressed Cancel; counts the progress reports.
class CancelledSink : public ProgressSink {
 public:
  void Open() override {}
  // Answers yes from the first question on, so the cancel is already pending when the transfer
  // begins.
  int IsCancelled() override { return 1; }
  void SetOverallPercent(int) override { ++reports; }
  int reports = 0;
};

TEST_F(PhotoDeviceTest, CancelStopsATransferOrWaitsForItsEndByCameraType) {
  // Types 3 and 4 break the transfer off, while 5 and 8 let the camera finish sending. The caller
  // sees the same in both cases, kPhotoCancelled and no file, so the packets on the line and the
  // cursor have to tell them apart.
  const struct {
    int type;
    bool runsToTheEnd;
  } cases[] = {{3, false}, {4, false}, {5, true}, {8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    device_ = std::make_unique<PhotoDevice>();
    camsim::Camera& camera = Connected(c.type);
    AddPictureBytes(camera, Pattern(40000));
    std::vector<imagecore::CursorShape> cursors;
    // Notes the cursor shapes in order. The hook refers to a vector that lives only for this row,
    // so it has to be removed before the row ends.
    imagecore::SetCursorHook([&](const imagecore::CursorDescription& d, bool) { cursors.push_back(d.shape); });
    CancelledSink sink;
    ProgressScope level(&sink);
    MemoryFile* file = nullptr;
    EXPECT_EQ(device_->DownloadPicture(&file, 0, &level), kPhotoCancelled);
    EXPECT_EQ(file, nullptr);
    int dataPackets = 0;
    for (const Bytes& p : SettledTranscript(camera).Packets(camsim::From::Camera))
      dataPackets += p[0] == 0x02 || p[0] == 0x03;
    // 40000 bytes come in 20 packets, after the answers to the size read.
    if (c.runsToTheEnd) {
      // A lower bound and not an exact count, because answers to earlier reads can begin with the
      // same bytes and are counted too. The wait cursor appears only for the types that run on,
      // and the arrow must follow it.
      EXPECT_GE(dataPackets, 20);
      EXPECT_EQ(cursors, (std::vector{imagecore::CursorShape::Wait, imagecore::CursorShape::Arrow}));
    } else {
      EXPECT_LT(dataPackets, 20);
      EXPECT_TRUE(cursors.empty());
    }
    EXPECT_GT(sink.reports, 0);
    // The hook is cleared before the cursor is reset, so the reset is not noted as a shape.
    imagecore::SetCursorHook({});
    SetAppCursor(0);
    device_.reset();
    Cam_reset_dll();
  }
}

TEST_F(PhotoDeviceTest, ThumbnailAfterAnEraseWaitsUntilTheCameraIsReady) {
  camsim::CameraOptions options;
  // Keeps the camera busy for 400 ms after an action such as the erase, which gives the thumbnail
  // request something to wait for.
  options.actionBusyMs = 400;
  camsim::Camera& camera = Connected(4, options);
  AddPictureBytes(camera, Pattern(3000));
  const camsim::Picture second = AddPictureBytes(camera, Pattern(4000));
  ASSERT_EQ(device_->ErasePicture(0), kPhotoOk);
  MemoryFile* raw = nullptr;
  // After the erase, index 0 means the picture that was second before.
  ASSERT_EQ(device_->DownloadThumbnail(&raw, 0), kPhotoOk);
  std::unique_ptr<MemoryFile> file(raw);
  EXPECT_EQ(Contents(*file), second.thumbnail);
  // The camera's ready byte comes before the host asks for the thumbnail's size.
  const camsim::Transcript transcript = SettledTranscript(camera);
  const auto& items = transcript.Items();
  // Both positions start at the item count, which stands for not found, and the comparisons with
  // it below keep the first match only. If the camera never sent its ready byte, ready would stay
  // at the count and the final check would fail.
  size_t ready = items.size(), sizeRead = items.size();
  for (size_t i = 0; i < items.size(); ++i) {
    const camsim::LineItem& item = items[i];
    // The ready sign is a lone 0x05 from the camera, not part of a packet. The size request is the
    // host's 8-byte packet with 1 in byte 4 and the register number in byte 5.
    if (item.from == camsim::From::Camera && item.kind == camsim::ItemKind::Byte && item.bytes[0] == 0x05 &&
        ready == items.size())
      ready = i;
    if (item.from == camsim::From::Host && item.kind == camsim::ItemKind::Packet && item.bytes.size() == 8 &&
        item.bytes[4] == 1 && item.bytes[5] == reg::kRegThumbnailSize && sizeRead == items.size())
      sizeRead = i;
  }
  EXPECT_LT(ready, sizeRead);
}

TEST_F(PhotoDeviceTest, PictureCountAboveSixteenBitsIsAnError) {
  // The camera's count has 32 bits and the caller's only 16. Cut down silently, 65536 would become
  // 0 and 70000 would become 4464, so both have to be errors; 65535 is the largest count that
  // passes.
  const struct {
    uint32_t count;
    int32_t status;
  } cases[] = {{0, kPhotoOk}, {7, kPhotoOk}, {65535, kPhotoOk}, {65536, kCamUnexpectedReply}, {70000, kCamUnexpectedReply}};
  camsim::Camera& camera = Connected(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    camera.SetRegister(reg::kRegPictureCount, c.count);
    // A marker value: after an error the caller's variable must still hold 12345.
    uint16_t count = 12345;
    EXPECT_EQ(device_->GetPictureCount(&count), c.status);
    EXPECT_EQ(count, c.status == kPhotoOk ? c.count : 12345u);
  }
}

TEST_F(PhotoDeviceTest, FileNamesByTypeAndNoMoreQueriesAfterAFailure) {
  camsim::Camera& camera = Connected(4);
  camera.EditContent([](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, 2); });
  char name[PhotoDevice::kTextSize] = {};
  ASSERT_EQ(device_->GetPictureFileName(1, name), kPhotoOk);
  EXPECT_STREQ(name, "PIC00002.JPG");
  EXPECT_FALSE(device_->FileNamesFailed());
  // Counted before the failing question, so that the later check for one more read covers both
  // calls: the question about picture 5 goes out once, and the next one is answered from the
  // remembered failure without reaching the camera, though picture 0 exists.
  const int readsBefore = camlink_test::CommandCount(camera, 4, reg::kRegFileName);
  EXPECT_NE(device_->GetPictureFileName(5, name), kPhotoOk);  // no such picture
  EXPECT_TRUE(device_->FileNamesFailed());
  EXPECT_EQ(device_->GetPictureFileName(0, name), kPhotoNoFileNames);
  EXPECT_EQ(camlink_test::CommandCount(camera, 4, reg::kRegFileName), readsBefore + 1);
  // A new link takes questions again.
  ASSERT_EQ(device_->Reconnect(), kPhotoOk);
  EXPECT_FALSE(device_->FileNamesFailed());
  EXPECT_EQ(device_->GetPictureFileName(0, name), kPhotoOk);
  EXPECT_STREQ(name, "PIC00001.JPG");
}

TEST_F(PhotoDeviceTest, CamerasBelowTypeThreeGiveNoFileNamesWithoutAsking) {
  camsim::Camera& camera = Connected(2);
  // The camera does hold a picture, so the refusal comes from its type and not from an empty
  // folder.
  camera.EditContent([](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, 1); });
  char name[PhotoDevice::kTextSize] = {};
  EXPECT_EQ(device_->GetPictureFileName(0, name), kPhotoNoFileNames);
  EXPECT_EQ(camlink_test::CommandCount(camera, 4, reg::kRegFileName), 0);
}

TEST_F(PhotoDeviceTest, UploadNeedsRoomForHalfAgainItsSize) {
  camsim::Camera& camera = Connected(4);
  const Bytes jpeg = camsim::MakePicture("up", 9).jpeg;
  // The first row is one byte short of one and a half times the picture: a picture of 5000 bytes
  // would need 7500, and 7499 is refused. The rows share one camera and build on each other, so
  // the refused upload comes first, with 0 pictures, and the accepted one then makes 1.
  const struct {
    uint32_t freeMemory;
    int32_t status;
    int32_t pictures;
  } cases[] = {{static_cast<uint32_t>(jpeg.size() * 3 / 2 - 1), kPhotoCameraFull, 0},
               {8u << 20, kPhotoOk, 1}};
  for (const auto& c : cases) {
    // Register 28 is where the camera reports its free memory.
    camera.SetRegister(28, c.freeMemory);
    MemoryFile stream;
    ASSERT_TRUE(stream.Open(kOpenCreate | kOpenReadWrite));
    ASSERT_EQ(stream.Write(jpeg.data(), static_cast<int32_t>(jpeg.size())), static_cast<int32_t>(jpeg.size()));
    // Writing leaves the position at the end of the stream, so it is put back to the start before
    // the upload.
    stream.Seek(kSeekStart, 0);
    EXPECT_EQ(device_->UploadPicture(&stream, nullptr), c.status);
    camlink_test::Settle(camera);
    EXPECT_EQ(static_cast<int32_t>(camera.Content().GetFolder(camsim::CameraContent::kRoot).pictures.size()),
              c.pictures);
  }
}

}  // namespace
