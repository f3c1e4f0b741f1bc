/*
 * Manages image objects as compact records inside one fixed control block. A handle table at the
 * bottom of the block holds each record's offset, the page table's space grows up behind it, and
 * records are stacked down from the top, with recordsLow_ marking the lowest. Create writes
 * records whose tiles are plain fill values, Duplicate lets a second object share the first one's
 * pages, and Free releases the pages and closes the gap in the stack. Since Free moves records,
 * code holds handles and looks the record up again. Purge runs the client's callback, and
 * generation counts reveal whether it freed an object in use.
 */
#include "imagecore/tmm/TmmStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "imagecore/base/PictureLimits.h"

namespace tmm {
namespace {

// With one byte per sample, width * height * channels is 49152 for each shape, exactly one page:
// 128 * 128 * 3, for example.
struct TileShape {
  int16_t width;
  int16_t height;
};
// By interleaved channel count; one tile fills one page. Layers and objects
// without interleaved channels take the one-channel shape.
constexpr TileShape kTileShapes[5] = {{256, 192}, {256, 192}, {128, 192}, {128, 128}, {128, 96}};

}  // namespace

// Counts the low four bits, so channels 0x07 gives 3 and a layer such as 0x10 gives 1. A group
// record without interleaved channels gives 0.
int PixelBytes(const ObjectRecord& record) {
  if (record.channels & 0x0F)
    return std::popcount(static_cast<unsigned>(record.channels & 0x0F));
  return record.channels ? 1 : 0;
}

Store& TheStore() {
  static Store store;
  return store;
}

// ---- start and stop --------------------------------------------------------

int Store::Start(const TmmParameters& parameters, int driveCount, const TmmSpillDrive drives[]) {
  if (running_)
    Stop();
  // Rounded down to whole groups of 8 entries: a capacity of 100 becomes 96, which is 12 objects.
  handleCapacity_ = std::min<uint16_t>(parameters.handleCapacity, 2048) & ~(kGroupSize - 1);
  swapping_ = parameters.swappingAllowed != 0;
  budget_ = std::clamp(parameters.budget, kMinBudget, kMaxBudget);
  block_ = platform::GlobalAlloc(kControlBlockBytes, true);
  base_ = static_cast<uint8_t*>(platform::GlobalLock(block_));
  if (!base_) {
    platform::GlobalFree(block_);
    block_ = nullptr;
    return kNoControlBlock;
  }
  table_ = reinterpret_cast<uint32_t*>(base_);
  recordsLow_ = kControlBlockBytes;
  // Index 0 can then mean "none" in the page lists and lock slots.
  pages_.assign(1, PageRecord{});  // entry 0 is never used
  watched_.reserve(8);
  if (parameters.spillEnabled) {
    for (int i = 0; i < std::min(driveCount, kMaxDrives); ++i) {
      SpillFile file;
      const int rc = file.Create(drives[i].path, parameters.spillSize[i], drives[i].reserveKB);
      // Stored before rc is checked, so that Stop also closes and deletes a file that was created
      // but could not be sized.
      drives_.push_back(std::move(file));
      if (rc) {
        Stop();
        return rc;
      }
    }
  }
  running_ = true;
  RunSelfCheck();
  return 0;
}

// Does not look at running_, because Start also calls it to undo a partial start. It clears the
// callback too, so restarting a running store means setting the callback again.
void Store::Stop() {
  running_ = false;
  // Must come before the page records and their memory go, as the lock slots refer to them.
  UnlockSlots();
  for (PageRecord& page : pages_)
    memory_.Give(page.memory);
  for (SpillFile& drive : drives_)
    drive.CloseAndDelete();
  drives_.clear();
  pages_.clear();
  lruHead_ = lruTail_ = freeWithSlot_ = freeWithoutSlot_ = 0;
  residentCount_ = 0;
  if (block_) {
    platform::GlobalUnlock(block_);
    platform::GlobalFree(block_);
  }
  block_ = nullptr;
  base_ = nullptr;
  table_ = nullptr;
  recordsLow_ = kControlBlockBytes;
  current_ = 0;
  callback_ = nullptr;
  watched_.clear();
}

// ---- objects and their records ---------------------------------------------

ObjectRecord* Store::RecordAt(uint32_t offset) const {
  return reinterpret_cast<ObjectRecord*>(base_ + offset);
}

ObjectRecord* Store::Record(TmmHandle entry) const {
  // Offset 0 marks an unused entry; no record can sit there because the handle table itself does.
  if (!running_ || entry < 0 || entry >= kHandleTableEntries || !table_[entry])
    return nullptr;
  return RecordAt(table_[entry]);
}

bool Store::IsObject(TmmHandle handle) const {
  // Groups start at 8, so handle 0 is not an object. The table has 8 entries beyond 2048 to hold
  // the group that starts at 2048.
  return handle > 0 && handle % kGroupSize == 0 && handle <= handleCapacity_ && Record(handle);
}

int Store::Create(int width, int height, uint32_t format, int bitsPerSample, TmmHandle* out) {
  if (!running_)
    return kNoControlBlock;
  const auto interleaved = static_cast<uint8_t>(format & 0x0F);
  const int interleavedCount = std::popcount(static_cast<unsigned>(interleaved));
  if ((bitsPerSample != 8 && bitsPerSample != 1) || format == 0 || format > 0xFF || !(format & 0x8F) ||
      width < 0 || width > imagecore::kMaxPictureSide || height < 0 || height > imagecore::kMaxPictureSide ||
      (bitsPerSample == 1 && interleavedCount > 1))
    return kBadArguments;

  // Everything is worked out here first, so a refused request leaves the block and the table
  // untouched.
  struct Plan {
    uint8_t channels;
    uint8_t bits;
    TileShape shape;
    int across;
    int tiles;
    uint32_t bytes;
  };
  Plan plans[5];
  int planCount = 0;
  uint32_t total = 0;
  auto plan = [&](uint8_t channels, uint8_t bits, TileShape shape) {
    // Both divisions round up. A 1000 x 600 object with three channels has 8 tiles across and 5
    // down, so its record takes 26 + 2 * 40 = 106 bytes.
    const int across = (width + shape.width - 1) / shape.width;
    const int down = (height + shape.height - 1) / shape.height;
    const uint32_t bytes = sizeof(ObjectRecord) + 2u * static_cast<uint32_t>(across * down);
    plans[planCount++] = {channels, bits, shape, across, across * down, bytes};
    total += bytes;
    return bytes <= 0xFFFF;  // the record's size field is 16-bit
  };
  bool fits = plan(interleaved, static_cast<uint8_t>(bitsPerSample), kTileShapes[interleavedCount]);
  for (unsigned bit = 0x10; bit <= 0x80; bit <<= 1)
    if (format & bit)
      fits = plan(static_cast<uint8_t>(bit), 8, kTileShapes[1]) && fits;

  TmmHandle handle = 0;
  for (int base = kGroupSize; base <= handleCapacity_; base += kGroupSize) {
    if (!table_[base]) {
      handle = static_cast<TmmHandle>(base);
      break;
    }
  }
  if (!handle)
    return kNoFreeHandle;
  if (!fits || recordsLow_ - PageTableEnd() < total)
    return kBlockFull;

  for (int i = 0; i < planCount; ++i) {
    const Plan& p = plans[i];
    // The group record goes in first and its layers directly below it; RemoveRecords relies on the
    // object being one unbroken run.
    recordsLow_ -= p.bytes;
    ObjectRecord* record = RecordAt(recordsLow_);
    *record = ObjectRecord{static_cast<uint16_t>(p.bytes), p.channels, p.bits,
                           static_cast<int16_t>(height), static_cast<int16_t>(width),
                           static_cast<int16_t>(p.across), p.shape.height, p.shape.width,
                           0, 0, 0, 0, handle, 0};
    // No page is used until a tile is written; until then it reads as 0xFF.
    std::fill_n(record->Tiles(), p.tiles, FillEntry(0xFF));
    if (i == 0) {
      // Entries are filled by channel count, not by bit position: format 0x05 fills entries 0 and
      // 1. With no interleaved channels entry 0 is still set, since it marks the group as taken.
      for (int k = 0; k < std::max(interleavedCount, 1); ++k)
        table_[handle + k] = recordsLow_;
    } else {
      // Bit 0x10 lands in entry 4 and bit 0x80 in entry 7.
      table_[handle + 4 + std::countr_zero(static_cast<unsigned>(p.channels >> 4))] = recordsLow_;
    }
  }
  *out = handle;
  return 0;
}

int Store::Duplicate(TmmHandle source, TmmHandle* out) {
  if (!IsObject(source)) {
    *out = kBadHandle;
    return kBadHandle;
  }
  const ObjectRecord& group = *Record(source);
  uint32_t format = group.channels;
  for (int k = 4; k < kGroupSize; ++k)
    if (Record(source + k))
      format |= 0x10u << (k - 4);
  TmmHandle copy = 0;
  if (int rc = Create(group.width, group.height, format, group.bitsPerSample, &copy)) {
    *out = static_cast<TmmHandle>(rc);
    return rc;
  }
  // NewPage below can reach the purge callback, which may free either object.
  Watch watchSource(*this, source);
  Watch watchCopy(*this, copy);
  for (int k : kRecordEntries) {
    if (!Record(source + k))
      continue;
    // Records are fetched anew at each use in these loops, because a callback that frees some
    // object moves them.
    const int count = Record(source + k)->TileCount();
    for (int i = 0; i < count; ++i) {
      int16_t entry = Record(source + k)->Tiles()[i];
      if (!IsFillEntry(entry)) {
        // The share count is 8-bit: the 256th sharer gets a copy of its own.
        uint16_t page = static_cast<uint16_t>(entry);
        if (pages_[page].shares < 255) {
          ++pages_[page].shares;
        } else if (int rc = NewPage(entry, &page)) {
          UnlockSlots();
          // Tiles copied so far hold their shares and the others are still fill entries, so Free
          // gives back exactly what was taken.
          Free(copy);
          *out = static_cast<TmmHandle>(rc);
          return rc;
        }
        entry = static_cast<int16_t>(page);
      }
      Record(copy + k)->Tiles()[i] = entry;
    }
  }
  UnlockSlots();
  *out = copy;
  return 0;
}

int Store::Free(TmmHandle handle) {
  if (!IsObject(handle))
    return kBadHandle;
  // Entries 1 to 3 can point to the group record as well; visiting them would release its pages
  // more than once.
  for (int k : kRecordEntries) {
    ObjectRecord* record = Record(handle + k);
    if (!record)
      continue;
    const int16_t* tiles = record->Tiles();
    for (int i = 0; i < record->TileCount(); ++i)
      if (!IsFillEntry(tiles[i]))
        ReleasePage(static_cast<uint16_t>(tiles[i]));
  }
  // Only after the loop, which reads the tile entries from these records.
  RemoveRecords(handle);
  // A Watch notices the change even if a new object has since been given the same handle.
  ++generation_[handle / kGroupSize];
  return 0;
}

void Store::RemoveRecords(TmmHandle handle) {
  uint32_t low = table_[handle];
  // The group record is the object's highest, so its end is the end of the run; the loop below
  // finds the lowest layer.
  const uint32_t high = low + RecordAt(low)->size;
  for (int k = 4; k < kGroupSize; ++k)
    if (table_[handle + k])
      low = std::min(low, table_[handle + k]);
  const uint32_t size = high - low;
  // With recordsLow_ 1000 and an object at 1200 to 1300, the 200 bytes from 1000 move up to 1100.
  // Source and target can overlap, hence memmove. Offsets below the object then grow by the same
  // 100.
  std::memmove(base_ + recordsLow_ + size, base_ + recordsLow_, low - recordsLow_);
  for (int i = 0; i < kHandleTableEntries; ++i)
    if (table_[i] && table_[i] < low)
      table_[i] += size;
  std::fill_n(table_ + handle, kGroupSize, 0u);
  recordsLow_ += size;
}

int Store::Select(TmmHandle entry) {
  if (!Record(entry))
    return kBadHandle;
  current_ = entry;
  return 0;
}

// The selected entry must still be in use and the tile below its TileCount; neither is checked.
int16_t Store::TileEntry(int tile) const { return Record(current_)->Tiles()[tile]; }

// ---- watching objects across the purge callback -----------------------------

Store::Watch::Watch(Store& store, TmmHandle entry) : store_(store) {
  // Any entry of an object watches the whole of it: entries 16 to 23 all give group 2.
  const int group = entry / kGroupSize;
  store_.watched_.push_back({group, store_.generation_[group]});
}

// Removes the newest watch, so watches must end in the reverse order of their creation, as local
// variables do.
Store::Watch::~Watch() { store_.watched_.pop_back(); }

bool Store::WatchedAlive() const {
  return std::all_of(watched_.begin(), watched_.end(),
                     [this](const Watched& w) { return generation_[w.group] == w.generation; });
}

int Store::Purge(int32_t reason, bool* retry) {
  *retry = false;
  if (!callback_)
    return 0;
  const TmmHandle saved = current_;
  const int32_t answer = callback_(reason);
  // The callback may select another object for its own work; the interrupted transfer needs its
  // own back.
  current_ = saved;
  // Checked before the answer is used: once a watched object is gone, retry stays false whatever
  // the callback said.
  if (!WatchedAlive())
    return kBadHandle;
  *retry = answer != 0;
  return 0;
}

}  // namespace tmm
