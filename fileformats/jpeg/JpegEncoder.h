#pragma once
// One libjpeg compression onto a FileStream, from the stream's position when
// the encoder was made. Every step that enters libjpeg is guarded: a fatal
// error ends the step with false and the code in Error() (3 for a failed
// write), and the record is destroyed with the encoder.
//
// Segments of our own go between Start and the first rows: WriteSegment puts
// the marker and the true length through libjpeg, flushes its buffer and
// writes the data straight to the stream, so everything lands in order. A
// segment whose data would not fit the 16-bit length is refused, never cut.

#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include "fileformats/jpeg/JpegErrorManager.h"

class FileStream;

namespace jpegglue {

// The most data bytes one segment can carry: the 16-bit length counts itself.
inline constexpr size_t kMaxSegmentData = 65533;

class JpegEncoder {
 public:
  static constexpr size_t kBufferSize = 65536;
  static constexpr int kMaxRows = 16;

  explicit JpegEncoder(FileStream& stream);
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;
  ~JpegEncoder();

  // Creates the record with its destination manager; false with Error() set.
  bool Create();
  // Size, components (1 grey, 3 RGB) and the library's defaults, then luma
  // sampled 2 x 1, the density in dots per inch, the quality with
  // baseline-limited tables and whether libjpeg writes its JFIF APP0.
  bool SetParameters(int width, int height, int components, int dotsPerInch, int quality,
                     bool writeJfif);
  // Writes SOI and, when asked, the JFIF APP0.
  bool Start();
  // APPn and table segments of our own; see above. Error 3 for a segment
  // that is too long or a failed write.
  bool WriteSegment(int marker, const uint8_t* data, size_t size);
  // Hands `count` (at most kMaxRows) rows of width x components bytes,
  // `stride` bytes apart, to libjpeg.
  bool WriteRows(const uint8_t* rows, size_t stride, int count);
  // Writes EOI and flushes.
  bool Finish();

  jpeg_compress_struct& Record() { return record_; }
  EImageError Error() const { return errors_.error; }
  // Stream position of the next byte to be written.
  int64_t Position() const;

 private:
  struct Destination {
    jpeg_destination_mgr pub;  // first, so that libjpeg's pointer is ours
    JpegEncoder* owner;
  };
  static void InitDestination(j_compress_ptr record);
  static boolean EmptyBuffer(j_compress_ptr record);
  static void TermDestination(j_compress_ptr record);
  static JpegEncoder& Of(j_compress_ptr record);
  // Writes the buffered bytes to the stream and empties the buffer.
  bool Flush();
  bool WriteStream(const void* data, size_t size);

  jpeg_compress_struct record_{};
  ErrorManager errors_;
  Destination destination_{};
  FileStream& stream_;
  int64_t flushedEnd_ = 0;  // stream position after the bytes already written
  bool created_ = false;
  JOCTET buffer_[kBufferSize];
};

}  // namespace jpegglue
