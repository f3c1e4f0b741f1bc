#pragma once
// One libjpeg decompression over a FileStream, from the stream's position when
// the decoder was made. Every step that enters libjpeg is guarded: a fatal
// error ends the step with false and the code in Error(), and the record is
// destroyed with the decoder. Marker processors read their segment through
// ReadSegmentBytes and SkipSegmentBytes, which never raise an error.

#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE
#include <memory>

#include <jpeglib.h>

#include "fileformats/jpeg/JpegErrorManager.h"

class FileStream;

namespace jpegglue {

class JpegDecoder {
 public:
  // The memory libjpeg may take for one picture (coefficient buffers of
  // progressive pictures); a picture that needs more is refused with 2.
  static constexpr long kMemoryBudget = 1L << 30;
  // A progressive picture with more scans than this is refused with 4: a few
  // bytes of such data would keep the decoder busy for minutes.
  static constexpr int kMaxScans = 1000;
  // libjpeg's Huffman decoder takes its fast path only while the buffer
  // holds a few kilobytes past the current block (512 bytes for each block
  // of an MCU): with a buffer of 4 KiB it ran the slow path three quarters
  // of the time.
  static constexpr size_t kBufferSize = 64 * 1024;
  // The most bytes taken at once from a stream that lends them.
  static constexpr int32_t kMostLent = 1 << 30;
  // The most rows one ReadRows call decodes.
  static constexpr int kMaxRows = 16;

  explicit JpegDecoder(FileStream& stream);
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;
  ~JpegDecoder();

  // Creates the record with its source manager; false with Error() set.
  bool Create();
  // Routes the segments of an APPn or COM marker to `processor`, which finds
  // its caller through Context().
  void SetMarkerProcessor(int marker, jpeg_marker_parser_method processor, void* context);
  bool ReadHeader();
  // Decodes at 1/denominator of the size (1, 2, 4 or 8). A reduced decode
  // also skips the smoothing upsampler: a thumbnail averages the rows anyway.
  bool Start(int denominator);
  // Decodes up to `count` (at most kMaxRows) rows of OutputRowBytes() each into `rows`; the rows
  // decoded, -1 on a fatal error.
  int ReadRows(uint8_t* rows, int count);
  bool Finish();

  // True once entropy data were missing (the file or a scan ended early):
  // libjpeg then makes the rest of the picture up.
  bool DataEnded() const { return errors_.dataMissing; }
  jpeg_decompress_struct& Record() { return record_; }
  EImageError Error() const { return errors_.error; }
  // Why the decoder failed, for the image-file object to adopt.
  RefusalNote& Refusal() { return errors_.refusal; }
  size_t OutputRowBytes() const {
    return static_cast<size_t>(record_.output_width) * static_cast<size_t>(record_.output_components);
  }

  // For marker processors: the decoder behind libjpeg's record, the context
  // given with the processor, and the segment's bytes. The reads answer false
  // when the file ends first.
  static JpegDecoder& Of(j_decompress_ptr record);
  void* Context() const { return context_; }
  bool ReadSegmentBytes(uint8_t* out, size_t count);
  bool ReadSegmentWord(uint16_t& value);
  void SkipSegmentBytes(size_t count);
  // Stream position of the next byte libjpeg has not taken yet.
  int64_t Position() const;

 private:
  struct Source {
    jpeg_source_mgr pub;  // first, so that libjpeg's pointer is ours
    JpegDecoder* owner;
  };
  static void InitSource(j_decompress_ptr record);
  static boolean FillBuffer(j_decompress_ptr record);
  static void SkipInput(j_decompress_ptr record, long count);
  static void TermSource(j_decompress_ptr record);
  static void ProgressMonitor(j_common_ptr record);
  // Refills the buffer from the stream; false at the end of the stream.
  bool Refill();

  jpeg_decompress_struct record_{};
  ErrorManager errors_;
  Source source_{};
  jpeg_progress_mgr progress_{};
  FileStream& stream_;
  void* context_ = nullptr;
  int64_t bufferEnd_ = 0;  // stream position just after the buffered bytes
  int64_t bytesRead_ = 0;
  bool created_ = false;
  bool dataEnded_ = false;  // the end marker stands in for the missing data
  static const JOCTET kEndOfImage[2];
  std::unique_ptr<JOCTET[]> buffer_;  // kBufferSize bytes, made by Create
};

}  // namespace jpegglue
