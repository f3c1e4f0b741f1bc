// The thumbnails of a whole folder in one process, so that
// bench/compare_diskserver.sh can time whole runs beside vipsthumbnail:
//
//   bench_folder next FOLDER OUT     the disk catalog server's background pass;
//                                    its host asks for the next missing
//                                    thumbnail each turn
//   bench_folder every FOLDER OUT    the same pass, its host asking for every
//                                    key each turn (a sheet that repaints)
//   bench_folder loop FOLDER OUT     a plain loop of the same calls on this
//                                    thread: open, thumbnail, no catalog
//   bench_folder first FOLDER COUNT  prints the milliseconds from the
//                                    catalog's creation until COUNT
//                                    thumbnails reached the host
//
// Every thumbnail is written to OUT as a JPEG of quality 75, as vipsthumbnail
// writes its own. Exit status 0 on success, 1 on a failed task, 2 on bad
// arguments.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "diskserver/DiskCatalogServer.h"
#include "diskserver/DiskServerSetup.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/TextString.h"
#include "imagecore/image/Image.h"
#include "fileformats/worker/PreviewWorker.h"

namespace {

using Clock = std::chrono::steady_clock;

bool SaveJpeg(Image& image, const std::string& path) {
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  DiskFile disk{PathName(path.c_str())};
  file.SetFile(&disk);
  file.SetAnyQuality(75);
  return file.WriteImage(image, nullptr) == 0;
}

std::string OutputPath(const std::string& out, const std::string& picture) {
  return out + "/" + std::filesystem::path(picture).stem().string() + ".jpg";
}

// Host side: the picture's thumbnail written out.
bool Keep(DiskCatalogServer& server, ImageKey key, Image& thumbnail, const std::string& out) {
  TextString path;
  return server.ImageFileName(key, &path) == CatalogOk && SaveJpeg(thumbnail, OutputPath(out, path.Text()));
}

// The background pass with a host that takes the thumbnails in the keys'
// order; `everyKey` asks for every key each turn. Calls `arrived` with the
// count so far after each thumbnail; stops when it answers false.
template <class Arrived>
bool RunPass(const std::string& folder, bool everyKey, Arrived arrived) {
  DiskCatalogServer server;
  TextString location(folder.c_str());
  if (server.CreateCatalogOnLocation(&location, 0, 0) != CatalogOk || server.GenerateThumbnails(0, 1) != CatalogOk)
    return false;
  const int32_t count = server.NumberOfImages(0);
  std::vector<bool> kept(static_cast<size_t>(count), false);
  int32_t next = 0;
  while (next < count) {
    server.HostTurn();
    const ImageKey* keys = server.ImageKeys(0);
    const int32_t before = next;
    for (int32_t i = everyKey ? 0 : next; i < count; ++i) {
      Image* thumbnail = server.ThumbnailImage(keys[i], 0);
      if (thumbnail && !kept[size_t(i)]) {
        kept[size_t(i)] = true;
        if (!arrived(server, keys[i], *thumbnail))
          return true;
      }
      while (next < count && kept[size_t(next)])
        ++next;
      if (!everyKey && i >= next)
        break;
    }
    if (next == before)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server.DoneWithCatalog(0);
  return true;
}

bool Loop(const std::string& folder, const std::string& out) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    std::unique_ptr<SDXDocumentFile> file(OpenPictureFile(path, PictureReading::kWholeAtOnce));
    auto* picture = dynamic_cast<SDXImageDocFile*>(file.get());
    std::unique_ptr<Image> thumbnail = picture ? PreviewWorker::MakeThumbnail(*picture, nullptr) : nullptr;
    if (!thumbnail || !SaveJpeg(*thumbnail, OutputPath(out, path)))
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string task = argc > 1 ? argv[1] : "";
  if (argc != 4 || (task != "next" && task != "every" && task != "loop" && task != "first")) {
    std::fprintf(stderr, "usage: bench_folder next|every|loop FOLDER OUT | first FOLDER COUNT\n");
    return 2;
  }
  SetUpDiskServerModule();
  const std::string folder = argv[2];
  bool done = false;
  if (task == "loop") {
    done = Loop(folder, argv[3]);
  } else if (task == "first") {
    const int wanted = std::atoi(argv[3]);
    const Clock::time_point start = Clock::now();
    int arrived = 0;
    done = RunPass(folder, false, [&](DiskCatalogServer&, ImageKey, Image&) { return ++arrived < wanted; });
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  } else {
    const std::string out = argv[3];
    bool written = true;
    done = RunPass(folder, task == "every", [&](DiskCatalogServer& server, ImageKey key, Image& thumbnail) {
      written = Keep(server, key, thumbnail, out);
      return written;
    });
    done = done && written;
  }
  return done ? 0 : 1;
}
