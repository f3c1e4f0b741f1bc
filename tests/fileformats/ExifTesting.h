#pragma once
// Helpers of the Exif tests: Exif blocks laid out by hand in either byte
// order, and a plain walk over the directories of little-endian blocks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace exiftest {

using Bytes = std::vector<uint8_t>;

// One entry to lay out. The value is `numbers` (each element of the type; a
// rational as two numbers) or `bytes`; `field`, when set, is written into the
// value field as it is, whatever the value.
struct Entry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  std::vector<uint32_t> numbers;
  std::string bytes;
  bool rawField = false;
  uint32_t field = 0;
};

inline Entry Ascii(uint16_t tag, std::string_view text) {
  return Entry{tag, 2, static_cast<uint32_t>(text.size() + 1), {}, std::string(text) + '\0'};
}
inline Entry Undefined(uint16_t tag, std::string_view bytes) {
  return Entry{tag, 7, static_cast<uint32_t>(bytes.size()), {}, std::string(bytes)};
}
inline Entry Numbers(uint16_t tag, uint16_t type, std::initializer_list<uint32_t> values) {
  const bool pairs = type == 5 || type == 10;
  return Entry{tag, type, static_cast<uint32_t>(pairs ? values.size() / 2 : values.size()), values, {}};
}
inline Entry Short(uint16_t tag, uint16_t value) { return Numbers(tag, 3, {value}); }
inline Entry Long(uint16_t tag, uint32_t value) { return Numbers(tag, 4, {value}); }
inline Entry Rational(uint16_t tag, uint32_t numerator, uint32_t denominator) {
  return Numbers(tag, 5, {numerator, denominator});
}
// An entry whose value field holds `field` (an offset, or a bad value).
inline Entry Raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t field) {
  Entry entry{tag, type, count, {}, {}};
  entry.rawField = true;
  entry.field = field;
  return entry;
}

// A block under construction; offsets count from its first byte, the header.
class BlockBuilder {
 public:
  explicit BlockBuilder(bool bigEndian) : bigEndian_(bigEndian) {}

  // The 8-byte header with the byte-order mark `order` (two bytes).
  void Header(std::string_view order = {}, uint16_t version = 42, uint32_t ifd0 = 8) {
    const std::string mark = order.empty() ? std::string(bigEndian_ ? "MM" : "II") : std::string(order);
    bytes.insert(bytes.end(), mark.begin(), mark.end());
    Put16(version);
    Put32(ifd0);
  }
  void Put16(uint16_t value) { Put(value, 2); }
  void Put32(uint32_t value) { Put(value, 4); }
  void PutBytes(std::string_view data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
  void Patch32(size_t at, uint32_t value) {
    Bytes encoded = Encode(value, 4);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
  // The 32-bit value at `at`, in the block's order.
  uint32_t Get32(size_t at) const {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value |= uint32_t{bytes.at(at + static_cast<size_t>(i))} << (8 * (bigEndian_ ? 3 - i : i));
    return value;
  }

  // Where a directory was laid out: its offset, its next-IFD field and the
  // value field of each entry by tag.
  struct Placed {
    uint32_t offset = 0;
    size_t next = 0;
    std::map<uint16_t, size_t> fields;
  };

  // Lays out a directory at the end: count, entries, the next-IFD offset and
  // the values that do not fit their entries.
  Placed Ifd(const std::vector<Entry>& entries, uint32_t next = 0) {
    Placed placed;
    placed.offset = Size();
    const uint32_t start = Size();
    uint32_t data = start + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    std::vector<Bytes> values;
    Put16(static_cast<uint16_t>(entries.size()));
    for (const Entry& entry : entries) {
      values.push_back(ValueOf(entry));
      Put16(entry.tag);
      Put16(entry.type);
      Put32(entry.count);
      placed.fields[entry.tag] = bytes.size();
      const Bytes& value = values.back();
      if (entry.rawField) {
        Put32(entry.field);
      } else if (value.size() <= 4) {
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.resize(bytes.size() + 4 - value.size(), 0);
      } else {
        Put32(data);
        data += static_cast<uint32_t>(value.size() + (value.size() & 1));
      }
    }
    placed.next = bytes.size();
    Put32(next);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].rawField || values[i].size() <= 4)
        continue;
      bytes.insert(bytes.end(), values[i].begin(), values[i].end());
      if (values[i].size() & 1)
        bytes.push_back(0);
    }
    return placed;
  }

  Bytes bytes;

 private:
  Bytes Encode(uint32_t value, int size) const {
    Bytes out;
    for (int i = 0; i < size; ++i) {
      const int shift = 8 * (bigEndian_ ? size - 1 - i : i);
      out.push_back(static_cast<uint8_t>(value >> shift));
    }
    return out;
  }
  void Put(uint32_t value, int size) {
    Bytes encoded = Encode(value, size);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  Bytes ValueOf(const Entry& entry) const {
    if (!entry.numbers.empty()) {
      const int size = entry.type == 3 || entry.type == 8 ? 2 : entry.type == 1 || entry.type == 6 ? 1 : 4;
      Bytes out;
      for (const uint32_t number : entry.numbers) {
        Bytes element = Encode(number, size);
        out.insert(out.end(), element.begin(), element.end());
      }
      return out;
    }
    return Bytes(entry.bytes.begin(), entry.bytes.end());
  }

  bool bigEndian_;
};

// A directory entry as it lies in a little-endian block.
struct Found {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  uint32_t field = 0;        // the value field as a 32-bit number
  size_t entryOffset = 0;    // where the entry lies
};

inline uint16_t Le16(const Bytes& bytes, size_t at) {
  return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}
inline uint32_t Le32(const Bytes& bytes, size_t at) { return Le16(bytes, at) | uint32_t{Le16(bytes, at + 2)} << 16; }

// The entries of the little-endian directory at `offset`; `next` receives
// its next-IFD offset.
inline std::vector<Found> ReadIfd(const Bytes& bytes, size_t offset, uint32_t* next = nullptr) {
  std::vector<Found> entries;
  const uint16_t count = Le16(bytes, offset);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = offset + 2 + 12 * i;
    entries.push_back({Le16(bytes, at), Le16(bytes, at + 2), Le32(bytes, at + 4), Le32(bytes, at + 8), at});
  }
  if (next)
    *next = Le32(bytes, offset + 2 + 12 * count);
  return entries;
}

inline const Found* FindTag(const std::vector<Found>& entries, uint16_t tag) {
  for (const Found& entry : entries)
    if (entry.tag == tag)
      return &entry;
  return nullptr;
}

inline std::vector<uint16_t> Tags(const std::vector<Found>& entries) {
  std::vector<uint16_t> tags;
  for (const Found& entry : entries)
    tags.push_back(entry.tag);
  return tags;
}

}  // namespace exiftest
