// Reading the Exif properties of 1000 Exif JPEG files, beside exiftool -fast
// reading the same files in one process. The goal: at least 10 times faster
// than exiftool.
//
//   BM_ReadExifProperties  the JPEG image file reads each file's information
//                          (its header and Exif block) and walks the property
//                          set; counter vs_exiftool: exiftool's time for all
//                          files divided by ours
//   BM_ExiftoolFast        exiftool -fast -Exif:All over the folder, one
//                          process (wall time)
//
// The files (640 x 480 with a camera's properties and a 160 x 120
// thumbnail) lie in a private folder under $TMPDIR (or /tmp) and are removed
// at exit.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/PathName.h"

#include "TempFolder.h"

namespace {

constexpr int kFiles = 1000;
constexpr char kExiftool[] = "/usr/bin/exiftool";

class Folder {
 public:
  Folder() : path_(folder_.Path()) { WriteFiles(); }
  const std::string& Path() const { return path_; }
  const std::vector<std::string>& Files() const { return files_; }

 private:
  void WriteFiles() {
    GlobalMemoryImage image;
    image.Create(kImageRgb, 640, 480, nullptr);
    std::vector<uint8_t> row(640 * 3);
    for (int16_t y = 0; y < 480; ++y) {
      for (size_t x = 0; x < row.size(); ++x)
        row[x] = static_cast<uint8_t>(x / 3 + y);
      image.WriteRect(row.data(), static_cast<int32_t>(row.size()), ShortRect(0, y, 640, y + 1), 0, 1, false);
    }
    const std::string first = path_ + "/picture0000.jpg";
    {
      std::unique_ptr<SDXDocumentFile> object(SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile());
      auto& file = static_cast<SDXExifJPEGImageDocFile&>(*object);
      DiskFile disk{PathName(first.c_str())};
      file.SetFile(&disk);
      file.SetProperty(kPropMake, kTagAscii, 8, "Corvane", 0);
      file.SetProperty(kPropModel, kTagAscii, 10, "Lumetra 1", 0);
      file.SetProperty(kPropDateTimeOriginal, kTagAscii, 20, "2003:04:05 06:07:08", 0);
      file.SetProperty(kPropUserComment, kTagAscii, 13, "At the beach", 0);
      file.MakeThumbnail(image, 0);
      file.WriteImage(image, nullptr);
    }
    files_.push_back(first);
    for (int i = 1; i < kFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/picture%04d.jpg", i);
      files_.push_back(path_ + name);
      std::filesystem::copy_file(first, files_.back());
    }
  }

  TempFolder folder_;
  const std::string path_;
  std::vector<std::string> files_;
};

const Folder& Pictures() {
  static const Folder folder;
  return folder;
}

// Seconds exiftool takes for the whole folder; 0 when it is not installed.
double ExiftoolSeconds() {
  static const double seconds = [] {
    if (!std::filesystem::exists(kExiftool))
      return 0.0;
    const std::string command =
        std::string(kExiftool) + " -fast -q -m -s -Exif:All " + Pictures().Path() + " > /dev/null";
    std::system(command.c_str());  // warm the file cache and exiftool's modules
    const auto start = std::chrono::steady_clock::now();
    std::system(command.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }();
  return seconds;
}

size_t ReadProperties(const std::string& path) {
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  DiskFile disk{PathName(path.c_str())};
  file.SetFile(&disk);
  size_t count = 0;
  if (file.ReadInfo(nullptr) == 0 && file.GetPropertySet())
    for (const TagEntry* entry = file.GetPropertySet()->First(); entry; entry = entry->Next())
      count += entry->Count();
  return count;
}

void BM_ReadExifProperties(benchmark::State& state) {
  const std::vector<std::string>& files = Pictures().Files();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    for (const std::string& path : files)
      benchmark::DoNotOptimize(ReadProperties(path));
  const double ours =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kFiles);
  if (const double theirs = ExiftoolSeconds(); theirs > 0)
    state.counters["vs_exiftool"] = theirs / ours;
}
BENCHMARK(BM_ReadExifProperties)->Unit(benchmark::kMillisecond);

void BM_ExiftoolFast(benchmark::State& state) {
  if (ExiftoolSeconds() == 0) {
    state.SkipWithError("exiftool is not installed");
    return;
  }
  for (auto _ : state)
    state.SetIterationTime(ExiftoolSeconds());
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ExiftoolFast)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
