/*
 * Takes a preview worker through whole runs: a start on a picture file, the decode on a thread,
 * and the result handed to OnFinished(). CountingWorker counts those calls and keeps the last
 * thumbnail, so a test can wait for a run and then look at its picture. Encoded JPEG and BMP bytes
 * serve where the thumbnail's size and type matter, a gated file where a run must be held
 * mid-decode. One run at a time is allowed across the module, so runs are joined before a test
 * expects it to be free.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "fileformats/JpegTesting.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/worker/PreviewWorker.h"
#include "fileformats/worker/PreviewWorkerTesting.h"

namespace {

using jpegtest::Bytes;
using workertest::GatedFile;

// Keeps the thumbnails of the runs that ended.
class CountingWorker : public PreviewWorker {
 public:
  // The join must happen here and not in the base: the thread may still call OnFinished(), which
  // uses the mutex and the thumbnail, and these are destroyed before the base destructor runs.
  ~CountingWorker() override { Stop(); }
  int Finished() const { return finished_.load(); }
  // Waits until `runs` runs have ended, then joins the last.
  void WaitFinished(int runs) {
    {
      std::unique_lock lock(mutex_);
      // The count is tested before the first sleep, so a run that ended earlier is seen at once
      // and not waited for.
      ended_.wait(lock, [&] { return finished_.load() >= runs; });
    }
    Stop();
  }
  // The last run's thumbnail; read after the run was joined.
  Image* Thumbnail() const { return thumbnail_.get(); }

 protected:
  void OnFinished(std::unique_ptr<Image> thumbnail) override {
    {
      // The count changes under the mutex so that it can't slip in between a waiter's test and its
      // sleep, which would lose the wake-up. A cancelled run comes here too, with a null
      // thumbnail.
      std::lock_guard lock(mutex_);
      thumbnail_ = std::move(thumbnail);
      finished_.fetch_add(1);
    }
    ended_.notify_all();
  }

 private:
  std::atomic<int> finished_{0};
  std::mutex mutex_;
  std::condition_variable ended_;
  std::unique_ptr<Image> thumbnail_;
};

Bytes BmpBytes(Image& image) {
  std::unique_ptr<SDXDocumentFile> file(SDXBMPImageDocFile::CreateSDXBMPImageDocFile());
  auto& bmp = static_cast<SDXImageDocFile&>(*file);
  MemoryFile empty;
  empty.Open(kOpenCreate);
  EXPECT_TRUE(bmp.SetFile(&empty));
  EXPECT_EQ(1, bmp.SetImageInfo(&image));
  EXPECT_EQ(kStatusOk, bmp.WriteImage(image, nullptr));
  return jpegtest::ReadAll(*bmp.GetFile());
}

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

// The longer side is brought down to 160 and the other follows: 1600 x 1200 gives 160 x 120, 300 x
// 600 gives 80 x 160. A 100 x 80 picture is not enlarged, and a bilevel one comes back grey.
TEST_P(PreviewSizeTest, RunHandsBackAThumbnailThatFits160AndLeavesTheFileWithout) {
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
  Image* thumbnail = worker.Thumbnail();
  ASSERT_NE(nullptr, thumbnail);
  EXPECT_EQ(c.thumbWidth, thumbnail->Width());
  EXPECT_EQ(c.thumbHeight, thumbnail->Height());
  EXPECT_EQ(c.thumbType, thumbnail->Type());
  EXPECT_EQ(nullptr, file->GetThumbnail());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PreviewSizeTest,
    ::testing::Values(SizeCase{"Jpeg1600x1200", true, kImageRgb, 1600, 1200, 160, 120, kImageRgb},
                      SizeCase{"Jpeg100x80", true, kImageRgb, 100, 80, 100, 80, kImageRgb},
                      SizeCase{"JpegGrey", true, kImageGrey, 640, 480, 160, 120, kImageGrey},
                      SizeCase{"Bmp1600x1200", false, kImageRgb, 1600, 1200, 160, 120, kImageRgb},
                      SizeCase{"Bmp100x80", false, kImageRgb, 100, 80, 100, 80, kImageRgb},
                      SizeCase{"BmpGrey", false, kImageGrey, 300, 600, 80, 160, kImageGrey},
                      SizeCase{"BmpBilevel", false, kImageBilevel, 320, 200, 160, 100, kImageGrey}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewWorkerTest, ASecondStartWhileAWorkerRunsIsRefused) {
  GatedFile first;
  GatedFile second;
  // Declared after the files, the workers are destroyed first and join their threads while the
  // files still exist.
  CountingWorker a;
  CountingWorker b;
  ASSERT_EQ(1, a.Start(&first));
  first.WaitEntered();
  EXPECT_TRUE(PreviewWorker::IsModuleBusy());
  EXPECT_EQ(0, b.Start(&second));
  first.LetGo();
  a.WaitFinished(1);
  EXPECT_NE(nullptr, a.Thumbnail());
  EXPECT_EQ(0, b.Finished());
  EXPECT_FALSE(PreviewWorker::IsModuleBusy());
  // Once the first has ended the module takes the next.
  ASSERT_EQ(1, b.Start(&second));
  second.LetGo();
  b.WaitFinished(1);
}

TEST(PreviewWorkerTest, AFileWhoseDescriptionDoesNotReadIsRefused) {
  auto file = BmpOver(Bytes(100, 0x55));
  CountingWorker worker;
  // The bytes lack the BM mark of a bitmap, so Start() itself answers 0 and must leave the module
  // free for others.
  EXPECT_EQ(0, worker.Start(file.get()));
  EXPECT_FALSE(PreviewWorker::IsModuleBusy());
}

// Stop in the middle of a decode returns after the thread has left, and no
// thumbnail comes back, also when the decoder finished its picture after the
// cancel (the worker drops it then).
TEST(PreviewWorkerTest, StopInTheMiddleOfADecodeHandsBackNoThumbnail) {
  for (const bool failOnCancel : {true, false}) {
    GatedFile file(failOnCancel);
    CountingWorker worker;
    ASSERT_EQ(1, worker.Start(&file));
    file.WaitEntered();
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.IsStopped());
    EXPECT_EQ(1, worker.Finished());
    EXPECT_EQ(nullptr, worker.Thumbnail()) << failOnCancel;
    EXPECT_FALSE(PreviewWorker::IsModuleBusy());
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
  GatedFile gated;
  CountingWorker worker;
  ASSERT_EQ(1, worker.Start(file.get()));
  // Nothing waits for the JPEG decode to begin, so this stop may catch the run at any point.
  // However it ends, it counts as the first of the two runs.
  worker.Stop();
  ASSERT_EQ(1, worker.Start(&gated));
  gated.WaitEntered();
  EXPECT_TRUE(worker.IsRunning());
  // The second stop cancels the second run and returns after it ended.
  worker.Stop();
  EXPECT_EQ(2, worker.Finished());
  EXPECT_FALSE(worker.IsRunning());
}

}  // namespace
