#include "fileformats/jpeg/JpegDecoder.h"

#include <jerror.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "imagecore/base/FileStream.h"

namespace jpegglue {

const JOCTET JpegDecoder::kEndOfImage[2] = {0xFF, JPEG_EOI};

JpegDecoder::JpegDecoder(FileStream& stream) : stream_(stream) {}

JpegDecoder::~JpegDecoder() {
  if (created_)
    jpeg_destroy_decompress(&record_);
}

bool JpegDecoder::Create() {
  InstallErrorManager(errors_);
  record_.err = &errors_.pub;
  record_.client_data = this;
  const int64_t start = stream_.Seek(kSeekCurrent, 0);
  if (start < 0) {
    errors_.error = kImageErrorBadFile;
    return false;
  }
  bufferEnd_ = start;
  buffer_.reset(new (std::nothrow) JOCTET[kBufferSize]);
  if (!buffer_) {
    errors_.error = kImageErrorNoMemory;
    return false;
  }
  if (!Guarded(errors_, [this] { jpeg_create_decompress(&record_); }))
    return false;
  created_ = true;
  record_.mem->max_memory_to_use = kMemoryBudget;
  source_.owner = this;
  source_.pub.init_source = InitSource;
  source_.pub.fill_input_buffer = FillBuffer;
  source_.pub.skip_input_data = SkipInput;
  source_.pub.resync_to_restart = jpeg_resync_to_restart;
  source_.pub.term_source = TermSource;
  source_.pub.next_input_byte = buffer_.get();
  source_.pub.bytes_in_buffer = 0;
  record_.src = &source_.pub;
  progress_.progress_monitor = ProgressMonitor;
  record_.progress = &progress_;
  return true;
}

void JpegDecoder::SetMarkerProcessor(int marker, jpeg_marker_parser_method processor, void* context) {
  context_ = context;
  jpeg_set_marker_processor(&record_, marker, processor);
}

bool JpegDecoder::ReadHeader() {
  return Guarded(errors_, [this] { jpeg_read_header(&record_, TRUE); });
}

bool JpegDecoder::Start(int denominator) {
  return Guarded(errors_, [this, denominator] {
    record_.scale_num = 1;
    record_.scale_denom = static_cast<unsigned>(denominator);
    if (denominator > 1)
      record_.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&record_);
  });
}

int JpegDecoder::ReadRows(uint8_t* rows, int count) {
  int done = 0;
  const size_t rowBytes = OutputRowBytes();
  JSAMPROW pointers[kMaxRows];
  count = std::min(count, kMaxRows);
  for (int i = 0; i < count; ++i)
    pointers[i] = rows + static_cast<size_t>(i) * rowBytes;
  const bool ok = Guarded(errors_, [&] {
    while (done < count && record_.output_scanline < record_.output_height)
      done += static_cast<int>(
          jpeg_read_scanlines(&record_, pointers + done, static_cast<JDIMENSION>(count - done)));
  });
  return ok ? done : -1;
}

bool JpegDecoder::Finish() {
  return Guarded(errors_, [this] { jpeg_finish_decompress(&record_); });
}

JpegDecoder& JpegDecoder::Of(j_decompress_ptr record) { return *static_cast<JpegDecoder*>(record->client_data); }

int64_t JpegDecoder::Position() const {
  if (dataEnded_)
    return bufferEnd_;  // inside the end marker put in after the data ran out
  return bufferEnd_ - static_cast<int64_t>(source_.pub.bytes_in_buffer);
}

bool JpegDecoder::Refill() {
  // A stream that holds its bytes lends them: libjpeg reads them in place.
  const JOCTET* lent = nullptr;
  int32_t got = stream_.Lend(&lent, kMostLent);
  if (got >= 0) {
    source_.pub.next_input_byte = lent;
  } else {
    got = stream_.Read(buffer_.get(), static_cast<int32_t>(kBufferSize));
    source_.pub.next_input_byte = buffer_.get();
  }
  source_.pub.bytes_in_buffer = got > 0 ? static_cast<size_t>(got) : 0;
  if (got <= 0)
    return false;
  bufferEnd_ += got;
  bytesRead_ += got;
  return true;
}

bool JpegDecoder::ReadSegmentBytes(uint8_t* out, size_t count) {
  while (count > 0) {
    if (source_.pub.bytes_in_buffer == 0 && !Refill())
      return false;
    const size_t take = std::min(count, source_.pub.bytes_in_buffer);
    std::memcpy(out, source_.pub.next_input_byte, take);
    source_.pub.next_input_byte += take;
    source_.pub.bytes_in_buffer -= take;
    out += take;
    count -= take;
  }
  return true;
}

bool JpegDecoder::ReadSegmentWord(uint16_t& value) {
  uint8_t bytes[2];
  if (!ReadSegmentBytes(bytes, 2))
    return false;
  value = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  return true;
}

void JpegDecoder::SkipSegmentBytes(size_t count) {
  while (count > 0) {
    if (source_.pub.bytes_in_buffer == 0 && !Refill())
      return;
    const size_t take = std::min(count, source_.pub.bytes_in_buffer);
    source_.pub.next_input_byte += take;
    source_.pub.bytes_in_buffer -= take;
    count -= take;
  }
}

void JpegDecoder::InitSource(j_decompress_ptr record) {
  JpegDecoder& self = Of(record);
  self.bytesRead_ = 0;
}

boolean JpegDecoder::FillBuffer(j_decompress_ptr record) {
  JpegDecoder& self = Of(record);
  if (self.Refill())
    return TRUE;
  if (self.bytesRead_ == 0)
    ERREXIT(record, JERR_INPUT_EMPTY);
  // The data ended early: libjpeg finishes with what it has.
  WARNMS(record, JWRN_JPEG_EOF);
  self.dataEnded_ = true;
  self.source_.pub.next_input_byte = kEndOfImage;
  self.source_.pub.bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void JpegDecoder::SkipInput(j_decompress_ptr record, long count) {
  if (count > 0)
    Of(record).SkipSegmentBytes(static_cast<size_t>(count));
}

void JpegDecoder::TermSource(j_decompress_ptr) {}

void JpegDecoder::ProgressMonitor(j_common_ptr record) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(record);
  if (record->is_decompressor && decompress->input_scan_number > kMaxScans)
    RaiseError(record, kImageErrorBadFile, "The JPEG picture has more scans than are read.");
}

}  // namespace jpegglue
