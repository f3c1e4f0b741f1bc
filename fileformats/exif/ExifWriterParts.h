#pragma once
// What the parts of ExifWriter share: directory fields built from numbers,
// texts and properties, and the JPEG coding of thumbnails. For the writer's
// own files only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "fileformats/exif/ExifWriter.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/tiff/TifDirectory.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/image/Image.h"

namespace exiffields {

using Field = ExifWriter::Field;

inline void Append16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Append32(std::vector<uint8_t>& out, uint32_t value) {
  Append16(out, static_cast<uint16_t>(value));
  Append16(out, static_cast<uint16_t>(value >> 16));
}

inline Field Numbers(uint16_t tag, uint16_t type, std::initializer_list<uint32_t> values) {
  Field field{tag, type, 0, {}, 0};
  const bool pairs = type == kTagRational || type == kTagSRational;
  field.count = static_cast<uint32_t>(pairs ? values.size() / 2 : values.size());
  for (const uint32_t value : values) {
    if (TagTypeSize(type) == 2)
      Append16(field.value, static_cast<uint16_t>(value));
    else
      Append32(field.value, value);
  }
  return field;
}

inline Field Short(uint16_t tag, uint16_t value) { return Numbers(tag, kTagShort, {value}); }
inline Field Long(uint16_t tag, uint32_t value) { return Numbers(tag, kTagLong, {value}); }
inline Field Rational(uint16_t tag, uint32_t numerator, uint32_t denominator) {
  return Numbers(tag, kTagRational, {numerator, denominator});
}

// ASCII or UNDEFINED bytes; `count` of them, zero-filled past the text.
inline Field Text(uint16_t tag, uint16_t type, std::string_view text, uint32_t count) {
  Field field{tag, type, count, std::vector<uint8_t>(count, 0), 0};
  std::copy_n(text.begin(), std::min<size_t>(text.size(), count), field.value.begin());
  return field;
}

// A field whose count and value are filled in once their place is known.
inline Field Deferred(uint16_t tag, uint16_t type) { return Field{tag, type, 0, {}, 0}; }

// The property's value as little-endian bytes; false when it has none.
inline bool ValueBytes(const TagEntry& entry, std::vector<uint8_t>& out) {
  out.clear();
  uint8_t byte = 0;
  uint16_t word = 0;
  uint32_t long_ = 0;
  const uint8_t* data = nullptr;
  switch (entry.ValueKind()) {
    case kValueByte:
      if (entry.GetByte(byte) != kTagOk)
        return false;
      out.push_back(byte);
      return true;
    case kValueShort:
      if (entry.GetShort(word) != kTagOk)
        return false;
      Append16(out, word);
      return true;
    case kValueLong:
      if (entry.GetLong(long_) != kTagOk)
        return false;
      Append32(out, long_);
      return true;
    case kValueData: {
      if (entry.GetData(data) != kTagOk)
        return false;
      out.assign(data, data + entry.ByteSize());
      static const TifContext littleEndian{};
      TifSwapValues(littleEndian, out.data(), entry.Type(), out.size());
      return true;
    }
    default:
      return false;
  }
}

// The text of a property's bytes: up to the first zero, at most `most` bytes.
inline std::string_view DataText(const TagEntry* entry, size_t most) {
  const uint8_t* data = nullptr;
  if (!entry || entry->ValueKind() != kValueData || entry->GetData(data) != kTagOk)
    return {};
  const char* text = reinterpret_cast<const char*>(data);
  return std::string_view(text, strnlen(text, std::min<uint64_t>(entry->ByteSize(), most)));
}

// Codes `thumbnail` as a JPEG without JFIF header, with our own tables.
inline EImageError EncodeThumbnail(Image& thumbnail, int16_t quality, bool anyQuality, std::vector<uint8_t>& coded) {
  MemoryFile stream;
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  if (!object || !stream.Open(kOpenCreate))
    return kImageErrorNoMemory;
  auto& encoder = static_cast<SDXJPEGImageDocFile&>(*object);
  encoder.AttachFile(&stream);
  encoder.SetWriteJfifHeader(0);
  encoder.SetOwnTables(1);
  if (anyQuality)
    encoder.SetAnyQuality(quality);
  else
    encoder.SetQuality(quality);
  const int32_t status = encoder.WriteImageData(thumbnail, nullptr);
  encoder.DetachFile();
  if (status != 0)
    return static_cast<EImageError>(encoder.GetLastError());
  coded.resize(static_cast<size_t>(stream.GetSize()));
  stream.Rewind();
  if (stream.Read(coded.data(), static_cast<int32_t>(coded.size())) != static_cast<int32_t>(coded.size()))
    return kImageErrorNoMemory;
  return kImageErrorNone;
}

}  // namespace exiffields
