#pragma once
// QuickDraw PICT, versions 1 and 2: the records, codes and limits the reader
// and writer share. Every value in a file is big-endian.

#include <array>
#include <cstddef>
#include <cstdint>

namespace pict {

inline constexpr int kFileHeaderBytes = 512;  // zeros before the picture in a file
inline constexpr int kMaxColours = 256;
// Rows this long or longer carry a 2-byte packed count; shorter ones 1 byte.
inline constexpr int32_t kOneByteCountLimit = 250;
// Rows shorter than this are stored unpacked, without a count.
inline constexpr int32_t kPackedRowMinimum = 8;
inline constexpr int16_t kDefaultResolution = 72;

enum Opcode : uint16_t {
  kOpClip = 0x0001,
  kOpVersion = 0x0011,
  kOpBitsRect = 0x0090,
  kOpPackBitsRect = 0x0098,
  kOpDirectBitsRect = 0x009A,
  kOpLongComment = 0x00A1,
  kOpEnd = 0x00FF,
  kOpHeader = 0x0C00,
};

// How the pixel rows are stored.
enum PixelOpcodeKind : int16_t {
  kBitsRect = 0,         // rows unpacked
  kPackedRows = 1,       // PackBitsRect, or a direct map stored unpacked
  kDirectPacked = 2,     // DirectBitsRect with default packing
  kDirectComponents = 4, // DirectBitsRect, components packed one after the other
};

// The picture's colours in this class's codes.
enum ColourKind : int16_t {
  kBilevel = 0,
  kGrey = 1,
  kPalette = 2,
  kRgb = 3,
  kGreyRamp16 = 8,  // 4 bits on the standard 16-level grey ramp
  kRgb16 = 9,       // RGB held in 16-bit pixels
};

struct Rect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  int32_t Width() const { return int32_t{right} - left; }
  int32_t Height() const { return int32_t{bottom} - top; }
};

// The published PixMap record after its baseAddr.
struct PixMap {
  uint16_t rowBytes = 0;  // bit 15 marks a pixel map, else a BitMap
  Rect bounds;
  int16_t version = 0;
  int16_t packType = 0;
  int32_t packSize = 0;
  int32_t hRes = 0;  // 16.16 fixed point
  int32_t vRes = 0;
  int16_t pixelType = 0;
  int16_t pixelSize = 0;
  int16_t cmpCount = 0;
  int16_t cmpSize = 0;
  int32_t planeBytes = 0;
  int32_t pmTable = 0;
  int32_t pmReserved = 0;
};
inline constexpr int kPixMapBytesAfterRowBytes = 44;

// Bytes of data after each opcode below 0x100; kNotSkippable where the
// opcode's data cannot be skipped (the picture is then refused).
inline constexpr uint8_t kNotSkippable = 255;
inline constexpr std::array<uint8_t, 256> kOpcodeDataBytes = [] {
  std::array<uint8_t, 256> t{};
  auto set = [&](int first, int last, uint8_t bytes) {
    for (int op = first; op <= last; ++op)
      t[static_cast<size_t>(op)] = bytes;
  };
  set(0x00, 0xFF, kNotSkippable);
  set(0x00, 0x00, 0);
  set(0x01, 0x01, 10);
  for (int op : {0x02, 0x09, 0x0A, 0x10})
    set(op, op, 8);
  for (int op : {0x03, 0x05, 0x08, 0x0D, 0x15, 0x16})
    set(op, op, 2);
  for (int op : {0x04, 0x11})
    set(op, op, 1);
  for (int op : {0x06, 0x07, 0x0B, 0x0C, 0x0E, 0x0F})
    set(op, op, 4);
  for (int op : {0x17, 0x18, 0x19, 0x1C, 0x1E})
    set(op, op, 0);
  set(0x20, 0x20, 8);
  set(0x21, 0x21, 4);
  set(0x22, 0x22, 6);
  set(0x23, 0x23, 2);
  for (int base : {0x30, 0x40, 0x50}) {
    set(base, base + 7, 8);
    set(base + 8, base + 15, 0);
  }
  set(0x60, 0x67, 12);
  set(0x68, 0x6F, 4);
  set(0x78, 0x7F, 0);
  set(0x88, 0x8F, 0);
  set(0xA0, 0xA0, 2);
  return t;
}();

// The standard 16-level grey ramp: entry k holds 0xFFFF - k * 0x1111.
constexpr uint16_t GreyRampLevel(int entry) { return static_cast<uint16_t>(0xFFFF - entry * 0x1111); }

}  // namespace pict
