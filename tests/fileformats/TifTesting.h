#pragma once
// Helpers of the TIFF module tests: memory streams with given bytes, the bytes
// a stream holds, a context wired for input from or output to a stream, bit
// strings written as text, rows coded as an LZW strip, and pictures to write.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileformats/tiff/TifContext.h"
#include "fileformats/tiff/TifLzw.h"
#include "fileformats/tiff/TifPredictor.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/Image.h"
#include "imagecore/pixels/Palette.h"
#include "imagecore/base/MemoryFile.h"
#include "platform/GlobalMemory.h"

namespace tiftest {

using Bytes = std::vector<uint8_t>;

// An open memory stream holding `bytes`, positioned at its start.
inline std::unique_ptr<MemoryFile> StreamOf(const Bytes& bytes) {
  auto file = std::make_unique<MemoryFile>();
  file->Open(kOpenCreate | kOpenReadWrite);
  if (!bytes.empty())
    file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  file->Rewind();
  return file;
}

inline Bytes ContentOf(const MemoryFile& file) {
  Bytes bytes;
  const uint32_t size = static_cast<uint32_t>(const_cast<MemoryFile&>(file).GetSize());
  if (size == 0)
    return bytes;
  bytes.resize(size);
  std::memcpy(bytes.data(), platform::GlobalLock(file.GetBlock()), size);
  platform::GlobalUnlock(file.GetBlock());
  return bytes;
}

// A context whose byte input is the stream.
inline void WireInput(TifContext& context, FileStream* stream) {
  TifAllocBuffer(context.io);
  context.io.stream = stream;
  context.io.available = 0;
  context.io.total = 0;
}

// A context whose byte output is the stream.
inline void WireOutput(TifContext& context, FileStream* stream) {
  TifAllocBuffer(context.io);
  TifResetOutput(context.io);
  context.io.stream = stream;
  context.io.total = 0;
}

// Runs `encode` with its output into a fresh stream; the bytes it produced.
template <typename Encode>
Bytes Encoded(Encode encode) {
  MemoryFile file;
  file.Open(kOpenCreate | kOpenReadWrite);
  TifContext context;
  WireOutput(context, &file);
  encode(context);
  TifFlushBuffer(context.io);
  return ContentOf(file);
}

// `rows` as one LZW strip, differenced first for Predictor 2.
inline Bytes Lzw(Bytes rows, size_t rowBytes, uint16_t predictor = 1, uint16_t samples = 1) {
  if (predictor == 2)
    TifApplyDifferencing(rows.data(), rowBytes, rows.size(), samples);
  return Encoded([&](TifContext& context) {
    TifLzwEncodeBegin(context);
    TifLzwEncode(context, rows.data(), rows.size());
    TifLzwEncodeEnd(context);
  });
}

// "0101 1" -> the bits packed most significant first, zero-filled; blanks
// are ignored.
inline Bytes BitsOf(std::string_view text) {
  Bytes bytes;
  int used = 0;
  for (char c : text) {
    if (c != '0' && c != '1')
      continue;
    if (used % 8 == 0)
      bytes.push_back(0);
    if (c == '1')
      bytes.back() = static_cast<uint8_t>(bytes.back() | (0x80 >> (used % 8)));
    ++used;
  }
  return bytes;
}

// Builds TIFF files for tests: the header, data blocks (strips) right after
// it, then the out-of-line values, then the IFDs linked in order. Entries keep
// the order they are added in.
class TiffBuilder {
 public:
  explicit TiffBuilder(bool bigEndian = false) : big_(bigEndian), bytes_(8, 0) {
    bytes_[0] = bytes_[1] = bigEndian ? 'M' : 'I';
  }

  // Replaces the byte-order mark (the file stays in the builder's order).
  TiffBuilder& Mark(char first, char second) {
    bytes_[0] = static_cast<uint8_t>(first);
    bytes_[1] = static_cast<uint8_t>(second);
    return *this;
  }
  // Appends a data block now; its offset.
  uint32_t Data(const Bytes& block) {
    const uint32_t offset = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), block.begin(), block.end());
    return offset;
  }
  TiffBuilder& Ifd() {
    ifds_.emplace_back();
    return *this;
  }
  TiffBuilder& Short(uint16_t tag, std::vector<uint16_t> values) {
    Bytes raw;
    for (uint16_t v : values)
      Put(raw, v, 2);
    return Entry(tag, 3, static_cast<uint32_t>(values.size()), raw);
  }
  TiffBuilder& Long(uint16_t tag, std::vector<uint32_t> values) {
    Bytes raw;
    for (uint32_t v : values)
      Put(raw, v, 4);
    return Entry(tag, 4, static_cast<uint32_t>(values.size()), raw);
  }
  TiffBuilder& Ascii(uint16_t tag, const std::string& text) {
    Bytes raw(text.begin(), text.end());
    raw.push_back(0);
    return Entry(tag, 2, static_cast<uint32_t>(raw.size()), raw);
  }
  TiffBuilder& Rational(uint16_t tag, uint32_t numerator, uint32_t denominator) {
    Bytes raw;
    Put(raw, numerator, 4);
    Put(raw, denominator, 4);
    return Entry(tag, 5, 1, raw);
  }
  // Values already in file order.
  TiffBuilder& Entry(uint16_t tag, uint16_t type, uint32_t count, const Bytes& values) {
    ifds_.back().push_back({tag, type, count, values});
    return *this;
  }
  // The last IFD links back to IFD `index` instead of ending the chain.
  TiffBuilder& LoopTo(size_t index) {
    loopTo_ = static_cast<int>(index);
    return *this;
  }

  Bytes Build() const {
    Bytes out = bytes_;
    std::vector<std::vector<uint32_t>> valueOffsets(ifds_.size());
    for (size_t i = 0; i < ifds_.size(); ++i)
      for (const EntryData& e : ifds_[i]) {
        valueOffsets[i].push_back(static_cast<uint32_t>(out.size()));
        if (e.values.size() > 4)
          out.insert(out.end(), e.values.begin(), e.values.end());
      }
    std::vector<uint32_t> ifdOffsets;
    uint32_t at = static_cast<uint32_t>(out.size());
    for (const auto& ifd : ifds_) {
      ifdOffsets.push_back(at);
      at += static_cast<uint32_t>(2 + 12 * ifd.size() + 4);
    }
    for (size_t i = 0; i < ifds_.size(); ++i) {
      Put(out, static_cast<uint32_t>(ifds_[i].size()), 2);
      for (size_t k = 0; k < ifds_[i].size(); ++k) {
        const EntryData& e = ifds_[i][k];
        Put(out, e.tag, 2);
        Put(out, e.type, 2);
        Put(out, e.count, 4);
        if (e.values.size() > 4) {
          Put(out, valueOffsets[i][k], 4);
        } else {
          Bytes field = e.values;
          field.resize(4, 0);
          out.insert(out.end(), field.begin(), field.end());
        }
      }
      const bool last = i + 1 == ifds_.size();
      Put(out, last ? (loopTo_ >= 0 ? ifdOffsets[loopTo_] : 0) : ifdOffsets[i + 1], 4);
    }
    Bytes header;
    Put(header, 42, 2);
    Put(header, ifds_.empty() ? 0 : ifdOffsets[0], 4);
    std::copy(header.begin(), header.end(), out.begin() + 2);
    return out;
  }

 private:
  struct EntryData {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    Bytes values;
  };
  void Put(Bytes& out, uint32_t value, int size) const {
    for (int i = 0; i < size; ++i) {
      const int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
      out.push_back(static_cast<uint8_t>(value >> shift));
    }
  }

  bool big_;
  Bytes bytes_;
  std::vector<std::vector<EntryData>> ifds_;
  int loopTo_ = -1;
};

// A destination that records every band written into it.
class RecordingImage : public Image {
 public:
  RecordingImage(int16_t width, int16_t height, PixelFormat channels) {
    type_ = kImageRgb;
    width_ = width;
    height_ = height;
    format_ = channels;
  }
  struct Band {
    ShortRect rect;
    PixelFormat format;
    int32_t stride;
    Bytes rows;
  };
  ImageStatus WriteRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int, bool) override {
    bands.push_back({rect, format, stride, Bytes(buffer, buffer + stride * (rect.bottom - rect.top))});
    return kStatusOk;
  }
  // Rows whose bytes are all the row number.
  ImageStatus ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat,
                       int) override {
    for (int16_t row = rect.top; row < rect.bottom; ++row)
      std::memset(buffer + (row - rect.top) * stride, row, stride);
    return kStatusOk;
  }
  std::vector<Band> bands;
};

// A picture whose bytes follow a pattern of stripes and noise.
inline std::unique_ptr<GlobalMemoryImage> Picture(ImageType type, int16_t width, int16_t height,
                                                  const Palette* palette = nullptr) {
  auto image = std::make_unique<GlobalMemoryImage>();
  EXPECT_EQ(image->Create(type, width, height, palette), kStatusOk);
  const int64_t rowBytes = imagecore::RowBytes(type, width, image->Format());
  Bytes pixels(size_t(rowBytes) * size_t(height));
  uint32_t seed = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    seed = seed * 1103515245 + 12345;
    pixels[i] = (i / 7) % 2 ? static_cast<uint8_t>(seed >> 16) : static_cast<uint8_t>(i / 3);
  }
  if (type == kImagePalette)
    for (uint8_t& index : pixels)
      index = static_cast<uint8_t>(index % palette->Count());
  if (type == kImageBilevel && width % 8)
    for (int16_t row = 0; row < height; ++row)
      pixels[size_t(row + 1) * size_t(rowBytes) - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
  EXPECT_EQ(image->WriteRect(pixels.data(), static_cast<int32_t>(rowBytes), image->Bounds(), 0, 1,
                             false),
            kStatusOk);
  return image;
}

// A palette of `count` distinct colours.
inline Palette Colours(int count) {
  Palette palette(count);
  for (int i = 0; i < count; ++i)
    palette.SetEntry(i, {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                         static_cast<uint8_t>(i * 3)});
  return palette;
}

}  // namespace tiftest
