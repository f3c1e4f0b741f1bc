/*
 * Gives the TIFF document object its probe, copying, property access and Exif support.
 * ReadExifThumbnail has ReadExifIfd fill exifBlock_ when the object has none yet, then copies the
 * JPEG data the block points at into memory and lets a JPEG document object decode it. Property
 * calls pass through StoredKey to the base class, and setting the user comment also patches the
 * bytes in the file. A successful Exif read switches exifMode_ on, which from then on narrows the
 * colour kinds MapColorKind offers.
 */
#include "fileformats/tiff/SDXTIFFImageDocFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "fileformats/tiff/TifContext.h"
#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifReader.h"
#include "fileformats/tiff/TifWriter.h"
#include "fileformats/tiff/TiffFileParts.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/ImageTypes.h"
#include "imagecore/base/MemoryFile.h"

using namespace tifffile;

bool SDXTiffImageDocFile::Probe(const FileHead& head) {
  // Any mark but "II" is read as big-endian.
  return head.bytes.size() >= 4 && (head.Holds(0, {'I', 'I'}) ? head.Holds(2, {42, 0}) : head.Holds(2, {0, 42}));
}

SDXTiffImageDocFile::SDXTiffImageDocFile() { SetFormatId(kFileFormatTiff); }

// The band, the TIFF context and the thumbnail size are not copied but start at their defaults, so
// a copy made in the middle of a read or write does not carry that operation on.
SDXTiffImageDocFile::SDXTiffImageDocFile(const SDXTiffImageDocFile& other)
    : SDXRasterImageDocFile(other), exifMode_(other.exifMode_), exifBlock_(CloneOf(other.exifBlock_.get())) {}

SDXTiffImageDocFile::~SDXTiffImageDocFile() = default;

void SDXTiffImageDocFile::ReadExifIfd(FileStream* stream, uint32_t offset) {
  std::unique_ptr<SDXExifImageDocFile> block = SDXExifImageDocFile::NewBlock();
  if (!block)
    return;
  // The block reads through our stream but keeps none, so that neither it
  // nor a copy of it holds a stream once the read is done.
  block->AttachFile(stream);
  const EImageError error = block->ReadExifIfdForTiff(offset);
  block->DetachFile();
  if (error != kImageErrorNone)
    return;
  // Nothing of the object changes before this point, so a failed read leaves the earlier block,
  // mode and format id in place.
  exifBlock_ = std::move(block);
  exifMode_ = 1;
  SetFormatId(kFileFormatExifTiff);
  TagList* theirs = exifBlock_->GetPropertySet();
  if (!theirs)
    return;
  TagList* ours = GetPropertySet();
  if (!ours) {
    SetPropertySet(new (std::nothrow) TagList(*theirs));
    return;
  }
  // The loop ends when First finds nothing, so it relies on Add moving the entry out of the
  // block's list. An entry under the same key must leave our list first, or the list would hold
  // the key twice.
  while (TagEntry* entry = theirs->First()) {
    // A value read again replaces the one kept from the last read.
    if (TagEntry* kept = ours->Find(entry->Key())) {
      ours->Remove(kept);
      delete kept;
    }
    ours->Add(entry);
  }
}

int32_t SDXTiffImageDocFile::ReadExifThumbnail() {
  FileStream* stream = GetFile();
  if (!stream)
    return 0;
  // A thumbnail is often asked for before the picture's information.
  TifContext tif;
  uint32_t exifOffset = 0;
  // The outcome is not tested here: when the tag is missing or the block cannot be read,
  // exifBlock_ stays null and the next test returns 0.
  if (!exifBlock_ && TifGetTagNumber(tif, stream, kTifFullImage, kTifTagExifIfd, exifOffset, 0))
    ReadExifIfd(stream, exifOffset);
  uint32_t position = 0;
  if (!exifBlock_ || !exifBlock_->GetThumbnailOffset(position))
    return 0;
  // The JPEG stream from its offset on, as a file of its own.
  const int64_t size = std::min<int64_t>(stream->GetSize() - position, kLongestExifThumbnail);
  std::vector<uint8_t> bytes;
  if (size <= 0 || !Resize(bytes, static_cast<size_t>(size)) ||
      !TifReadAt(stream, position, bytes.data(), bytes.size()))
    return 0;
  // Declared before the JPEG object and therefore destroyed after it, so the object's stream
  // exists as long as the object does.
  MemoryFile jpegStream;
  if (!jpegStream.Open(kOpenCreate) ||
      jpegStream.Write(bytes.data(), static_cast<int32_t>(bytes.size())) < 0)
    return 0;
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  if (!object)
    return 0;
  auto& jpeg = static_cast<SDXJPEGImageDocFile&>(*object);
  if (!jpeg.SetFile(&jpegStream) || jpeg.ReadInfo(nullptr) != kStatusOk)
    return 0;
  const int32_t kind = jpeg.GetColorKind();
  if (kind != kImageGrey && kind != kImageRgb)
    return 0;
  auto image = std::unique_ptr<GlobalMemoryImage>(new (std::nothrow) GlobalMemoryImage);
  if (!image ||
      image->Create(static_cast<ImageType>(kind), jpeg.GetWidth(), jpeg.GetHeight(), nullptr) !=
          kStatusOk ||
      jpeg.ReadImage(*image, nullptr) != kStatusOk)
    return 0;
  // Ownership leaves the unique_ptr here. The earlier returns still free the image, so a half-read
  // one never becomes the thumbnail.
  SetThumbnail(image.release());
  return 1;
}

SDXDocumentFile* SDXTiffImageDocFile::CreateSDXTiffImageDocFile() {
  return new (std::nothrow) SDXTiffImageDocFile;
}

SDXDocumentFile* SDXTiffImageDocFile::Clone() const {
  return new (std::nothrow) SDXTiffImageDocFile(*this);
}

void SDXTiffImageDocFile::SetExifMode() { exifMode_ = 1; }

int32_t SDXTiffImageDocFile::MapColorKind(int32_t kind, int32_t& stored) {
  if (!exifMode_)
    return SDXRasterImageDocFile::MapColorKind(kind, stored);
  // In Exif mode the answer is 1 when the kind is stored unchanged. A bilevel picture gets
  // kImageGrey in `stored` and the answer 0.
  stored = kind == kImageBilevel || kind == 1 || kind == kImageGrey ? kImageGrey : kImageRgb;
  return kind == kImageGrey || kind == kImageRgb ? 1 : 0;
}

TagEntry* SDXTiffImageDocFile::GetProperty(PropertyKey key) {
  return SDXImageDocFile::GetProperty(StoredKey(key));
}

int32_t SDXTiffImageDocFile::SetProperty(PropertyKey key, uint16_t type, uint32_t count,
                                         const void* value, int32_t reserved) {
  const int32_t result = SDXImageDocFile::SetProperty(StoredKey(key), type, count, value, reserved);
  if (key == kPropUserComment && GetPropertySet())
    RewriteUserComment(key);
  return result;
}

void SDXTiffImageDocFile::RewriteUserComment(PropertyKey key) {
  TagEntry* entry = SDXImageDocFile::GetProperty(key);
  FileStream* stream = GetFile();
  uint32_t position = 0;
  uint32_t length = 0;
  if (entry)
    entry->GetRawSpan(position, length);
  // A position or length of 0 means the place of the comment in the file is not known, and then
  // the file is left alone.
  if (!stream || position == 0 || length == 0 || length > kLongestText)
    return;
  // The character code (8 zero bytes: undefined) and the text, space-filled.
  std::string block(length, ' ');
  size_t textAt = 0;
  if (length >= 8) {
    std::fill_n(block.begin(), 8, '\0');
    textAt = 8;
  }
  if (const char* text = entry->AsciiText()) {
    // The block keeps the old length, so nothing behind it moves. With length 20, 12 bytes are
    // left for text: "Hello" is followed by 7 spaces, and a longer text is cut at 12.
    const size_t taken = std::min<size_t>(std::strlen(text), length - textAt);
    block.replace(textAt, taken, text, taken);
  }
  if (!stream->Open(kOpenReadWrite))
    return;
  if (stream->SeekTo(position) == position)
    stream->Write(block.data(), static_cast<int32_t>(block.size()));
  stream->Close(false);
}
