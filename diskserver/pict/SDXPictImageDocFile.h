#pragma once
// QuickDraw PICT pictures, versions 1 and 2, read and written through the
// raster band loops. Read: BitMaps, indexed pixel maps of 1, 2, 4 and 8 bits
// with their colour tables, direct pixel maps of 16 and 32 bits. Written:
// version 2, 1-bit and 8-bit indexed maps and 32-bit direct maps, rows
// packed. Only the disk plug-in has it; its factory is exported but no
// extension is registered, so a host gets one only from the factory.

#include <memory>
#include <vector>

#include "diskserver/pict/PictReader.h"
#include "diskserver/pict/PictWriter.h"
#include "fileformats/FactoryExport.h"
#include "fileformats/FileHead.h"
#include "fileformats/SDXRasterImageDocFile.h"

class SDXPictImageDocFile : public SDXRasterImageDocFile {
 public:
  SDXPictImageDocFile();
  // The picture's colour kind; the read and write state starts empty.
  SDXPictImageDocFile(const SDXPictImageDocFile& other);
  ~SDXPictImageDocFile() override;

  SDX_FACTORY_EXPORT static SDXDocumentFile* CreateSDXPictImageDocFile();
  // A file opens with 512 zero bytes, then the picture: its size, an
  // ordered frame and the version opcode of version 1 or 2.
  static bool Probe(const FileHead& head);

  SDXDocumentFile* Clone() const override;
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
  int16_t ReadInfoHeader(FileStream& stream, RasterSubimage& picture, PaletteRecord& palette) override;
  // A PICT keeps no thumbnail.
  int16_t ReadThumbnailData(FileStream& stream, RasterSubimage& thumbnail, platform::GlobalHandle& pixels) override;
  // Reading the whole picture in one step is not offered.
  int16_t ReadImageHook(RasterJob& job, Image& target) override;

  int16_t GetPictColourKind() const { return colourKind_; }

 private:
  // The header of the stream's picture into the layout and `picture`.
  int16_t ReadLayout(FileStream& stream, RasterSubimage& picture, PaletteRecord& palette);

  int16_t colourKind_ = pict::kBilevel;
  // One read or one write at a time.
  TifByteIo io_;
  std::unique_ptr<pict::PictureLayout> reading_;
  std::vector<uint8_t> packed_;
  std::vector<uint8_t> unpacked_;
  std::unique_ptr<pict::WriteLayout> writing_;
  std::unique_ptr<pict::PictRowWriter> rowWriter_;
};
