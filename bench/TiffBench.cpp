// TIFF reading and writing of a 4000 x 3000 RGB picture, beside tiffcp doing
// the same conversion on the same files. Each of our benchmarks carries a
// counter vs_tiffcp: our processor time (user and system) divided by
// tiffcp's for the conversion, so other work on the machine does not tilt the
// ratio. The goal: within 1.5.
//
//   BM_Convert/<from>/<to>  the TIFF module copies the picture from a file of
//                           one compression into a new file of another, in
//                           strips of 5 rows (tiffcp -c <to> -r 5)
//   BM_ReadImage/<from>     the TIFF image file reads the picture into a
//                           memory image (beside tiffcp -c none)
//   BM_WriteImage           the TIFF image file writes the picture from a
//                           memory image, uncompressed (beside tiffcp -c none
//                           from the uncompressed file)
//
// Compressions: 1 none, 5 LZW, 32773 PackBits. Files lie in a private folder
// under $TMPDIR (or /tmp) and are removed at exit.

#include <benchmark/benchmark.h>

#include <ctime>
#include <sys/resource.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TiffStrips.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "fileformats/tiff/TifReader.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/PathName.h"

namespace {

constexpr uint32_t kWidth = 4000;
constexpr uint32_t kHeight = 3000;
constexpr uint32_t kRowBytes = kWidth * 3;
constexpr uint32_t kRowsPerStrip = 5;  // 60000 bytes, within one writer call

// A picture with gradients and texture, so that compression has something to do.
const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(size_t(kRowBytes) * kHeight);
    uint32_t noise = 12345;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245u + 12345u;
        uint8_t* px = &p[size_t(y) * kRowBytes + size_t(x) * 3];
        const int grain = static_cast<int>(noise >> 30);
        px[0] = static_cast<uint8_t>(x * 255 / kWidth);
        px[1] = static_cast<uint8_t>(y * 255 / kHeight + grain);
        px[2] = static_cast<uint8_t>(((x / 37 + y / 23) & 1) ? 200 : 40);
      }
    return p;
  }();
  return pixels;
}

TempFolder& Files() {
  static TempFolder folder;
  return folder;
}

std::string NameOf(uint16_t compression) {
  return compression == 1 ? "none" : compression == 5 ? "lzw" : "packbits";
}

// The picture in strips of kRowsPerStrip rows, its rows from `rows`.
template <class Rows>
bool WriteTiff(const std::string& path, uint16_t compression, Rows rows) {
  return WriteTiffStrips(path, {kWidth, kHeight, compression, 1, kRowsPerStrip}, rows);
}

// The picture stored in each compression, made once.
const std::string& SourceFile(uint16_t compression) {
  static std::map<uint16_t, std::string> made;
  auto found = made.find(compression);
  if (found != made.end())
    return found->second;
  const std::string path = Files() / ("source-" + NameOf(compression) + ".tif");
  WriteTiff(path, compression, [](uint32_t first, uint32_t count, uint8_t* out) {
    std::copy_n(Picture().data() + size_t(first) * kRowBytes, size_t(count) * kRowBytes, out);
    return true;
  });
  return made.emplace(compression, path).first->second;
}

// Processor seconds (user and system) this process has used.
double OwnSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Processor seconds of the finished child processes.
double ChildSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Processor seconds tiffcp takes for the conversion, measured once; 0
// without tiffcp.
double TiffcpSeconds(uint16_t from, const std::string& options) {
  static std::map<std::string, double> measured;
  const std::string key = NameOf(from) + options;
  if (measured.count(key))
    return measured[key];
  double seconds = 0;
  if (std::filesystem::exists("/usr/bin/tiffcp")) {
    const std::string command = "/usr/bin/tiffcp " + options + " " + SourceFile(from) + " " +
                                Files() / "tiffcp-out.tif";
    std::system(command.c_str());  // warm the page cache
    const double start = ChildSeconds();
    for (int run = 0; run < 5; ++run)
      std::system(command.c_str());
    seconds = (ChildSeconds() - start) / 5;
  }
  return measured[key] = seconds;
}

void Compare(benchmark::State& state, double ourSeconds, double tiffcpSeconds) {
  if (tiffcpSeconds > 0)
    state.counters["vs_tiffcp"] = ourSeconds / tiffcpSeconds;
}

void BM_Convert(benchmark::State& state) {
  const auto from = static_cast<uint16_t>(state.range(0));
  const auto to = static_cast<uint16_t>(state.range(1));
  const std::string& source = SourceFile(from);
  const std::string target = Files() / "ours-out.tif";
  double seconds = 0;
  for (auto _ : state) {
    const double start = OwnSeconds();
    DiskFile in{PathName(source.c_str())};
    in.Open(kOpenRead);
    TifContext reader;
    const bool ok = WriteTiff(target, to, [&](uint32_t first, uint32_t count, uint8_t* out) {
      return TifReadRows(reader, &in, 0, 0, first, count, out, size_t(count) * kRowBytes, 0) ==
             count;
    });
    TifCloseImage(reader, &in);
    in.Close(false);
    if (!ok)
      state.SkipWithError("conversion failed");
    seconds += OwnSeconds() - start;
  }
  Compare(state, seconds / double(state.iterations()),
          TiffcpSeconds(from, "-c " + NameOf(to) + " -r 5"));
  state.SetBytesProcessed(int64_t(state.iterations()) * kRowBytes * kHeight);
}
BENCHMARK(BM_Convert)
    ->ArgNames({"from", "to"})
    ->Args({1, 5})
    ->Args({1, 32773})
    ->Args({1, 1})
    ->Args({5, 1})
    ->Args({32773, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReadImage(benchmark::State& state) {
  const auto from = static_cast<uint16_t>(state.range(0));
  const std::string& source = SourceFile(from);
  GlobalMemoryImage image;
  image.Create(kImageRgb, kWidth, kHeight, nullptr);
  double seconds = 0;
  for (auto _ : state) {
    const double start = OwnSeconds();
    DiskFile file{PathName(source.c_str())};
    SDXTiffImageDocFile tiff;
    tiff.SetFile(&file);
    if (tiff.ReadImage(image, nullptr) != 0)
      state.SkipWithError("read failed");
    seconds += OwnSeconds() - start;
  }
  Compare(state, seconds / double(state.iterations()), TiffcpSeconds(from, "-c none -r 5"));
  state.SetBytesProcessed(int64_t(state.iterations()) * kRowBytes * kHeight);
}
BENCHMARK(BM_ReadImage)->ArgName("from")->Arg(1)->Arg(5)->Arg(32773)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteImage(benchmark::State& state) {
  GlobalMemoryImage image;
  image.Create(kImageRgb, kWidth, kHeight, nullptr);
  image.WriteRect(const_cast<uint8_t*>(Picture().data()), kRowBytes, image.Bounds(), 0, 1, false);
  const std::string target = Files() / "ours-image.tif";
  double seconds = 0;
  for (auto _ : state) {
    const double start = OwnSeconds();
    DiskFile file{PathName(target.c_str())};
    SDXTiffImageDocFile tiff;
    tiff.SetFile(&file);
    tiff.SetImageInfo(&image);
    if (tiff.WriteImage(image, nullptr) != 0)
      state.SkipWithError("write failed");
    seconds += OwnSeconds() - start;
  }
  Compare(state, seconds / double(state.iterations()), TiffcpSeconds(1, "-c none"));
  state.SetBytesProcessed(int64_t(state.iterations()) * kRowBytes * kHeight);
}
BENCHMARK(BM_WriteImage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
