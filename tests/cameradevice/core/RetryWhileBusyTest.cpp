// Device calls tried again while the photo device is busy, for 30 s at most.

#include "cameradevice/dialog/RetryWhileBusy.h"

#include <gtest/gtest.h>

namespace {

// The platform's clock moved only by the waits.
class RetryWhileBusyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetTickSource([this] { return now_; });
    platform::SetDelayHook([this](uint32_t ms) {
      now_ += ms;
      ++pauses_;
    });
  }
  void TearDown() override {
    platform::SetDelayHook({});
    platform::SetTickSource({});
  }

  uint32_t now_ = 0xFFFFF000u;  // across the wrap of the tick count
  int pauses_ = 0;
};

TEST_F(RetryWhileBusyTest, TriesAgainUntilTheDeviceIsFreeOrTheTimeIsUp) {
  const struct {
    int busyAnswers;
    int32_t last;
    int32_t result;
    int calls;
    int givenUp;
  } cases[] = {
      {0, kPhotoOk, kPhotoOk, 1, 0},
      {3, kPhotoOk, kPhotoOk, 4, 0},
      {3, kPhotoNotConnected, kPhotoNotConnected, 4, 0},
      {100000, kPhotoOk, kPhotoBusy, 30000 / 50 + 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.busyAnswers);
    pauses_ = 0;
    int calls = 0, givenUp = 0;
    const int32_t result = camerasettings::RetryWhileBusy(
        [&] { return ++calls <= c.busyAnswers ? kPhotoBusy : c.last; },
        [&](int32_t status) {
          EXPECT_EQ(status, kPhotoBusy);
          ++givenUp;
        });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(pauses_, c.calls - 1);
    EXPECT_EQ(givenUp, c.givenUp);
  }
}

}  // namespace
