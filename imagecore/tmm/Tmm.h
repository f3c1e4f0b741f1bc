#pragma once
// Tmm, the tiled memory manager: the store of every working image. An object
// is cut into tiles of one 48 KB page each; a page exists only once its tile
// was written, is shared between an object and its duplicates until one of
// them writes, and is spilled to a file when more pages are in memory than
// the budget allows. One instance per process, user-interface thread only.
//
// Every function but TmmSwapOutOnePage answers an image status: 0 success,
// 2 out of memory (bilevel row buffer), 9 a Tmm error whose own code is kept
// as the last status (tmm::LastStatus). Rectangles are two corners packed as
// x in the low 16 bits and y in the high 16 bits (tmm::Corner); right and
// bottom are exclusive.

#include <cstdint>

// Index of an object's group in the handle table (a multiple of 8), or of
// one of the group's channel and layer entries.
using TmmHandle = int16_t;

// Asked to give memory up. Reason 1: a page needs memory and the budget is
// used up or the allocation failed; reason 2: no spill slot can be had.
// Nonzero when something was freed (Tmm then tries again). It may free
// objects; an object freed while a transfer works on it ends that transfer
// with -6.
using TmmPurgeCallback = int32_t (*)(int32_t reason);

// One spill drive given to TmmStartup.
struct TmmSpillDrive {
  const char* path;    // the spill file; created (or truncated) by TmmStartup
  uint32_t initialKB;  // size it is made at start-up
  uint32_t reserveKB;  // free disk space growing it must leave
};

// Module parameters; TmmStartup overwrites the budget and the spill sizes.
struct TmmParameters {
  uint16_t handleCapacity = 2048;  // highest group base
  int16_t spillEnabled = 1;        // 0: no spill file is opened
  int16_t swappingAllowed = 1;     // 0: no page is ever evicted
  uint16_t budget = 128;           // pages held in memory at once
  uint16_t spillSize[4] = {0, 0, 0, 0};  // per spill drive, pages at start-up
};

// Starts Tmm (stopping it first when it runs): a memory budget in KB, at most
// four spill drives and the purge callback (may be null). The budget in pages
// is raised to at least 3 and bounded by what the page table can address.
int TmmStartup(uint32_t flags, uint32_t budgetKB, int driveCount, const TmmSpillDrive drives[],
               TmmPurgeCallback callback);
// Frees every page and deletes the spill files.
int TmmShutdown();

// A new object (every channel reads 255, no page is made). Format: channel
// bits, the low nibble interleaved, 0x10..0x80 separate layers (0x80 the
// selection mask); bits per sample 8, or 1 for a bilevel object.
int TmmCreateImage(TmmHandle* out, int width, int height, uint32_t format, int bitsPerSample);
// A duplicate sharing the source's pages. On failure `out` holds the
// negative Tmm code.
int TmmDuplicateImage(TmmHandle* out, TmmHandle source);
int TmmFreeImage(TmmHandle handle);

// Rows of `stride` bytes; a one-channel format addresses that channel or
// layer, other formats the interleaved channels (with 0x80: mask byte first).
// Bilevel objects move packed bits, the first pixel in the top bit.
int TmmReadRect(void* buffer, int32_t stride, uint32_t topLeft, uint32_t bottomRight, uint32_t format,
                TmmHandle handle);
int TmmWriteRect(const void* buffer, int32_t stride, uint32_t topLeft, uint32_t bottomRight,
                 uint32_t format, TmmHandle handle);
// Sets every channel named by the format (which must be the object's own
// interleaved channels, or one layer) to the value.
int TmmFillRect(uint8_t value, uint32_t topLeft, uint32_t bottomRight, uint32_t format,
                TmmHandle handle);
// Sets each pixel's channels to the three bytes in order (a fourth gets 0).
int TmmFillRectColor(const uint8_t* color, uint32_t topLeft, uint32_t bottomRight, uint32_t format,
                     TmmHandle handle);

// Makes the object current for the pixel routines.
int TmmSelectImage(TmmHandle handle);
// Frees the memory of one resident page, writing it to the spill file first
// when needed. A Tmm code: 0, -18 when no page is resident, or the write error.
int TmmSwapOutOnePage();

// Stores the code as the last status; kStatusTmmError for a nonzero code, else
// kStatusOk.
int TmmSetStatus(int code);

namespace tmm {

// Tmm's own codes.
inline constexpr int kNoMemory = -2;         // no page memory and nothing to evict
inline constexpr int kNoControlBlock = -3;   // control block not allocated (or Tmm stopped)
inline constexpr int kBlockFull = -4;        // no room for another page or object record
inline constexpr int kNoFreeHandle = -5;     // 256 objects exist
inline constexpr int kBadHandle = -6;        // handle, channel or format does not fit the object
inline constexpr int kOutOfBounds = -8;      // rectangle outside the object
inline constexpr int kBadArguments = -12;    // bad arguments to create
inline constexpr int kLockFailed = -18;      // page not lockable; nothing to swap out
inline constexpr int kFormatMismatch = -19;  // interleaved transfer with other channels
inline constexpr int kReadFailed = 0x9000;   // a page could not be read back
inline constexpr int kShortRead = 0x9FFE;
inline constexpr int kWriteFailed = 0x9FFF;  // a page could not be written out
inline constexpr int kCreateFailed = 0x9FF0;  // a spill file could not be created
inline constexpr int kExtendFailed = 0x9FF1;  // a spill file could not be sized

// The code of the last interface call that reported one.
int LastStatus();

// The module parameters (see TmmParameters).
TmmParameters& Parameters();

// The budget in pages that TmmStartup sets for a budget in KB.
uint16_t BudgetPages(uint32_t budgetKB);

// A rectangle corner as the interface takes it.
constexpr uint32_t Corner(int x, int y) {
  return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

}  // namespace tmm
