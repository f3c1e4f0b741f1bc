#pragma once
// Helpers of the JPEG tests: pictures in memory, files in memory streams, and
// a walk over the segments of a written file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/MemoryFile.h"

namespace jpegtest {

using Bytes = std::vector<uint8_t>;

// Sample of a picture at (x, y), channel c.
using SampleFunction = std::function<uint8_t(int x, int y, int c)>;

inline uint8_t Gradient(int x, int y, int c) {
  return static_cast<uint8_t>(c == 0 ? x * 255 / 639 : c == 1 ? y * 255 / 479 : (x + y) / 5);
}

inline std::unique_ptr<GlobalMemoryImage> MakeImage(ImageType type, int width, int height,
                                                    const SampleFunction& sample = Gradient) {
  auto image = std::make_unique<GlobalMemoryImage>();
  EXPECT_EQ(kStatusOk, image->Create(type, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr));
  const int channels = type == kImageRgb ? 3 : 1;
  std::vector<uint8_t> row(static_cast<size_t>(width * channels));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        row[static_cast<size_t>(x * channels + c)] = sample(x, y, c);
    const ShortRect rect(0, static_cast<int16_t>(y), static_cast<int16_t>(width), static_cast<int16_t>(y + 1));
    EXPECT_EQ(kStatusOk, image->WriteRect(row.data(), static_cast<int32_t>(row.size()), rect, 0, 1, false));
  }
  return image;
}

// The pixels of an image, row after row.
inline Bytes Pixels(Image& image) {
  const int channels = image.Type() == kImageRgb ? 3 : 1;
  Bytes pixels(static_cast<size_t>(image.Width() * image.Height() * channels));
  EXPECT_EQ(kStatusOk, image.ReadRect(pixels.data(), image.Width() * channels, image.Bounds(), 0, 1));
  return pixels;
}

inline std::unique_ptr<MemoryFile> MemoryFileOf(const Bytes& bytes) {
  auto file = std::make_unique<MemoryFile>();
  file->Open(kOpenCreate);
  if (!bytes.empty())
    file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  file->Rewind();
  return file;
}

inline Bytes ReadAll(FileStream& stream) {
  Bytes bytes(static_cast<size_t>(stream.GetSize()));
  stream.Rewind();
  if (!bytes.empty()) {
    EXPECT_EQ(static_cast<int32_t>(bytes.size()), stream.Read(bytes.data(), static_cast<int32_t>(bytes.size())));
  }
  return bytes;
}

// A memory stream that also lends its bytes, as a file read whole does; its
// copies share the count of bytes lent.
class LendingFile final : public MemoryFile {
 public:
  explicit LendingFile(const Bytes& bytes) : bytes_(bytes), lent_(std::make_shared<int64_t>(0)) {
    Open(kOpenCreate);
    if (!bytes.empty())
      Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    Rewind();
  }
  FileStream* Clone() const override { return new LendingFile(*this); }
  int32_t Lend(const uint8_t** bytes, int32_t most) override {
    const int64_t at = GetPosition();
    *bytes = bytes_.data() + at;
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(bytes_.size()) - at, 0, most));
    Seek(kSeekCurrent, count);
    *lent_ += count;
    return count;
  }
  int64_t Lent() const { return *lent_; }

 private:
  Bytes bytes_;
  std::shared_ptr<int64_t> lent_;
};

// How a JPEG object gets its bytes from its stream: copied out by reads, or
// lent in place.
enum class Source { kCopied, kLent };

// Binds `file` to a copy of `bytes`.
inline void Bind(SDXDocumentFile& file, const Bytes& bytes, Source source = Source::kCopied) {
  std::unique_ptr<FileStream> stream;
  if (source == Source::kLent)
    stream = std::make_unique<LendingFile>(bytes);
  else
    stream = MemoryFileOf(bytes);
  EXPECT_TRUE(file.SetFile(stream.get()));
}

// A plain JPEG object bound to a copy of `bytes`.
inline std::unique_ptr<SDXJPEGImageDocFile> JpegOver(const Bytes& bytes, Source source = Source::kCopied) {
  std::unique_ptr<SDXJPEGImageDocFile> file(
      static_cast<SDXJPEGImageDocFile*>(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile()));
  Bind(*file, bytes, source);
  return file;
}

// Writes `image` through `file` (bound to a new memory stream) and answers
// the bytes written; `status` receives the result.
inline Bytes WriteThrough(SDXJPEGImageDocFile& file, Image& image, int32_t* status = nullptr) {
  MemoryFile empty;
  empty.Open(kOpenCreate);
  EXPECT_TRUE(file.SetFile(&empty));
  const int32_t result = file.WriteImage(image, nullptr);
  if (status)
    *status = result;
  else
    EXPECT_EQ(kStatusOk, result) << "last error " << file.GetLastError();
  return ReadAll(*file.GetFile());
}

inline Bytes Encode(Image& image, const std::function<void(SDXJPEGImageDocFile&)>& setUp = {}) {
  std::unique_ptr<SDXDocumentFile> file(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& jpeg = static_cast<SDXJPEGImageDocFile&>(*file);
  if (setUp)
    setUp(jpeg);
  return WriteThrough(jpeg, image);
}

// One marker segment: its marker, the offset of the FF, and its data (after
// the length) as offset and size.
struct Segment {
  uint8_t marker;
  size_t offset;
  size_t data;
  size_t size;
};

// The segments from SOI to SOS.
inline std::vector<Segment> Segments(const Bytes& bytes) {
  std::vector<Segment> segments;
  size_t at = 2;
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const uint8_t marker = bytes[at + 1];
    const size_t length = static_cast<size_t>(bytes[at + 2] << 8 | bytes[at + 3]);
    segments.push_back({marker, at, at + 4, length - 2});
    if (marker == 0xDA)
      break;
    at += 2 + length;
  }
  return segments;
}

inline std::vector<uint8_t> Markers(const Bytes& bytes) {
  std::vector<uint8_t> markers;
  for (const Segment& segment : Segments(bytes))
    markers.push_back(segment.marker);
  return markers;
}

// The largest difference between two pixel buffers of one size.
inline int MaxDifference(const Bytes& a, const Bytes& b) {
  EXPECT_EQ(a.size(), b.size());
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
  return worst;
}

// A small file made with libjpeg directly, in what our writer never makes.
inline Bytes LibjpegFile(int components, J_COLOR_SPACE colorSpace, bool progressive) {
  jpeg_compress_struct record{};
  jpeg_error_mgr errors{};
  record.err = jpeg_std_error(&errors);
  jpeg_create_compress(&record);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&record, &out, &size);
  record.image_width = 16;
  record.image_height = 16;
  record.input_components = components;
  record.in_color_space = colorSpace;
  jpeg_set_defaults(&record);
  if (progressive)
    jpeg_simple_progression(&record);
  jpeg_start_compress(&record, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(16 * components), 100);
  while (record.next_scanline < record.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&record, rows, 1);
  }
  jpeg_finish_compress(&record);
  jpeg_destroy_compress(&record);
  Bytes bytes(out, out + size);
  free(out);
  return bytes;
}

}  // namespace jpegtest
