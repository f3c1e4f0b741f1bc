/*
 * Checks the thumbnail run of PreviewWorker against BMP and JPEG data held in memory. An image is
 * encoded to bytes, the bytes are wrapped in a new document file, and a CountingWorker runs over
 * that file. The worker counts ended runs under a mutex, so a test can wait for a given run before
 * it reads the thumbnail. The cases cover thumbnail sizes, refused starts, and stopping before,
 * during and between runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <memory>

#include "fileformats/JpegTesting.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "imagecore/worker/PreviewWorker.h"

namespace {

using jpegtest::Bytes;

// Counts the runs that ended.
class CountingWorker : public PreviewWorker {
 public:
  // Stops here, not in the base class: a run still going calls OnFinished, which uses the mutex
  // and condition variable destroyed right after this body.
  ~CountingWorker() override { Stop(); }
  int Finished() const { return finished_.load(); }
  // Waits until `runs` runs have ended, then joins the last.
  void WaitFinished(int runs) {
    {
      std::unique_lock lock(mutex_);
      ended_.wait(lock, [&] { return finished_.load() >= runs; });
    }
    // The count rises inside OnFinished, before the run has fully returned. The lock is released
    // first because OnFinished takes it too.
    Stop();
  }

 protected:
  void OnFinished(SDXImageDocFile*) override {
    {
      // The counter is atomic, yet it changes under the lock: otherwise the notify could fall
      // between a waiter's test and its sleep, and be lost.
      std::lock_guard lock(mutex_);
      finished_.fetch_add(1);
    }
    ended_.notify_all();
  }

 private:
  std::atomic<int> finished_{0};
  std::mutex mutex_;
  std::condition_variable ended_;
};

Bytes BmpBytes(Image& image) {
  std::unique_ptr<SDXDocumentFile> file(SDXBMPImageDocFile::CreateSDXBMPImageDocFile());
  auto& bmp = static_cast<SDXImageDocFile&>(*file);
  MemoryFile empty;
  empty.Open(kOpenCreate);
  // EXPECT, because ASSERT needs a function that returns void.
  EXPECT_TRUE(bmp.SetFile(&empty));
  EXPECT_EQ(1, bmp.SetImageInfo(&image));
  EXPECT_EQ(kStatusOk, bmp.WriteImage(image, nullptr));
  return jpegtest::ReadAll(*bmp.GetFile());
}

// Does not check the bytes, so a test can wrap data that is no bitmap.
std::unique_ptr<SDXImageDocFile> BmpOver(const Bytes& bytes) {
  std::unique_ptr<SDXImageDocFile> file(
      static_cast<SDXImageDocFile*>(SDXBMPImageDocFile::CreateSDXBMPImageDocFile()));
  jpegtest::Bind(*file, bytes);
  return file;
}

struct SizeCase {
  const char* name;
  bool jpeg;
  ImageType type;
  int width, height;
  int thumbWidth, thumbHeight;
  ImageType thumbType;
};

class PreviewSizeTest : public ::testing::TestWithParam<SizeCase> {};

// The longer side shrinks to 160 and the other follows: 300x600 becomes 80x160. An image that
// already fits, such as 100x80, keeps its size.
TEST_P(PreviewSizeTest, RunMakesAThumbnailThatFits160) {
  const SizeCase& c = GetParam();
  auto image = jpegtest::MakeImage(c.type, c.width, c.height);
  std::unique_ptr<SDXImageDocFile> file;
  if (c.jpeg)
    file = jpegtest::JpegOver(jpegtest::Encode(*image));
  else
    file = BmpOver(BmpBytes(*image));
  CountingWorker worker;
  ASSERT_EQ(1, worker.Start(file.get()));
  worker.WaitFinished(1);
  Image* thumbnail = file->GetThumbnail();
  ASSERT_NE(nullptr, thumbnail);
  EXPECT_EQ(c.thumbWidth, thumbnail->Width());
  EXPECT_EQ(c.thumbHeight, thumbnail->Height());
  EXPECT_EQ(c.thumbType, thumbnail->Type());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PreviewSizeTest,
    ::testing::Values(SizeCase{"Jpeg1600x1200", true, kImageRgb, 1600, 1200, 160, 120, kImageRgb},
                      SizeCase{"Jpeg100x80", true, kImageRgb, 100, 80, 100, 80, kImageRgb},
                      SizeCase{"JpegGrey", true, kImageGrey, 640, 480, 160, 120, kImageGrey},
                      SizeCase{"Bmp1600x1200", false, kImageRgb, 1600, 1200, 160, 120, kImageRgb},
                      SizeCase{"Bmp100x80", false, kImageRgb, 100, 80, 100, 80, kImageRgb},
                      SizeCase{"BmpGrey", false, kImageGrey, 300, 600, 80, 160, kImageGrey}),
    [](const auto& info) { return std::string(info.param.name); });

// The two workers share neither object nor file, so the refusal comes from state common to the
// class. A refused start reports no finished run.
TEST(PreviewWorkerTest, ASecondStartWhileAWorkerRunsIsRefused) {
  auto image = jpegtest::MakeImage(kImageRgb, 3000, 2000);
  auto first = BmpOver(BmpBytes(*image));
  auto second = BmpOver(BmpBytes(*image));
  CountingWorker a;
  CountingWorker b;
  ASSERT_EQ(1, a.Start(first.get()));
  EXPECT_EQ(0, b.Start(second.get()));
  a.Stop();
  EXPECT_EQ(0, b.Finished());
  EXPECT_FALSE(PreviewWorker::IsModuleBusy());
}

TEST(PreviewWorkerTest, AFileWhoseDescriptionDoesNotReadIsRefused) {
  auto file = BmpOver(Bytes(100, 0x55));
  CountingWorker worker;
  EXPECT_EQ(0, worker.Start(file.get()));
  EXPECT_FALSE(PreviewWorker::IsModuleBusy());
}

// A stopped run still reports its end once, but stores no thumbnail. Each round takes a new file,
// so no earlier result can show.
TEST(PreviewWorkerTest, StopInTheMiddleOfADecodeLeavesNoThumbnail) {
  auto image = jpegtest::MakeImage(kImageRgb, 4000, 3000);
  const Bytes bmp = BmpBytes(*image);
  for (int round = 0; round < 3; ++round) {
    auto file = BmpOver(bmp);
    CountingWorker worker;
    ASSERT_EQ(1, worker.Start(file.get()));
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.IsStopped());
    EXPECT_EQ(1, worker.Finished());
    EXPECT_EQ(nullptr, file->GetThumbnail());
  }
}

TEST(PreviewWorkerTest, StopOfAWorkerThatNeverStartedReturnsAtOnce) {
  CountingWorker worker;
  worker.Stop();
  EXPECT_TRUE(worker.IsStopped());
  EXPECT_EQ(0, worker.Finished());
}

TEST(PreviewWorkerTest, TheSecondStopWaitsForTheSecondRun) {
  auto image = jpegtest::MakeImage(kImageRgb, 640, 480);
  auto file = jpegtest::JpegOver(jpegtest::Encode(*image));
  CountingWorker worker;
  ASSERT_EQ(1, worker.Start(file.get()));
  worker.Stop();
  // Clears the first run's result, so the last check can only be met by the second.
  file->SetThumbnail(nullptr);
  ASSERT_EQ(1, worker.Start(file.get()));
  worker.WaitFinished(2);
  EXPECT_NE(nullptr, file->GetThumbnail());
  EXPECT_FALSE(worker.IsRunning());
}

}  // namespace
