#pragma once
// The store behind Tmm: the control block with the handle table and the
// object records, the page records with their least-recently-used list, the
// memory budget, the spill drives, the purge callback and the two lock slots.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "imagecore/tmm/Tmm.h"
#include "imagecore/tmm/TmmPageMemory.h"
#include "imagecore/tmm/TmmSpillFile.h"
#include "platform/GlobalMemory.h"

namespace tmm {

inline constexpr uint32_t kControlBlockBytes = 0x20000;
inline constexpr int kGroupSize = 8;
inline constexpr int kHandleTableEntries = 2048 + kGroupSize;
inline constexpr uint32_t kPageTableOffset = kHandleTableEntries * 4;
inline constexpr int kMaxDrives = 4;
inline constexpr int kLockSlots = 2;
// Page indexes are positive 16-bit tile entries; the page table (4 bytes an
// entry, entry 0 unused) must fit between the handle table and the records.
inline constexpr uint16_t kMaxPageIndex = (kControlBlockBytes - kPageTableOffset) / 4 - 1;
// Page-table entries the budget leaves to the object records.
inline constexpr uint16_t kBudgetReserve = 4096;
inline constexpr uint16_t kMinBudget = 3;  // two locked pages and the one brought in
inline constexpr uint16_t kMaxBudget = kMaxPageIndex - kBudgetReserve;

// An object record in the control block; its tile entries follow it. A tile
// entry is a page index (> 0) or 0x8000 | fill byte for a tile without page.
struct ObjectRecord {
  uint16_t size;  // bytes of the record with its tile entries
  uint8_t channels;  // group record: interleaved channel bits; layer: its bit
  uint8_t bitsPerSample;
  int16_t height;
  int16_t width;
  int16_t tilesAcross;
  int16_t tileHeight;
  int16_t tileWidth;
  int16_t extraPages;
  int16_t reserved;
  int16_t duplicateFrom;
  int16_t duplicateTo;
  int16_t groupLink;
  int16_t listLink;

  int16_t* Tiles() { return reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(this) + sizeof(*this)); }
  int TileCount() const { return (size - sizeof(*this)) / 2; }
};
static_assert(sizeof(ObjectRecord) == 26);

inline bool IsFillEntry(int16_t entry) { return entry < 0; }
inline uint8_t FillByte(int16_t entry) { return static_cast<uint8_t>(entry); }
inline int16_t FillEntry(uint8_t value) { return static_cast<int16_t>(0x8000 | value); }

// Bytes of one pixel in a record's tiles: its interleaved channels, 1 for a layer.
int PixelBytes(const ObjectRecord& record);

// The group record and the layers of an object in their storage order.
inline constexpr int kRecordEntries[] = {0, 4, 5, 6, 7};

inline constexpr uint8_t kResident = 0x04;
inline constexpr uint8_t kDirty = 0x20;

struct PageRecord {
  uint8_t flags = 0;
  uint8_t shares = 0;  // tile entries that hold the page
  uint8_t drive = 0;   // spill drive of its slot
  uint8_t* memory = nullptr;  // while resident
  uint16_t slot = 0;  // 1-based spill slot, 0 = none yet
  uint16_t next = 0;  // least-recently-used or free list
  uint16_t prev = 0;
};

struct StoreStats {
  uint32_t residentPages;
  uint32_t pageRecords;
  uint16_t budget;
  uint32_t pagesWritten;  // to the spill files
  uint32_t pagesRead;
};

class Store {
 public:
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Starts with the module parameters and the drives' paths and reserves;
  // a Tmm code. A failed start leaves nothing behind.
  int Start(const TmmParameters& parameters, int driveCount, const TmmSpillDrive drives[]);
  void Stop();
  bool Running() const { return running_; }
  void SetCallback(TmmPurgeCallback callback) { callback_ = callback; }

  // Objects.
  int Create(int width, int height, uint32_t format, int bitsPerSample, TmmHandle* out);
  int Duplicate(TmmHandle source, TmmHandle* out);
  int Free(TmmHandle handle);
  // True for the group base of an object in use.
  bool IsObject(TmmHandle handle) const;
  // The record behind an entry in use, else null. Records move when an object
  // is freed: look them up again after any call that can reach the callback.
  ObjectRecord* Record(TmmHandle entry) const;

  // The entry the pixel routines work on.
  int Select(TmmHandle entry);
  TmmHandle Current() const { return current_; }

  // Tile entries of the current object.
  int16_t TileEntry(int tile) const;
  // Loads a page for reading into a lock slot; its bytes stay put while locked.
  int LoadPage(uint16_t page, int slot, uint8_t** bytes);
  // Gives the tile a page of its own (copying a shared page or the fill),
  // loaded and dirty in lock slot 0. A caller that writes every byte of the
  // tile asks for `overwrite`: a new page then starts as it is.
  int MakeTileWritable(int tile, uint8_t** bytes, bool overwrite = false);
  // Releases the tile's page; the tile then reads as the value.
  void SetTileFill(int tile, uint8_t value);
  void UnlockSlots();

  int SwapOutOnePage();

  // Keeps an object under watch while a transfer works on it: when the purge
  // callback frees it, the page operations answer -6.
  class Watch {
   public:
    Watch(Store& store, TmmHandle entry);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    Store& store_;
  };

  // Walks every structure; true when all agree.
  bool SelfCheck() const;
  // The self-check with the internal-error report when it fails.
  void RunSelfCheck() const;
  StoreStats Stats() const;
  uint8_t ShareCount(uint16_t page) const { return page < pages_.size() ? pages_[page].shares : 0; }

 private:
  struct LockSlot {
    uint16_t page = 0;
    uint8_t* bytes = nullptr;
  };
  struct Watched {
    int group;
    uint32_t generation;
  };

  uint32_t PageTableEnd() const { return kPageTableOffset + 4 * static_cast<uint32_t>(pages_.size()); }
  ObjectRecord* RecordAt(uint32_t offset) const;
  void RemoveRecords(TmmHandle handle);

  int TakeRecord(uint16_t* page);
  void ReleasePage(uint16_t page);
  // A page of its own with the bytes of `from` (a page or a fill entry);
  // `blank` leaves them out.
  int NewPage(int16_t from, uint16_t* page, bool blank = false);
  int MakeResident(uint16_t page, int slot);
  int WriteOut(uint16_t page);
  bool AssignSlot(PageRecord& page);
  void DropMemory(uint16_t page);
  int Purge(int32_t reason, bool* retry);
  bool WatchedAlive() const;

  int Lock(int slot, uint16_t page);
  void Unlock(int slot);
  bool IsLocked(uint16_t page) const;

  void Unlink(uint16_t page);
  void Append(uint16_t page);

  bool running_ = false;
  platform::GlobalHandle block_ = nullptr;
  uint8_t* base_ = nullptr;
  uint32_t* table_ = nullptr;
  uint32_t recordsLow_ = kControlBlockBytes;
  uint16_t handleCapacity_ = 2048;
  bool swapping_ = true;
  uint16_t budget_ = 0;

  std::vector<PageRecord> pages_;
  PageMemory memory_;
  uint16_t lruHead_ = 0;  // least recently used
  uint16_t lruTail_ = 0;
  uint16_t freeWithSlot_ = 0;
  uint16_t freeWithoutSlot_ = 0;
  uint32_t residentCount_ = 0;

  std::vector<SpillFile> drives_;
  TmmPurgeCallback callback_ = nullptr;
  std::array<LockSlot, kLockSlots> slots_{};
  TmmHandle current_ = 0;
  std::array<uint32_t, kHandleTableEntries / kGroupSize> generation_{};
  std::vector<Watched> watched_;
};

// The module's one store.
Store& TheStore();

// Test seam: asked before each page allocation; true refuses it as if memory
// had run out.
void SetPageAllocationHook(std::function<bool()> refuse);

}  // namespace tmm
