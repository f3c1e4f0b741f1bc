/*
 * Keeps a borrowed pointer to the thumbnail that the image-file object owns, filling it on demand
 * and dropping it whenever that object is exchanged.
 */
#include "diskserver/framework/CatalogImage.h"

#include "fileformats/SDXImageDocFile.h"

CatalogImage::CatalogImage(ImageKey key, std::unique_ptr<SDXDocumentFile> file, std::string path,
                           FileStamp stamp)
    : key_(key), file_(std::move(file)), path_(std::move(path)), stamp_(stamp) {}

CatalogImage::~CatalogImage() = default;

Image* CatalogImage::Thumbnail(bool make) {
  if (thumbnail_ || !make || !file_)
    return thumbnail_;
  // One the object has already stays: the host may hold it.
  if (!file_->GetThumbnail() && file_->ReadThumbnail() != 0) {
    // Other kinds of document file have no such fallback and stay without a thumbnail, so a later
    // call with make tries again.
    if (auto* picture = dynamic_cast<SDXImageDocFile*>(file_.get()))
      picture->ReadFullImageAsThumbnail(nullptr);
  }
  thumbnail_ = file_->GetThumbnail();
  return thumbnail_;
}

void CatalogImage::TakeFileThumbnail() { thumbnail_ = file_ ? file_->GetThumbnail() : nullptr; }

std::unique_ptr<SDXDocumentFile> CatalogImage::SetReader(std::unique_ptr<SDXDocumentFile> file) {
  // The pointer belongs to the outgoing object and would dangle once the caller frees it.
  thumbnail_ = nullptr;
  std::swap(file_, file);
  return file;
}
