#pragma once
// LZW in its TIFF variant (compression 5): codes of 9 to 12 bits, most
// significant bit first; Clear 256, EndOfInformation 257; the code width
// grows one code early (the decoder at next free code 511, 1023 and 2047, the
// encoder after adding the entries 511, 1023 and 2047).
//
// The coder tables live in the TifContext for one strip, from Begin to End.
// Input and output go through the context's TifByteIo.

#include <cstddef>
#include <cstdint>

struct TifContext;

inline constexpr int kTifLzwTableSize = 4096;

struct TifLzwDecoder {
  struct Entry {
    uint16_t prefix;  // code of the string without its last byte
    uint16_t length;  // bytes in the string; 0 for Clear and EndOfInformation
    uint8_t last;
    uint8_t first;
    uint32_t at;  // where the string was last delivered, counted from Begin
  };
  Entry table[kTifLzwTableSize];
  uint8_t stack[kTifLzwTableSize];  // a string too long for the caller's room
  int width;
  int nextCode;
  int previous;  // code handled last; -1 before the first
  uint32_t previousAt;  // where its string was delivered
  uint32_t delivered;   // bytes delivered since Begin
  uint32_t bits;
  int bitCount;
  uint16_t pendingAt;  // undelivered bytes of the last string: stack[pendingAt..)
  uint16_t pendingCount;
  bool ended;  // EndOfInformation was read
};

struct TifLzwEncoder {
  // The strings of the table, found by hashing (string code, next byte). A
  // slot belongs to the table of its stamp; a Clear starts a new stamp, so
  // the slots need no wiping.
  static constexpr int kSlots = 8192;
  uint32_t slotKey[kSlots];  // stamp << 20 | string code << 8 | byte
  uint16_t slotCode[kSlots];
  uint32_t stamp;
  int width;
  int nextCode;
  int current;  // code of the pending string; -1 for none
  uint32_t bits;
  int bitCount;
  uint32_t written;
};

// Allocates the decoder and sets it to its initial state (the single bytes,
// 9-bit codes), so a strip that lacks the leading Clear still decodes. 0, or
// -1 when memory is short.
int16_t TifLzwDecodeBegin(TifContext& context);

// Delivers up to `count` decoded bytes; a string that does not fit is held
// for the next call. The number delivered (fewer when EndOfInformation came),
// or -1 when the input ends or fails, on a code above the next free code, or
// when a stream would add entries past the 4096 of the table.
int32_t TifLzwDecode(TifContext& context, uint8_t* destination, size_t count);

void TifLzwDecodeEnd(TifContext& context);

// Allocates the encoder, resets it and writes Clear. 1, or -1 when memory is
// short.
int16_t TifLzwEncodeBegin(TifContext& context);

// Codes `count` bytes. Non-zero, or 0 on a write error.
int16_t TifLzwEncode(TifContext& context, const uint8_t* source, size_t count);

// Writes the pending string and EndOfInformation, puts the last bits and frees
// the encoder. The bytes written since Begin, or -1 on a write error.
int32_t TifLzwEncodeEnd(TifContext& context);
