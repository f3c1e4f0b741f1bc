#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cameraserver/CameraServerTesting.h"
#include "cameraserver/CameraCatalog.h"
#include "cameraserver/SDXCameraImageDocFile.h"
#include "platform/Ticks.h"

namespace {

using cameraserver_test::AwaitPassEnd;
using cameraserver_test::CameraServerTest;
using cameraserver_test::ThumbnailCount;

TEST_F(CameraServerTest, TheThumbnailPassReadsEveryCameraThumbnail) {
  CameraWithPictures(4);
  ASSERT_EQ(Scan(), CatalogOk);
  ASSERT_EQ(server_->GenerateThumbnails(1, 1), CatalogOk);
  AwaitPassEnd(*server_, 1);
  EXPECT_EQ(ThumbnailCount(*server_, 1), 4);
  EXPECT_FALSE(server_->FindCatalog(1)->Flags() & Catalog::kThumbnailWork);
}

TEST_F(CameraServerTest, CameraAccessesSuspendThePassWhichResumesAfterThem) {
  CameraWithPictures(6);
  ASSERT_EQ(Scan(), CatalogOk);
  const std::vector<ImageKey> keys = Keys();
  ASSERT_EQ(server_->GenerateThumbnails(1, 1), CatalogOk);
  // Each question stops the pass for its own camera access, then resumes it.
  for (ImageKey key : keys)
    EXPECT_FALSE(FileName(key).empty());
  // A pass stopped before its end was started again by the resume.
  AwaitPassEnd(*server_, 1);
  EXPECT_EQ(ThumbnailCount(*server_, 1), 6);
}

TEST_F(CameraServerTest, ResumeAfterAFinishedPassChangesNothing) {
  CameraWithPictures(0);
  ASSERT_EQ(Scan(), CatalogOk);
  Catalog& catalog = *server_->FindCatalog(1);
  catalog.StartThumbnailThread();
  AwaitPassEnd(*server_, 1);
  EXPECT_FALSE(catalog.Flags() & Catalog::kThumbnailWork);
  catalog.Suspend();
  catalog.Resume();
  EXPECT_TRUE(catalog.Flags() & Catalog::kStop);
  catalog.StartThumbnailThread();
  EXPECT_FALSE(catalog.Flags() & Catalog::kStop);
  AwaitPassEnd(*server_, 1);
}

TEST_F(CameraServerTest, TwoCatalogsTakeTurnsWithTheWorker) {
  CameraWithPictures(5);
  ASSERT_EQ(Scan(1), CatalogOk);
  ASSERT_EQ(Scan(2), CatalogOk);
  // Two jobs at once would find the device busy and lose thumbnails.
  ASSERT_EQ(server_->GenerateThumbnails(1, 1), CatalogOk);
  ASSERT_EQ(server_->GenerateThumbnails(2, 1), CatalogOk);
  AwaitPassEnd(*server_, 1);
  AwaitPassEnd(*server_, 2);
  EXPECT_EQ(ThumbnailCount(*server_, 1), 5);
  EXPECT_EQ(ThumbnailCount(*server_, 2), 5);
}

TEST_F(CameraServerTest, ALostConnectionEndsThePass) {
  camsim::Camera& camera = CameraWithPictures(3);
  ASSERT_EQ(Scan(), CatalogOk);
  camera.Unplug();
  ASSERT_EQ(server_->GenerateThumbnails(1, 1), CatalogOk);
  AwaitPassEnd(*server_, 1);
  EXPECT_EQ(ThumbnailCount(*server_, 1), 0);
  EXPECT_EQ(server_->IsConnectionToDataLost(), 1);
}

// A picture whose thumbnail job hangs until the test lets it go.
class HangingPicture : public SDXCameraInfoImageDocFile {
 public:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
  };

  explicit HangingPicture(Gate& gate) : SDXCameraInfoImageDocFile(nullptr, 0), gate_(gate) {}
  HangingPicture(const HangingPicture&) = default;

  SDXDocumentFile* Clone() const override { return new HangingPicture(*this); }
  int32_t ReadThumbnail() override {
    std::unique_lock lock(gate_.mutex);
    gate_.entered = true;
    gate_.changed.notify_all();
    gate_.changed.wait(lock, [this] { return gate_.open; });
    return 7;
  }

 private:
  Gate& gate_;
};

TEST(CameraCatalogThreads, AStuckWorkerDoesNotHoldSuspendBeyondItsLimit) {
  // Each look at the clock moves it a second on.
  std::atomic<uint32_t> ticks{0};
  platform::SetTickSource([&] { return ticks += 1000; });
  HangingPicture::Gate gate;
  {
    CameraCatalogServer server;
    CameraCatalog catalog(1, "", &server);
    ASSERT_NE(catalog.AddImage(std::make_unique<HangingPicture>(gate), "", FileStamp{}), kNoImageKey);
    catalog.StartThumbnailThread();
    {
      std::unique_lock lock(gate.mutex);
      gate.changed.wait(lock, [&] { return gate.entered; });
    }
    catalog.Suspend();  // returns with the job still hanging
    {
      std::lock_guard lock(gate.mutex);
      EXPECT_FALSE(gate.open);
      gate.open = true;
    }
    gate.changed.notify_all();
  }  // the catalog waits for the job it let go
  platform::SetTickSource({});
}

}  // namespace
