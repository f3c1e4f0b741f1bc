// JPEG decode (into an image that exists), open (into a new image) and encode
// in megapixels a second for 640 x 480 and 4000 x 3000 pictures, and the 160 x 160 thumbnail of a 12-megapixel picture
// without an embedded thumbnail, all in memory. bench/compare_jpeg.sh times
// the same work as whole processes beside djpeg, cjpeg and vipsthumbnail.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "fileformats/ReadNewImage.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/MemoryFile.h"

namespace {

struct Picture {
  std::unique_ptr<GlobalMemoryImage> image;
  std::vector<uint8_t> jpeg;
};

// A colour picture with smooth gradients and fine detail, coded once at the
// default quality.
const Picture& PictureOf(int width, int height) {
  static std::map<std::pair<int, int>, Picture> pictures;
  Picture& picture = pictures[{width, height}];
  if (picture.image)
    return picture;
  picture.image = std::make_unique<GlobalMemoryImage>();
  picture.image->Create(kImageRgb, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  uint32_t seed = 12;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245 + 12345;
      const int noise = static_cast<int>(seed >> 28) - 8;
      const double fx = x * 6.28 / width;
      const double fy = y * 6.28 / height;
      row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(std::clamp(128 + 90 * std::sin(fx * 3 + fy) + noise, 0.0, 255.0));
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(std::clamp(128 + 90 * std::cos(fy * 5 - fx) + noise, 0.0, 255.0));
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>((x ^ y) & 0xFF);
    }
    picture.image->WriteRect(row.data(), width * 3,
                             ShortRect(0, static_cast<int16_t>(y), static_cast<int16_t>(width), static_cast<int16_t>(y + 1)),
                             0, 1, false);
  }
  MemoryFile stream;
  stream.Open(kOpenCreate);
  SDXJPEGImageDocFile file;
  file.AttachFile(&stream);
  file.WriteImageData(*picture.image, nullptr);
  picture.jpeg.resize(static_cast<size_t>(stream.GetSize()));
  stream.Rewind();
  stream.Read(picture.jpeg.data(), static_cast<int32_t>(picture.jpeg.size()));

  return picture;
}

std::unique_ptr<MemoryFile> StreamOf(const std::vector<uint8_t>& bytes) {
  auto stream = std::make_unique<MemoryFile>();
  stream->Open(kOpenCreate);
  stream->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream->Rewind();
  return stream;
}

void SetMegapixelRate(benchmark::State& state, int width, int height) {
  state.counters["MP/s"] =
      benchmark::Counter(double(width) * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Decode(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const Picture& picture = PictureOf(width, height);
  auto stream = StreamOf(picture.jpeg);
  SDXJPEGImageDocFile file;
  file.SetFile(stream.get());
  GlobalMemoryImage image;
  image.Create(kImageRgb, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr);
  for (auto _ : state)
    if (file.ReadImage(image, nullptr) != 0)
      state.SkipWithError("decode failed");
  SetMegapixelRate(state, width, height);
}
BENCHMARK(BM_Decode)->Args({640, 480})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

// Opening: the decode into a new image of the picture's own (ReadNewImage).
void BM_Open(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto stream = StreamOf(PictureOf(width, height).jpeg);
  for (auto _ : state) {
    SDXJPEGImageDocFile file;
    file.SetFile(stream.get());
    if (!ReadNewImage(file, nullptr))
      state.SkipWithError("open failed");
  }
  SetMegapixelRate(state, width, height);
}
BENCHMARK(BM_Open)->Args({640, 480})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const Picture& picture = PictureOf(width, height);
  MemoryFile stream;
  for (auto _ : state) {
    stream.Open(kOpenCreate);
    SDXJPEGImageDocFile file;
    file.AttachFile(&stream);
    if (file.WriteImageData(*picture.image, nullptr) != 0)
      state.SkipWithError("encode failed");
  }
  SetMegapixelRate(state, width, height);
}
BENCHMARK(BM_Encode)->Args({640, 480})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

void BM_Thumbnail160(benchmark::State& state) {
  const Picture& picture = PictureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto stream = StreamOf(picture.jpeg);
  for (auto _ : state) {
    SDXJPEGImageDocFile file;
    file.SetFile(stream.get());
    if (!file.ReadReducedThumbnail(160, 160, nullptr))
      state.SkipWithError("thumbnail failed");
  }
}
BENCHMARK(BM_Thumbnail160)->Args({2048, 1536})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

}  // namespace
