#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/document/FullPictureLoad.h"
#include "editor/core/document/PictureFit.h"
#include "editor/core/document/ReducedPicture.h"
#include "fileformats/JpegTesting.h"
#include "framework/handoff/HandOffTesting.h"

using namespace editortest;

namespace {

using jpegtest::Bytes;

class FullPictureLoadThreads : public MaskTest {
 protected:
  // A JPEG picture with rows unlike each other, so a band out of place shows.
  static Bytes PictureBytes(int width, int height) {
    auto image = jpegtest::MakeImage(kImageRgb, width, height, [](int x, int y, int c) {
      return static_cast<uint8_t>(c == 0 ? x * 7 + y : c == 1 ? y * 3 : (x ^ y) * 5);
    });
    return jpegtest::Encode(*image);
  }
  // The picture as a load at once reads it.
  static Bytes ReadAtOnce(const Bytes& bytes) {
    auto file = jpegtest::JpegOver(bytes);
    EXPECT_EQ(file->ReadInfo(nullptr), kStatusOk);
    TiledImage image;
    EXPECT_EQ(image.Create(kImageRgb, file->GetWidth(), file->GetHeight(), nullptr), kStatusOk);
    EXPECT_EQ(file->ReadImage(image, nullptr), kStatusOk);
    return Colours(image);
  }
  std::unique_ptr<FullPictureLoad> MakeLoad(const Bytes& bytes, size_t mostQueued) {
    return std::make_unique<FullPictureLoad>(
        jpegtest::JpegOver(bytes), [this](std::function<void()> work) { held_.Schedule(std::move(work)); },
        [this](FullPictureLoad::Outcome outcome) { outcome_ = std::move(outcome); }, mostQueued);
  }

  // Runs the work as it comes, as the interface thread would, until the
  // outcome is in.
  void RunUntilFinished() {
    size_t ran = 0;
    while (!outcome_) {
      held_.WaitFor(ran + 1);
      ran += held_.RunAll();
    }
  }

  handofftest::ScheduledWork held_;
  std::optional<FullPictureLoad::Outcome> outcome_;
};

TEST_F(FullPictureLoadThreads, HandsOverThePictureALoadAtOnceReads) {
  // Limits below a band, of a few bands and above the picture: the thread
  // waits for room, or never.
  const Bytes bytes = PictureBytes(173, 301);
  const Bytes expected = ReadAtOnce(bytes);
  for (const size_t mostQueued : {size_t{1}, size_t{173 * 3 * 40}, size_t{1} << 24}) {
    outcome_.reset();
    auto load = MakeLoad(bytes, mostQueued);
    ASSERT_EQ(load->Start(), kStatusOk);
    RunUntilFinished();
    ASSERT_EQ(outcome_->status, kStatusOk) << outcome_->reason;
    ASSERT_NE(outcome_->picture, nullptr);
    EXPECT_EQ(outcome_->picture->Width(), 173);
    EXPECT_EQ(outcome_->picture->Height(), 301);
    EXPECT_TRUE(Colours(*outcome_->picture) == expected) << "limit " << mostQueued;
  }
}

TEST_F(FullPictureLoadThreads, DestroyedWhileTheThreadWaitsItCancelsAndHandsNothingOver) {
  auto load = MakeLoad(PictureBytes(200, 400), 1);
  ASSERT_EQ(load->Start(), kStatusOk);
  // The first band is queued: with a limit of one byte the thread now waits
  // for room the interface thread never makes.
  held_.WaitFor(1);
  load.reset();
  held_.RunAll();
  EXPECT_FALSE(outcome_.has_value());
}

TEST_F(FullPictureLoadThreads, AFileThatEndsEarlyEndsTheLoadWithItsReasonAndNoPicture) {
  Bytes bytes = PictureBytes(120, 240);
  bytes.resize(bytes.size() / 2);
  auto load = MakeLoad(bytes, FullPictureLoad::kMostQueuedBytes);
  ASSERT_EQ(load->Start(), kStatusOk);
  RunUntilFinished();
  EXPECT_NE(outcome_->status, kStatusOk);
  EXPECT_EQ(outcome_->picture, nullptr);
  EXPECT_NE(outcome_->reason.find("end before the picture is complete"), std::string::npos) << outcome_->reason;
}

TEST_F(FullPictureLoadThreads, AFileWithoutAPictureDoesNotStart) {
  auto load = MakeLoad(Bytes{0xFF, 0xD8, 0xFF}, FullPictureLoad::kMostQueuedBytes);
  EXPECT_NE(load->Start(), kStatusOk);
}

TEST(PictureFit, TheReducedDecodeCoversThePictureAtTheZoomTheFitChooses) {
  struct Case {
    int width, height, areaWidth, areaHeight;
    int factor, scale;
  };
  const Case cases[] = {
      {6000, 4000, 1000, 800, 6, 4},  // a 24-megapixel photo in a page
      {6000, 4000, 600, 500, 8, 8},   //   in a small page
      {4000, 3000, 1000, 750, 4, 4},
      {3000, 2000, 1000, 800, 3, 0},  // 1/4 would be smaller than shown
      {800, 600, 1000, 800, 1, 0},
      {30000, 20, 1000, 800, 8, 8},   // the limit, though it does not fit
      {6000, 4000, 0, 0, 1, 0},       // no area yet
  };
  for (const Case& c : cases) {
    const int factor = picturefit::FitFactor(c.width, c.height, c.areaWidth, c.areaHeight);
    EXPECT_EQ(factor, c.factor) << c.width << "x" << c.height << " in " << c.areaWidth;
    const int scale = picturefit::ReducedDecodeScale(factor);
    EXPECT_EQ(scale, c.scale) << c.width << "x" << c.height << " in " << c.areaWidth;
    if (scale != 0) {
      EXPECT_GE((c.width + scale - 1) / scale, c.width / factor);
      EXPECT_GE((c.height + scale - 1) / scale, c.height / factor);
    }
  }
}

}  // namespace

TEST(ReducedPicture, OnlyBaselineScansAreWorthAReducedDecode) {
  struct Case {
    const char* name;
    jpegtest::Bytes bytes;
    bool progressive;
  };
  const Case cases[] = {
      {"our writer's", jpegtest::Encode(*jpegtest::MakeImage(kImageRgb, 32, 16)), false},
      {"libjpeg's baseline", jpegtest::LibjpegFile(3, JCS_RGB, false), false},
      {"libjpeg's progressive", jpegtest::LibjpegFile(3, JCS_RGB, true), true},
      {"no picture", jpegtest::Bytes{0xFF, 0xD8, 0xFF}, false},
  };
  for (const Case& c : cases) {
    auto reader = jpegtest::JpegOver(c.bytes);
    EXPECT_EQ(reducedpicture::ScansProgressively(*reader), c.progressive) << c.name;
  }
}
