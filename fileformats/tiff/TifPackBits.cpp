/*
 * Packs rows into PackBits runs and expands such data again, with the coded side going through
 * TifByteIo. The encoder walks a row run by run and holds back a literal or a two-byte pair until
 * the next run shows how to code it. The decoder treats all rows as one target length. Write
 * errors are remembered while packing goes on and surface once, as the final 0.
 */
#include "fileformats/tiff/TifPackBits.h"

#include <cstring>
#include <limits>

namespace {

constexpr size_t kLongestRepeat = 127;
constexpr size_t kLongestLiteral = 128;
// Literals up to this length are taken byte by byte, longer ones in one copy.
constexpr size_t kShortLiteral = 8;

class RowPacker {
 public:
  explicit RowPacker(TifByteIo& io) : io_(io) {}

  // A two-byte run joins a literal that is open or follows it, since a separate repeat would save
  // nothing there. A B B C becomes one literal of four and A A B one of three, while A A B B
  // becomes two repeats. A run of three or more first flushes whatever is held.
  void PackRow(const uint8_t* row, size_t rowBytes) {
    enum class State { kNone, kLiteral, kPair } state = State::kNone;
    size_t literalStart = 0;
    size_t literalLength = 0;
    uint8_t pairByte = 0;
    for (size_t position = 0; position < rowBytes;) {
      const uint8_t byte = row[position];
      size_t run = 1;
      while (position + run < rowBytes && run < kLongestRepeat && row[position + run] == byte)
        ++run;
      switch (state) {
        case State::kNone:
          if (run == 1) {
            state = State::kLiteral;
            literalStart = position;
            literalLength = 1;
          } else if (run == 2) {
            state = State::kPair;
            pairByte = byte;
          } else {
            Repeat(byte, run);
          }
          break;
        case State::kLiteral:
          if (run <= 2) {
            literalLength += run;
          } else {
            Literal(row + literalStart, literalLength);
            Repeat(byte, run);
            state = State::kNone;
          }
          break;
        case State::kPair:
          if (run == 1) {
            state = State::kLiteral;
            // The held pair ends just before position, so the literal starts two bytes back and
            // covers the pair and this byte.
            literalStart = position - 2;
            literalLength = 3;
          } else {
            Repeat(pairByte, 2);
            if (run == 2) {
              pairByte = byte;
            } else {
              Repeat(byte, run);
              state = State::kNone;
            }
          }
          break;
      }
      position += run;
    }
    // Whatever is still held must go out here, or the row would lose its last bytes.
    if (state == State::kLiteral)
      Literal(row + literalStart, literalLength);
    else if (state == State::kPair)
      Repeat(pairByte, 2);
  }

  uint32_t Written() const { return written_; }
  bool Failed() const { return failed_; }

 private:
  void Put(uint8_t byte) {
    if (TifPutByte(io_, byte) < 0)
      failed_ = true;
    ++written_;
  }
  void Repeat(uint8_t byte, size_t run) {
    // A run of 2 gives -1 (0xFF) and one of 127 gives -126 (0x82).
    Put(static_cast<uint8_t>(1 - static_cast<int>(run)));
    Put(byte);
  }
  void Literal(const uint8_t* bytes, size_t length) {
    while (length > 0) {
      // A literal can grow to the whole row: 300 bytes go out as 128, 128 and 44, with count bytes
      // 127, 127 and 43.
      const size_t piece = length > kLongestLiteral ? kLongestLiteral : length;
      Put(static_cast<uint8_t>(piece - 1));
      if (TifWriteBytes(io_, bytes, piece) < 0)
        failed_ = true;
      written_ += static_cast<uint32_t>(piece);
      bytes += piece;
      length -= piece;
    }
  }

  TifByteIo& io_;
  uint32_t written_ = 0;
  bool failed_ = false;
};

}  // namespace

int32_t TifUnpackBits(TifByteIo& io, uint8_t* destination, size_t rowBytes, size_t rows) {
  // Dividing avoids overflow in the product below and keeps the result within the signed return
  // type.
  if (rowBytes != 0 && rows > static_cast<size_t>(std::numeric_limits<int32_t>::max()) / rowBytes)
    return -1;
  const size_t target = rowBytes * rows;
  size_t done = 0;
  while (done < target) {
    const int countByte = TifTakeByte(io);
    if (countByte < 0)
      return -1;
    const int n = static_cast<int8_t>(countByte);
    if (n == -128)
      continue;
    // Both kinds of run are checked against this remainder before they write, so the destination
    // is not overrun.
    const size_t left = target - done;
    if (n < 0) {
      const size_t run = static_cast<size_t>(1 - n);
      const int byte = TifTakeByte(io);
      if (run > left || byte < 0)
        return -1;
      std::memset(destination + done, byte, run);
      done += run;
      continue;
    }
    const size_t run = static_cast<size_t>(n) + 1;
    if (run > left)
      return -1;
    if (run > kShortLiteral) {
      if (TifReadBytes(io, destination + done, run) < 0)
        return -1;
    } else {
      for (size_t i = 0; i < run; ++i) {
        const int byte = TifTakeByte(io);
        if (byte < 0)
          return -1;
        destination[done + i] = static_cast<uint8_t>(byte);
      }
    }
    done += run;
  }
  return static_cast<int32_t>(target);
}

uint32_t TifPackBits(TifByteIo& io, const uint8_t* source, size_t rowBytes, size_t rows) {
  RowPacker packer(io);
  for (size_t row = 0; row < rows; ++row)
    packer.PackRow(source + row * rowBytes, rowBytes);
  return packer.Failed() ? 0 : packer.Written();
}
