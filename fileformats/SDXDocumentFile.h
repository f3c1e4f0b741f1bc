#pragma once
// The image-file object: a picture file bound to a stream, with its thumbnail,
// its format id and a name for objects without a file. Factories of every
// module hand these objects out as SDXDocumentFile pointers and other modules
// use them through this table of virtual operations, so its order and the
// member layout are fixed.
//
// A stream bound with SetFile is a private copy the object owns; one bound
// with AttachFile is borrowed and never deleted by the object.

#include <cstdint>
#include <memory>

#include "fileformats/ImageError.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/base/TextString.h"

class FileStream;
class Image;
class ProgressSink;

// The surface DrawThumbnail paints on. The drawing layer sits above the file
// formats, so it hands the object this small interface of its own (an adapter
// over its device); the calls therefore run in the caller's module.
class ThumbnailCanvas {
 public:
  virtual void DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1) = 0;
  // Draws the whole image stretched into the rectangle; an ImageStatus.
  virtual int32_t DrawImage(const ShortRect& destination, Image& image) = 0;

 protected:
  ~ThumbnailCanvas() = default;
};

class SDXDocumentFile {
 public:
  SDXDocumentFile();
  // A private copy of the other's stream and thumbnail, its format id and
  // name; the thumbnail-tried and borrowed flags start clear.
  SDXDocumentFile(const SDXDocumentFile& other);
  SDXDocumentFile& operator=(const SDXDocumentFile&) = delete;

  // A new object of the same class; null when memory is short.
  virtual SDXDocumentFile* Clone() const = 0;
  // Deletes an owned stream and the thumbnail.
  virtual ~SDXDocumentFile();
  // Reads the picture's description; a status (0 success).
  virtual int32_t ReadInfo(ProgressSink* progress) = 0;
  virtual void ReservedHook();
  virtual int32_t ReservedValueA();
  virtual int32_t ReservedValueB();
  // Looks for a thumbnail stored in the file; a status. The base has none:
  // kStatusBadArgument.
  virtual int32_t ReadThumbnail();
  // Makes a thumbnail when the file holds none; a status. The base:
  // kStatusBadArgument.
  virtual int32_t MakeMissingThumbnail();
  // Two diagonals across the rectangle.
  virtual void DrawPlaceholder(ThumbnailCanvas& canvas, const ShortRect& rect);
  virtual void ReservedNotify(int32_t first, int32_t second, int32_t third);
  // Fits the rectangle to the thumbnail's proportions; the base leaves it.
  virtual void FitThumbnailRect(ShortRect& rect);
  // Takes the image over; the previous thumbnail is deleted.
  virtual void SetThumbnail(Image* image);
  // The bound stream's size and times (seconds since 1970); 0 without one.
  virtual int64_t GetFileSize();
  virtual int64_t GetCreatedTime();
  virtual int64_t GetModifiedTime();
  virtual int64_t GetAccessedTime();

  // Releases the bound stream, then binds a private copy of `stream` (nothing
  // for null). False when the copy cannot be made (nothing bound then).
  bool SetFile(const FileStream* stream);
  // Binds `stream` without taking it over.
  void AttachFile(FileStream* stream);
  // Releases the bound stream (deleting it when owned).
  void ReleaseFile();
  // Forgets the bound stream without deleting it.
  void DetachFile();
  FileStream* GetFile() const { return stream_; }
  bool IsFileBorrowed() const { return borrowed_ != 0; }

  // The bound stream's path, or the name member when no stream with a path is
  // bound.
  void GetFileName(TextString& name) const;
  void SetName(const TextString& name) { name_ = name; }

  FileFormatId GetFormatId() const { return formatId_; }
  Image* GetThumbnail() const { return thumbnail_; }
  bool WasThumbnailTried() const { return thumbnailTried_ != 0; }

  // Draws the thumbnail fitted into `rect`, reading it from the file the first
  // time and making it when asked; 1 when a thumbnail was drawn, 0 when the
  // placeholder was or the drawing failed.
  int32_t DrawThumbnail(ThumbnailCanvas& canvas, ShortRect rect, bool makeIfMissing);

 protected:
  void SetFormatId(FileFormatId id) { formatId_ = id; }
  void SetThumbnailTried() { thumbnailTried_ = 1; }

 private:
  FileStream* stream_ = nullptr;
  Image* thumbnail_ = nullptr;
  FileFormatId formatId_ = 0;
  int32_t thumbnailTried_ = 0;
  int32_t borrowed_ = 0;
  TextString name_;
};

// A copy of `file` of its own class, or null for null and when memory is short.
template <class File>
std::unique_ptr<File> CloneOf(const File* file) {
  return std::unique_ptr<File>(file ? static_cast<File*>(file->Clone()) : nullptr);
}

// The object the next document to open takes over; the slot does not own it.
// Used on the interface thread only.
void SetPendingDocumentFile(SDXDocumentFile* file);
SDXDocumentFile* GetPendingDocumentFile();
