#pragma once
// A catalog of pictures held in a table, answering the browser's questions
// as the manager would: a value left out of a picture is not available.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "browser/core/PictureCatalog.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/image/Image.h"
#include "imagecore/base/TextString.h"

namespace browser_test {

inline constexpr CatalogHandle kCatalog = 3;

struct Picture {
  std::optional<std::string> name = std::nullopt;
  std::optional<int32_t> size = std::nullopt;
  std::optional<int32_t> created = std::nullopt;
  std::optional<std::string> type = std::nullopt;
  std::optional<bool> isProtected = std::nullopt;
  std::optional<std::string> path = std::nullopt;
  // Property texts by kind; a property's format is applied to its number.
  std::map<int32_t, std::string> properties = {};
  std::map<int32_t, std::vector<int>> numbers = {};
};

class TablePictureCatalog : public browser::PictureCatalog {
 public:
  explicit TablePictureCatalog(std::vector<Picture> pictures) : pictures_(std::move(pictures)) {
    for (size_t i = 0; i < pictures_.size(); ++i)
      keys_.push_back(MakeImageKey(kCatalog, static_cast<uint16_t>(i + 1)));
  }

  const ImageKey* Keys() const { return keys_.data(); }
  int32_t Count() const { return static_cast<int32_t>(keys_.size()); }
  ImageKey KeyOf(size_t index) const { return keys_[index]; }
  // The format text of the last property asked for.
  const std::string& LastFormat() const { return lastFormat_; }

  int32_t NumberOfImages(CatalogHandle catalog) override { return catalog == kCatalog ? Count() : 0; }
  CatalogResult ImageFileName(ImageKey key, TextString* out) override { return Text(Of(key).name, out); }
  CatalogResult ImageFileSize(ImageKey key, int32_t* bytes) override { return Number(Of(key).size, bytes); }
  CatalogResult ImageCreationTime(ImageKey key, int32_t* time) override { return Number(Of(key).created, time); }
  CatalogResult ImageProperty(ImageKey key, ImagePropertyKind kind, TextString* out, TextString* format) override {
    lastFormat_ = format ? format->Text() : "";
    const Picture& picture = Of(key);
    if (kind == kPropertyFileType)
      return Text(picture.type, out);
    if (const auto number = picture.numbers.find(kind); number != picture.numbers.end()) {
      const std::vector<int>& values = number->second;
      out->Format(format->Text(), values.at(0), values.size() > 1 ? values[1] : 0);
      return CatalogOk;
    }
    const auto text = picture.properties.find(kind);
    return text == picture.properties.end() ? CatalogNotAvailable : Text(text->second, out);
  }
  CatalogResult ImageIsProtected(ImageKey key, bool* isProtected) override {
    return Number(Of(key).isProtected, isProtected);
  }
  bool ImagePath(ImageKey key, TextString* out) override { return Text(Of(key).path, out) == CatalogOk; }

 private:
  const Picture& Of(ImageKey key) const { return pictures_.at((key & 0xFFFF) - 1); }

  static CatalogResult Text(const std::optional<std::string>& value, TextString* out) {
    if (!value)
      return CatalogNotAvailable;
    out->Assign(value->c_str());
    return CatalogOk;
  }
  template <class T>
  static CatalogResult Number(const std::optional<T>& value, T* out) {
    if (!value)
      return CatalogNotAvailable;
    *out = *value;
    return CatalogOk;
  }

  std::vector<Picture> pictures_;
  std::vector<ImageKey> keys_;
  std::string lastFormat_;
};

// A picture file of a given size whose pixels are one grey value; it can
// refuse its copies or its reads.
class PaintedFile : public SDXImageDocFile {
 public:
  PaintedFile(int16_t width, int16_t height, uint8_t grey = 200) : width(width), height(height), grey(grey) {
    SetFormatId(kFileFormatBmp);
  }
  SDXDocumentFile* Clone() const override { return refuseCopies ? nullptr : new PaintedFile(*this); }
  int32_t DoReadInfo(ProgressSink*) override {
    width_ = width;
    height_ = height;
    colorKind_ = kImageGrey;
    return SetError(kImageErrorNone);
  }
  int32_t ReadImage(Image& target, ProgressSink*) override {
    if (unreadable)
      return SetError(kImageErrorBadFile);
    return target.FillRectValue(grey, target.Bounds(), 0, false) ? SetError(kImageErrorUnsupported)
                                                                  : SetError(kImageErrorNone);
  }
  int32_t WriteImage(Image&, ProgressSink*) override { return SetError(kImageErrorUnsupported); }

  int16_t width;
  int16_t height;
  uint8_t grey;
  bool refuseCopies = false;
  bool unreadable = false;
};

}  // namespace browser_test
