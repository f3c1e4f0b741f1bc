/*
 * Connects the PICT reader and writer to the raster band loops. Reading goes from ReadHeader,
 * which parses the layout and leaves io_ at the first row, through ReadRows to EndRead. Writing
 * goes from BeginWrite, which already sends the whole picture header, through WriteRows and
 * EndImageWrite to EndWrite. Both directions share io_, so one must end before the other begins. A
 * stream in memory carries no 512-byte file header, and this is decided from the stream in both
 * directions.
 */
#include "diskserver/pict/SDXPictImageDocFile.h"

#include <new>

#include "imagecore/base/FileStream.h"
#include "imagecore/image/ImageTypes.h"

namespace {

// Both grey kinds map to one raster kind, so the finer distinction survives only in colourKind_.
// Any value not listed counts as RGB.
int16_t RasterKindOf(int16_t colourKind) {
  switch (colourKind) {
    case pict::kBilevel:
      return kRasterBilevel;
    case pict::kGrey:
    case pict::kGreyRamp16:
      return kRasterGrey;
    case pict::kPalette:
      return kRasterPalette;
    default:
      return kRasterRgb;
  }
}

}  // namespace

SDXPictImageDocFile::SDXPictImageDocFile() { SetFormatId(kFileFormatPict); }

// A copy has no layout and no row writer, so its ReadRows and WriteRows fail until it has gone
// through its own ReadHeader or BeginWrite.
SDXPictImageDocFile::SDXPictImageDocFile(const SDXPictImageDocFile& other)
    : SDXRasterImageDocFile(other), colourKind_(other.colourKind_) {}

// Covers a read or write abandoned before its end step. It also runs after EndRead or EndWrite has
// freed the buffer, so TifFreeBuffer must accept a repeated call.
SDXPictImageDocFile::~SDXPictImageDocFile() { TifFreeBuffer(io_); }

SDXDocumentFile* SDXPictImageDocFile::CreateSDXPictImageDocFile() { return new (std::nothrow) SDXPictImageDocFile; }

bool SDXPictImageDocFile::Probe(const FileHead& head) {
  return pict::ProbePicture(head.bytes.data(), head.bytes.size(), !head.inMemory);
}

SDXDocumentFile* SDXPictImageDocFile::Clone() const { return new (std::nothrow) SDXPictImageDocFile(*this); }

// Fills `picture` and `palette` only after the header has been read successfully; on failure both
// keep their old contents. reading_ and the buffer stay allocated either way until EndRead,
// because ReadRows continues from them.
int16_t SDXPictImageDocFile::ReadLayout(FileStream& stream, RasterSubimage& picture, PaletteRecord& palette) {
  reading_.reset(new (std::nothrow) pict::PictureLayout);
  if (!reading_ || TifAllocBuffer(io_) != 0)
    return kRasterNoMemory;
  io_.stream = &stream;
  io_.available = 0;
  io_.total = 0;
  io_.error = 0;
  const int16_t read = pict::ReadPictureHeader(io_, !stream.IsInMemory(), *reading_, Refusal());
  if (read != 0)
    return read;
  const pict::PictureLayout& layout = *reading_;
  colourKind_ = layout.colourKind;
  picture = RasterSubimage{};
  picture.kind = RasterKindOf(layout.colourKind);
  picture.bitsPerPixel = layout.outputBits;
  picture.width = layout.width;
  picture.rows = layout.height;
  picture.xResolution = layout.xResolution;
  picture.yResolution = layout.yResolution;
  // The length of a row as handed to the band loop, without the file's padding: 10 pixels take 2
  // bytes at 1 bit and 30 at 24 bits. It may differ from the layout's fileRowBytes.
  picture.rowBytes = (int32_t{layout.width} * layout.outputBits + 7) / 8;
  // For other kinds the caller's palette is left as it was.
  if (layout.colourKind == pict::kPalette) {
    palette.count = static_cast<uint16_t>(layout.colourCount);
    for (int entry = 0; entry < layout.colourCount; ++entry)
      for (int c = 0; c < 3; ++c)
        palette.colors[entry][c] = layout.colours[entry][c];
    palette.id = NewPaletteId();
  }
  return 0;
}

int16_t SDXPictImageDocFile::ReadHeader(RasterJob& job) {
  RasterSubimage picture;
  const int16_t read = ReadLayout(*job.stream, picture, job.info->palette);
  if (read != 0)
    return read;
  job.header = picture;
  job.subimageCount = 1;
  job.subimages[0] = picture;
  job.rowFormats[0] = picture.bitsPerPixel == 24 ? kFormatThreeChannels : kFormatOneChannel;
  return 0;
}

int16_t SDXPictImageDocFile::BeginImageRead(RasterJob&) { return 0; }

// Rows come in file order from wherever io_ stands, so bands must be asked for from top to bottom,
// each once. When a row fails, the rows before it are already in the band buffer.
int16_t SDXPictImageDocFile::ReadRows(RasterJob& job) {
  if (!reading_)
    return kRasterBadFile;
  const int32_t rowBytes = job.subimages[job.current].rowBytes;
  for (int16_t row = 0; row < job.rowsInBand; ++row) {
    const int16_t read =
        pict::ReadPictureRow(io_, *reading_, packed_, unpacked_, job.rowBuffer + size_t(row) * size_t(rowBytes), Refusal());
    if (read != 0)
      return read;
  }
  return 0;
}

int16_t SDXPictImageDocFile::EndImageRead(RasterJob&) { return 0; }

int16_t SDXPictImageDocFile::EndRead(RasterJob&) {
  reading_.reset();
  packed_ = {};
  unpacked_ = {};
  TifFreeBuffer(io_);
  return 0;
}

// Reads the header alone and releases everything at once, also after a failure. The empty job only
// satisfies EndRead's signature. The result is 1 or 0 here, not a negative step code.
int16_t SDXPictImageDocFile::ReadInfoHeader(FileStream& stream, RasterSubimage& picture, PaletteRecord& palette) {
  RasterJob job{};
  const bool read = ReadLayout(stream, picture, palette) == 0;
  EndRead(job);
  return read ? 1 : 0;
}

int16_t SDXPictImageDocFile::ReadThumbnailData(FileStream&, RasterSubimage&, platform::GlobalHandle&) { return 0; }

int16_t SDXPictImageDocFile::ReadImageHook(RasterJob&, Image&) { return kRasterBadFile; }

int16_t SDXPictImageDocFile::BeginWrite(RasterJob& job) {
  const RasterSubimage& picture = job.header;
  // Depths of 24 and above are all written as 24, so a 32-bit request is accepted while 16 is
  // refused below.
  const int16_t bits = picture.bitsPerPixel > 23 ? 24 : picture.bitsPerPixel;
  if (bits != 1 && bits != 8 && bits != 24)
    return kRasterUnsupported;
  writing_.reset(new (std::nothrow) pict::WriteLayout);
  if (!writing_ || TifAllocBuffer(io_) != 0)
    return kRasterNoMemory;
  pict::WriteLayout& layout = *writing_;
  layout.width = picture.width;
  layout.height = picture.rows;
  layout.bits = bits;
  layout.colourKind = bits == 24                                ? pict::kRgb
                      : bits == 1                               ? pict::kBilevel
                      : job.info->kindToWrite == kRasterPalette ? pict::kPalette
                                                                : pict::kGrey;
  colourKind_ = layout.colourKind;
  layout.xResolution = picture.xResolution;
  layout.yResolution = picture.yResolution;
  layout.colourCount = job.info->palette.count;
  // Stops at the size of the layout's array even if the palette claims more colours. The writer
  // uses these entries only for the palette kind.
  for (int entry = 0; entry < layout.colourCount && entry < pict::kMaxColours; ++entry)
    for (int c = 0; c < 3; ++c)
      layout.colours[entry][c] = job.info->palette.colors[entry][c];
  layout.fileHeader = !job.stream->IsInMemory();
  // WritePictureEnd needs this position to find the size field again. In memory the picture may
  // begin in the middle of a stream, so the position is taken before anything is written.
  layout.start = layout.fileHeader ? 0 : job.stream->Seek(kSeekCurrent, 0);
  io_.stream = job.stream;
  io_.total = 0;
  io_.error = 0;
  TifResetOutput(io_);
  job.subimageCount = 1;
  job.subimages[0] = picture;
  // The band loop must deliver rows at the depth and length set here, not at those of the request:
  // a 32-bit picture 10 pixels wide arrives as 30 bytes a row.
  job.subimages[0].bitsPerPixel = bits;
  job.subimages[0].rowBytes = (int32_t{picture.width} * bits + 7) / 8;
  job.rowFormats[0] = bits == 24 ? kFormatThreeChannels : kFormatOneChannel;
  const int16_t header = pict::WritePictureHeader(io_, layout);
  // Created only after the header succeeded, so WriteRows refuses to run after a failed start. The
  // writer keeps a reference to *writing_.
  if (header == 0)
    rowWriter_.reset(new (std::nothrow) pict::PictRowWriter(layout));
  return header != 0 ? header : rowWriter_ ? int16_t{0} : kRasterNoMemory;
}

// Nothing is left to do: BeginWrite has already written everything before the rows.
int16_t SDXPictImageDocFile::WriteImageHeader(RasterJob&) { return 0; }

// Every row failure is reported as kRasterWriteFailed, even when the row writer ran out of memory.
int16_t SDXPictImageDocFile::WriteRows(RasterJob& job) {
  if (!rowWriter_)
    return kRasterWriteFailed;
  const int32_t rowBytes = job.subimages[job.current].rowBytes;
  for (int16_t row = 0; row < job.rowsInBand; ++row)
    if (rowWriter_->WriteRow(io_, job.rowBuffer + size_t(row) * size_t(rowBytes)) != 0)
      return kRasterWriteFailed;
  return 0;
}

int16_t SDXPictImageDocFile::EndImageWrite(RasterJob& job) {
  if (!writing_)
    return kRasterWriteFailed;
  return pict::WritePictureEnd(io_, *writing_, *job.stream);
}

// The row writer goes first because it refers to the layout in writing_.
int16_t SDXPictImageDocFile::EndWrite(RasterJob&) {
  rowWriter_.reset();
  writing_.reset();
  TifFreeBuffer(io_);
  return 0;
}
