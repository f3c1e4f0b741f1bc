#pragma once
// Picture files written by our own formats for the browser's file commands,
// and a catalog whose pictures are such files: it lends image-file objects
// opened on them and records the changes told to it.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BrowserCoreTesting.h"
#include "browser/core/PictureFileWrite.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/JpegTesting.h"
#include "fileformats/RegisterFileFormats.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/TmmTesting.h"
#include "imagecore/base/PathName.h"
#include "platform/MessageBox.h"

namespace browser_test {

using PropertySetUp = std::function<void(SDXImageDocFile&)>;

// The texts of the message boxes shown, joined by " | ".
inline std::string Shown() {
  std::string texts;
  for (const auto& box : platform::MessageBoxLog())
    texts += (texts.empty() ? "" : " | ") + box.text;
  return texts;
}

inline void RegisterFormatsOnce() {
  static const bool registered = RegisterFileFormats() != 0;
  ASSERT_TRUE(registered);
}

inline void SetText(SDXImageDocFile& file, PropertyKey key, const std::string& text) {
  file.SetProperty(key, kTagAscii, static_cast<uint32_t>(text.size() + 1), text.c_str(), 0);
}

// Writes `image` at `path` in the format `format`, with the properties the
// set-up gives and a thumbnail.
inline void WritePicture(const std::string& path, FileFormatId format, Image& image,
                         const PropertySetUp& setUp = {}) {
  RegisterFormatsOnce();
  std::unique_ptr<SDXImageDocFile> file(static_cast<SDXImageDocFile*>(CreateImageDocFileOfType(nullptr, format)));
  ASSERT_TRUE(file);
  if (setUp)
    setUp(*file);
  DiskFile disk{PathName(path.c_str())};
  ASSERT_TRUE(file->SetFile(&disk));
  file->SetImageInfo(&image);
  file->MakeThumbnail(image, 0);
  ASSERT_EQ(0, file->WriteImage(image, nullptr)) << path;
}

// The picture object for the file at `path`, its description read; null when
// no format reads it.
inline std::unique_ptr<SDXImageDocFile> OpenPicture(const std::string& path) {
  RegisterFormatsOnce();
  return browser::OpenPictureFile(path);
}

// The text of a property of the file at `path`; "<none>" without it.
inline std::string PropertyText(const std::string& path, PropertyKey key) {
  const auto file = OpenPicture(path);
  const TagEntry* entry = file ? file->GetProperty(key) : nullptr;
  return entry && entry->AsciiText() ? entry->AsciiText() : "<none>";
}

// Tmm running, the formats registered and the browser's texts in place.
class PictureFilesTest : public tmmtest::TmmTest {
 protected:
  void SetUp() override {
    TmmTest::SetUp();
    Start(64 * 1024);
    RegisterFormatsOnce();
  }
};

// A table catalog whose pictures are the files at their paths.
class FilePictureCatalog : public TablePictureCatalog {
 public:
  using TablePictureCatalog::TablePictureCatalog;

  // A catalog of the files, each named by its leaf.
  static std::vector<Picture> Files(const std::vector<std::string>& paths) {
    std::vector<Picture> pictures;
    for (const std::string& path : paths)
      pictures.push_back(Picture{.name = path.substr(path.rfind('/') + 1), .path = path});
    return pictures;
  }

  SDXDocumentFile* ImageDocFile(ImageKey key) override {
    auto& file = files_[key];
    TextString path;
    if (!file && ImagePath(key, &path))
      file = OpenPicture(path.Text());
    return file.get();
  }
  void ImageChanged(ImageKey key, const TextString& path) override {
    changed.push_back({key, path.Text() ? path.Text() : ""});
  }

  std::vector<std::pair<ImageKey, std::string>> changed;

 private:
  std::map<ImageKey, std::unique_ptr<SDXImageDocFile>> files_;
};

}  // namespace browser_test
