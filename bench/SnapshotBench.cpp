// The undo snapshot of a 24-megapixel RGB picture (6000 x 4000, its pages all
// in memory): a copy of the document's entry whose bitmap item shares the
// picture's pages until either side writes. Counter newKB: heap grown and
// tiled-memory pages made by one snapshot, in KB. BM_SnapshotThenWrite also
// writes one 128 x 128 block into the new state, which copies only the pages
// under it.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

#include "TmmRunning.h"

#include "editor/core/undo/FloatingBitmapItem.h"
#include "editor/core/undo/ItemListUndoEntry.h"
#include "editor/core/undo/UndoList.h"
#include "imagecore/tmm/TiledImage.h"
#include "imagecore/tmm/TmmStore.h"

namespace {

constexpr int16_t kWidth = 6000;
constexpr int16_t kHeight = 4000;
constexpr uint32_t kBudgetKB = 1024 * 1024;  // the picture stays in memory
constexpr int64_t kPageKB = 48;

// A document's undo list holding one filled picture, with Tmm running.
class Document {
 public:
  Document() {
    if (!tmm_.ok())
      return;
    auto image = std::make_unique<TiledImage>();
    if (image->Create(kImageRgb, kWidth, kHeight, nullptr) != kStatusOk)
      return;
    std::vector<uint8_t> row(size_t{kWidth} * 3);
    for (int16_t y = 0; y < kHeight; ++y) {
      for (size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<uint8_t>(i * 7 + y);
      if (image->WriteRect(row.data(), kWidth * 3, ShortRect(0, y, kWidth, int16_t(y + 1)), kFormatThreeChannels,
                           1, false) != kStatusOk)
        return;
    }
    auto entry = std::make_unique<ItemListUndoEntry>();
    entry->AddItem(std::make_unique<FloatingBitmapItem>(std::move(image)));
    list_.Push(std::move(entry));
    ok_ = true;
  }
  bool ok() const { return ok_; }
  UndoList& List() { return list_; }
  Image& WorkingImage() {
    auto& entry = static_cast<ItemListUndoEntry&>(*list_.Current());
    return *static_cast<FloatingBitmapItem&>(*entry.GetItem(0)).GetImage();
  }

 private:
  TmmRunning tmm_{kBudgetKB};
  UndoList list_;  // emptied before Tmm stops
  bool ok_ = false;
};

int64_t HeapBytes() { return static_cast<int64_t>(mallinfo2().uordblks); }
int64_t ResidentPages() { return tmm::TheStore().Stats().residentPages; }

void Snapshot(benchmark::State& state, bool write) {
  Document document;
  if (!document.ok()) {
    state.SkipWithError("the picture could not be made");
    return;
  }
  std::vector<uint8_t> block(128 * 128 * 3, 9);
  int64_t newBytes = 0;
  for (auto _ : state) {
    const int64_t heap = HeapBytes();
    const int64_t pages = ResidentPages();
    if (!document.List().PushSnapshot()) {
      state.SkipWithError("the snapshot failed");
      return;
    }
    if (write)
      document.WorkingImage().WriteRect(block.data(), 128 * 3, ShortRect(1000, 1000, 1128, 1128),
                                        kFormatThreeChannels, 1, false);
    state.PauseTiming();
    newBytes = HeapBytes() - heap + (ResidentPages() - pages) * kPageKB * 1024;
    document.List().StepBack();
    document.List().ClearRedo();
    state.ResumeTiming();
  }
  state.counters["newKB"] = static_cast<double>(newBytes) / 1024;
}

void BM_Snapshot(benchmark::State& state) { Snapshot(state, false); }
void BM_SnapshotThenWrite(benchmark::State& state) { Snapshot(state, true); }

BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SnapshotThenWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
