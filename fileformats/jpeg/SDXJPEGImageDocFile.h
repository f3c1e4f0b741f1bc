#pragma once
// Baseline JPEG files through libjpeg: one or three components read into any
// Image, grey and RGB images written. Reading the information also reads the
// metadata segments: the camera-information block (APP12) and the Exif block
// (APP1), which set the format id (JPEG, Exif JPEG or JFIF template) and the
// subformat. The embedded thumbnail (Exif IFD1 or JFIF extension) is read on
// request and never changes the picture's own information or metadata.
//
// Writing lays out one of four subformats: plain JFIF, JFIF with the JFIF
// extension thumbnail and the camera-information block, Exif (the APP1
// segment and our own DQT and DHT, no JFIF APP0), and the template layout. A
// segment whose data would not fit its 16-bit length fails the write with 3;
// a failed write leaves the old file as it was.
//
// The Exif block (SDXExifImageDocFile) reads an Exif APP1 segment from the
// segment's bytes and lays out the block an Exif write puts there.

#include <cstdint>

#include "fileformats/FactoryExport.h"
#include "fileformats/FileHead.h"
#include "fileformats/SDXImageDocFile.h"

class FileStream;
class SDXExifImageDocFile;
class TagList;
namespace jpegglue {
class JpegDecoder;
class JpegEncoder;
}  // namespace jpegglue

class SDXJPEGImageDocFile : public SDXImageDocFile {
 public:
  // What the writer lays out after SOI.
  enum Subformat : int32_t {
    kSubformatPlain = 0,
    kSubformatCameraInfo = 1,
    kSubformatExif = 2,
    kSubformatTemplate = 3,
  };
  // A thumbnail larger than this on either side is refused with
  // kImageErrorBadThumbnail.
  static constexpr int kMaxThumbnailSide = 1024;
  // The JFIF-extension thumbnail segment is padded so the next one starts here.
  static constexpr int64_t kThumbnailSegmentEnd = 4048;
  // Template pictures are exactly this size.
  static constexpr int kTemplateWidth = 640;
  static constexpr int kTemplateHeight = 480;

  SDXJPEGImageDocFile();
  // The picture level, deep copies of the camera-information list and the
  // Exif block, the subformat, the quality and the writer flags.
  SDXJPEGImageDocFile(const SDXJPEGImageDocFile& other);
  ~SDXJPEGImageDocFile() override;

  // The exported factory: a new object with format id 0x1000C, or null.
  SDX_FACTORY_EXPORT static SDXDocumentFile* CreateSDXJPEGImageDocFile();
  // A JPEG stream starts with the SOI marker.
  static bool Probe(const FileHead& head);
  // The quality every new object starts with; stored as given.
  static void SetDefaultQuality(int16_t quality);
  static int16_t GetDefaultQuality();

  SDXDocumentFile* Clone() const override;
  int32_t ReadThumbnail() override;
  int32_t ReadImage(Image& target, ProgressSink* progress) override;
  int32_t WriteImage(Image& source, ProgressSink* progress) override;
  // The base store; a changed user comment is then also rewritten in the file
  // in place, when the file still holds the old comment at its recorded span.
  int32_t SetProperty(PropertyKey key, uint16_t type, uint32_t count, const void* value,
                      int32_t reserved) override;
  int32_t DoReadInfo(ProgressSink* progress) override;
  // A DCT-scaled decode into a reduction that box-averages the rows as they
  // come; never holds the full picture.
  std::unique_ptr<Image> ReadReducedThumbnail(int16_t maxWidth, int16_t maxHeight,
                                              ProgressSink* progress) override;

  // Decodes the picture at the stream's position into `target`.
  virtual int32_t ReadImageData(Image& target, ProgressSink* progress);
  // Encodes `source` at the stream's position.
  virtual int32_t WriteImageData(Image& source, ProgressSink* progress);
  // The camera-information list, else the Exif block's IFD0 list, else null;
  // still owned by the object.
  virtual TagList* GetMetadataSet();
  // The Exif block's IFD1 list, or null.
  virtual TagList* GetThumbnailSet();
  // Takes the list over: origin 1 becomes the camera-information list,
  // origins 2 and 3 the Exif block's; any other is deleted.
  virtual void SetMetadataSet(TagList* list);
  // Takes the list over as the Exif block's IFD1 list.
  virtual void SetThumbnailSet(TagList* list);
  virtual int32_t IsExif();
  // The quality clamped to 50..100.
  virtual void SetQuality(int16_t quality);
  // The quality clamped to 1..100.
  virtual void SetAnyQuality(int16_t quality);
  virtual void SetWriteJfifHeader(int32_t flag);
  virtual void SetOwnTables(int32_t flag);
  virtual void SetTablePerSegment(int32_t flag);
  virtual void SetTemplateEncoding(int32_t flag);
  virtual void SetSubformat(int32_t subformat);
  // Writes the value high byte first through the stream; false on a short write.
  virtual bool WriteWord(uint16_t value);
  // The segments of our own, between SOI (and the JFIF APP0) and the tables;
  // each an EImageError (0 also when there was nothing to write).
  virtual EImageError WriteExifSegment(Image& source, jpegglue::JpegEncoder& encoder);
  virtual EImageError WriteJfxxThumbnail(jpegglue::JpegEncoder& encoder);
  virtual EImageError WriteCameraInfoSegment(jpegglue::JpegEncoder& encoder);

  int32_t GetSubformat() const { return subformat_; }
  int16_t GetQuality() const { return quality_; }
  TagList* GetCameraInfoList() const { return cameraInfo_.get(); }
  // The Exif block read or written last, still owned by the object; null
  // when none.
  SDXExifImageDocFile* GetExifBlock() const { return exif_.get(); }
  // Stream positions of the last write's camera-information block: the six
  // digits after "PicLen=" and the end of the block; 0 when none was written.
  int64_t GetPicLenPosition() const { return picLenPosition_; }
  int64_t GetBlockEnd() const { return blockEnd_; }

  // The DCT-scaled decode behind fast thumbnails. DctScaleForBox answers the
  // largest denominator (1, 2, 4 or 8) whose scaled picture still covers the
  // thumbnail the picture fits the box with, both ways (libjpeg's scaling
  // averages what it leaves out); ScaledSize the size libjpeg decodes at
  // 1/denominator.
  // After SetDecodeScale, ReadImage decodes at that scale into a target of the
  // scaled size, whose box average does the rest.
  static int DctScaleForBox(int width, int height, int boxWidth, int boxHeight);
  static void ScaledSize(int width, int height, int denominator, int& scaledWidth, int& scaledHeight);
  void SetDecodeScale(int denominator);

 protected:
  // Size, colour kind and resolution of a header.
  struct PictureInfo {
    int16_t width = 0;
    int16_t height = 0;
    int32_t colorKind = 0;
    int16_t xResolution = 0;
    int16_t yResolution = 0;
  };

 private:
  // The steps behind the operations, on a stream that is open and positioned.
  EImageError ReadHeaderInfo(FileStream& stream, bool withMetadata, PictureInfo& info);
  EImageError Decode(FileStream& stream, Image& target, ProgressSink* progress,
                     const PictureInfo& expected, int denominator);
  // The decoder's error, its reason taken over.
  EImageError DecoderError(jpegglue::JpegDecoder& decoder);
  // A picture of other than 1 or 3 components, its reason noted.
  EImageError RefuseComponents(int components);
  EImageError Encode(FileStream& stream, Image& source, ProgressSink* progress);
  EImageError EncodeRows(jpegglue::JpegEncoder& encoder, Image& source, ProgressSink* progress);
  EImageError FindThumbnail(FileStream& stream, int64_t& start);
  EImageError ReadThumbnailAt(FileStream& stream, int64_t start);
  void ApplyPictureInfo(const PictureInfo& info);
  int32_t ChooseSubformat();
  bool DecodesTemplate() const;
  // Rewrites the comment field at `position` when it still holds `oldText`.
  EImageError RewriteComment(uint32_t position, uint32_t length, const char* oldText);

  // The marker processors libjpeg calls; they read their segment and never
  // fail the read.
  struct MarkerProcessors;
  void ReadExifSegment(jpegglue::JpegDecoder& decoder, size_t size);
  void ReadCameraInfoSegment(jpegglue::JpegDecoder& decoder, size_t size);
  // The Exif block's thumbnail position, when it knows one.
  bool ExifThumbnailOffset(int64_t& start) const;
  void AdoptExifList(std::unique_ptr<TagList> list);

  int32_t subformat_ = kSubformatPlain;
  std::unique_ptr<TagList> cameraInfo_;
  std::unique_ptr<SDXExifImageDocFile> exif_;
  int16_t quality_;
  int32_t writeJfif_ = 1;
  int32_t ownTables_ = 0;
  int32_t tablePerSegment_ = 0;
  int64_t picLenPosition_ = 0;
  int64_t blockEnd_ = 0;
  int32_t templateEncoding_ = 0;
  int32_t decodeScale_ = 1;
};
