// The disk catalog server on folders of JPEG files, in process: the scan of a
// folder, and the 160 x 160 thumbnails of every picture through the
// background pass, for 640 x 480, 1600 x 1200 and 4000 x 3000 pictures with
// and without embedded 160 x 120 thumbnails (one synthetic picture copied:
// bench/compare_diskserver.sh times whole processes on camera-like photos);
// the watcher's latency from a new file's close to its added notice, in a
// small folder and in one of 10,000 small files; and the process's CPU time
// while the watcher waits with nothing changing. SNAPDECK_BENCH_COUNT sets
// the pictures per folder (1000).
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "diskserver/DiskCatalog.h"
#include "diskserver/DiskCatalogServer.h"
#include "diskserver/DiskServerSetup.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/TextString.h"
#include "imagecore/image/GlobalMemoryImage.h"

namespace {

int PictureCount() {
  const char* count = std::getenv("SNAPDECK_BENCH_COUNT");
  return count ? std::max(1, std::atoi(count)) : 1000;
}

// A picture with gradients and fine detail, coded once; with `embedded`, as
// an Exif JPEG carrying its own 160 x 120 thumbnail.
std::vector<uint8_t> Jpeg(int width, int height, bool embedded) {
  GlobalMemoryImage image;
  image.Create(kImageRgb, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[size_t(x) * 3] = static_cast<uint8_t>(x * 255 / width);
      row[size_t(x) * 3 + 1] = static_cast<uint8_t>(y * 255 / height);
      row[size_t(x) * 3 + 2] = static_cast<uint8_t>((x ^ y) & 0xFF);
    }
    image.WriteRect(row.data(), width * 3, ShortRect(0, int16_t(y), int16_t(width), int16_t(y + 1)), 0, 1, false);
  }
  MemoryFile stream;
  stream.Open(kOpenCreate);
  std::unique_ptr<SDXDocumentFile> made(embedded ? SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile()
                                                 : SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*made);
  if (embedded)
    file.MakeThumbnail(image, 0);
  file.AttachFile(&stream);
  file.WriteImage(image, nullptr);
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
  stream.Rewind();
  stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

// The folder of PictureCount() copies of one picture, made once per run.
const std::string& Folder(int width, int height, bool embedded) {
  static TempFolder scratch;
  static std::map<std::tuple<int, int, bool>, std::string> folders;
  std::string& folder = folders[{width, height, embedded}];
  if (!folder.empty())
    return folder;
  folder = scratch.Path() + "/disk-" + std::to_string(width) + "x" +
           std::to_string(height) + (embedded ? "-exif" : "");
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> bytes = Jpeg(width, height, embedded);
  const std::string content(bytes.begin(), bytes.end());
  for (int i = 0; i < PictureCount(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/P%05d.JPG", i);
    WriteWholeFile(folder + name, content);
  }
  return folder;
}

void SetUpOnce() {
  static const bool done = (SetUpDiskServerModule(), true);
  (void)done;
}

CatalogResult Scan(DiskCatalogServer& server, const std::string& folder, CatalogHandle handle) {
  TextString location(folder.c_str());
  return server.CreateCatalogOnLocation(&location, handle, 0);
}

// Host turns until every picture of the catalog has its thumbnail.
void WaitForThumbnails(DiskCatalogServer& server, CatalogHandle handle) {
  for (;;) {
    server.HostTurn();
    const int32_t count = server.NumberOfImages(handle);
    const ImageKey* keys = server.ImageKeys(handle);
    int32_t made = 0;
    for (int32_t i = 0; i < count; ++i)
      made += server.ThumbnailImage(keys[i], 0) != nullptr;
    if (made == count)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void BM_Scan(benchmark::State& state) {
  SetUpOnce();
  const std::string& folder = Folder(int(state.range(0)), int(state.range(1)), false);
  for (auto _ : state) {
    DiskCatalogServer server;
    Scan(server, folder, 0);
    benchmark::DoNotOptimize(server.NumberOfImages(0));
  }
  state.SetItemsProcessed(state.iterations() * PictureCount());
}
BENCHMARK(BM_Scan)->Args({640, 480})->Args({1600, 1200})->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Thumbnails(benchmark::State& state) {
  SetUpOnce();
  const std::string& folder = Folder(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
  for (auto _ : state) {
    DiskCatalogServer server;
    Scan(server, folder, 0);
    server.GenerateThumbnails(0, 1);
    WaitForThumbnails(server, 0);
  }
  state.SetItemsProcessed(state.iterations() * PictureCount());
}
BENCHMARK(BM_Thumbnails)->ArgsProduct({{640}, {480}, {0, 1}})->ArgsProduct({{1600}, {1200}, {0, 1}})
    ->ArgsProduct({{4000}, {3000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

std::atomic<int> added{0};
void OnAdded(TextString*, CatalogHandle) {
  added.fetch_add(1);
  added.notify_all();
}

double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// From writing a new picture into a watched folder to its added notice: the
// watcher acts on the file's close; the interval (20 ms here) would show
// only where events are missing.
void BM_WatcherLatency(benchmark::State& state) {
  SetUpOnce();
  DiskCatalog::SetPollInterval(std::chrono::milliseconds(20));
  TempFolder folder;
  const std::vector<uint8_t> bytes = Jpeg(640, 480, false);
  const std::string content(bytes.begin(), bytes.end());
  DiskCatalogServer server;
  server.SetAddedCallback(OnAdded);
  Scan(server, folder.Path(), 0);
  server.GenerateThumbnails(0, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int written = 0;
  for (auto _ : state) {
    const int before = added.load();
    std::string name = "N";  // built in steps: gcc 12 warns falsely on "N" + to_string
    name += std::to_string(written++);
    name += ".JPG";
    WriteWholeFile(folder / name, content);
    added.wait(before);
  }
  server.DoneWithCatalog(0);
}
BENCHMARK(BM_WatcherLatency)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The same latency in a folder of 10,000 small files, pictures (arg 1) or
// files no class reads (arg 0, pending); the new picture's name sorts last,
// so a watcher that walked the folder would meet every name before it. The
// interval is 5 ms here. The watcher runs at idle priority, so on a
// busy machine the time waits for a free processor; the counter cpu_ms (the
// process's CPU per new file, nearly all the watcher's) shows its work.
void BM_NewFileInLargeFolder(benchmark::State& state) {
  SetUpOnce();
  DiskCatalog::SetPollInterval(std::chrono::milliseconds(5));
  const int count = int(state.range(0));
  const bool pictures = state.range(1) != 0;
  TempFolder folder;
  const std::vector<uint8_t> bytes = Jpeg(16, 16, false);
  const std::string picture(bytes.begin(), bytes.end());
  auto name = [](const char* pattern, int i) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, i);
    return std::string(text);
  };
  for (int i = 0; i < count; ++i)
    WriteWholeFile(folder / name(pictures ? "P%05d.JPG" : "T%05d.TXT", i), pictures ? picture : "text");
  DiskCatalogServer server;
  server.SetAddedCallback(OnAdded);
  Scan(server, folder.Path(), 0);
  server.GenerateThumbnails(0, 1);
  while (!(server.FindCatalog(0)->Flags() & Catalog::kWatcherRunning))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int written = count;
  const double start = ProcessCpuMs();
  for (auto _ : state) {
    const int before = added.load();
    WriteWholeFile(folder / name("P%05d.JPG", written++), picture);
    added.wait(before);
  }
  state.counters["cpu_ms"] = (ProcessCpuMs() - start) / double(state.iterations());
  server.DoneWithCatalog(0);
}
BENCHMARK(BM_NewFileInLargeFolder)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond)
    ->Iterations(10)->UseRealTime();

// The CPU the process spends in a second while a watcher waits on a folder of
// 1000 pictures in which nothing changes (the counter cpu_ms; the goal is 0).
void BM_IdleWatcherCpu(benchmark::State& state) {
  SetUpOnce();
  DiskCatalog::SetPollInterval(std::chrono::milliseconds(1000));
  DiskCatalogServer server;
  Scan(server, Folder(640, 480, true), 0);
  server.GenerateThumbnails(0, 1);
  WaitForThumbnails(server, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double cpu = 0;
  for (auto _ : state) {
    const double start = ProcessCpuMs();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    cpu += ProcessCpuMs() - start;
  }
  state.counters["cpu_ms"] = cpu / double(state.iterations());
  server.DoneWithCatalog(0);
}
BENCHMARK(BM_IdleWatcherCpu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
