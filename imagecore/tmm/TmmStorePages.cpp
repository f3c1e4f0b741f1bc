// The tiled memory store's pages: their records, residency and the spill
// file, the lock slots and the least-recently-used list, and the self-check.
#include "imagecore/tmm/TmmStore.h"

#include <cstring>
#include <new>
#include <utility>

#include "imagecore/base/AppHelpers.h"
#include "platform/Debug.h"

namespace tmm {
namespace {

// WriteOut's answer when the purge callback freed the page being written.
constexpr int kPageGone = 1;

std::function<bool()>& PageAllocationHook() {
  static std::function<bool()> hook;
  return hook;
}

uint8_t* AllocatePage(PageMemory& memory) {
  if (PageAllocationHook() && PageAllocationHook()())
    return nullptr;
  return memory.Take();
}

// The diagnostic switch is the debug setting (SNAPDECK_DEBUG).
void ReportInternalError() {
  if (platform::DebugEnabled())
    ShowMessage("Tmm internal error");
}

}  // namespace

void SetPageAllocationHook(std::function<bool()> refuse) { PageAllocationHook() = std::move(refuse); }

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
  memory_.Give(std::exchange(record.memory, nullptr));
  record.flags &= ~kResident;
  --residentCount_;
}

int Store::NewPage(int16_t from, uint16_t* page, bool blank) {
  uint16_t fresh = 0;
  if (int rc = TakeRecord(&fresh))
    return rc;
  pages_[fresh].flags = kDirty;
  pages_[fresh].shares = 1;
  if (int rc = MakeResident(fresh, 0)) {
    ReleasePage(fresh);
    return rc;
  }
  if (!blank && IsFillEntry(from)) {
    std::memset(slots_[0].bytes, FillByte(from), kPageBytes);
  } else if (!blank) {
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

int Store::MakeTileWritable(int tile, uint8_t** bytes, bool overwrite) {
  const int16_t entry = TileEntry(tile);
  if (!IsFillEntry(entry) && pages_[entry].shares == 1) {
    if (int rc = LoadPage(static_cast<uint16_t>(entry), 0, bytes))
      return rc;
  } else {
    uint16_t page = 0;
    if (int rc = NewPage(entry, &page, overwrite))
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
        if (uint8_t* memory = AllocatePage(memory_)) {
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
  return drives_[record.drive].WritePage(record.slot, record.memory);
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
  if (!pages_[page].memory)
    return kLockFailed;
  slots_[slot] = {page, pages_[page].memory};
  return 0;
}

void Store::Unlock(int slot) {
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
  return std::all_of(slots_.begin(), slots_.end(), [](const LockSlot& s) { return !s.bytes; });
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
