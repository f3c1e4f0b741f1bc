// Two threads on one photo device: exactly one drives the link at a time,
// the other is told the device is busy.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "cameradevice/PhotoDeviceTesting.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/Progress.h"
#include "tools/camsim/CameraContent.h"

namespace {

using photodevice_test::PhotoDeviceTest;
namespace reg = photodevice_test;

// Reports progress to nobody but asks `during` at every report.
class AskingSink : public ProgressSink {
 public:
  explicit AskingSink(std::function<void()> during) : during_(std::move(during)) {}
  void Open() override {}
  void SetOverallPercent(int) override { during_(); }

 private:
  std::function<void()> during_;
};

TEST_F(PhotoDeviceTest, AnotherThreadIsToldBusyWhileATransferRuns) {
  camsim::Camera& camera = Connected(4);
  camera.EditContent([](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, 1, 60000); });
  const int countReadsBefore = camlink_test::CommandCount(camera, 1, reg::kRegPictureCount);
  std::vector<int32_t> answers;
  AskingSink sink([&] {
    // The other thread asks while this one is inside the transfer.
    std::thread other([&] {
      uint16_t count = 0;
      answers.push_back(device_->GetPictureCount(&count));
    });
    other.join();
  });
  ProgressScope level(&sink);
  MemoryFile* raw = nullptr;
  ASSERT_EQ(device_->DownloadPicture(&raw, 0, &level), kPhotoOk);
  std::unique_ptr<MemoryFile> file(raw);
  ASSERT_FALSE(answers.empty());
  for (int32_t answer : answers)
    EXPECT_EQ(answer, kPhotoBusy);
  EXPECT_EQ(camlink_test::CommandCount(camera, 1, reg::kRegPictureCount), countReadsBefore);
  uint16_t count = 0;
  EXPECT_EQ(device_->GetPictureCount(&count), kPhotoOk);
  EXPECT_EQ(count, 1);
}

TEST_F(PhotoDeviceTest, ThreadsRacingForTheLinkEachGetItOrBusy) {
  camsim::Camera& camera = Connected(4);
  const int countReadsBefore = camlink_test::CommandCount(camera, 1, reg::kRegPictureCount);
  constexpr int kCalls = 40;
  std::atomic<int> served{0}, busy{0}, other{0};
  std::atomic<bool> go{false};
  auto run = [&] {
    while (!go.load())
      std::this_thread::yield();
    for (int i = 0; i < kCalls; ++i) {
      uint16_t count = 0;
      const int32_t status = device_->GetPictureCount(&count);
      (status == kPhotoOk ? served : status == kPhotoBusy ? busy : other)++;
    }
  };
  std::thread a(run), b(run);
  go = true;
  a.join();
  b.join();
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(served.load() + busy.load(), 2 * kCalls);
  // Every call that was served, and only those, reached the camera.
  EXPECT_EQ(camlink_test::CommandCount(camera, 1, reg::kRegPictureCount) - countReadsBefore, served.load());
}

}  // namespace
