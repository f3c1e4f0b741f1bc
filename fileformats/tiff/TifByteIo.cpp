/*
 * Moves bytes between the strip codecs and a stream through one buffer, or takes them from a
 * memory block. `cursor` and `available` are shared by both directions: reading counts the bytes
 * left, writing counts the free ones, so a switch of direction needs TifResetOutput or available =
 * 0 first. Refill and TifFlushBuffer do the stream transfers for the buffered calls and keep
 * `total`. TifReadAt and TifWriteAt go past the buffer and leave its state alone.
 */
#include "fileformats/tiff/TifByteIo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

#include "imagecore/base/FileStream.h"

namespace {

// Built at compile time: bit n moves to bit 7 - n, so 0x01 becomes 0x80 and 0x06 becomes 0x60.
constexpr std::array<uint8_t, 256> kReversedBits = [] {
  std::array<uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (value & (1 << bit))
        reversed |= 0x80 >> bit;
    table[value] = static_cast<uint8_t>(reversed);
  }
  return table;
}();

// One read of up to a buffer into the buffer; the count read, or -1 (error
// set) when nothing came.
int32_t Refill(TifByteIo& io) {
  const int32_t got = io.stream ? io.stream->Read(io.buffer.get(), kTifBufferSize) : -1;
  if (got < 1) {
    io.error = -1;
    io.available = 0;
    return -1;
  }
  // Reversed once here, in place, so takers of buffered bytes need no test. Bytes from the memory
  // source do not pass this way and keep their order.
  if (io.reverseBits)
    for (int32_t i = 0; i < got; ++i)
      io.buffer[i] = kReversedBits[io.buffer[i]];
  io.total += static_cast<uint32_t>(got);
  io.cursor = io.buffer.get();
  io.available = got;
  return got;
}

}  // namespace

int16_t TifAllocBuffer(TifByteIo& io) {
  // A buffer that exists already is kept with its cursor and count, so bytes left from earlier use
  // stay visible until the caller resets them.
  if (!io.buffer) {
    io.buffer.reset(new (std::nothrow) uint8_t[kTifBufferSize]);
    if (!io.buffer)
      return -1;
    io.cursor = io.buffer.get();
    io.available = 0;
  }
  return 0;
}

void TifFreeBuffer(TifByteIo& io) {
  io.buffer.reset();
  io.cursor = nullptr;
  io.available = 0;
}

int TifFillBuffer(TifByteIo& io) {
  if (!io.buffer || Refill(io) < 0)
    return -1;
  // A successful Refill leaves at least one byte, so this cannot go below 0.
  --io.available;
  return *io.cursor++;
}

int TifTakeMemoryByte(TifByteIo& io) {
  if (io.memoryLeft == 0) {
    io.error = -1;
    return -1;
  }
  --io.memoryLeft;
  ++io.memoryTaken;
  return *io.memory++;
}

int16_t TifReadBytes(TifByteIo& io, void* destination, size_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  if (io.fromMemory) {
    // A memory request is all or nothing, while the stream path below may have filled part of the
    // destination before it fails.
    if (count > io.memoryLeft) {
      io.error = -1;
      return -1;
    }
    std::memcpy(out, io.memory, count);
    io.memory += count;
    io.memoryLeft -= count;
    io.memoryTaken += static_cast<uint32_t>(count);
    return 0;
  }
  while (count > 0) {
    if (io.available <= 0 && (!io.buffer || Refill(io) < 0))
      return -1;
    // With 100 bytes buffered and 5000 asked for, full refills give steps of 100, 4096 and 804.
    const size_t step = std::min(count, static_cast<size_t>(io.available));
    std::memcpy(out, io.cursor, step);
    out += step;
    io.cursor += step;
    io.available -= static_cast<int32_t>(step);
    count -= step;
  }
  return 0;
}

void TifResetOutput(TifByteIo& io) {
  io.cursor = io.buffer.get();
  // Without a buffer there is no free space, so the next put goes to the flush, which reports the
  // error.
  io.available = io.buffer ? kTifBufferSize : 0;
}

int16_t TifFlushBuffer(TifByteIo& io) {
  if (!io.buffer) {
    io.error = -1;
    return 0;
  }
  const int32_t filled = kTifBufferSize - io.available;
  if (filled > 0) {
    // On a short write the cursor and count stay as they were and `total` does not grow; a full
    // buffer stays full, so the next put tries the flush again.
    if (!io.stream || io.stream->Write(io.buffer.get(), filled) != filled) {
      io.error = -1;
      return 0;
    }
    io.total += static_cast<uint32_t>(filled);
  }
  TifResetOutput(io);
  return 1;
}

int16_t TifPutByteSlow(TifByteIo& io, uint8_t byte) {
  if (!TifFlushBuffer(io))
    return -1;
  *io.cursor++ = byte;
  --io.available;
  return 0;
}

int16_t TifWriteBytes(TifByteIo& io, const void* source, size_t count) {
  const auto* in = static_cast<const uint8_t*>(source);
  while (count > 0) {
    // The flush waits until more bytes come, so the last part of the data stays in the buffer
    // until the caller's own TifFlushBuffer.
    if (io.available <= 0 && !TifFlushBuffer(io))
      return -1;
    const size_t step = std::min(count, static_cast<size_t>(io.available));
    std::memcpy(io.cursor, in, step);
    in += step;
    io.cursor += step;
    io.available -= static_cast<int32_t>(step);
    count -= step;
  }
  return 0;
}

namespace {

bool SeekTo(FileStream* file, uint64_t position, size_t count) {
  // The stream counts in int32_t, so a larger count is refused before the callers narrow it.
  return file && count <= static_cast<size_t>(std::numeric_limits<int32_t>::max()) &&
         position <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) &&
         file->Seek(kSeekStart, static_cast<int64_t>(position)) == static_cast<int64_t>(position);
}

}  // namespace

bool TifReadAt(FileStream* file, uint64_t position, void* destination, size_t count) {
  return SeekTo(file, position, count) &&
         file->Read(destination, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}

bool TifWriteAt(FileStream* file, uint64_t position, const void* source, size_t count) {
  return SeekTo(file, position, count) &&
         file->Write(source, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}
