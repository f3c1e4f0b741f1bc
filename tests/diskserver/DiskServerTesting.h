#pragma once
// Helpers of the disk-server tests: pictures written into a private folder,
// the module set up once, and the host's callbacks recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "diskserver/DiskCatalogServer.h"
#include "diskserver/DiskServerSetup.h"
#include "fileformats/JpegTesting.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "imagecore/base/TextString.h"
#include "platform/MessageBox.h"

namespace disktest {

// A JPEG of the given size (a gradient).
inline std::string JpegBytes(int width = 64, int height = 48) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  auto image = jpegtest::MakeImage(kImageRgb, width, height);
  const jpegtest::Bytes bytes = jpegtest::Encode(*image);
  return std::string(bytes.begin(), bytes.end());
}

// An Exif JPEG whose embedded 160 x 120 thumbnail is made from a picture of
// one flat colour, unlike the picture itself, so a thumbnail taken from the
// file shows it came from there.
inline std::string ExifJpegWithThumbnail(uint8_t red) {
  auto image = jpegtest::MakeImage(kImageRgb, 640, 480);
  auto flat = jpegtest::MakeImage(kImageRgb, 640, 480, [&](int, int, int c) { return c == 0 ? red : 0; });
  std::unique_ptr<SDXDocumentFile> file(SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile());
  auto& exif = static_cast<SDXExifJPEGImageDocFile&>(*file);
  EXPECT_EQ(kStatusOk, exif.MakeThumbnail(*flat, 0));
  const jpegtest::Bytes bytes = jpegtest::WriteThrough(exif, *image);
  return std::string(bytes.begin(), bytes.end());
}

// The trash of the test process: XDG_DATA_HOME points into a private
// folder, set before GLib first reads it.
inline std::string TrashFiles() {
  static TempFolder data;
  static const bool set = setenv("XDG_DATA_HOME", data.Path().c_str(), 1) == 0;
  (void)set;
  return data / "Trash/files";
}

// A private folder on a file system that keeps no trash (/dev/shm, a mount
// apart from the home folder); empty where there is none.
inline std::string FolderWithoutTrash() {
  char pattern[] = "/dev/shm/snapdeck-test-XXXXXX";
  return mkdtemp(pattern) ? std::string(pattern) : std::string();
}

// The module as it stands after loading, once per test program.
inline void SetUpModuleOnce() {
  static const bool done = [] {
    SetUpDiskServerModule();
    return true;
  }();
  (void)done;
}

// What the host's callbacks were told.
struct Notices {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<ImageKey> modified;
  std::vector<ImageKey> deleted;
  std::vector<std::pair<std::string, CatalogHandle>> added;

  static Notices& Instance() {
    static Notices notices;
    return notices;
  }
  void Clear() {
    std::lock_guard lock(mutex);
    modified.clear();
    deleted.clear();
    added.clear();
  }
  // Waits until `ready` holds (under the lock) or the time is up.
  template <class Ready>
  bool WaitFor(Ready ready, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, ready);
  }
  size_t Total() const { return modified.size() + deleted.size() + added.size(); }

  static void OnModified(ImageKey key) { Instance().Record([&](Notices& n) { n.modified.push_back(key); }); }
  static void OnDeleted(ImageKey key) { Instance().Record([&](Notices& n) { n.deleted.push_back(key); }); }
  static void OnAdded(TextString* path, CatalogHandle handle) {
    const std::string text = path ? path->Text() : "";
    Instance().Record([&](Notices& n) { n.added.emplace_back(text, handle); });
  }

 private:
  template <class Change>
  void Record(Change change) {
    {
      std::lock_guard lock(mutex);
      change(*this);
    }
    changed.notify_all();
  }
};

// A server over a private folder, with the callbacks recorded.
class DiskServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TrashFiles();
    SetUpModuleOnce();
    platform::ClearMessageBoxScript();
    Notices::Instance().Clear();
    server_.SetModifiedCallback(Notices::OnModified);
    server_.SetDeletedCallback(Notices::OnDeleted);
    server_.SetAddedCallback(Notices::OnAdded);
  }
  void TearDown() override { platform::ClearMessageBoxScript(); }

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = folder_ / name;
    WriteWholeFile(path, content);
    return path;
  }
  CatalogResult Scan(CatalogHandle handle, bool subfolders = false, const std::string& where = {}) {
    TextString location((where.empty() ? folder_.Path() : where).c_str());
    return server_.CreateCatalogOnLocation(&location, handle, subfolders ? 1 : 0);
  }
  std::vector<ImageKey> Keys(CatalogHandle handle) {
    const int32_t count = server_.NumberOfImages(handle);
    const ImageKey* keys = server_.ImageKeys(handle);
    std::vector<ImageKey> copy(keys ? static_cast<size_t>(count) : 0);
    std::copy_n(keys, copy.size(), copy.begin());
    return copy;
  }
  std::string FileName(ImageKey key) {
    TextString name;
    server_.ImageFileName(key, &name);
    return name.Text();
  }

  TempFolder folder_;
  DiskCatalogServer server_;
};

}  // namespace disktest
