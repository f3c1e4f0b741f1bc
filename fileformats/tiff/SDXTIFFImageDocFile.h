#pragma once
// TIFF files (FileFormatId 0x10001). Read: bilevel, 4- and 8-bit grey and
// palette, RGB and RGBA (delivered as RGB) pictures, uncompressed, modified
// Huffman, LZW (with Predictor 2) and PackBits, with their reduced-resolution
// thumbnail, up to four transparency masks and the second image of a
// two-image picture as extra channels, and text tags as properties. Written:
// one uncompressed little-endian image with its text properties.
//
// The TIFF module state of an operation lives in a context the object makes
// at the start of each read or write, so objects on different threads never
// share it.

#include <cstdint>
#include <memory>
#include <vector>

#include "fileformats/FactoryExport.h"
#include "fileformats/FileHead.h"
#include "fileformats/SDXRasterImageDocFile.h"

class SDXExifImageDocFile;
struct TifContext;
namespace tifffile {
class IfdTags;
struct TagWriter;
}

class SDXTiffImageDocFile : public SDXRasterImageDocFile {
 public:
  SDXTiffImageDocFile();
  // Copies the object's description, the Exif mode and the Exif block.
  SDXTiffImageDocFile(const SDXTiffImageDocFile& other);
  ~SDXTiffImageDocFile() override;

  // The exported factory: a new object without a file; null when memory is
  // short.
  SDX_FACTORY_EXPORT static SDXDocumentFile* CreateSDXTiffImageDocFile();
  // A TIFF starts with its byte order ("II", else big-endian) and the
  // version 42 in that order.
  static bool Probe(const FileHead& head);

  SDXDocumentFile* Clone() const override;
  // Bilevel, grey, palette and RGB as they are; kind 1 as grey, others as RGB.
  // In Exif mode only grey and RGB, others as RGB.
  int32_t MapColorKind(int32_t kind, int32_t& stored) override;
  // DateTimeOriginal is kept as DateTime.
  TagEntry* GetProperty(PropertyKey key) override;
  // DateTimeOriginal is kept as DateTime. Setting the user comment of a file
  // whose comment bytes are known rewrites them in the file, in place.
  int32_t SetProperty(PropertyKey key, uint16_t type, uint32_t count, const void* value,
                      int32_t reserved) override;

  int16_t BeginWrite(RasterJob& job) override;
  int16_t WriteImageHeader(RasterJob& job) override;
  int16_t WriteRows(RasterJob& job) override;
  int16_t EndImageWrite(RasterJob& job) override;
  int16_t EndWrite(RasterJob& job) override;
  int16_t ReadHeader(RasterJob& job) override;
  int16_t BeginImageRead(RasterJob& job) override;
  int16_t ReadRows(RasterJob& job) override;
  int16_t EndImageRead(RasterJob& job) override;
  int16_t EndRead(RasterJob& job) override;
  int16_t ReadInfoHeader(FileStream& stream, RasterSubimage& picture,
                         PaletteRecord& palette) override;
  int16_t ReadThumbnailData(FileStream& stream, RasterSubimage& thumbnail,
                            platform::GlobalHandle& pixels) override;
  // The Exif block's JPEG thumbnail (stream open); 1 when one was set.
  int32_t ReadExifThumbnail() override;

  // Marks the object as the base of an Exif TIFF file.
  virtual void SetExifMode();
  bool IsExifMode() const { return exifMode_ != 0; }
  // The Exif block of the file, still owned by the object; null when none.
  SDXExifImageDocFile* GetExifBlock() const { return exifBlock_.get(); }
  // Width and height of the reduced-resolution image read last.
  int16_t GetThumbnailWidth() const { return thumbWidth_; }
  int16_t GetThumbnailHeight() const { return thumbHeight_; }

 private:
  // How the samples of the picture are stored.
  struct SampleLayout {
    uint32_t samples = 1;
    uint32_t bits = 1;
    int32_t bitsPerPixel = 1;  // as delivered
    uint32_t photometric = 0;
  };

  // Reads the header into the job on the stream of a fresh context: the
  // probe and every step below; 0 or the step result of the refusal.
  int16_t ReadHeaderFrom(FileStream* stream, RasterJob& job);
  // Takes the TIFF module's reason for a failed step `result` over.
  int16_t AdoptRefusal(int16_t result);
  // The IFD of the picture: the full image, else page 1; its width.
  int16_t FindImage(FileStream* stream, uint32_t& width);
  int16_t ReadSampleLayout(const tifffile::IfdTags& tags, SampleLayout& layout);
  int16_t ReadColorMap(const tifffile::IfdTags& tags, const SampleLayout& layout, PaletteRecord& palette);
  // Compression and strips: the job's option bits.
  int16_t ReadStorage(const tifffile::IfdTags& tags, uint32_t height, int32_t rowBytes, uint32_t& options);
  // The subimages to read: the picture, a second image, masks.
  void PlanImages(FileStream* stream, RasterJob& job, RasterSubimage& picture, bool nibbles);
  void PlanMasks(FileStream* stream, RasterJob& job, const RasterSubimage& picture);
  void ReadInkNames(const tifffile::IfdTags& tags, RasterFileInfo& info);
  // Texts, orientation and the Exif IFD into the property set.
  void ReadProperties(FileStream* stream, const tifffile::IfdTags& tags);
  void ReadTextProperty(FileStream* stream, uint16_t tag, PropertyKey key);
  // The Exif IFD at `offset`: its block replaces the object's and its
  // properties join the object's.
  void ReadExifIfd(FileStream* stream, uint32_t offset);
  int16_t SetTags(RasterJob& job);
  // Photometric interpretation, orientation and the colour map of a palette.
  bool SetAppearanceTags(const tifffile::TagWriter& tags, const RasterSubimage& picture, const RasterFileInfo& info);
  // The property set's orientation, 1 to 8; 0 for none.
  uint16_t OrientationToWrite();
  int16_t WriteExifStructure(RasterJob& job);
  int16_t FlushBand(RasterJob& job);
  void RewriteUserComment(PropertyKey key);

  uint32_t subfileType_ = 0;
  int16_t rowsPerBand_ = 0;  // rows of one written strip
  int16_t nextRow_ = 0;      // first row of the next strip to write
  std::vector<uint8_t> band_;  // written: the band; read: one wide row
  int16_t rowsInBand_ = 0;
  int32_t invert_ = 0;  // PhotometricInterpretation 0: every byte read is inverted
  int16_t storedBits_ = 0;
  int16_t bitsPerPixel_ = 0;
  int16_t page_ = 0;
  int16_t thumbWidth_ = 0;
  int16_t thumbHeight_ = 0;
  int32_t exifMode_ = 0;
  std::unique_ptr<SDXExifImageDocFile> exifBlock_;  // holds no stream
  bool palettePicture_ = false;
  std::unique_ptr<TifContext> tif_;
};
