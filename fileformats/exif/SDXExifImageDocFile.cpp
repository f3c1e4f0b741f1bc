/*
 * Reads and writes Exif blocks through ExifReader and ExifWriter, either as a JPEG block held in
 * memory or directly in the stream of a TIFF file. Reading fills a fresh property set; a JPEG
 * block also leaves its raw IFD0 list and, where present, its IFD1 list. Writing hands the current
 * property set to the writer, which adds its defaults to it. WriteTiffBlock takes the picture's
 * size and resolution from earlier setter calls, while BuildJpegBlock takes them from the image.
 * Whole-image reading and writing are refused as unsupported.
 */
#include "fileformats/exif/SDXExifImageDocFile.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "fileformats/exif/ExifReader.h"
#include "fileformats/exif/ExifTags.h"
#include "fileformats/exif/ExifWriter.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/image/Image.h"
#include "imagecore/base/MemoryFile.h"

namespace {

// Null stays null, and a list that cannot be allocated becomes null as well.
std::unique_ptr<TagList> CopyOf(const std::unique_ptr<TagList>& list) {
  return std::unique_ptr<TagList>(list ? new (std::nothrow) TagList(*list) : nullptr);
}

std::unique_ptr<TagList> NewList(uint32_t origin) {
  std::unique_ptr<TagList> list(new (std::nothrow) TagList);
  if (list)
    list->SetOrigin(origin);
  return list;
}

}  // namespace

SDXExifImageDocFile::SDXExifImageDocFile() { Reset(); }

// The lists are copied in depth, because each object deletes its own.
SDXExifImageDocFile::SDXExifImageDocFile(const SDXExifImageDocFile& other)
    : SDXImageDocFile(other),
      rawList_(CopyOf(other.rawList_)),
      ifd1List_(CopyOf(other.ifd1List_)),
      jpegMode_(other.jpegMode_),
      headerPosition_(other.headerPosition_),
      thumbnailOffset_(other.thumbnailOffset_) {}

SDXExifImageDocFile::~SDXExifImageDocFile() = default;

// Answers null when memory runs out; otherwise the new object is the caller's.
SDXDocumentFile* SDXExifImageDocFile::CreateSDXExifImageDocFile() {
  auto* file = new (std::nothrow) SDXExifImageDocFile;
  if (file)
    file->SetFormatId(kFileFormatExifBlock);
  return file;
}

std::unique_ptr<SDXExifImageDocFile> SDXExifImageDocFile::NewBlock() {
  return std::unique_ptr<SDXExifImageDocFile>(static_cast<SDXExifImageDocFile*>(CreateSDXExifImageDocFile()));
}

SDXDocumentFile* SDXExifImageDocFile::Clone() const { return new (std::nothrow) SDXExifImageDocFile(*this); }

int32_t SDXExifImageDocFile::ReadImage(Image&, ProgressSink*) { return SetError(kImageErrorUnsupported); }

int32_t SDXExifImageDocFile::WriteImage(Image&, ProgressSink*) { return SetError(kImageErrorUnsupported); }

int32_t SDXExifImageDocFile::DoReadInfo(ProgressSink*) { return SetError(kImageErrorUnsupported); }

// Leaves the property set alone; StartRead replaces that itself.
void SDXExifImageDocFile::Reset() {
  SetRawIfdList(nullptr);
  SetIfd1List(nullptr);
  headerPosition_ = 0;
  thumbnailOffset_ = 0;
}

// Turns the offset into a stream position: header 12 and offset 2012 give 2024. Offset 0 is the
// header itself, so it can stand for "no thumbnail".
int32_t SDXExifImageDocFile::GetThumbnailOffset(uint32_t& position) {
  position = thumbnailOffset_ != 0 ? headerPosition_ + thumbnailOffset_ : 0;
  return thumbnailOffset_ != 0 ? 1 : 0;
}

// Records the result as this object's error and passes it on, so a return can do both at once;
// success goes through it too.
EImageError SDXExifImageDocFile::Keep(EImageError error) {
  SetError(error);
  return error;
}

// Clears what an earlier read left before anything new is read. The callers dereference the
// property set, so they may go on only when this succeeds.
EImageError SDXExifImageDocFile::StartRead(uint32_t origin) {
  Reset();
  SetPropertySet(nullptr);
  std::unique_ptr<TagList> properties = NewList(origin);
  if (!properties)
    return kImageErrorNoMemory;
  SetPropertySet(properties.release());
  return kImageErrorNone;
}

// Reads IFD0 and, if it links to another directory, IFD1. The raw and IFD1 lists are handed over
// only once their reads have succeeded, so after a failure neither is set, though the property set
// may hold what was read until then. The function-level try turns a failed allocation into an
// error code.
EImageError SDXExifImageDocFile::ReadBlock(const uint8_t* block, uint32_t size, uint32_t headerPosition) try {
  jpegMode_ = 1;
  if (const EImageError error = StartRead(kOriginExif); error != kImageErrorNone)
    return Keep(error);
  headerPosition_ = headerPosition;
  MemoryFile stream;
  std::unique_ptr<TagList> raw = NewList(kOriginExif);
  // An empty block skips the write, so `block` is not touched when `size` is 0.
  if (!raw || !stream.Open(kOpenCreate) ||
      (size > 0 && stream.Write(block, static_cast<int32_t>(size)) != static_cast<int32_t>(size)))
    return Keep(kImageErrorNoMemory);

  ExifReader reader(stream, size, headerPosition, *GetPropertySet(), false);
  uint32_t ifd0 = 0;
  uint32_t next = 0;
  EImageError error = reader.ReadHeader(ifd0);
  if (error == kImageErrorNone)
    error = reader.ReadIfd(kExifIfdTiff, ifd0, &next, *raw);
  if (error == kImageErrorNone && next > 0) {
    std::unique_ptr<TagList> ifd1 = NewList(kOriginExif);
    error = ifd1 ? reader.ReadIfd(kExifIfdTiff, next, nullptr, *ifd1) : kImageErrorNoMemory;
    // The thumbnail must be a LONG offset that lies inside the block.
    uint32_t offset = 0;
    // After a failed read or allocation `ifd1` is not looked at. An IFD1 without this entry is
    // accepted and leaves the offset at 0. In a block of 5000 bytes offset 4999 passes and 5000 is
    // refused.
    const TagEntry* thumbnail = error == kImageErrorNone ? ifd1->Find(kPropJpegInterchangeFormat) : nullptr;
    if (thumbnail && (thumbnail->Type() != kTagLong || thumbnail->Count() != 1 ||
                      thumbnail->GetLong(offset) != kTagOk || offset == 0 || offset >= size))
      error = reader.Refusal().Refuse(kImageErrorBadExif, "The Exif thumbnail's offset is not one LONG inside the block.");
    if (error == kImageErrorNone) {
      thumbnailOffset_ = offset;
      SetIfd1List(ifd1.release());
    }
  }
  if (error != kImageErrorNone) {
    thumbnailOffset_ = 0;
    // Carries the reader's reason over to this object, since the reader is gone after the return.
    Refusal().Adopt(reader.Refusal());
    return Keep(error);
  }
  SetRawIfdList(raw.release());
  return Keep(kImageErrorNone);
} catch (const std::bad_alloc&) {
  thumbnailOffset_ = 0;
  return Keep(kImageErrorNoMemory);
}

// Reads the Exif IFD at `offset`, counted from the start of the file, where the TIFF header is
// expected. Only the property set and the thumbnail offset are kept; the raw entries go into a
// scratch list that is dropped. Without a stream it returns before StartRead, so earlier contents
// stay.
EImageError SDXExifImageDocFile::ReadExifIfdForTiff(uint32_t offset) try {
  jpegMode_ = 0;
  FileStream* stream = GetFile();
  if (!stream)
    return Keep(kImageErrorCannotOpen);
  if (const EImageError error = StartRead(kOriginExifTiff); error != kImageErrorNone)
    return Keep(error);
  const int64_t size = stream->GetSize();
  std::unique_ptr<TagList> scratch = NewList(kOriginExifTiff);
  if (!scratch)
    return Keep(kImageErrorNoMemory);
  ExifReader reader(*stream, size > 0 ? static_cast<uint64_t>(size) : 0, 0, *GetPropertySet(), true);
  uint32_t ifd0 = 0;
  // A bad header ends the read here. The IFD0 offset it yields is not used, because the caller
  // names the directory to read.
  EImageError error = reader.ReadHeader(ifd0);
  if (error == kImageErrorNone)
    error = reader.ReadIfd(kExifIfdExif, offset, nullptr, *scratch);
  thumbnailOffset_ = error == kImageErrorNone ? reader.ThumbnailOffset() : 0;
  if (error != kImageErrorNone)
    Refusal().Adopt(reader.Refusal());
  return Keep(error);
} catch (const std::bad_alloc&) {
  thumbnailOffset_ = 0;
  return Keep(kImageErrorNoMemory);
}

TagList* SDXExifImageDocFile::GetRawIfdList() { return rawList_.get(); }

TagList* SDXExifImageDocFile::GetIfd1List() { return ifd1List_.get(); }

// Takes ownership of `list`. Passing the list already held must do nothing, since reset would
// delete it and keep a dangling pointer.
void SDXExifImageDocFile::SetRawIfdList(TagList* list) {
  if (list != rawList_.get())
    rawList_.reset(list);
}

void SDXExifImageDocFile::SetIfd1List(TagList* list) {
  if (list != ifd1List_.get())
    ifd1List_.reset(list);
}

void SDXExifImageDocFile::SetImageGeometry(int16_t width, int16_t height, int32_t colorKind) {
  width_ = width;
  height_ = height;
  colorKind_ = colorKind;
}

void SDXExifImageDocFile::SetImageResolution(int16_t horizontal, int16_t vertical) {
  xResolution_ = horizontal;
  yResolution_ = vertical;
}

ExifWriter::Picture SDXExifImageDocFile::Geometry() const {
  return {.width = width_, .height = height_, .colorKind = colorKind_, .xResolution = xResolution_,
          .yResolution = yResolution_};
}

// Works on a copy because the writer puts its defaults into the set, which would otherwise change
// the caller's list. Null gives an empty set; when memory runs out the present set stays.
bool SDXExifImageDocFile::TakePropertiesOf(const TagList* properties) {
  TagList* copy = properties ? new (std::nothrow) TagList(*properties) : new (std::nothrow) TagList;
  if (!copy)
    return false;
  SetPropertySet(copy);
  return true;
}

// Builds the block without touching a stream. `headerPosition` is where the TIFF header will lie,
// and `block` is replaced only on success.
EImageError SDXExifImageDocFile::BuildJpegBlock(Image& image, Image* thumbnail, uint32_t headerPosition,
                                                std::vector<uint8_t>& block) try {
  jpegMode_ = 1;
  SetImageGeometry(image.Width(), image.Height(), image.Type());
  headerPosition_ = headerPosition;
  thumbnailOffset_ = 0;
  // Clamped before narrowing: 40000 becomes 32767 instead of a negative number, and a negative
  // resolution becomes 0, which the writer replaces with 72.
  xResolution_ = yResolution_ = static_cast<int16_t>(std::clamp(image.Resolution(), 0, 32767));
  ExifWriter writer(true, headerPosition, headerPosition, GetPropertySet(), Geometry());
  writer.WriteHeader();
  uint64_t next = 0;
  // No thumbnail is passed because in JPEG mode it follows IFD1; `next` is the field
  // WriteThumbnailIfd links it from.
  if (const EImageError error = writer.WriteIfd0(nullptr, &next); error != kImageErrorNone)
    return Keep(error);
  if (thumbnail) {
    TagList* ifd1 = nullptr;
    if (const EImageError error = writer.WriteThumbnailIfd(*thumbnail, next, ifd1); error != kImageErrorNone)
      return Keep(error);
    SetIfd1List(ifd1);
    thumbnailOffset_ = writer.ThumbnailOffset();
  }
  block = std::move(writer.Bytes());
  return Keep(kImageErrorNone);
} catch (const std::bad_alloc&) {
  thumbnailOffset_ = 0;
  return Keep(kImageErrorNoMemory);
}

// The stream must already stand where the TIFF header belongs, as nothing is written in front of
// it. The position has to fit 32 bits to be handed on as the header position.
EImageError SDXExifImageDocFile::WriteJpegBlock(Image& image, Image* thumbnail) {
  FileStream* stream = GetFile();
  const int64_t position = stream ? stream->Seek(kSeekCurrent, 0) : -1;
  if (position < 0 || position > std::numeric_limits<uint32_t>::max())
    return Keep(kImageErrorBadFile);
  std::vector<uint8_t> block;
  if (const EImageError error = BuildJpegBlock(image, thumbnail, static_cast<uint32_t>(position), block);
      error != kImageErrorNone)
    return error;
  if (stream->Write(block.data(), static_cast<int32_t>(block.size())) != static_cast<int32_t>(block.size()))
    return Keep(kImageErrorBadFile);
  return kImageErrorNone;
}

// Call SetImageGeometry and SetImageResolution first. On success the stream stands at the first
// strip's place, since the bytes written run up to the image data.
EImageError SDXExifImageDocFile::WriteTiffBlock(Image* thumbnail) try {
  jpegMode_ = 0;
  FileStream* stream = GetFile();
  const int64_t position = stream ? stream->Seek(kSeekCurrent, 0) : -1;
  if (position < 0 || position > std::numeric_limits<uint32_t>::max())
    return Keep(kImageErrorBadFile);
  headerPosition_ = static_cast<uint32_t>(position);
  thumbnailOffset_ = 0;
  ExifWriter writer(false, headerPosition_, headerPosition_, GetPropertySet(), Geometry());
  writer.WriteHeader();
  if (const EImageError error = writer.WriteIfd0(thumbnail, nullptr); error != kImageErrorNone)
    return Keep(error);
  // Has to follow WriteIfd0, which settles where the image data starts only after the maker note
  // and thumbnail.
  writer.FillStripOffsets();
  const std::vector<uint8_t>& bytes = writer.Bytes();
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
      stream->Write(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
    return Keep(kImageErrorBadFile);
  // Copied only after the write succeeded, and needed because the writer ends with this function.
  const ExifWriter::StripLayout& strips = writer.Strips();
  stripCount_ = strips.count;
  stripBytes_ = strips.bytes;
  rowsPerStrip_ = strips.rowsPerStrip;
  rowBytes_ = strips.rowBytes;
  stripOffsetsPosition_ = static_cast<uint32_t>(strips.offsetsPosition);
  imageDataPosition_ = static_cast<uint32_t>(strips.imageData);
  thumbnailOffset_ = writer.ThumbnailOffset();
  return Keep(kImageErrorNone);
} catch (const std::bad_alloc&) {
  thumbnailOffset_ = 0;
  return Keep(kImageErrorNoMemory);
}

// This and the next three getters answer the layout of the last successful WriteTiffBlock; a
// failed one leaves the earlier figures.
uint32_t SDXExifImageDocFile::GetStripCount() { return stripCount_; }

uint32_t SDXExifImageDocFile::GetRowBytes() { return rowBytes_; }

uint32_t SDXExifImageDocFile::GetStripBytes() { return stripBytes_; }

uint32_t SDXExifImageDocFile::GetRowsPerStrip() { return rowsPerStrip_; }

int32_t SDXExifImageDocFile::IsTiffTag(uint16_t tag) { return exif::IsTiffTag(tag) ? 1 : 0; }

int32_t SDXExifImageDocFile::IsExifTag(uint16_t tag) { return exif::IsExifTag(tag) ? 1 : 0; }

int32_t SDXExifImageDocFile::IsSecondMakerTag(uint16_t tag) { return exif::IsMakerTag(tag) ? 1 : 0; }

int32_t SDXExifImageDocFile::IsMakerTag(uint16_t tag) { return exif::IsMakerTag(tag) ? 1 : 0; }

int32_t SDXExifImageDocFile::IsInteropTag(uint16_t tag) { return exif::IsInteropTag(tag) ? 1 : 0; }
