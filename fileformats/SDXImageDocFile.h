#pragma once
// The picture level of the image-file objects: size, colour kind, palette,
// resolution and properties of the picture, its last error, reading and
// writing the whole picture, and thumbnails. The concrete formats derive from
// it; the order of the virtual operations continues SDXDocumentFile's and is
// fixed.
//
// Every operation answers the status of SetError (0 success, 1 cancelled,
// 2 out of memory, 7 any other failure) and keeps the EImageError detail,
// which GetLastError answers, with the reason for it, which GetErrorReason
// answers so that a message can say what is wrong with the file.

#include <cstdint>
#include <memory>
#include <string>

#include "fileformats/ImageError.h"
#include "fileformats/PropertyKey.h"
#include "fileformats/RefusalNote.h"
#include "fileformats/SDXDocumentFile.h"
#include "imagecore/base/PictureLimits.h"
#include "imagecore/image/Image.h"

class Palette;
class ProgressSink;
class ReductionImage;
class TagEntry;
class TagList;

class SDXImageDocFile : public SDXDocumentFile {
 public:
  using EImageError = ::EImageError;

  SDXImageDocFile();
  // Copies size, colour kind, resolution and the information-read flag, and
  // makes private copies of the palette and the property set; last error 0.
  SDXImageDocFile(const SDXImageDocFile& other);
  ~SDXImageDocFile() override;

  // Reads the description once: DoReadInfo until it succeeds.
  int32_t ReadInfo(ProgressSink* progress) override;
  // A plain picture keeps no thumbnail: kImageErrorNoThumbnail.
  int32_t ReadThumbnail() override;
  // Centres a rectangle of the thumbnail's proportions in `rect`, as large as
  // fits both sides.
  void FitThumbnailRect(ShortRect& rect) override;

  // Decodes the whole picture into the object's thumbnail, at most
  // kFullImageThumbnailSide both ways (ReadReducedThumbnail).
  virtual int32_t ReadFullImageAsThumbnail(ProgressSink* progress);
  // Writes the picture's rows into `target`, which the caller made with the
  // picture's size and a suitable type. `progress` may be null.
  virtual int32_t ReadImage(Image& target, ProgressSink* progress) = 0;
  // Writes the rows of `source` to the bound file.
  virtual int32_t WriteImage(Image& source, ProgressSink* progress) = 0;
  virtual int32_t ReservedValue(int32_t argument);
  // Selector 1 and above: the resolution in dots per inch and 1; else 0 and
  // nothing written.
  virtual int16_t GetResolution(int16_t selector, int16_t& horizontal, int16_t& vertical);
  // Whether the format stores `kind` as it is: 1 and the same kind, or 0 and
  // the kind to convert to first.
  virtual int32_t MapColorKind(int32_t kind, int32_t& stored);
  // The description after ReadInfo (whatever it answered).
  virtual int16_t GetWidth();
  virtual int16_t GetHeight();
  virtual int32_t GetColorKind();
  // Still owned by the object; null unless the picture has a palette.
  virtual Palette* GetPalette();
  // Takes size, colour kind, palette and resolution of `image` for a write;
  // 0 for null, else 1.
  virtual int32_t SetImageInfo(Image* image);
  // Takes the set over; the previous one is deleted.
  virtual void SetPropertySet(TagList* properties);
  virtual TagList* GetPropertySet();
  // The entry for `key`; the capture date answers DateTimeOriginal, else
  // DateTime. Null when there is none.
  virtual TagEntry* GetProperty(PropertyKey key);
  // Stores a value in the property set, made first when there is none; the
  // store's result, 0 when no set could be made. `reserved` is not read.
  virtual int32_t SetProperty(PropertyKey key, uint16_t type, uint32_t count, const void* value,
                              int32_t reserved);
  // Makes the thumbnail of a picture held in memory (80 x 60, 160 x 120 for
  // Exif pictures); an ImageStatus. `reserved` is not read.
  virtual int32_t MakeThumbnail(Image& source, int32_t reserved);
  virtual int32_t GetLastError();
  // Keeps `error` as the last error and answers its status.
  virtual int32_t SetError(EImageError error);
  // The format's reading of size, colour kind, palette and resolution.
  virtual int32_t DoReadInfo(ProgressSink* progress) = 0;
  // A thumbnail of at most maxWidth x maxHeight decoded from the whole
  // picture, for the caller to own; the object keeps no thumbnail of it.
  // The base reads the picture in its own kind into a reduction that keeps
  // only box averages, so no full-size copy is made; a format may decode
  // smaller to begin with. Null when the read fails or is cancelled
  // (GetLastError says why).
  virtual std::unique_ptr<Image> ReadReducedThumbnail(int16_t maxWidth, int16_t maxHeight,
                                                      ProgressSink* progress);

  bool IsInfoRead() const { return infoRead_ != 0; }
  // Why the last operation failed: the reason a format gave for its refusal,
  // else the meaning of the last error; null after a success.
  const char* GetErrorReason() const;

  // Whether a successful ReadImage has written every pixel of the target, so
  // that a new target needs no white fill first.
  bool FillsWholePicture() const { return fillsWholePicture_; }

  // The status an error folds into.
  static int32_t StatusOf(EImageError error);

  static constexpr int16_t kFullImageThumbnailSide = 96;

 protected:
  // Takes `palette` over; the previous one is deleted.
  void SetPalette(Palette* palette);
  // The next ReadInfo reads the description again.
  void ForgetInfo() { infoRead_ = 0; }
  // The reason for the refusal the operation in progress will end with; the
  // next SetError keeps it beside its code.
  RefusalNote& Refusal() { return pendingReason_; }
  // A picture size outside the limits as this family's error, its reason
  // noted: a side below 1 is a damaged file, one too large an intact file we
  // cannot hold.
  EImageError RefuseSize(imagecore::SizeFault fault);
  // The averages `reduction` holds as a new image of their own; null and the
  // error set when it cannot be made.
  std::unique_ptr<Image> TakeReducedImage(ReductionImage& reduction);

  int16_t width_ = 0;
  int16_t height_ = 0;
  int32_t colorKind_ = 4;  // ImageType of the picture as stored
  Palette* palette_ = nullptr;
  int16_t xResolution_ = 0;
  int16_t yResolution_ = 0;
  bool fillsWholePicture_ = false;

 private:
  int32_t infoRead_ = 0;
  int32_t lastError_ = kImageErrorNone;
  RefusalNote pendingReason_;
  std::string reason_;
  TagList* properties_ = nullptr;
};
