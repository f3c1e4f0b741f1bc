#pragma once
// Windows device-independent bitmaps. A stream that holds its picture in
// memory is read and written as a packed bitmap: information header, colour
// table and rows without the 14-byte file header.
//
// Read: 1, 4, 8, 24 and 32 bits a pixel, uncompressed, bottom-up or top-down;
// 4 and 8 bits also run-length compressed, 32 bits also with the plain
// channel masks; information headers of 40 bytes and the longer ones that
// follow the same layout. Written: 1 bit for bilevel, 4 bits for a 16-colour palette, 8 bits
// for grey and other palettes, 24 bits for RGB; bottom-up with a 40-byte
// header.

#include <cstdint>

#include "fileformats/FactoryExport.h"
#include "fileformats/FileHead.h"
#include "fileformats/SDXImageDocFile.h"

class FileStream;

class SDXBMPImageDocFile : public SDXImageDocFile {
 public:
  SDXBMPImageDocFile();
  SDXBMPImageDocFile(const SDXBMPImageDocFile& other) = default;

  // The exported factory: a new object without a file; null when memory is
  // short.
  SDX_FACTORY_EXPORT static SDXDocumentFile* CreateSDXBMPImageDocFile();
  // A file starts with "BM"; a packed bitmap in memory with the size of its
  // information header, 40 or more.
  static bool Probe(const FileHead& head);

  SDXDocumentFile* Clone() const override;
  // A bitmap keeps no thumbnail: error 4, and the thumbnail counts as looked for.
  int32_t ReadThumbnail() override;
  int32_t ReadImage(Image& target, ProgressSink* progress) override;
  int32_t WriteImage(Image& source, ProgressSink* progress) override;
  // Bilevel, grey, palette and RGB are stored as they are; kind 1 becomes
  // grey and every other kind RGB.
  int32_t MapColorKind(int32_t kind, int32_t& stored) override;
  int32_t DoReadInfo(ProgressSink* progress) override;

  int32_t GetRowStride() const { return rowStride_; }
  int16_t GetBitsPerPixel() const { return bitsPerPixel_; }
  uint32_t GetDataOffset() const { return dataOffset_; }

 private:
  // The steps behind DoReadInfo, ReadImage and WriteImage on the open stream.
  EImageError ReadHeaders(FileStream& stream);
  EImageError ReadRows(FileStream& stream, Image& target, ProgressSink* progress);
  EImageError WriteBitmap(FileStream& stream, Image& source, uint32_t entries, ProgressSink* progress);

  int32_t rowStride_ = 0;
  int16_t bitsPerPixel_ = 0;
  uint32_t dataOffset_ = 0;
  int32_t invert_ = 0;   // a 1-bit table of white then black
  int32_t topDown_ = 0;  // rows stored from the top (negative height)
  int32_t compressed_ = 0;  // run-length compressed rows
};
