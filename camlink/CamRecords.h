#pragma once
// The records the camera sends and takes: their packed little-endian layout
// on the line and where each field lies in the record the caller holds.

#include <cstddef>
#include <cstdint>

#include "camlink/Snaplink32.h"

namespace camlink {

struct RecordField {
  enum Kind : uint8_t { Words, Halves, Bytes };
  Kind kind;
  uint16_t count;       // words, halves or bytes in a row
  uint16_t hostOffset;  // where they go in the caller's record
};

struct RecordLayout {
  const RecordField* fields;
  size_t fieldCount;
  size_t wireSize;  // bytes on the line
  size_t hostSize;  // bytes of the caller's record
};

// Records the library reads for itself.
struct Words2 {  // registers 69 and 71
  uint32_t words[2];
};
struct AudioInfo {  // register 43
  uint32_t decodedSize;  // the playable file, its 44-byte header included
  uint32_t codedSize;    // the bytes data register 44 sends
  uint32_t coding;       // 0: 4-bit differential samples to decode
};

// The layout of each record type the Cam_ functions deliver.
template <typename Record>
const RecordLayout& LayoutOf();

// The record from the `n` bytes the camera sent (at most wireSize): the
// caller's record is zero-filled first, so missing bytes read as 0.
void DecodeRecord(const RecordLayout& layout, const uint8_t* wire, size_t n, void* record);

// The record's wireSize bytes as they go on the line.
void EncodeRecord(const RecordLayout& layout, const void* record, uint8_t* wire);

}  // namespace camlink
