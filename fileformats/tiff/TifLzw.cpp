#include "fileformats/tiff/TifLzw.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fileformats/tiff/TifContext.h"

namespace {

constexpr int kClear = 256;
constexpr int kEndOfInformation = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kNarrowest = 9;
constexpr int kWidest = 12;
// The encoder clears its table when it has added this code.
constexpr int kLastEncoderCode = 4093;

// The decoder while one TifLzwDecode call runs. Its scalars and the input
// position live in locals (stores into the caller's bytes could otherwise
// alias them) and go back to the decoder and the byte layer at the end.
class Decoding {
 public:
  Decoding(TifLzwDecoder& d, TifByteIo& io)
      : d_(d),
        io_(io),
        width_(d.width),
        nextCode_(d.nextCode),
        previous_(d.previous),
        previousAt_(d.previousAt),
        bits_(d.bits),
        bitCount_(d.bitCount),
        cursor_(io.cursor),
        available_(io.fromMemory ? 0 : io.available) {}
  ~Decoding() {
    d_.width = width_;
    d_.nextCode = nextCode_;
    d_.previous = previous_;
    d_.previousAt = previousAt_;
    d_.bits = bits_;
    d_.bitCount = bitCount_;
    HandInput();
  }

  // The single bytes only, 9-bit codes.
  void Reset() {
    width_ = kNarrowest;
    nextCode_ = kFirstFreeCode;
    previous_ = -1;
  }

  // The next code; -1 when the input ends.
  int Next() {
    while (bitCount_ < width_) {
      int byte;
      if (available_ > 0) {
        --available_;
        byte = *cursor_++;
      } else {
        HandInput();
        byte = TifTakeByte(io_);
        cursor_ = io_.cursor;
        available_ = io_.fromMemory ? 0 : io_.available;
        if (byte < 0)
          return -1;
      }
      bits_ = (bits_ << 8) | static_cast<uint32_t>(byte);
      bitCount_ += 8;
    }
    bitCount_ -= width_;
    return static_cast<int>((bits_ >> bitCount_) & ((1u << width_) - 1));
  }

  // Adds (previous string + byte) under the next free code; false when the
  // table is full. The new string was delivered where the previous one was.
  bool AddEntry(uint8_t byte) {
    if (nextCode_ >= kTifLzwTableSize)
      return false;
    const TifLzwDecoder::Entry& prefix = d_.table[previous_];
    d_.table[nextCode_] = {static_cast<uint16_t>(previous_),
                           static_cast<uint16_t>(prefix.length + 1), byte, prefix.first,
                           previousAt_};
    ++nextCode_;
    if ((nextCode_ == 511 || nextCode_ == 1023 || nextCode_ == 2047) && width_ < kWidest)
      ++width_;
    return true;
  }

  int NextCode() const { return nextCode_; }
  int Previous() const { return previous_; }
  // The code just handled, delivered at `at`.
  void Handled(int code, uint32_t at) {
    previous_ = code;
    previousAt_ = at;
  }

 private:
  void HandInput() {
    if (!io_.fromMemory) {
      io_.cursor = cursor_;
      io_.available = available_;
    }
  }

  TifLzwDecoder& d_;
  TifByteIo& io_;
  int width_;
  int nextCode_;
  int previous_;
  uint32_t previousAt_;
  uint32_t bits_;
  int bitCount_;
  uint8_t* cursor_;
  int32_t available_;  // 0 in memory-source mode: every byte goes through the byte layer
};

// Copies an earlier string of the output (`from` + length lies at or before
// `out`). Most are a few bytes long: with 16 bytes of room they go as two
// 8-byte moves, whose bytes past the string are overwritten later.
inline void CopyString(uint8_t* out, const uint8_t* from, size_t length, size_t room) {
  if (length <= 16 && room >= 16) {
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + 8, &tail, 8);
  } else {
    std::memmove(out, from, length);
  }
}

// Writes the string of `code` backwards from `end`.
void ExpandString(const TifLzwDecoder& d, int code, uint8_t* end) {
  for (;;) {
    const TifLzwDecoder::Entry& entry = d.table[code];
    *--end = entry.last;
    if (entry.length <= 1)
      return;
    code = entry.prefix;
  }
}

// The destination of one TifLzwDecode call.
struct Output {
  uint8_t* bytes;
  size_t count;
  uint32_t base;  // where bytes[0] lies in the decoded stream
  size_t delivered = 0;

  uint32_t At() const { return base + static_cast<uint32_t>(delivered); }
};

// The rest of a string that did not fit the last call's destination.
inline void DeliverPending(TifLzwDecoder& d, Output& out) {
  if (d.pendingCount == 0)
    return;
  const size_t step = std::min<size_t>(d.pendingCount, out.count);
  std::memcpy(out.bytes, d.stack + d.pendingAt, step);
  d.pendingAt = static_cast<uint16_t>(d.pendingAt + step);
  d.pendingCount = static_cast<uint16_t>(d.pendingCount - step);
  out.delivered = step;
}

// The next code after any clear codes (a table reset each); -1 when the
// input ends or a clear is followed by a code the fresh table lacks.
inline int NextDataCode(Decoding& decoding) {
  int code = decoding.Next();
  if (code == kClear) {
    decoding.Reset();
    do
      code = decoding.Next();
    while (code == kClear);
    if (code > kEndOfInformation)
      return -1;
  }
  return code;
}

// Delivers the string of `code` (`kwkwk`: the entry just added) at the
// output's position; what does not fit waits in the stack for the next call.
inline void DeliverString(TifLzwDecoder& d, int code, bool kwkwk, Output& out) {
  TifLzwDecoder::Entry& entry = d.table[code];
  const uint32_t at = out.At();
  const size_t length = entry.length;
  const size_t room = out.count - out.delivered;
  if (length <= room) {
    uint8_t* to = out.bytes + out.delivered;
    // A string delivered earlier into this destination is copied from
    // there; the KwKwK string is the previous one and its first byte.
    if (length == 1) {
      *to = entry.last;
    } else if (entry.at >= out.base && entry.at + length <= at) {
      CopyString(to, out.bytes + (entry.at - out.base), length, room);
    } else if (kwkwk && entry.at >= out.base) {
      CopyString(to, out.bytes + (entry.at - out.base), length - 1, room);
      to[length - 1] = entry.last;
    } else {
      ExpandString(d, code, to + length);
    }
    out.delivered += length;
  } else {
    ExpandString(d, code, d.stack + length);
    std::memcpy(out.bytes + out.delivered, d.stack, room);
    d.pendingAt = static_cast<uint16_t>(room);
    d.pendingCount = static_cast<uint16_t>(length - room);
    out.delivered = out.count;
  }
  entry.at = at;
}

void PutCode(TifLzwEncoder& e, TifByteIo& io, int code) {
  e.bits = (e.bits << e.width) | static_cast<uint32_t>(code);
  e.bitCount += e.width;
  while (e.bitCount >= 8) {
    e.bitCount -= 8;
    TifPutByte(io, static_cast<uint8_t>(e.bits >> e.bitCount));
    ++e.written;
  }
}

constexpr uint32_t kStampShift = 20;
constexpr uint32_t kLastStamp = (1u << (32 - kStampShift)) - 1;

// A new, empty string table: the single bytes, 9-bit codes.
void ResetEncoder(TifLzwEncoder& e) {
  if (++e.stamp > kLastStamp) {
    std::fill_n(e.slotKey, TifLzwEncoder::kSlots, 0u);
    e.stamp = 1;
  }
  e.width = kNarrowest;
  e.nextCode = kFirstFreeCode;
}

// The slot of (string, byte): where it is in the table, or the free slot
// where it goes.
int SlotOf(const TifLzwEncoder& e, uint32_t key) {
  int slot = static_cast<int>((key * 2654435761u) >> (32 - 13)) & (TifLzwEncoder::kSlots - 1);
  while ((e.slotKey[slot] >> kStampShift) == e.stamp && e.slotKey[slot] != key)
    slot = (slot + 1) & (TifLzwEncoder::kSlots - 1);
  return slot;
}

// The next free code grows by one; the width follows it.
void CountCode(TifLzwEncoder& e) {
  ++e.nextCode;
  if ((e.nextCode == 512 || e.nextCode == 1024 || e.nextCode == 2048) && e.width < kWidest)
    ++e.width;
}

}  // namespace

int16_t TifLzwDecodeBegin(TifContext& context) {
  if (!context.lzwDecoder) {
    context.lzwDecoder.reset(new (std::nothrow) TifLzwDecoder);
    if (!context.lzwDecoder)
      return -1;
  }
  TifLzwDecoder& d = *context.lzwDecoder;
  for (int byte = 0; byte < 256; ++byte)
    d.table[byte] = {0, 1, static_cast<uint8_t>(byte), static_cast<uint8_t>(byte), 0};
  d.table[kClear] = d.table[kEndOfInformation] = {0, 0, 0, 0, 0};
  d.width = kNarrowest;
  d.nextCode = kFirstFreeCode;
  d.previous = -1;
  d.bits = 0;
  d.bitCount = 0;
  d.pendingAt = d.pendingCount = 0;
  d.previousAt = 0;
  d.delivered = 0;
  d.ended = false;
  return 0;
}

int32_t TifLzwDecode(TifContext& context, uint8_t* destination, size_t count) {
  if (!context.lzwDecoder)
    return -1;
  TifLzwDecoder& d = *context.lzwDecoder;
  Output out{destination, count, d.delivered};
  DeliverPending(d, out);
  Decoding decoding(d, context.io);
  while (out.delivered < count && !d.ended) {
    const int code = NextDataCode(decoding);
    if (code < 0)
      return -1;
    if (code == kEndOfInformation) {
      d.ended = true;
      break;
    }
    const uint32_t at = out.At();
    if (decoding.Previous() < 0) {
      // The first code after a reset is a single byte.
      if (code >= 256)
        return -1;
      destination[out.delivered++] = static_cast<uint8_t>(code);
      decoding.Handled(code, at);
      continue;
    }
    const int nextCode = decoding.NextCode();
    if (code > nextCode)
      return -1;
    // Below the next free code the string is known; at it (KwKwK) the new
    // entry is the previous string and its own first byte.
    if (!decoding.AddEntry(d.table[code < nextCode ? code : decoding.Previous()].first))
      return -1;
    DeliverString(d, code, code == nextCode, out);
    decoding.Handled(code, at);
  }
  d.delivered += static_cast<uint32_t>(out.delivered);
  return static_cast<int32_t>(out.delivered);
}

void TifLzwDecodeEnd(TifContext& context) { context.lzwDecoder.reset(); }

int16_t TifLzwEncodeBegin(TifContext& context) {
  if (!context.lzwEncoder) {
    context.lzwEncoder.reset(new (std::nothrow) TifLzwEncoder);
    if (!context.lzwEncoder)
      return -1;
  }
  TifLzwEncoder& e = *context.lzwEncoder;
  e.stamp = kLastStamp;  // wipes the slots of a new encoder
  ResetEncoder(e);
  e.current = -1;
  e.bits = 0;
  e.bitCount = 0;
  e.written = 0;
  PutCode(e, context.io, kClear);
  return 1;
}

int16_t TifLzwEncode(TifContext& context, const uint8_t* source, size_t count) {
  if (!context.lzwEncoder)
    return 0;
  TifLzwEncoder& e = *context.lzwEncoder;
  TifByteIo& io = context.io;
  int current = e.current;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = source[i];
    if (current < 0) {
      current = byte;
      continue;
    }
    const uint32_t key = e.stamp << kStampShift | static_cast<uint32_t>(current) << 8 | byte;
    const int slot = SlotOf(e, key);
    if (e.slotKey[slot] == key) {
      current = e.slotCode[slot];
      continue;
    }
    PutCode(e, io, current);
    const int added = e.nextCode;
    e.slotKey[slot] = key;
    e.slotCode[slot] = static_cast<uint16_t>(added);
    CountCode(e);
    current = byte;
    if (added == kLastEncoderCode) {
      PutCode(e, io, kClear);
      ResetEncoder(e);
    }
  }
  e.current = current;
  return io.error < 0 ? 0 : 1;
}

int32_t TifLzwEncodeEnd(TifContext& context) {
  if (!context.lzwEncoder)
    return -1;
  TifLzwEncoder& e = *context.lzwEncoder;
  TifByteIo& io = context.io;
  if (e.current >= 0) {
    PutCode(e, io, e.current);
    // The decoder adds an entry for this code before it reads the next one.
    CountCode(e);
  }
  PutCode(e, io, kEndOfInformation);
  if (e.bitCount > 0) {
    TifPutByte(io, static_cast<uint8_t>(e.bits << (8 - e.bitCount)));
    ++e.written;
  }
  const uint32_t written = e.written;
  context.lzwEncoder.reset();
  return io.error < 0 ? -1 : static_cast<int32_t>(written);
}
