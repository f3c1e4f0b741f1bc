/*
 * Keeps one bound stream, one thumbnail and a fallback name for an image file. SetFile and
 * AttachFile go through ReleaseFile first, so at most one stream is bound, and borrowed_ alone
 * decides whether it is deleted. DrawThumbnail runs the virtual thumbnail steps in a fixed order:
 * read once, make if asked, fit the rectangle, draw. The pending object is a plain pointer shared
 * by the whole module.
 */
#include "fileformats/SDXDocumentFile.h"

#include "imagecore/base/FileStream.h"
#include "imagecore/image/Image.h"
#include "imagecore/image/ImageTypes.h"
#include "imagecore/base/PathName.h"

namespace {

SDXDocumentFile* pendingDocumentFile = nullptr;

}  // namespace

SDXDocumentFile::SDXDocumentFile() = default;

// Clone gives this object a stream of its own, so borrowed_ stays 0 even when the source borrowed
// its stream. With thumbnailTried_ also 0, a copy without a thumbnail looks in the file again.
SDXDocumentFile::SDXDocumentFile(const SDXDocumentFile& other)
    : stream_(other.stream_ ? other.stream_->Clone() : nullptr),
      thumbnail_(other.thumbnail_ ? other.thumbnail_->Clone() : nullptr),
      formatId_(other.formatId_),
      name_(other.name_) {}

SDXDocumentFile::~SDXDocumentFile() {
  ReleaseFile();
  delete thumbnail_;
}

void SDXDocumentFile::ReservedHook() {}

int32_t SDXDocumentFile::ReservedValueA() { return 0; }

int32_t SDXDocumentFile::ReservedValueB() { return 0; }

int32_t SDXDocumentFile::ReadThumbnail() { return kStatusBadArgument; }

int32_t SDXDocumentFile::MakeMissingThumbnail() { return kStatusBadArgument; }

void SDXDocumentFile::DrawPlaceholder(ThumbnailCanvas& canvas, const ShortRect& rect) {
  canvas.DrawLine(rect.left, rect.top, rect.right, rect.bottom);
  canvas.DrawLine(rect.right, rect.top, rect.left, rect.bottom);
}

void SDXDocumentFile::ReservedNotify(int32_t, int32_t, int32_t) {}

void SDXDocumentFile::FitThumbnailRect(ShortRect&) {}

void SDXDocumentFile::SetThumbnail(Image* image) {
  // Without this test, handing back the image already held would delete it and keep a dangling
  // pointer.
  if (image == thumbnail_)
    return;
  delete thumbnail_;
  thumbnail_ = image;
}

int64_t SDXDocumentFile::GetFileSize() { return stream_ ? stream_->GetSize() : 0; }

int64_t SDXDocumentFile::GetCreatedTime() { return stream_ ? stream_->GetCreatedTime() : 0; }

int64_t SDXDocumentFile::GetModifiedTime() { return stream_ ? stream_->GetModifiedTime() : 0; }

int64_t SDXDocumentFile::GetAccessedTime() { return stream_ ? stream_->GetAccessedTime() : 0; }

bool SDXDocumentFile::SetFile(const FileStream* stream) {
  ReleaseFile();
  if (!stream)
    return true;
  stream_ = stream->Clone();
  return stream_ != nullptr;
}

void SDXDocumentFile::AttachFile(FileStream* stream) {
  ReleaseFile();
  stream_ = stream;
  borrowed_ = stream ? 1 : 0;
}

void SDXDocumentFile::ReleaseFile() {
  if (!borrowed_)
    delete stream_;
  DetachFile();
}

void SDXDocumentFile::DetachFile() {
  stream_ = nullptr;
  borrowed_ = 0;
}

void SDXDocumentFile::GetFileName(TextString& name) const {
  const PathName* path = stream_ ? stream_->GetPath() : nullptr;
  if (path && !path->IsEmpty())
    name = *path;
  else
    name = name_;
}

int32_t SDXDocumentFile::DrawThumbnail(ThumbnailCanvas& canvas, ShortRect rect, bool makeIfMissing) {
  if (!thumbnail_) {
    if (!thumbnailTried_) {
      ReadThumbnail();
      // Set whatever the read answered, so later draws do not go back to the file. Making a
      // thumbnail has no such flag and is tried on each draw that asks while there is none.
      thumbnailTried_ = 1;
    }
    if (!thumbnail_ && makeIfMissing)
      MakeMissingThumbnail();
  }
  FitThumbnailRect(rect);
  if (!thumbnail_) {
    DrawPlaceholder(canvas, rect);
    return 0;
  }
  return canvas.DrawImage(rect, *thumbnail_) == kStatusOk ? 1 : 0;
}

void SetPendingDocumentFile(SDXDocumentFile* file) { pendingDocumentFile = file; }

SDXDocumentFile* GetPendingDocumentFile() { return pendingDocumentFile; }
