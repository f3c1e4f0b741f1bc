#pragma once
// The first bytes of a file, read once, which each format's probe looks at
// before an object of the format reads the header. A probe is a cheap "no"
// for files its reader cannot take: it answers true for every file the
// reader may accept, and only the header read decides.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

// Enough for the largest probe: a PICT's 512-byte preamble and its picture
// header.
inline constexpr size_t kFileHeadBytes = 528;

struct FileHead {
  std::span<const uint8_t> bytes;  // fewer than kFileHeadBytes for a short file
  // A stream in memory holds the picture without the file's own header (a
  // packed bitmap, a PICT without its preamble).
  bool inMemory = false;

  // Whether the bytes from `at` on are `expected`.
  bool Holds(size_t at, std::initializer_list<uint8_t> expected) const {
    return at + expected.size() <= bytes.size() && std::equal(expected.begin(), expected.end(), bytes.begin() + at);
  }
};

// A format's probe.
using FormatProbe = bool (*)(const FileHead& head);
