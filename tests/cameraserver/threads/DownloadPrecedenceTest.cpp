#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cameraserver/CameraServerTesting.h"
#include "cameraserver/SDXCameraImageDocFile.h"
#include "imagecore/base/MemoryFile.h"
#include "platform/Ticks.h"
#include "tools/camsim/CameraContent.h"

namespace {

using cameraserver_test::AwaitPassEnd;
using cameraserver_test::CameraServerTest;
using cameraserver_test::HostCopy;
using cameraserver_test::ThumbnailCount;

constexpr int kPictures = 4;

// A camera of a few pictures whose thumbnail transfers, while it holds them,
// wait until the test lets them go. It notes every transfer in its order.
class StandInCamera : public PhotoDevice {
 public:
  StandInCamera() {
    for (int i = 0; i < kPictures; ++i)
      pictures_.push_back(camsim::MakePicture("", static_cast<uint32_t>(i + 1)));
  }

  int32_t IsConnected() override { return 1; }
  int32_t GetPictureCount(uint16_t* count) override {
    *count = static_cast<uint16_t>(pictures_.size());
    return kPhotoOk;
  }
  int32_t DownloadPicture(MemoryFile** out, int32_t index, ProgressScope*) override {
    Note("P" + std::to_string(index));
    return Deliver(pictures_[index].jpeg, out);
  }
  int32_t DownloadThumbnail(MemoryFile** out, int32_t index) override {
    {
      std::unique_lock lock(mutex_);
      transfers_.push_back("T" + std::to_string(index));
      thumbnailEntered_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !holding_; });
    }
    return Deliver(pictures_[index].thumbnail, out);
  }

  // Until a thumbnail transfer has begun.
  void AwaitThumbnail() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return thumbnailEntered_; });
  }
  // Lets the held transfer and all later ones go.
  void Release() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    changed_.notify_all();
  }
  std::vector<std::string> Transfers() {
    std::lock_guard lock(mutex_);
    return transfers_;
  }
  const std::vector<uint8_t>& Jpeg(int index) const { return pictures_[index].jpeg; }

 private:
  void Note(const std::string& transfer) {
    std::lock_guard lock(mutex_);
    transfers_.push_back(transfer);
  }
  static int32_t Deliver(const std::vector<uint8_t>& bytes, MemoryFile** out) {
    auto file = std::make_unique<MemoryFile>();
    if (!file->Open(kOpenCreate | kOpenReadWrite))
      return kPhotoNoMemory;
    const auto size = static_cast<int32_t>(bytes.size());
    if (file->Write(bytes.data(), size) != size)
      return kPhotoShortCopy;
    file->Close(false);
    *out = file.release();
    return kPhotoOk;
  }

  std::vector<camsim::Picture> pictures_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool thumbnailEntered_ = false;
  bool holding_ = true;
  std::vector<std::string> transfers_;
};

// Set on the thread that downloads as the host does.
thread_local bool onHostThread = false;

// The server lent the stand-in camera, its pictures in catalog 1 and its
// thumbnail pass started and held in its first transfer.
class DownloadPrecedenceTest : public CameraServerTest {
 protected:
  void SetUp() override {
    CameraServerTest::SetUp();
    server_->SetPhotoDevice(&camera_);
    ASSERT_EQ(Scan(), CatalogOk);
    ASSERT_EQ(server_->GenerateThumbnails(1, 1), CatalogOk);
    camera_.AwaitThumbnail();
  }

  void TearDown() override {
    camera_.Release();
    platform::SetTickSource({});
    onHostThread = false;
    CameraServerTest::TearDown();
  }

  // The host's download of the picture: its status and bytes.
  int32_t Download(int index, std::vector<uint8_t>& bytes) {
    onHostThread = true;
    auto picture = HostCopy(*server_, Keys()[index]);
    MemoryFile* file = nullptr;
    const int32_t status = picture ? picture->DownloadPicture(&file, nullptr) : -1;
    if (file) {
      std::unique_ptr<MemoryFile> owned(file);
      bytes = photodevice_test::Contents(*owned);
    }
    return status;
  }

  StandInCamera camera_;
  // What the clock tells the download, and when the test learns of it.
  std::atomic<uint32_t> ticks_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;
  bool returned_ = false;
};

TEST_F(DownloadPrecedenceTest, ADownloadWaitsForTheRunningThumbnailAndGoesBeforeTheRest) {
  // The download reads the clock once it waits for the camera.
  platform::SetTickSource([this] {
    if (onHostThread) {
      { std::lock_guard lock(mutex_); waiting_ = true; }
      changed_.notify_all();
    }
    return 0u;
  });
  std::vector<uint8_t> bytes;
  int32_t status = -1;
  std::thread host([&] {
    status = Download(2, bytes);
    { std::lock_guard lock(mutex_); returned_ = true; }
    changed_.notify_all();
  });
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ || returned_; });
  }
  camera_.Release();
  host.join();
  ASSERT_EQ(status, kPhotoOk);
  EXPECT_EQ(bytes, camera_.Jpeg(2));
  // The thumbnails that stood aside are read after the download, none lost.
  AwaitPassEnd(*server_, 1);
  EXPECT_EQ(ThumbnailCount(*server_, 1), kPictures);
  EXPECT_EQ(camera_.Transfers(), (std::vector<std::string>{"T0", "P2", "T1", "T2", "T3"}));
}

TEST_F(DownloadPrecedenceTest, ADownloadAnswersBusyOnceItsWaitIsOver) {
  // Each look at the clock from the download moves it a second on.
  platform::SetTickSource([this] { return onHostThread ? ticks_ += 1000 : ticks_.load(); });
  std::vector<uint8_t> bytes;
  EXPECT_EQ(Download(1, bytes), kPhotoBusy);
  EXPECT_TRUE(bytes.empty());
  camera_.Release();
  // The pass goes on as if nothing had asked.
  AwaitPassEnd(*server_, 1);
  EXPECT_EQ(ThumbnailCount(*server_, 1), kPictures);
  EXPECT_EQ(camera_.Transfers(), (std::vector<std::string>{"T0", "T1", "T2", "T3"}));
}

TEST_F(CameraServerTest, PictureDownloadsDuringTheThumbnailPassAllArriveWhole) {
  camsim::CameraOptions options;
  options.pace = true;
  camsim::Camera& camera = Connected(4, options);
  constexpr int kMany = 24;
  camera.EditContent([&](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, kMany); });
  ASSERT_EQ(Scan(), CatalogOk);
  const std::vector<ImageKey> keys = Keys();
  ASSERT_EQ(server_->GenerateThumbnails(1, 1), CatalogOk);
  for (int index : {2, 7, 11, 16, 23}) {
    auto picture = HostCopy(*server_, keys[index]);
    MemoryFile* file = nullptr;
    ASSERT_EQ(picture->DownloadPicture(&file, nullptr), kPhotoOk) << "picture " << index;
    std::unique_ptr<MemoryFile> owned(file);
    std::vector<uint8_t> expected;
    camera.EditContent([&](camsim::CameraContent& c) { expected = c.GetFolder(0).pictures[index].jpeg; });
    EXPECT_EQ(photodevice_test::Contents(*owned), expected) << "picture " << index;
  }
  AwaitPassEnd(*server_, 1);
  EXPECT_EQ(ThumbnailCount(*server_, 1), kMany);
}

}  // namespace
