/*
 * Makes JPEGs of a chosen length and WAVE headers, in memory. MakeJpeg compresses once to learn
 * the plain size, then again with the same image and longer comments, so the difference in size
 * comes from the comments alone.
 */
#include "tools/camsim/PictureMaker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace camsim {
namespace {

constexpr size_t kMaxSegmentData = 65533;  // a segment's length field counts itself
constexpr size_t kSegmentOverhead = 4;     // marker and length
constexpr int kQuality = 85;
constexpr uint32_t kSampleRate = 8000;

std::vector<uint8_t> Compress(int width, int height, uint32_t seed, const std::vector<std::string>& comments) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // libjpeg takes extra markers only between jpeg_start_compress and the first scanline.
  for (const std::string& c : comments)
    jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(c.data()), static_cast<unsigned>(c.size()));
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t y = cinfo.next_scanline;
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<JSAMPLE>(x * 255 / width + seed * 37);
      row[3 * x + 1] = static_cast<JSAMPLE>(y * 255 / cinfo.image_height + seed * 91);
      row[3 * x + 2] = static_cast<JSAMPLE>((x + y) * 2 + seed * 13);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // out and outSize are final only after jpeg_finish_compress. libjpeg allocated the buffer with
  // malloc, so it is copied and then freed here.
  std::vector<uint8_t> bytes(out, out + outSize);
  std::free(out);
  return bytes;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> MakeJpeg(int width, int height, uint32_t seed, const std::string& label, size_t padTo) {
  std::vector<uint8_t> plain = Compress(width, height, seed, {label});
  if (padTo <= plain.size())
    return plain;
  // The label's segment grows first; whole further segments take the rest.
  size_t rest = padTo - plain.size();
  // Growing the existing segment costs no overhead, so it can fill even a gap of 1 to 3 bytes, too
  // small for a new segment. The label must stay well under kMaxSegmentData, or this subtraction
  // and the one in the loop could wrap.
  const size_t labelRoom = kMaxSegmentData - label.size();
  std::vector<std::string> comments;
  while (rest > labelRoom) {
    // With a 40-byte label and rest 70000, labelRoom is 65493: one segment takes 65533 + 4 bytes,
    // and the label grows by the remaining 4463 spaces.
    const size_t n = std::min(kMaxSegmentData, rest - kSegmentOverhead);
    comments.emplace_back(n, ' ');
    rest -= n + kSegmentOverhead;
  }
  comments.insert(comments.begin(), label + std::string(rest, ' '));
  return Compress(width, height, seed, comments);
}

std::vector<uint8_t> MakeWaveHeader(uint32_t samples) {
  std::vector<uint8_t> h = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus one byte per sample.
  PutU32(h, 36 + samples);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(h, 16);
  PutU16(h, 1);  // PCM
  PutU16(h, 1);  // mono
  PutU32(h, kSampleRate);
  PutU32(h, kSampleRate);  // bytes a second
  PutU16(h, 1);            // block align
  PutU16(h, 8);            // bits a sample
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  PutU32(h, samples);
  return h;
}

}  // namespace camsim
