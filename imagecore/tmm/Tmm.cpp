/*
 * Turns calls that name a handle, a format and two packed corners into work on the store's tiles.
 * Each transfer or fill first resolves handle and format to one entry of the handle table and
 * selects it, then unpacks the corners and calls the pixel routines, which take no handle and act
 * on whatever entry is current. Bilevel rectangles go through a buffer of packed bytes, one row at
 * a time. The inner routines answer Tmm's own codes; TmmSetStatus keeps the code as the last
 * status and hands the caller a general image status.
 */
#include "imagecore/tmm/Tmm.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "imagecore/image/ImageTypes.h"
#include "imagecore/pixels/RowOps.h"
#include "imagecore/tmm/TmmPixels.h"
#include "imagecore/tmm/TmmStore.h"

namespace {

using tmm::TheStore;

int gLastStatus = 0;

struct Rect {
  int left;
  int top;
  int right;
  int bottom;
  int Rows() const { return bottom - top; }
  int Columns() const { return right - left; }
};

// Each half is read back as a signed 16-bit number, so a negative coordinate survives the packing:
// Corner(-1, 2) is 0x0002FFFF and unpacks to x = -1, y = 2, which the bounds check then refuses.
Rect Unpack(uint32_t topLeft, uint32_t bottomRight) {
  auto x = [](uint32_t corner) { return static_cast<int16_t>(corner & 0xFFFF); };
  auto y = [](uint32_t corner) { return static_cast<int16_t>(corner >> 16); };
  return {x(topLeft), y(topLeft), x(bottomRight), y(bottomRight)};
}

// The entry a format addresses: for one channel, its place among the
// interleaved channels or 4 + its layer; otherwise the object itself.
int Address(uint32_t format, TmmHandle handle, TmmHandle* entry) {
  if (!TheStore().IsObject(handle) || format == 0 || format > 0xFF)
    return tmm::kBadHandle;
  *entry = handle;
  // Format 0x04 gives handle + 2; format 0x80 gives 4 + 3, so handle + 7, the mask's entry.
  if (ChannelCount(format) == 1)
    *entry += static_cast<TmmHandle>(format & 0x0F ? std::countr_zero(format) : 4 + std::countr_zero(format >> 4));
  return TheStore().Select(*entry);
}

// Interleaved transfers take the object's own colour channels of 8 bits.
int CheckInterleaved(uint32_t format, TmmHandle handle) {
  const tmm::ObjectRecord& record = *TheStore().Record(handle);
  // Only the low nibble is compared here; a 0x80 bit beside it is checked by the interleaved
  // transfer, which needs the mask entry for it.
  return (format & 0x0F) == record.channels && record.bitsPerSample == 8 ? 0 : tmm::kFormatMismatch;
}

enum class Way { kRead, kWrite };

// Bilevel rows move through the packed bytes that hold them, one row at a
// time, in the object's byte columns.
int MoveBits(Way way, uint8_t* rows, int32_t stride, const Rect& rect) {
  const tmm::ObjectRecord& record = *TheStore().Record(TheStore().Current());
  // The record's width counts bytes, the rectangle's columns count pixels, hence the factor 8.
  if (int rc = tmm::CheckBounds(rect.top, rect.left, rect.Rows(), rect.Columns(), record.height, 8 * record.width))
    return TmmSetStatus(rc);
  // Cleared before any tile is read, so rows not reached after a failure hold 0.
  if (way == Way::kRead)
    for (int y = 0; y < rect.Rows(); ++y)
      std::memset(rows + static_cast<ptrdiff_t>(y) * stride, 0, static_cast<size_t>(rect.Columns() + 7) / 8);
  if (rect.Rows() == 0 || rect.Columns() == 0)
    return TmmSetStatus(0);
  // Pixels 10 to 20 (left 10, right 21) lie in bytes 1 and 2: first is 1, count is 2, and the span
  // starts at bit 2 of the buffer and ends before bit 13.
  const int first = rect.left / 8;
  const int count = (rect.right - 1) / 8 - first + 1;
  const int shift = rect.left % 8;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[count]);
  if (!bytes)
    return kStatusNoMemory;
  for (int y = 0; y < rect.Rows(); ++y) {
    uint8_t* row = rows + static_cast<ptrdiff_t>(y) * stride;
    // A write reads the bytes first as well, because the bytes at both ends may hold pixels
    // outside the rectangle that have to go back unchanged.
    if (int rc = TmmReadOneChannel(bytes.get(), count, rect.top + y, first, 1, count, 1))
      return TmmSetStatus(rc);
    if (way == Way::kRead) {
      ExtractBitSpan(row, bytes.get(), shift, shift + rect.Columns());
    } else {
      InsertBitSpan(bytes.get(), shift, shift + rect.Columns(), row);
      if (int rc = TmmWriteOneChannel(bytes.get(), count, rect.top + y, first, 1, count, 1))
        return TmmSetStatus(rc);
    }
  }
  return TmmSetStatus(0);
}

int MoveRect(Way way, uint8_t* rows, int32_t stride, uint32_t topLeft, uint32_t bottomRight, uint32_t format,
             TmmHandle handle) {
  TmmHandle entry = 0;
  if (int rc = Address(format, handle, &entry))
    return TmmSetStatus(rc);
  const Rect rect = Unpack(topLeft, bottomRight);
  const int row = rect.top;
  const int column = rect.left;
  if (ChannelCount(format) > 1) {
    if (int rc = CheckInterleaved(format, handle))
      return TmmSetStatus(rc);
    return TmmSetStatus(way == Way::kRead
                            ? TmmReadInterleaved(rows, stride, row, column, rect.Rows(), rect.Columns(), format)
                            : TmmWriteInterleaved(rows, stride, row, column, rect.Rows(), rect.Columns(), format));
  }
  // MoveBits looks up the current entry, which Address has just selected, and reports its own
  // status, so its result is passed on without another TmmSetStatus.
  if (TheStore().Record(entry)->bitsPerSample == 1)
    return MoveBits(way, rows, stride, rect);
  return TmmSetStatus(way == Way::kRead ? TmmReadOneChannel(rows, stride, row, column, rect.Rows(), rect.Columns(), 1)
                                        : TmmWriteOneChannel(rows, stride, row, column, rect.Rows(), rect.Columns(), 1));
}

int Fill(uint32_t pattern, uint32_t topLeft, uint32_t bottomRight, uint32_t format, TmmHandle handle) {
  TmmHandle entry = 0;
  if (int rc = Address(format, handle, &entry))
    return TmmSetStatus(rc);
  const Rect rect = Unpack(topLeft, bottomRight);
  // Bounds and format are checked inside TmmFillPixels, which wants the format to equal the
  // entry's channels: one channel out of an interleaved object is refused, not filled.
  return TmmSetStatus(TmmFillPixels(pattern, rect.top, rect.left, rect.Rows(), rect.Columns(), format));
}

}  // namespace

namespace tmm {

int LastStatus() { return gLastStatus; }

TmmParameters& Parameters() {
  static TmmParameters parameters;
  return parameters;
}

uint16_t BudgetPages(uint32_t budgetKB) {
  // Pages are 48 KB, so 480 KB gives 10 pages, while 100 KB gives 2 and is raised to the minimum.
  // Clamping comes before the narrowing, so a huge budget cannot wrap to a small one.
  return static_cast<uint16_t>(std::clamp<uint32_t>(budgetKB / (kPageBytes / 1024), kMinBudget, kMaxBudget));
}

}  // namespace tmm

int TmmSetStatus(int code) {
  // A success overwrites an earlier failure's code, so the last status has to be read before the
  // next call.
  gLastStatus = code;
  return code ? kStatusTmmError : kStatusOk;
}

int TmmStartup(uint32_t /*flags*/, uint32_t budgetKB, int driveCount, const TmmSpillDrive drives[],
               TmmPurgeCallback callback) {
  TmmParameters& parameters = tmm::Parameters();
  parameters.budget = tmm::BudgetPages(budgetKB);
  const int count = std::clamp(driveCount, 0, tmm::kMaxDrives);
  // Every spill size is set, those of drives not given to 0, so nothing stays from an earlier
  // start. Sizes are cut to kMaxSlots before they are narrowed to 16 bits.
  for (int i = 0; i < tmm::kMaxDrives; ++i)
    parameters.spillSize[i] =
        i < count ? static_cast<uint16_t>(std::min<uint32_t>(drives[i].initialKB / (tmm::kPageBytes / 1024),
                                                             tmm::kMaxSlots))
                  : 0;
  const int rc = TheStore().Start(parameters, count, drives);
  // The callback is installed only once the store has started; after a failed start none is set
  // here.
  if (rc == 0)
    TheStore().SetCallback(callback);
  return TmmSetStatus(rc);
}

int TmmShutdown() {
  // The self-check needs the store's state, so it runs before Stop.
  TheStore().RunSelfCheck();
  TheStore().Stop();
  return kStatusOk;
}

int TmmCreateImage(TmmHandle* out, int width, int height, uint32_t format, int bitsPerSample) {
  *out = 0;
  return TmmSetStatus(TheStore().Create(width, height, format, bitsPerSample, out));
}

int TmmDuplicateImage(TmmHandle* out, TmmHandle source) {
  return TmmSetStatus(TheStore().Duplicate(source, out));
}

int TmmFreeImage(TmmHandle handle) { return TmmSetStatus(TheStore().Free(handle)); }

int TmmReadRect(void* buffer, int32_t stride, uint32_t topLeft, uint32_t bottomRight, uint32_t format,
                TmmHandle handle) {
  return MoveRect(Way::kRead, static_cast<uint8_t*>(buffer), stride, topLeft, bottomRight, format, handle);
}

int TmmWriteRect(const void* buffer, int32_t stride, uint32_t topLeft, uint32_t bottomRight, uint32_t format,
                 TmmHandle handle) {
  // The const is cast away only to share MoveRect; in the write direction the caller's rows are
  // just read.
  return MoveRect(Way::kWrite, static_cast<uint8_t*>(const_cast<void*>(buffer)), stride, topLeft, bottomRight,
                  format, handle);
}

int TmmFillRect(uint8_t value, uint32_t topLeft, uint32_t bottomRight, uint32_t format, TmmHandle handle) {
  // Repeats the value in all four bytes, 0x80 becoming 0x80808080, so the same pattern serves any
  // number of channels.
  return Fill(value * 0x01010101u, topLeft, bottomRight, format, handle);
}

int TmmFillRectColor(const uint8_t* color, uint32_t topLeft, uint32_t bottomRight, uint32_t format,
                     TmmHandle handle) {
  // The first channel lands in the low byte: {1, 2, 3} becomes 0x00030201, and the empty top byte
  // is what a fourth channel receives.
  return Fill(color[0] | color[1] << 8 | static_cast<uint32_t>(color[2]) << 16, topLeft, bottomRight, format, handle);
}

int TmmSelectImage(TmmHandle handle) {
  return TmmSetStatus(TheStore().IsObject(handle) ? TheStore().Select(handle) : tmm::kBadHandle);
}

int TmmSwapOutOnePage() { return TheStore().SwapOutOnePage(); }
