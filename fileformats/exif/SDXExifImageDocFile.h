#pragma once
// The Exif metadata block: a TIFF header followed by IFD0, the Exif IFD, the
// maker note, the interoperability IFD and IFD1 with its JPEG thumbnail. It
// never holds pixels (reading and writing pictures report 5). Two modes:
//
// - JPEG mode: the block of an APP1 segment. SDXJPEGImageDocFile hands the
//   segment's block to ReadBlock and builds the block it writes with
//   BuildJpegBlock.
// - TIFF mode: the directories of an Exif TIFF file. The TIFF class reads the
//   Exif IFD of such a file with ReadExifIfdForTiff and has WriteTiffBlock
//   write the whole structure before the strips.
//
// Reading fills the raw lists (every entry read, in file order) and the
// property set (what the rest of the system shows and writes back). Every
// offset, count and value size is checked against the block (JPEG) or the
// file (TIFF) before it is used; a bad structure is kImageErrorBadExif. The
// byte order belongs to each read, so objects on different threads share
// nothing.
//
// Writing lays the block out in a fixed order with fixed defaults (see
// ExifWriter), taking the few values that vary from the property set, which
// takes the defaults written.

#include <cstdint>
#include <memory>
#include <vector>

#include "fileformats/FactoryExport.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/exif/ExifWriter.h"

class Image;
class TagList;

class SDXExifImageDocFile : public SDXImageDocFile {
 public:
  SDXExifImageDocFile();
  // Deep copies of both lists and the property set, the mode, the header
  // position and the thumbnail offset.
  SDXExifImageDocFile(const SDXExifImageDocFile& other);
  ~SDXExifImageDocFile() override;

  // The exported factory: a new object with format id 0x10016, or null. It is
  // not registered; the JPEG and TIFF classes make their own.
  SDX_FACTORY_EXPORT static SDXDocumentFile* CreateSDXExifImageDocFile();
  // The same object for a JPEG or TIFF object to own.
  static std::unique_ptr<SDXExifImageDocFile> NewBlock();

  SDXDocumentFile* Clone() const override;
  // The block holds no picture: error 5.
  int32_t ReadImage(Image& target, ProgressSink* progress) override;
  int32_t WriteImage(Image& source, ProgressSink* progress) override;
  int32_t DoReadInfo(ProgressSink* progress) override;

  // Deletes both lists; forgets the header position and the thumbnail offset.
  virtual void Reset();
  // 1 and the thumbnail's stream position when the block names one; else 0
  // and 0.
  virtual int32_t GetThumbnailOffset(uint32_t& position);
  // JPEG mode: reads the block of `size` bytes held at `block`, whose TIFF
  // header lay at stream position `headerPosition` (raw spans count from
  // there). IFD0 with what it points to, then IFD1, whose JPEG thumbnail
  // must lie inside the block. On failure the object keeps no raw lists.
  virtual EImageError ReadBlock(const uint8_t* block, uint32_t size, uint32_t headerPosition);
  // TIFF mode: reads the Exif IFD at `offset` of the attached file (open for
  // reading); the property set (origin 4) takes what the filter keeps, a
  // "CORVA" maker note may name the thumbnail.
  virtual EImageError ReadExifIfdForTiff(uint32_t offset);
  // Still owned by the object; null when none.
  virtual TagList* GetRawIfdList();
  virtual TagList* GetIfd1List();
  // Take the list over; the old one is deleted.
  virtual void SetRawIfdList(TagList* list);
  virtual void SetIfd1List(TagList* list);
  // JPEG mode: the block for `image` (and IFD1 with `thumbnail`, when given)
  // written at the attached stream's position.
  virtual EImageError WriteJpegBlock(Image& image, Image* thumbnail);
  // The picture a TIFF-mode block describes.
  virtual void SetImageGeometry(int16_t width, int16_t height, int32_t colorKind);
  // TIFF mode: the header and directories of an Exif TIFF file with
  // `thumbnail` in the maker note, at the start of the attached stream; the
  // stream is left at the image data position, where the strips go.
  virtual EImageError WriteTiffBlock(Image* thumbnail);
  // The strips of the last TIFF-mode write.
  virtual uint32_t GetStripCount();
  virtual uint32_t GetRowBytes();
  virtual uint32_t GetStripBytes();
  virtual uint32_t GetRowsPerStrip();
  // The tags each directory kind keeps.
  virtual int32_t IsTiffTag(uint16_t tag);
  virtual int32_t IsExifTag(uint16_t tag);
  virtual int32_t IsSecondMakerTag(uint16_t tag);
  virtual int32_t IsMakerTag(uint16_t tag);
  virtual int32_t IsInteropTag(uint16_t tag);

  // JPEG mode: lays the block out in memory for a segment whose TIFF header
  // will lie at stream position `headerPosition`; the thumbnail's place and
  // the user comment's raw span count from there.
  EImageError BuildJpegBlock(Image& image, Image* thumbnail, uint32_t headerPosition, std::vector<uint8_t>& block);
  bool IsJpegMode() const { return jpegMode_ != 0; }
  // The resolution a TIFF-mode block writes (a JPEG-mode block takes the
  // image's); below 1 it is written as 72.
  void SetImageResolution(int16_t horizontal, int16_t vertical);
  // Before a file's block is written: the block takes a copy of the file's
  // `properties`, or an empty set of its own when the file has none, so that
  // it writes its defaults (DateTime the time of writing) either way. False
  // when memory is short.
  bool TakePropertiesOf(const TagList* properties);
  // Stream positions of the last TIFF-mode write.
  uint32_t GetStripOffsetsPosition() const { return stripOffsetsPosition_; }
  uint32_t GetImageDataPosition() const { return imageDataPosition_; }

 private:
  // Drops both raw lists and the property set and starts a new set.
  EImageError StartRead(uint32_t origin);
  // Stores the result as the last error and answers it.
  EImageError Keep(EImageError error);
  ExifWriter::Picture Geometry() const;

  std::unique_ptr<TagList> rawList_;
  std::unique_ptr<TagList> ifd1List_;
  int32_t jpegMode_ = 0;
  uint32_t headerPosition_ = 0;
  uint32_t thumbnailOffset_ = 0;
  uint32_t stripCount_ = 0;
  uint32_t stripBytes_ = 0;
  uint32_t rowsPerStrip_ = 0;
  uint32_t rowBytes_ = 0;
  uint32_t stripOffsetsPosition_ = 0;
  uint32_t imageDataPosition_ = 0;
};
