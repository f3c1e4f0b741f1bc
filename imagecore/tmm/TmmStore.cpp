#include "imagecore/tmm/TmmStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/PictureLimits.h"
#include "platform/Debug.h"

namespace tmm {
namespace {

// WriteOut's answer when the purge callback freed the page being written.
constexpr int kPageGone = 1;

struct TileShape {
  int16_t width;
  int16_t height;
};
// By interleaved channel count; one tile fills one page. Layers and objects
// without interleaved channels take the one-channel shape.
constexpr TileShape kTileShapes[5] = {{256, 192}, {256, 192}, {128, 192}, {128, 128}, {128, 96}};

// The group record and the layers of an object in their storage order.
constexpr int kRecordEntries[] = {0, 4, 5, 6, 7};

std::function<bool()>& PageAllocationHook() {
  static std::function<bool()> hook;
  return hook;
}

platform::GlobalHandle AllocatePage() {
  if (PageAllocationHook() && PageAllocationHook()())
    return nullptr;
  return platform::GlobalAlloc(kPageBytes);
}

// The diagnostic switch is the debug setting (SNAPDECK_DEBUG).
void ReportInternalError() {
  if (platform::DebugEnabled())
    ShowMessage("Tmm internal error");
}

}  // namespace

int PixelBytes(const ObjectRecord& record) {
  if (record.channels & 0x0F)
    return std::popcount(static_cast<unsigned>(record.channels & 0x0F));
  return record.channels ? 1 : 0;
}

Store& TheStore() {
  static Store store;
  return store;
}

void SetPageAllocationHook(std::function<bool()> refuse) { PageAllocationHook() = std::move(refuse); }

// ---- start and stop --------------------------------------------------------

int Store::Start(const TmmParameters& parameters, int driveCount, const TmmSpillDrive drives[]) {
  if (running_)
    Stop();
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
  pages_.assign(1, PageRecord{});  // entry 0 is never used
  watched_.reserve(8);
  if (parameters.spillEnabled) {
    for (int i = 0; i < std::min(driveCount, kMaxDrives); ++i) {
      SpillFile file;
      const int rc = file.Create(drives[i].path, parameters.spillSize[i], drives[i].reserveKB);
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

void Store::Stop() {
  running_ = false;
  UnlockSlots();
  for (PageRecord& page : pages_)
    platform::GlobalFree(page.memory);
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
  if (!running_ || entry < 0 || entry >= kHandleTableEntries || !table_[entry])
    return nullptr;
  return RecordAt(table_[entry]);
}

bool Store::IsObject(TmmHandle handle) const {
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
    recordsLow_ -= p.bytes;
    ObjectRecord* record = RecordAt(recordsLow_);
    *record = ObjectRecord{static_cast<uint16_t>(p.bytes), p.channels, p.bits,
                           static_cast<int16_t>(height), static_cast<int16_t>(width),
                           static_cast<int16_t>(p.across), p.shape.height, p.shape.width,
                           0, 0, 0, 0, handle, 0};
    std::fill_n(record->Tiles(), p.tiles, FillEntry(0xFF));
    if (i == 0) {
      for (int k = 0; k < std::max(interleavedCount, 1); ++k)
        table_[handle + k] = recordsLow_;
    } else {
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
  Watch watchSource(*this, source);
  Watch watchCopy(*this, copy);
  for (int k : kRecordEntries) {
    if (!Record(source + k))
      continue;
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
  for (int k : kRecordEntries) {
    ObjectRecord* record = Record(handle + k);
    if (!record)
      continue;
    const int16_t* tiles = record->Tiles();
    for (int i = 0; i < record->TileCount(); ++i)
      if (!IsFillEntry(tiles[i]))
        ReleasePage(static_cast<uint16_t>(tiles[i]));
  }
  RemoveRecords(handle);
  ++generation_[handle / kGroupSize];
  return 0;
}

void Store::RemoveRecords(TmmHandle handle) {
  uint32_t low = table_[handle];
  const uint32_t high = low + RecordAt(low)->size;
  for (int k = 4; k < kGroupSize; ++k)
    if (table_[handle + k])
      low = std::min(low, table_[handle + k]);
  const uint32_t size = high - low;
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

int16_t Store::TileEntry(int tile) const { return Record(current_)->Tiles()[tile]; }

// ---- watching objects across the purge callback -----------------------------

Store::Watch::Watch(Store& store, TmmHandle entry) : store_(store) {
  const int group = entry / kGroupSize;
  store_.watched_.push_back({group, store_.generation_[group]});
}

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
  current_ = saved;
  if (!WatchedAlive())
    return kBadHandle;
  *retry = answer != 0;
  return 0;
}

// ---- page records ----------------------------------------------------------

int Store::TakeRecord(uint16_t* page) {
  // Records that keep a spill slot first, so their slots are reused.
  uint16_t& list = freeWithSlot_ ? freeWithSlot_ : freeWithoutSlot_;
  if (list) {
    *page = list;
    list = pages_[*page].next;
    pages_[*page].next = 0;
    return 0;
  }
  if (pages_.size() > kMaxPageIndex || PageTableEnd() + 8 > recordsLow_)
    return kBlockFull;
  try {
    pages_.emplace_back();
  } catch (const std::bad_alloc&) {
    return kBlockFull;
  }
  *page = static_cast<uint16_t>(pages_.size() - 1);
  return 0;
}

void Store::ReleasePage(uint16_t page) {
  PageRecord& record = pages_[page];
  if (--record.shares)
    return;
  if (record.flags & kResident)
    DropMemory(page);
  record.flags = 0;
  uint16_t& list = record.slot ? freeWithSlot_ : freeWithoutSlot_;
  record.next = list;
  list = page;
}

void Store::DropMemory(uint16_t page) {
  for (int s = 0; s < kLockSlots; ++s)
    if (slots_[s].page == page)
      Unlock(s);
  Unlink(page);
  PageRecord& record = pages_[page];
  record.memory = platform::GlobalFree(record.memory);
  record.flags &= ~kResident;
  --residentCount_;
}

int Store::NewPage(int16_t from, uint16_t* page) {
  uint16_t fresh = 0;
  if (int rc = TakeRecord(&fresh))
    return rc;
  pages_[fresh].flags = kDirty;
  pages_[fresh].shares = 1;
  if (int rc = MakeResident(fresh, 0)) {
    ReleasePage(fresh);
    return rc;
  }
  if (IsFillEntry(from)) {
    std::memset(slots_[0].bytes, FillByte(from), kPageBytes);
  } else {
    uint8_t* source = nullptr;
    if (int rc = LoadPage(static_cast<uint16_t>(from), 1, &source)) {
      ReleasePage(fresh);
      return rc;
    }
    std::memcpy(slots_[0].bytes, source, kPageBytes);
  }
  *page = fresh;
  return 0;
}

int Store::MakeTileWritable(int tile, uint8_t** bytes) {
  const int16_t entry = TileEntry(tile);
  if (!IsFillEntry(entry) && pages_[entry].shares == 1) {
    if (int rc = LoadPage(static_cast<uint16_t>(entry), 0, bytes))
      return rc;
  } else {
    uint16_t page = 0;
    if (int rc = NewPage(entry, &page))
      return rc;
    if (!IsFillEntry(entry))
      ReleasePage(static_cast<uint16_t>(entry));
    Record(current_)->Tiles()[tile] = static_cast<int16_t>(page);
    *bytes = slots_[0].bytes;
  }
  pages_[TileEntry(tile)].flags |= kDirty;
  return 0;
}

void Store::SetTileFill(int tile, uint8_t value) {
  const int16_t entry = TileEntry(tile);
  if (!IsFillEntry(entry))
    ReleasePage(static_cast<uint16_t>(entry));
  Record(current_)->Tiles()[tile] = FillEntry(value);
}

// ---- residency and the spill file -------------------------------------------

int Store::MakeResident(uint16_t page, int slot) {
  Unlock(slot);  // what the slot held may be evicted now
  if (pages_[page].flags & kResident) {
    Unlink(page);
  } else {
    for (;;) {
      if (residentCount_ < budget_) {
        if (platform::GlobalHandle memory = AllocatePage()) {
          pages_[page].memory = memory;
          pages_[page].flags |= kResident;
          ++residentCount_;
          break;
        }
      }
      bool retry = false;
      if (int rc = Purge(1, &retry))
        return rc;
      if (retry)
        continue;
      // The least recently used page that no lock slot holds.
      uint16_t victim = lruHead_;
      while (victim && IsLocked(victim))
        victim = pages_[victim].next;
      if (!victim || !swapping_ || drives_.empty())
        return kNoMemory;
      const int rc = WriteOut(victim);
      if (rc == kPageGone)
        continue;
      if (rc)
        return rc;
      Unlink(victim);
      pages_[page].memory = std::exchange(pages_[victim].memory, nullptr);
      pages_[victim].flags &= ~kResident;
      pages_[page].flags |= kResident;
      break;
    }
  }
  Append(page);
  return Lock(slot, page);
}

int Store::LoadPage(uint16_t page, int slot, uint8_t** bytes) {
  const bool wasResident = pages_[page].flags & kResident;
  if (int rc = MakeResident(page, slot))
    return rc;
  if (!wasResident) {
    PageRecord& record = pages_[page];
    if (int rc = drives_[record.drive].ReadPage(record.slot, slots_[slot].bytes)) {
      // Memory that holds no copy of the page must not pass for it.
      DropMemory(page);
      return rc;
    }
    record.flags &= ~kDirty;
  }
  *bytes = slots_[slot].bytes;
  return 0;
}

bool Store::AssignSlot(PageRecord& page) {
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t d = 0; d < drives_.size(); ++d) {
      const bool got = pass == 0 ? drives_[d].TakeSlot(&page.slot) : drives_[d].GrowSlot(&page.slot);
      if (got) {
        page.drive = static_cast<uint8_t>(d);
        return true;
      }
    }
  }
  return false;
}

int Store::WriteOut(uint16_t page) {
  for (;;) {
    if (!(pages_[page].flags & kDirty))
      return 0;
    if (pages_[page].slot || AssignSlot(pages_[page]))
      break;
    bool retry = false;
    if (int rc = Purge(2, &retry))
      return rc;
    if (!(pages_[page].flags & kResident))
      return kPageGone;
    if (!retry)
      return kWriteFailed;
  }
  PageRecord& record = pages_[page];
  const void* bytes = platform::GlobalLock(record.memory);
  if (!bytes)
    return kLockFailed;
  const int rc = drives_[record.drive].WritePage(record.slot, bytes);
  platform::GlobalUnlock(record.memory);
  return rc;
}

int Store::SwapOutOnePage() {
  for (uint16_t page = 1; page < pages_.size(); ++page) {
    if (!(pages_[page].flags & kResident) || IsLocked(page))
      continue;
    const int rc = WriteOut(page);
    if (rc == kPageGone)
      return 0;
    if (rc == 0)
      DropMemory(page);
    return rc;
  }
  return kLockFailed;
}

// ---- lock slots and the least-recently-used list -----------------------------

int Store::Lock(int slot, uint16_t page) {
  Unlock(slot);
  auto* bytes = static_cast<uint8_t*>(platform::GlobalLock(pages_[page].memory));
  if (!bytes)
    return kLockFailed;
  slots_[slot] = {page, pages_[page].memory, bytes};
  return 0;
}

void Store::Unlock(int slot) {
  if (slots_[slot].memory)
    platform::GlobalUnlock(slots_[slot].memory);
  slots_[slot] = {};
}

void Store::UnlockSlots() {
  for (int s = 0; s < kLockSlots; ++s)
    Unlock(s);
}

bool Store::IsLocked(uint16_t page) const {
  return std::any_of(slots_.begin(), slots_.end(), [page](const LockSlot& s) { return s.page == page; });
}

void Store::Unlink(uint16_t page) {
  PageRecord& record = pages_[page];
  (record.prev ? pages_[record.prev].next : lruHead_) = record.next;
  (record.next ? pages_[record.next].prev : lruTail_) = record.prev;
  record.next = record.prev = 0;
}

void Store::Append(uint16_t page) {
  PageRecord& record = pages_[page];
  record.prev = lruTail_;
  record.next = 0;
  (lruTail_ ? pages_[lruTail_].next : lruHead_) = page;
  lruTail_ = page;
}

// ---- self-check and figures -------------------------------------------------

bool Store::SelfCheck() const {
  if (!running_)
    return true;
  const size_t count = pages_.size();
  enum Place : uint8_t { kNowhere, kInLru, kFreeNoSlot, kFreeWithSlot };
  std::vector<uint8_t> place(count, kNowhere);

  uint32_t lruLength = 0;
  uint16_t previous = 0;
  for (uint16_t p = lruHead_; p; p = pages_[p].next) {
    if (p >= count || place[p] != kNowhere)
      return false;
    const PageRecord& r = pages_[p];
    if (!(r.flags & kResident) || !r.memory || r.shares == 0 || r.prev != previous)
      return false;
    place[p] = kInLru;
    previous = p;
    ++lruLength;
  }
  if (previous != lruTail_)
    return false;
  for (const auto& [head, mark] : {std::pair{freeWithoutSlot_, kFreeNoSlot}, std::pair{freeWithSlot_, kFreeWithSlot}}) {
    for (uint16_t p = head; p; p = pages_[p].next) {
      if (p >= count || place[p] != kNowhere)
        return false;
      const PageRecord& r = pages_[p];
      if (r.memory || r.shares || (r.flags & kResident) || (r.slot != 0) != (mark == kFreeWithSlot))
        return false;
      place[p] = mark;
    }
  }

  // Every tile entry's page, counted against the share counts.
  std::vector<uint32_t> references(count, 0);
  uint32_t recordBytes = 0;
  for (int base = kGroupSize; base <= handleCapacity_; base += kGroupSize) {
    if (!table_[base])
      continue;
    for (int k : kRecordEntries) {
      const uint32_t offset = table_[base + k];
      if (!offset)
        continue;
      if (offset < recordsLow_ || offset >= kControlBlockBytes)
        return false;
      ObjectRecord* record = RecordAt(offset);
      recordBytes += record->size;
      const int16_t* tiles = record->Tiles();
      for (int i = 0; i < record->TileCount(); ++i) {
        if (IsFillEntry(tiles[i]))
          continue;
        if (tiles[i] == 0 || static_cast<size_t>(tiles[i]) >= count)
          return false;
        ++references[static_cast<size_t>(tiles[i])];
      }
    }
  }
  if (recordBytes != kControlBlockBytes - recordsLow_)
    return false;

  uint32_t resident = 0;
  std::array<uint32_t, kMaxDrives> slotsPerDrive{};
  for (size_t p = 1; p < count; ++p) {
    const PageRecord& r = pages_[p];
    if (r.flags & kResident)
      ++resident;
    if (r.slot) {
      if (r.drive >= drives_.size())
        return false;
      ++slotsPerDrive[r.drive];
    }
    if (references[p] != r.shares || (r.shares == 0) != (place[p] >= kFreeNoSlot))
      return false;
    if (r.shares && !(r.flags & kResident) && !r.slot)
      return false;  // a live page is in memory or in the spill file
  }
  if (resident != residentCount_ || resident != lruLength || resident > budget_)
    return false;
  for (size_t d = 0; d < drives_.size(); ++d)
    if (slotsPerDrive[d] != drives_[d].SlotsHandedOut())
      return false;
  return std::all_of(slots_.begin(), slots_.end(), [](const LockSlot& s) { return !s.memory; });
}

void Store::RunSelfCheck() const {
  if (!SelfCheck())
    ReportInternalError();
}

StoreStats Store::Stats() const {
  StoreStats stats{residentCount_, pages_.empty() ? 0 : static_cast<uint32_t>(pages_.size() - 1), budget_, 0, 0};
  for (const SpillFile& drive : drives_) {
    stats.pagesWritten += drive.PagesWritten();
    stats.pagesRead += drive.PagesRead();
  }
  return stats;
}

}  // namespace tmm
