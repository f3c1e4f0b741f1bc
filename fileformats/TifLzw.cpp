/*
 * Packs and unpacks LZW codes of 9 to 12 bits, high bit first, through the byte stream of a
 * TifContext. Each direction runs Begin, then any number of calls on pieces of data, then End,
 * with its state kept in the context so that strings and bits carry over between calls. Both sides
 * build the same table from the codes alone, the decoder one entry behind the encoder, so their
 * widths must change at the same code. Success is 0 from TifLzwDecodeBegin but 1 from
 * TifLzwEncodeBegin and TifLzwEncode.
 */
#include "fileformats/TifLzw.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fileformats/TifContext.h"

namespace {

constexpr int kClear = 256;
constexpr int kEndOfInformation = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kNarrowest = 9;
constexpr int kWidest = 12;
// The encoder clears its table when it has added this code.
constexpr int kLastEncoderCode = 4093;

// Leaves the bit buffer alone, because a clear code can end in the middle of a byte.
void ResetDecoder(TifLzwDecoder& d) {
  d.width = kNarrowest;
  d.nextCode = kFirstFreeCode;
  d.previous = -1;
}

// The next code; -1 when the input ends.
int ReadCode(TifLzwDecoder& d, TifByteIo& io) {
  while (d.bitCount < d.width) {
    const int byte = TifTakeByte(io);
    if (byte < 0)
      return -1;
    d.bits = (d.bits << 8) | static_cast<uint32_t>(byte);
    d.bitCount += 8;
  }
  d.bitCount -= d.width;
  // Bytes 0x80 0x00 at width 9 give 0x8000 >> 7 = 256, the clear code, and leave 7 bits for the
  // next call. The mask drops bits of codes already taken.
  return static_cast<int>((d.bits >> d.bitCount) & ((1u << d.width) - 1));
}

// Adds (previous string + byte) under the next free code; false when the
// table is full.
bool AddEntry(TifLzwDecoder& d, uint8_t byte) {
  // Needs d.previous >= 0, since it indexes the table.
  if (d.nextCode >= kTifLzwTableSize)
    return false;
  const TifLzwDecoder::Entry& prefix = d.table[d.previous];
  d.table[d.nextCode] = {static_cast<uint16_t>(d.previous),
                         static_cast<uint16_t>(prefix.length + 1), byte, prefix.first};
  ++d.nextCode;
  // The limits are one below those in CountCode because the first code after a reset adds no entry
  // here: when this side reaches 511, the encoder is at 512 and already writes 10 bits.
  if ((d.nextCode == 511 || d.nextCode == 1023 || d.nextCode == 2047) && d.width < kWidest)
    ++d.width;
  return true;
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

void PutCode(TifLzwEncoder& e, TifByteIo& io, int code) {
  e.bits = (e.bits << e.width) | static_cast<uint32_t>(code);
  e.bitCount += e.width;
  // At most 7 bits stay behind for the next code.
  while (e.bitCount >= 8) {
    e.bitCount -= 8;
    TifPutByte(io, static_cast<uint8_t>(e.bits >> e.bitCount));
    ++e.written;
  }
}

void ResetEncoder(TifLzwEncoder& e) {
  // Only the single bytes need clearing; a longer string's child list is emptied when its code is
  // added.
  std::fill_n(e.firstChild, 256, uint16_t{0});
  e.width = kNarrowest;
  e.nextCode = kFirstFreeCode;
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
    d.table[byte] = {0, 1, static_cast<uint8_t>(byte), static_cast<uint8_t>(byte)};
  // These two codes stand for no string; Decode handles them before any table lookup.
  d.table[kClear] = d.table[kEndOfInformation] = {0, 0, 0, 0};
  ResetDecoder(d);
  d.bits = 0;
  d.bitCount = 0;
  d.pendingAt = d.pendingCount = 0;
  d.ended = false;
  return 0;
}

int32_t TifLzwDecode(TifContext& context, uint8_t* destination, size_t count) {
  if (!context.lzwDecoder)
    return -1;
  TifLzwDecoder& d = *context.lzwDecoder;
  TifByteIo& io = context.io;
  size_t delivered = 0;
  // First hand out the rest of a string that did not fit the previous call.
  if (d.pendingCount > 0) {
    const size_t step = std::min<size_t>(d.pendingCount, count);
    std::memcpy(destination, d.stack + d.pendingAt, step);
    d.pendingAt = static_cast<uint16_t>(d.pendingAt + step);
    d.pendingCount = static_cast<uint16_t>(d.pendingCount - step);
    delivered = step;
  }
  while (delivered < count && !d.ended) {
    int code = ReadCode(d, io);
    if (code == kClear) {
      ResetDecoder(d);
      do
        code = ReadCode(d, io);
      while (code == kClear);
      if (code > kEndOfInformation)
        return -1;
    }
    if (code < 0)
      return -1;
    if (code == kEndOfInformation) {
      d.ended = true;
      break;
    }
    if (d.previous < 0) {
      // The first code after a reset is a single byte.
      if (code >= 256)
        return -1;
      destination[delivered++] = static_cast<uint8_t>(code);
      d.previous = code;
      continue;
    }
    // Entries from nextCode up may be left over from before a reset, so a higher code is refused.
    if (code > d.nextCode)
      return -1;
    // Below the next free code the string is known; at it (KwKwK) the new
    // entry is the previous string and its own first byte.
    const uint8_t first = d.table[code < d.nextCode ? code : d.previous].first;
    // For AAA the codes are 65 and 258: 258 is still free when read, so it must be added as 65
    // plus 'A' before it is expanded.
    if (!AddEntry(d, first))
      return -1;
    const size_t length = d.table[code].length;
    const size_t room = count - delivered;
    if (length <= room) {
      ExpandString(d, code, destination + delivered + length);
      delivered += length;
    } else {
      // With length 5 and room 2, two bytes go out now, and pendingAt 2 with pendingCount 3 serve
      // the next call.
      ExpandString(d, code, d.stack + length);
      std::memcpy(destination + delivered, d.stack, room);
      d.pendingAt = static_cast<uint16_t>(room);
      d.pendingCount = static_cast<uint16_t>(length - room);
      delivered = count;
    }
    d.previous = code;
  }
  return static_cast<int32_t>(delivered);
}

void TifLzwDecodeEnd(TifContext& context) { context.lzwDecoder.reset(); }

int16_t TifLzwEncodeBegin(TifContext& context) {
  if (!context.lzwEncoder) {
    context.lzwEncoder.reset(new (std::nothrow) TifLzwEncoder);
    if (!context.lzwEncoder)
      return -1;
  }
  TifLzwEncoder& e = *context.lzwEncoder;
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
    // Children of a string form a linked list; 0 ends it, as added codes start at 258.
    int child = e.firstChild[current];
    while (child != 0 && e.value[child] != byte)
      child = e.nextSibling[child];
    if (child != 0) {
      current = child;
      continue;
    }
    PutCode(e, io, current);
    const int added = e.nextCode;
    e.value[added] = byte;
    e.firstChild[added] = 0;
    e.nextSibling[added] = e.firstChild[current];
    e.firstChild[current] = static_cast<uint16_t>(added);
    CountCode(e);
    current = byte;
    if (added == kLastEncoderCode) {
      // The clear code goes out at the old width, before the reset. The byte in `current` is still
      // unwritten and becomes the first code of the new table.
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
  // Without any input this is skipped, and the output is just clear and end: 0x80 0x40 0x40.
  if (e.current >= 0) {
    PutCode(e, io, e.current);
    // The decoder adds an entry for this code before it reads the next one.
    CountCode(e);
  }
  PutCode(e, io, kEndOfInformation);
  if (e.bitCount > 0) {
    // The last bits move to the top of the byte, with zeros below.
    TifPutByte(io, static_cast<uint8_t>(e.bits << (8 - e.bitCount)));
    ++e.written;
  }
  // Copied out first, because the reset destroys `e`.
  const uint32_t written = e.written;
  context.lzwEncoder.reset();
  return io.error < 0 ? -1 : static_cast<int32_t>(written);
}
