#include <gtest/gtest.h>

#include <wx/app.h>

#include <memory>
#include <thread>

#include "AppTesting.h"
#include "fileformats/worker/PreviewWorker.h"
#include "fileformats/worker/PreviewWorkerTesting.h"
#include "framework/dialogs/PreviewDecoder.h"

using namespace apptest;
using workertest::GatedFile;

namespace {

// What the decoder delivered on the interface thread.
struct Deliveries {
  int count = 0;
  std::unique_ptr<Image> thumbnail;
  bool onInterfaceThread = true;
};

std::unique_ptr<framework::PreviewDecoder> DecoderInto(Deliveries& deliveries) {
  const std::thread::id interface = std::this_thread::get_id();
  return framework::MakePreviewDecoder([&deliveries, interface](std::unique_ptr<Image> thumbnail) {
    ++deliveries.count;
    deliveries.thumbnail = std::move(thumbnail);
    deliveries.onInterfaceThread = deliveries.onInterfaceThread && std::this_thread::get_id() == interface;
  });
}

// Runs the calls queued for the interface thread so far, and no later ones.
void RunQueuedCalls() {
  bool reached = false;
  wxTheApp->CallAfter([&reached] { reached = true; });
  ASSERT_TRUE(PumpUntil([&] { return reached; }));
}

}  // namespace

TEST(PreviewDecoder, TheThumbnailOfARunArrivesOnTheInterfaceThread) {
  ASSERT_NE(nullptr, wxTheApp);
  GatedFile file;
  Deliveries deliveries;
  auto decoder = DecoderInto(deliveries);
  ASSERT_TRUE(decoder->Start(&file));
  file.WaitEntered();
  EXPECT_TRUE(decoder->Running());
  file.LetGo();
  ASSERT_TRUE(PumpUntil([&] { return deliveries.count == 1; }));
  ASSERT_NE(nullptr, deliveries.thumbnail);
  EXPECT_EQ(4, deliveries.thumbnail->Width());
  EXPECT_TRUE(deliveries.onInterfaceThread);
  EXPECT_EQ(nullptr, file.GetThumbnail());  // the decoder's user keeps it, not the worker
}

// A run that ended on its own hands its thumbnail to the queue; a Stop before
// the queue is run (the dialog moved to another file) drops it, so it never
// lands on the next file.
TEST(PreviewDecoder, AResultStillQueuedWhenTheRunIsStoppedIsDropped) {
  GatedFile file;
  Deliveries deliveries;
  auto decoder = DecoderInto(deliveries);
  ASSERT_TRUE(decoder->Start(&file));
  file.WaitEntered();
  file.LetGo();
  PreviewWorker::WaitUntilFree();
  decoder->Stop();
  RunQueuedCalls();
  EXPECT_EQ(0, deliveries.count);

  // The next run delivers again.
  GatedFile next;
  ASSERT_TRUE(decoder->Start(&next));
  next.LetGo();
  ASSERT_TRUE(PumpUntil([&] { return deliveries.count == 1; }));
  EXPECT_NE(nullptr, deliveries.thumbnail);
}
