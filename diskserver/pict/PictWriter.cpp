/*
 * Writes a picture in three steps that share one WriteLayout: WritePictureHeader, then WriteRow
 * for each row from the top, then WritePictureEnd. The header step stores the corrected
 * resolutions and the row length back into the layout, and the row writer reads that length
 * through a reference, so it must come first and the layout must outlive the writer. Bytes pass
 * through the caller's TifByteIo; the picture's size is known only at the end and is then written
 * back near the start.
 */
#include "diskserver/pict/PictWriter.h"

#include <algorithm>

#include "fileformats/SDXRasterImageDocFile.h"
#include "fileformats/tiff/TifPackBits.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/base/PictureLimits.h"

namespace pict {

namespace {

// Big-endian values gathered before one write.
class Bytes {
 public:
  // Keeps only the low 16 bits of the value, high byte first: 0x12345 is stored as 23 45. Callers
  // must range-check anything larger beforehand.
  Bytes& U16(uint32_t value) {
    data_.push_back(static_cast<uint8_t>(value >> 8));
    data_.push_back(static_cast<uint8_t>(value));
    return *this;
  }
  Bytes& U32(uint32_t value) { return U16(value >> 16).U16(value & 0xFFFF); }
  Bytes& Rect(int32_t height, int32_t width) { return U16(0).U16(0).U16(height).U16(width); }
  Bytes& Zeros(size_t count) {
    data_.insert(data_.end(), count, 0);
    return *this;
  }
  int16_t WriteTo(TifByteIo& io) const {
    return TifWriteBytes(io, data_.data(), data_.size()) == 0 ? int16_t{0} : kRasterWriteFailed;
  }

 private:
  std::vector<uint8_t> data_;
};

// A resolution for the picture frame: 0 counts as 72, and a resolution so
// low that the frame would not fit 16 bits is raised until it does.
int16_t FrameResolution(int16_t resolution, int16_t side) {
  int32_t dpi = resolution > 0 ? resolution : kDefaultResolution;
  const auto least = static_cast<int32_t>((int64_t{side} * kDefaultResolution + imagecore::kMaxPictureSide - 1) /
                                          imagecore::kMaxPictureSide);
  return static_cast<int16_t>(std::max(dpi, least));
}

}  // namespace

int16_t WritePictureHeader(TifByteIo& io, WriteLayout& layout) {
  const int32_t width = layout.width;
  const int32_t height = layout.height;
  if (width < 1 || height < 1)
    return kRasterUnsupported;
  // Stored back into the layout because the frame, the header opcode and the pixel map must all
  // carry the same values. A width of 300 at 150 gives a frame 144 wide.
  layout.xResolution = FrameResolution(layout.xResolution, layout.width);
  layout.yResolution = FrameResolution(layout.yResolution, layout.height);
  const bool direct = layout.bits == 24;
  const int32_t bytes = (width * layout.bits + 7) / 8;
  // Indexed rows are padded to an even length: 17 pixels of 1 bit need 3 bytes and take 4. Direct
  // rows declare 4 bytes a pixel, although WriteRow stores only three components.
  layout.rowBytes = direct ? width * 4 : (bytes + 1) & ~1;
  // The top bit of the stored field marks a pixel map, which leaves 15 bits for the length. A
  // 24-bit row can therefore have at most 8191 pixels (32764 bytes).
  if (layout.rowBytes > 0x7FFF)
    return kRasterUnsupported;
  const int16_t pixelSize = direct ? 32 : layout.bits;
  // Resolutions are 16.16 fixed point: 72 becomes 0x00480000.
  const uint32_t hRes = static_cast<uint32_t>(layout.xResolution) << 16;
  const uint32_t vRes = static_cast<uint32_t>(layout.yResolution) << 16;

  Bytes out;
  if (layout.fileHeader)
    out.Zeros(kFileHeaderBytes);
  out.U16(0)  // picSize, put in at the end
      .Rect(height * kDefaultResolution / layout.yResolution, width * kDefaultResolution / layout.xResolution)
      .U16(kOpVersion)
      .U16(0x02FF)
      .U16(kOpHeader)
      .U16(0xFFFE)
      .U16(0)
      .U32(hRes)
      .U32(vRes)
      .Rect(height, width)
      .Zeros(4)
      .U16(kOpClip)
      .U16(10)
      .Rect(height, width);
  if (direct)
    out.U16(kOpDirectBitsRect).U32(0x000000FF);
  else
    out.U16(kOpPackBitsRect);
  out.U16(static_cast<uint32_t>(layout.rowBytes) | 0x8000)
      .Rect(height, width)
      .U16(0)                // version
      .U16(direct ? 4 : 0)   // packType: components apart
      .U32(0)                // packSize
      .U32(hRes)
      .U32(vRes)
      .U16(direct ? 16 : 0)  // pixelType: direct or indexed
      .U16(static_cast<uint32_t>(pixelSize))
      .U16(direct ? 3 : 1)
      .U16(direct ? 8 : static_cast<uint32_t>(pixelSize))
      .Zeros(12);
  // Index 0 is white and index 1 black. WriteRow inverts the image's bits to match, so a set bit
  // in the image comes out white.
  if (layout.bits == 1) {
    out.U32(0).U16(0).U16(1).U16(0).U16(0xFFFF).U16(0xFFFF).U16(0xFFFF).U16(1).U16(0).U16(0).U16(0);
  } else if (!direct) {
    // Entry 255 - k holds colour k; the rows carry 255 - k to match.
    out.U32(0).U16(0).U16(255);
    for (int entry = 0; entry < kMaxColours; ++entry) {
      const int k = 255 - entry;
      // Multiplying by 257 repeats the byte in both halves of the 16-bit component, so 0x80
      // becomes 0x8080 and 255 reaches the full 65535. Palette indices from colourCount upward are
      // written as black.
      uint32_t rgb[3] = {uint32_t(k) * 257, uint32_t(k) * 257, uint32_t(k) * 257};
      if (layout.colourKind == kPalette)
        for (int c = 0; c < 3; ++c)
          rgb[c] = k < layout.colourCount ? layout.colours[k][c] * 257u : 0;
      out.U16(static_cast<uint32_t>(entry)).U16(rgb[0]).U16(rgb[1]).U16(rgb[2]);
    }
  }
  out.Rect(height, width).Rect(height, width).U16(0);  // source, destination, mode
  return out.WriteTo(io);
}

int16_t PictRowWriter::WriteRow(TifByteIo& io, const uint8_t* row) {
  const int32_t width = layout_.width;
  const bool direct = layout_.bits == 24;
  // Refilled with zeros for each row, so the padding byte of an indexed row is 0 and nothing of
  // the previous row remains.
  stored_.assign(static_cast<size_t>(direct ? width * 3 : layout_.rowBytes), 0);
  if (direct) {
    // Splits interleaved pixels into three runs, one per component: with width 2, the bytes a b c
    // d e f become a d b e c f.
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        stored_[static_cast<size_t>(c * width + x)] = row[3 * x + c];
  } else {
    // Complementing a byte turns index k into 255 - k, the order of the colour table in the
    // header. Only the image's bytes are inverted, not the padding.
    for (int32_t i = 0; i < (width * layout_.bits + 7) / 8; ++i)
      stored_[static_cast<size_t>(i)] = static_cast<uint8_t>(~row[i]);
  }
  // Rows this short go out unpacked and without a count.
  if (layout_.rowBytes < kPackedRowMinimum)
    return TifWriteBytes(io, stored_.data(), stored_.size()) == 0 ? int16_t{0} : kRasterWriteFailed;

  // Packed into memory first: the count goes before the bytes.
  if (packedStream_.GetSize() == 0 && !packedStream_.Open(kOpenCreate))
    return kRasterNoMemory;
  // The memory stream is reused from row to row. Bytes of a longer earlier row may remain behind
  // the new ones, but only the new count is read back.
  packedStream_.Rewind();
  TifByteIo rowIo;
  if (TifAllocBuffer(rowIo) != 0)
    return kRasterNoMemory;
  rowIo.stream = &packedStream_;
  TifResetOutput(rowIo);
  const uint32_t bytes = TifPackBits(rowIo, stored_.data(), stored_.size(), 1);
  if (bytes == 0 || TifFlushBuffer(rowIo) != 1)
    return kRasterWriteFailed;
  packed_.resize(bytes);
  packedStream_.Rewind();
  if (packedStream_.Read(packed_.data(), static_cast<int32_t>(bytes)) != static_cast<int32_t>(bytes))
    return kRasterWriteFailed;
  // The count is big-endian: 300 is written as 01 2C. Its width depends on the declared rowBytes,
  // not on the packed size; narrower rows send just the low byte.
  const uint8_t count[2] = {static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes)};
  const bool wide = layout_.rowBytes > kOneByteCountLimit;
  if (TifWriteBytes(io, wide ? count : count + 1, wide ? 2 : 1) != 0)
    return kRasterWriteFailed;
  return TifWriteBytes(io, packed_.data(), packed_.size()) == 0 ? int16_t{0} : kRasterWriteFailed;
}

int16_t WritePictureEnd(TifByteIo& io, const WriteLayout& layout, FileStream& stream) {
  // Adds the bytes still waiting in the buffer to those already flushed. It must be taken before
  // the end bytes are appended, since the padding depends on it: 1513 written with a 512-byte file
  // header is a picture of 1001 bytes, padded by 1, and with the opcode the length is 1004.
  const uint32_t written = io.total + static_cast<uint32_t>(kTifBufferSize - io.available);
  const uint32_t pictureBytes = written - (layout.fileHeader ? kFileHeaderBytes : 0);
  Bytes end;
  if (pictureBytes % 2)
    end.Zeros(1);
  end.U16(kOpEnd);
  if (end.WriteTo(io) != 0 || TifFlushBuffer(io) != 1)
    return kRasterWriteFailed;
  const uint32_t length = pictureBytes + (pictureBytes % 2) + 2;
  // The field holds 16 bits, so a longer picture keeps only the low part of its length: 70000 is
  // stored as 4464.
  const uint8_t picSize[2] = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  // picSize is the first field after the optional file header. The flush above has to come first,
  // so that the field is already in the stream when it is overwritten.
  const uint64_t at = static_cast<uint64_t>(layout.start) + (layout.fileHeader ? kFileHeaderBytes : 0);
  return TifWriteAt(&stream, at, picSize, sizeof picSize) ? int16_t{0} : kRasterWriteFailed;
}

}  // namespace pict
