#include "fileformats/jpeg/JpegEncoder.h"

#include <jerror.h>

#include <algorithm>
#include <limits>

#include "imagecore/base/FileStream.h"

namespace jpegglue {

JpegEncoder::JpegEncoder(FileStream& stream) : stream_(stream) {}

JpegEncoder::~JpegEncoder() {
  if (created_)
    jpeg_destroy_compress(&record_);
}

JpegEncoder& JpegEncoder::Of(j_compress_ptr record) { return *static_cast<JpegEncoder*>(record->client_data); }

bool JpegEncoder::Create() {
  InstallErrorManager(errors_);
  record_.err = &errors_.pub;
  record_.client_data = this;
  const int64_t start = stream_.Seek(kSeekCurrent, 0);
  if (start < 0) {
    errors_.error = kImageErrorCannotWrite;
    return false;
  }
  flushedEnd_ = start;
  if (!Guarded(errors_, [this] { jpeg_create_compress(&record_); }))
    return false;
  created_ = true;
  destination_.owner = this;
  destination_.pub.init_destination = InitDestination;
  destination_.pub.empty_output_buffer = EmptyBuffer;
  destination_.pub.term_destination = TermDestination;
  destination_.pub.next_output_byte = buffer_;
  destination_.pub.free_in_buffer = kBufferSize;
  record_.dest = &destination_.pub;
  return true;
}

bool JpegEncoder::SetParameters(int width, int height, int components, int dotsPerInch, int quality,
                                bool writeJfif) {
  return Guarded(errors_, [&] {
    record_.image_width = static_cast<JDIMENSION>(width);
    record_.image_height = static_cast<JDIMENSION>(height);
    record_.input_components = components;
    record_.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&record_);
    record_.comp_info[0].v_samp_factor = 1;
    record_.density_unit = 1;
    const auto density = static_cast<UINT16>(std::clamp(dotsPerInch, 1, 65535));
    record_.X_density = density;
    record_.Y_density = density;
    record_.write_JFIF_header = writeJfif ? TRUE : FALSE;
    jpeg_set_quality(&record_, quality, TRUE);
  });
}

bool JpegEncoder::Start() {
  return Guarded(errors_, [this] { jpeg_start_compress(&record_, TRUE); });
}

bool JpegEncoder::WriteSegment(int marker, const uint8_t* data, size_t size) {
  if (size > kMaxSegmentData) {
    errors_.error = kImageErrorCannotWrite;
    return false;
  }
  if (!Guarded(errors_, [&] { jpeg_write_m_header(&record_, marker, static_cast<unsigned>(size)); }))
    return false;
  if (Flush() && WriteStream(data, size))
    return true;
  errors_.error = kImageErrorCannotWrite;
  return false;
}

bool JpegEncoder::WriteRows(const uint8_t* rows, size_t stride, int count) {
  JSAMPROW pointers[kMaxRows];
  count = std::min(count, kMaxRows);
  // libjpeg only reads the rows, whatever its row type says.
  for (int i = 0; i < count; ++i)
    pointers[i] = const_cast<JSAMPROW>(rows + static_cast<size_t>(i) * stride);
  return Guarded(errors_, [&] { jpeg_write_scanlines(&record_, pointers, static_cast<JDIMENSION>(count)); });
}

bool JpegEncoder::Finish() {
  return Guarded(errors_, [this] { jpeg_finish_compress(&record_); });
}

int64_t JpegEncoder::Position() const {
  return flushedEnd_ + static_cast<int64_t>(kBufferSize - destination_.pub.free_in_buffer);
}

bool JpegEncoder::WriteStream(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const auto chunk = static_cast<int32_t>(std::min<size_t>(size, std::numeric_limits<int32_t>::max()));
    if (stream_.Write(bytes, chunk) != chunk)
      return false;
    flushedEnd_ += chunk;
    bytes += chunk;
    size -= static_cast<size_t>(chunk);
  }
  return true;
}

bool JpegEncoder::Flush() {
  const size_t used = kBufferSize - destination_.pub.free_in_buffer;
  destination_.pub.next_output_byte = buffer_;
  destination_.pub.free_in_buffer = kBufferSize;
  return WriteStream(buffer_, used);
}

void JpegEncoder::InitDestination(j_compress_ptr record) {
  JpegEncoder& self = Of(record);
  self.destination_.pub.next_output_byte = self.buffer_;
  self.destination_.pub.free_in_buffer = kBufferSize;
}

boolean JpegEncoder::EmptyBuffer(j_compress_ptr record) {
  JpegEncoder& self = Of(record);
  // libjpeg hands the buffer over full, whatever free_in_buffer says.
  self.destination_.pub.free_in_buffer = 0;
  if (!self.Flush())
    ERREXIT(record, JERR_FILE_WRITE);
  return TRUE;
}

void JpegEncoder::TermDestination(j_compress_ptr record) {
  if (!Of(record).Flush())
    ERREXIT(record, JERR_FILE_WRITE);
}

}  // namespace jpegglue
