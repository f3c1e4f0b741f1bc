#include "fileformats/tiff/TifMh.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// ITU-T T.4 codes, as bit strings. Make-up tables: runs 64 to 1728 in steps
// of 64; the extended make-up codes for 1792 to 2560 are common to both colours.
constexpr std::string_view kWhiteTerminating[64] = {
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",
    "1111",     "10011",    "10100",    "00111",    "01000",    "001000",   "000011",
    "110100",   "110101",   "101010",   "101011",   "0100111",  "0001100",  "0001000",
    "0010111",  "0000011",  "0000100",  "0101000",  "0101011",  "0010011",  "0100100",
    "0011000",  "00000010", "00000011", "00011010", "00011011", "00010010", "00010011",
    "00010100", "00010101", "00010110", "00010111", "00101000", "00101001", "00101010",
    "00101011", "00101100", "00101101", "00000100", "00000101", "00001010", "00001011",
    "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011",
    "00110100"};

constexpr std::string_view kBlackTerminating[64] = {
    "0000110111",   "010",          "11",           "10",           "011",
    "0011",         "0010",         "00011",        "000101",       "000100",
    "0000100",      "0000101",      "0000111",      "00000100",     "00000111",
    "000011000",    "0000010111",   "0000011000",   "0000001000",   "00001100111",
    "00001101000",  "00001101100",  "00000110111",  "00000101000",  "00000010111",
    "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010",
    "000011010011", "000011010100", "000011010101", "000011010110", "000011010111",
    "000001101100", "000001101101", "000011011010", "000011011011", "000001010100",
    "000001010101", "000001010110", "000001010111", "000001100100", "000001100101",
    "000001010010", "000001010011", "000000100100", "000000110111", "000000111000",
    "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111"};

constexpr int kMakeUpCodes = 40;  // runs 64 .. 2560
constexpr int kColourMakeUpCodes = 27;  // runs 64 .. 1728
constexpr int kLongestMakeUp = 2560;

constexpr std::string_view kWhiteMakeUp[kColourMakeUpCodes] = {
    "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",
    "01100101",  "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011",
    "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
    "011011011", "010011000", "010011001", "010011010", "011000",    "010011011"};

constexpr std::string_view kBlackMakeUp[kColourMakeUpCodes] = {
    "0000001111",    "000011001000",  "000011001001",  "000001011011",  "000000110011",
    "000000110100",  "000000110101",  "0000001101100", "0000001101101", "0000001001010",
    "0000001001011", "0000001001100", "0000001001101", "0000001110010", "0000001110011",
    "0000001110100", "0000001110101", "0000001110110", "0000001110111", "0000001010010",
    "0000001010011", "0000001010100", "0000001010101", "0000001011010", "0000001011011",
    "0000001100100", "0000001100101"};

constexpr std::string_view kExtendedMakeUp[kMakeUpCodes - kColourMakeUpCodes] = {
    "00000001000",  "00000001100",  "00000001101",  "000000010010", "000000010011",
    "000000010100", "000000010101", "000000010110", "000000010111", "000000011100",
    "000000011101", "000000011110", "000000011111"};

constexpr std::string_view kEol = "000000000001";

struct Code {
  uint16_t length = 0;
  uint16_t bits = 0;  // left-aligned
};

constexpr Code ParseCode(std::string_view text) {
  Code code;
  code.length = static_cast<uint16_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '1')
      code.bits = static_cast<uint16_t>(code.bits | (0x8000 >> i));
  return code;
}

struct CodeTables {
  Code terminating[2][64];
  Code makeUp[2][kMakeUpCodes];
};

constexpr CodeTables kCodes = [] {
  CodeTables tables{};
  for (int run = 0; run < 64; ++run) {
    tables.terminating[0][run] = ParseCode(kWhiteTerminating[run]);
    tables.terminating[1][run] = ParseCode(kBlackTerminating[run]);
  }
  for (int i = 0; i < kMakeUpCodes; ++i) {
    const bool common = i >= kColourMakeUpCodes;
    tables.makeUp[0][i] =
        ParseCode(common ? kExtendedMakeUp[i - kColourMakeUpCodes] : kWhiteMakeUp[i]);
    tables.makeUp[1][i] =
        ParseCode(common ? kExtendedMakeUp[i - kColourMakeUpCodes] : kBlackMakeUp[i]);
  }
  return tables;
}();

// Decoding tree of one colour. Node 0 is the root; a child index of 0 means
// no code continues that way (an invalid code).
constexpr int16_t kEolLeaf = -1;
constexpr int16_t kInvalidLeaf = -2;
constexpr int kTreeNodes = 512;

struct Node {
  int16_t child[2] = {0, 0};
  int16_t value = kInvalidLeaf;  // run length, or kEolLeaf, at a leaf
  bool leaf = false;
};

struct Tree {
  std::array<Node, kTreeNodes> nodes{};
  int used = 1;
  bool ambiguous = false;  // a code is the prefix of another

  constexpr void Add(std::string_view code, int16_t value) {
    int node = 0;
    for (char bit : code) {
      const int side = bit == '1';
      if (nodes[node].leaf)
        ambiguous = true;
      if (nodes[node].child[side] == 0)
        nodes[node].child[side] = static_cast<int16_t>(used++);
      node = nodes[node].child[side];
    }
    if (nodes[node].leaf || nodes[node].child[0] || nodes[node].child[1])
      ambiguous = true;
    nodes[node].leaf = true;
    nodes[node].value = value;
  }
};

constexpr Tree BuildTree(const std::string_view (&terminating)[64],
                         const std::string_view (&makeUp)[kColourMakeUpCodes], bool withEol) {
  Tree tree;
  for (int run = 0; run < 64; ++run)
    tree.Add(terminating[run], static_cast<int16_t>(run));
  for (int i = 0; i < kColourMakeUpCodes; ++i)
    tree.Add(makeUp[i], static_cast<int16_t>(64 * (i + 1)));
  for (int i = 0; i < kMakeUpCodes - kColourMakeUpCodes; ++i)
    tree.Add(kExtendedMakeUp[i], static_cast<int16_t>(64 * (kColourMakeUpCodes + i + 1)));
  if (withEol)
    tree.Add(kEol, kEolLeaf);
  return tree;
}

constexpr Tree kTrees[2] = {BuildTree(kWhiteTerminating, kWhiteMakeUp, true),
                            BuildTree(kBlackTerminating, kBlackMakeUp, false)};
static_assert(kTrees[0].used < kTreeNodes && kTrees[1].used < kTreeNodes);
static_assert(!kTrees[0].ambiguous && !kTrees[1].ambiguous);

// The codes with the strings that begin none (white: eight, nine or ten 0
// bits and a 1 bit, and twelve 0 bits; black: eight 0 bits) fill the code
// space exactly; a mistyped code would break the sum (in units of 2^-13).
constexpr int KraftSum(const CodeTables& tables, int colour, bool withEol) {
  int sum = withEol ? 2 : 0;
  for (int run = 0; run < 64; ++run)
    sum += 1 << (13 - tables.terminating[colour][run].length);
  for (int i = 0; i < kMakeUpCodes; ++i)
    sum += 1 << (13 - tables.makeUp[colour][i].length);
  return sum;
}
static_assert(KraftSum(kCodes, 0, true) + 16 + 8 + 4 + 2 == 1 << 13);
static_assert(KraftSum(kCodes, 1, false) + 32 == 1 << 13);

// Reads input bits, most significant first, from a fresh byte on.
class BitReader {
 public:
  explicit BitReader(TifByteIo& io) : io_(io) {}
  // 0 or 1; -1 when the input ends.
  int Next() {
    if (bitsLeft_ == 0) {
      const int byte = TifTakeByte(io_);
      if (byte < 0)
        return -1;
      byte_ = static_cast<uint8_t>(byte);
      bitsLeft_ = 8;
    }
    --bitsLeft_;
    return (byte_ >> bitsLeft_) & 1;
  }
  void DropPartialByte() { bitsLeft_ = 0; }

 private:
  TifByteIo& io_;
  uint8_t byte_ = 0;
  int bitsLeft_ = 0;
};

// The run length of the next code of the colour; kEolLeaf, kInvalidLeaf, or
// kEnded when the input ends.
constexpr int kEnded = -3;

int DecodeRun(BitReader& bits, int colour) {
  const Tree& tree = kTrees[colour];
  int node = 0;
  while (!tree.nodes[node].leaf) {
    const int bit = bits.Next();
    if (bit < 0)
      return kEnded;
    node = tree.nodes[node].child[bit];
    if (node == 0)
      return kInvalidLeaf;
  }
  return tree.nodes[node].value;
}

// Sets bits [first, first + count) of a zeroed row.
void SetBlackRun(uint8_t* row, uint32_t first, uint32_t count) {
  while (count > 0 && (first & 7) != 0) {
    row[first >> 3] = static_cast<uint8_t>(row[first >> 3] | (0x80 >> (first & 7)));
    ++first;
    --count;
  }
  std::memset(row + (first >> 3), 0xFF, count >> 3);
  first += count & ~7u;
  for (count &= 7; count > 0; --count, ++first)
    row[first >> 3] = static_cast<uint8_t>(row[first >> 3] | (0x80 >> (first & 7)));
}

// Reads an EOL: zero bits and a 1 bit after at least 11 of them. Between
// rows (`strict`) the first 1 bit must end it; at a strip's start an earlier
// 1 bit is passed over. False on a bad EOL or when the input ends first.
bool ReadEol(BitReader& bits, bool strict) {
  int zeros = 0;
  for (;;) {
    const int bit = bits.Next();
    if (bit < 0)
      return false;
    if (bit == 0) {
      ++zeros;
    } else if (zeros >= 11) {
      return true;
    } else if (strict) {
      return false;
    } else {
      zeros = 0;
    }
  }
}

int16_t DecodeRow(BitReader& bits, uint8_t* row, uint32_t rowPixels) {
  uint32_t left = rowPixels;
  uint32_t position = 0;
  int colour = 0;
  bool makeUp = false;
  while (makeUp || left > 0) {
    const int run = DecodeRun(bits, colour);
    if (run < 0 || static_cast<uint32_t>(run) > left)
      return -1;
    if (colour == 1)
      SetBlackRun(row, position, static_cast<uint32_t>(run));
    position += static_cast<uint32_t>(run);
    left -= static_cast<uint32_t>(run);
    makeUp = run >= 64;
    if (!makeUp)
      colour ^= 1;
  }
  return 0;
}

class BitWriter {
 public:
  explicit BitWriter(TifByteIo& io) : io_(io) {}
  void Put(Code code) {
    accumulator_ |= static_cast<uint32_t>(code.bits) << (16 - used_);
    used_ += code.length;
    while (used_ >= 8) {
      PutByte(static_cast<uint8_t>(accumulator_ >> 24));
      accumulator_ <<= 8;
      used_ -= 8;
    }
  }
  // Puts a partly filled byte with zero fill.
  void Align() {
    if (used_ > 0) {
      PutByte(static_cast<uint8_t>(accumulator_ >> 24));
      accumulator_ = 0;
      used_ = 0;
    }
  }
  // Fill and an EOL that ends on a byte boundary: at most 4 bits of the last
  // byte may be used, so its zero tail and the byte 0x01 give 11 zero bits.
  void EndWithEol() {
    if (used_ > 4)
      Align();
    PutByte(static_cast<uint8_t>(accumulator_ >> 24));
    PutByte(0x01);
    accumulator_ = 0;
    used_ = 0;
  }
  bool Failed() const { return failed_; }

 private:
  void PutByte(uint8_t byte) {
    if (TifPutByte(io_, byte) < 0)
      failed_ = true;
  }

  TifByteIo& io_;
  uint32_t accumulator_ = 0;  // pending bits from bit 31 down
  int used_ = 0;
  bool failed_ = false;
};

void PutRun(BitWriter& out, int colour, uint32_t run) {
  while (run >= 64) {
    const uint32_t makeUp = run >= kLongestMakeUp ? kLongestMakeUp : run & ~63u;
    out.Put(kCodes.makeUp[colour][makeUp / 64 - 1]);
    run -= makeUp;
  }
  out.Put(kCodes.terminating[colour][run]);
}

void EncodeRow(BitWriter& out, const uint8_t* row, uint32_t rowPixels) {
  int colour = 0;
  uint32_t run = 0;
  for (uint32_t position = 0; position < rowPixels;) {
    if ((position & 7) == 0 && rowPixels - position >= 8 &&
        row[position >> 3] == (colour ? 0xFF : 0x00)) {
      run += 8;
      position += 8;
      continue;
    }
    const int bit = (row[position >> 3] >> (7 - (position & 7))) & 1;
    if (bit == colour) {
      ++run;
      ++position;
    } else {
      PutRun(out, colour, run);
      colour ^= 1;
      run = 0;
    }
  }
  PutRun(out, colour, run);
}

uint32_t PixelsPerRow(size_t rowBytes, uint32_t rowPixels) {
  const uint64_t all = static_cast<uint64_t>(rowBytes) * 8;
  return rowPixels == 0 || rowPixels > all ? static_cast<uint32_t>(all) : rowPixels;
}

}  // namespace

int16_t TifMhDecode(TifByteIo& io, uint8_t* destination, size_t rowBytes, uint32_t rowPixels,
                    size_t bytes, bool eolMode) {
  if (rowBytes == 0)
    return 0;
  const size_t rows = bytes / rowBytes;
  const uint32_t pixels = PixelsPerRow(rowBytes, rowPixels);
  BitReader bits(io);
  if (eolMode && rows > 0 && !ReadEol(bits, false))
    return -1;
  for (size_t row = 0; row < rows; ++row) {
    uint8_t* out = destination + row * rowBytes;
    std::memset(out, 0, rowBytes);
    // A row after an EOL follows it directly, byte-aligned only when the
    // coder put fill before the EOL.
    if (!eolMode)
      bits.DropPartialByte();
    if (DecodeRow(bits, out, pixels) < 0)
      return -1;
    if (eolMode && row + 1 < rows && !ReadEol(bits, true))
      return -1;
  }
  return 0;
}

int16_t TifMhEncode(TifByteIo& io, const uint8_t* source, size_t rowBytes, uint32_t rowPixels,
                    size_t bytes, bool eolMode) {
  if (rowBytes == 0)
    return 0;
  const size_t rows = bytes / rowBytes;
  const uint32_t pixels = PixelsPerRow(rowBytes, rowPixels);
  BitWriter out(io);
  for (size_t row = 0; row < rows; ++row) {
    EncodeRow(out, source + row * rowBytes, pixels);
    if (eolMode)
      out.EndWithEol();
    else
      out.Align();
  }
  return out.Failed() ? -1 : 0;
}

int16_t TifPutEol(TifByteIo& io) {
  BitWriter out(io);
  out.EndWithEol();
  return out.Failed() ? -1 : 0;
}
