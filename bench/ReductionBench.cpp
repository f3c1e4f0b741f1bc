// Thumbnail reduction of a 12-megapixel RGB picture to 160 x 160 through
// ReductionImage, single thread, beside a libjpeg decode of the same picture.
// The goal: the reduction costs less than a tenth of the decode.
//
//   BM_Decode           libjpeg decode of the 4000 x 3000 JPEG in bands of 8
//                       rows, rows dropped
//   BM_DecodeAndReduce  the same decode, each band written into the reduction
//                       as the JPEG reader does (their difference is the
//                       reduction's cost while decoding)
//   BM_Reduce           the reduction alone, rows from a decoded picture in
//                       memory (the rows are not in cache: an upper bound)
//   BM_ReduceCachedRow  the reduction alone, every row from one cached row
//   BM_ReductionShare   the decode alone and the decode with the reduction in
//                       turn, paired within each iteration so that the
//                       machine's drift falls on both; counter "reduce %":
//                       the median over the pairs of the extra time of the
//                       reduction, in per cent of the decode

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "imagecore/image/ReductionImage.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRowBytes = kWidth * 3;
constexpr int16_t kBox = 160;

// A picture with gradients and texture, so that the JPEG is of a usual size.
const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(size_t(kRowBytes) * kHeight);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245u + 12345u;
        uint8_t* px = &p[size_t(y) * kRowBytes + size_t(x) * 3];
        const int grain = static_cast<int>(noise >> 28);
        px[0] = static_cast<uint8_t>(x * 255 / kWidth ^ grain);
        px[1] = static_cast<uint8_t>(y * 255 / kHeight + grain);
        px[2] = static_cast<uint8_t>(((x / 37 + y / 23) & 1) ? 200 - grain : 40 + grain);
      }
    return p;
  }();
  return pixels;
}

const std::vector<uint8_t>& Jpeg() {
  static const std::vector<uint8_t> file = [] {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::vector<uint8_t>& pixels = Picture();
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<uint8_t*>(&pixels[size_t(cinfo.next_scanline) * kRowBytes]);
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
  }();
  return file;
}

// Decodes the JPEG in bands of up to 8 rows, as the JPEG reader does; each
// band goes to `sink` (rows, first row, row count).
template <class Sink>
void Decode(Sink sink) {
  constexpr int kBandRows = 8;
  const std::vector<uint8_t>& file = Jpeg();
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), file.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const size_t rowBytes = size_t(cinfo.output_width) * cinfo.output_components;
  std::vector<uint8_t> band(rowBytes * kBandRows);
  JSAMPROW rows[kBandRows];
  for (int i = 0; i < kBandRows; ++i)
    rows[i] = band.data() + rowBytes * i;
  while (cinfo.output_scanline < cinfo.output_height) {
    const int top = static_cast<int>(cinfo.output_scanline);
    const int count = std::min<int>(kBandRows, static_cast<int>(cinfo.output_height) - top);
    for (int done = 0; done < count;)
      done += static_cast<int>(jpeg_read_scanlines(&cinfo, rows + done, static_cast<JDIMENSION>(count - done)));
    sink(band.data(), top, count);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
}

void WriteRows(ReductionImage& image, uint8_t* rows, int top, int count) {
  const ShortRect rect(0, static_cast<int16_t>(top), kWidth, static_cast<int16_t>(top + count));
  image.WriteRect(rows, kRowBytes, rect, 0, 1, false);
}

// Finishes a reduction as the thumbnail code does: the reduced rows copied out.
void CopyOut(ReductionImage& image, std::vector<uint8_t>& out) {
  out.resize(size_t(image.ReducedRowBytes()) * image.ReducedHeight());
  image.CopyOut(out.data(), image.ReducedRowBytes(),
                ShortRect(0, 0, image.ReducedWidth(), image.ReducedHeight()), 0, 1);
  benchmark::DoNotOptimize(out.data());
}

void SetPixelsProcessed(benchmark::State& state) {
  state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6 * state.iterations(),
                                              benchmark::Counter::kIsRate);
}

void BM_Decode(benchmark::State& state) {
  for (auto _ : state)
    Decode([](uint8_t* rows, int, int) { benchmark::DoNotOptimize(rows); });
  state.counters["JPEG KB"] = double(Jpeg().size()) / 1024;
  SetPixelsProcessed(state);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_DecodeAndReduce(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    ReductionImage image;
    image.Setup(kImageRgb, kWidth, kHeight, 0, kBox, kBox);
    Decode([&image](uint8_t* rows, int top, int count) { WriteRows(image, rows, top, count); });
    CopyOut(image, out);
  }
  SetPixelsProcessed(state);
}
BENCHMARK(BM_DecodeAndReduce)->Unit(benchmark::kMillisecond);

void BM_Reduce(benchmark::State& state) {
  std::vector<uint8_t>& pixels = const_cast<std::vector<uint8_t>&>(Picture());
  std::vector<uint8_t> out;
  for (auto _ : state) {
    ReductionImage image;
    image.Setup(kImageRgb, kWidth, kHeight, 0, kBox, kBox);
    for (int y = 0; y < kHeight; ++y)
      WriteRows(image, &pixels[size_t(y) * kRowBytes], y, 1);
    CopyOut(image, out);
  }
  SetPixelsProcessed(state);
}
BENCHMARK(BM_Reduce)->Unit(benchmark::kMillisecond);

void BM_ReduceCachedRow(benchmark::State& state) {
  std::vector<uint8_t> row(Picture().begin(), Picture().begin() + kRowBytes);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    ReductionImage image;
    image.Setup(kImageRgb, kWidth, kHeight, 0, kBox, kBox);
    for (int y = 0; y < kHeight; ++y)
      WriteRows(image, row.data(), y, 1);
    CopyOut(image, out);
  }
  SetPixelsProcessed(state);
}
BENCHMARK(BM_ReduceCachedRow)->Unit(benchmark::kMillisecond);

void BM_ReductionShare(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](auto work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  auto plain = [] { Decode([](uint8_t* rows, int, int) { benchmark::DoNotOptimize(rows); }); };
  std::vector<uint8_t> out;
  auto reduced = [&out] {
    ReductionImage image;
    image.Setup(kImageRgb, kWidth, kHeight, 0, kBox, kBox);
    Decode([&image](uint8_t* rows, int top, int count) { WriteRows(image, rows, top, count); });
    CopyOut(image, out);
  };
  std::vector<double> shares;
  bool plainFirst = true;
  for (auto _ : state) {
    // The order alternates, so that what the first leaves in the caches
    // favours neither.
    double decode, withReduction;
    if (plainFirst) {
      decode = seconds(plain);
      withReduction = seconds(reduced);
    } else {
      withReduction = seconds(reduced);
      decode = seconds(plain);
    }
    plainFirst = !plainFirst;
    shares.push_back((withReduction / decode - 1) * 100);
  }
  std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
  state.counters["reduce %"] = shares[shares.size() / 2];
}
BENCHMARK(BM_ReductionShare)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
