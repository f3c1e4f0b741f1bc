#pragma once
// The TIFF module's byte layer: one 4096-byte buffer between the strip codecs
// and a FileStream. Input may instead come from a block of memory (the picture
// reader of the disk plug-in hands PackBits data over that way), and bytes
// refilled from the stream may be bit-reversed (FillOrder 2).
//
// The state is one TifByteIo per operation (it sits in TifContext), so a
// decode on one thread never meets another's buffer.
//
// Input:  TifAllocBuffer; set stream, available = 0 and total = 0; then any
//         mix of TifTakeByte, TifReadBytes and decoder calls.
// Output: TifAllocBuffer; TifResetOutput; set stream and total = 0; encoder
//         calls and TifPutByte; TifFlushBuffer. total is then the bytes written.

#include <cstddef>
#include <cstdint>
#include <memory>

class FileStream;

inline constexpr int32_t kTifBufferSize = 4096;

struct TifByteIo {
  std::unique_ptr<uint8_t[]> buffer;  // kTifBufferSize bytes once allocated
  FileStream* stream = nullptr;
  uint8_t* cursor = nullptr;  // next byte to take or to fill
  int32_t available = 0;      // reading: bytes left; writing: free bytes
  uint32_t total = 0;         // bytes moved between buffer and stream since set to 0
  int16_t error = 0;          // -1 after a failed read or write, or an end of data
  bool reverseBits = false;   // refills are bit-reversed

  // Memory source: when `fromMemory` is set, input bytes come from
  // `memory`, at most `memoryLeft` of them; `memoryTaken` counts them.
  bool fromMemory = false;
  const uint8_t* memory = nullptr;
  size_t memoryLeft = 0;
  uint32_t memoryTaken = 0;
};

// Allocates the buffer when there is none. 0, or -1 when memory is short.
int16_t TifAllocBuffer(TifByteIo& io);
void TifFreeBuffer(TifByteIo& io);

// Refills the buffer with one read of up to 4096 bytes and answers its first
// byte; -1 at the end of the data or on a read error (error set to -1).
int TifFillBuffer(TifByteIo& io);

// The next memory-source byte; -1 (error set) when the block is used up.
int TifTakeMemoryByte(TifByteIo& io);

// The next input byte (0..255), or -1 at the end of the data or on an error.
inline int TifTakeByte(TifByteIo& io) {
  if (io.fromMemory)
    return TifTakeMemoryByte(io);
  if (io.available > 0) {
    --io.available;
    return *io.cursor++;
  }
  return TifFillBuffer(io);
}

// Copies `count` input bytes into `destination`. 0, or -1 when the input
// ends early or a read fails (error set to -1).
int16_t TifReadBytes(TifByteIo& io, void* destination, size_t count);

// Makes the whole buffer free and puts the cursor at its start.
void TifResetOutput(TifByteIo& io);

// Writes the filled part of the buffer and makes it free again. 1, or 0 on
// a short write (error set to -1).
int16_t TifFlushBuffer(TifByteIo& io);

// Flushes, then stores the byte. 0, or -1 when the flush failed.
int16_t TifPutByteSlow(TifByteIo& io, uint8_t byte);

// Stores one output byte. 0, or -1 when a flush failed (error stays -1, so an
// encoder may test it once at its end).
inline int16_t TifPutByte(TifByteIo& io, uint8_t byte) {
  if (io.available > 0) {
    *io.cursor++ = byte;
    --io.available;
    return 0;
  }
  return TifPutByteSlow(io, byte);
}

// Copies `count` bytes into the output, flushing each full buffer. 0, or -1 on
// a write error.
int16_t TifWriteBytes(TifByteIo& io, const void* source, size_t count);

// Positioned transfers straight on the stream, past the buffer: exactly
// `count` bytes at `position`; false when the seek or the transfer falls short.
bool TifReadAt(FileStream* file, uint64_t position, void* destination, size_t count);
bool TifWriteAt(FileStream* file, uint64_t position, const void* source, size_t count);
