#pragma once
// Helpers of the fuzz targets: the input in a stream, a picture read into
// memory, and a picture written back through a file object and read again.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fileformats/PropertyKey.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagList.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/image/GlobalMemoryImage.h"

namespace fuzztest {

// Bytes in memory that read like a file on disk.
class FileBytes : public MemoryFile {
 public:
  FileStream* Clone() const override { return new FileBytes(*this); }
  bool IsInMemory() const override { return false; }
};

// Puts `data` into `stream` from its start; false when it cannot hold them.
inline bool Load(MemoryFile& stream, const uint8_t* data, size_t size) {
  return stream.Open(kOpenCreate) && (size == 0 || stream.Write(data, static_cast<int32_t>(size)) >= 0);
}

// The picture of `file` (its information read) in a memory image of its kind;
// null when it does not read or has more than `maxPixels`.
inline std::unique_ptr<GlobalMemoryImage> ReadPicture(SDXImageDocFile& file, int64_t maxPixels) {
  if (int64_t{file.GetWidth()} * file.GetHeight() > maxPixels)
    return nullptr;
  auto image = std::make_unique<GlobalMemoryImage>();
  if (image->Create(static_cast<ImageType>(file.GetColorKind()), file.GetWidth(), file.GetHeight(),
                    file.GetPalette()) != 0 ||
      file.ReadImage(*image, nullptr) != 0)
    return nullptr;
  return image;
}

using Factory = SDXDocumentFile* (*)();

// Writes `image` through `writer` (which holds what is to be saved with it)
// into memory; when the write succeeds, an object of `readerFactory` must
// read the result back with the same size. Answers whether it was written.
inline bool WriteAndReadBack(SDXImageDocFile& writer, Image& image, Factory readerFactory) {
  FileBytes written;
  if (!written.Open(kOpenCreate))
    return false;
  writer.AttachFile(&written);
  writer.SetImageInfo(&image);
  const bool wrote = writer.WriteImage(image, nullptr) == 0;
  writer.DetachFile();
  if (!wrote)
    return false;
  std::unique_ptr<SDXDocumentFile> object(readerFactory());
  auto& reader = static_cast<SDXImageDocFile&>(*object);
  if (!reader.SetFile(&written) || reader.ReadInfo(nullptr) != 0 || reader.GetWidth() != image.Width() ||
      reader.GetHeight() != image.Height())
    __builtin_trap();  // what we write must read back
  reader.ReadThumbnail();
  if (!ReadPicture(reader, int64_t{image.Width()} * image.Height()))
    __builtin_trap();
  return true;
}

// The same through a copy of `read`, which saves what it read with the picture.
inline void WriteCopyAndReadBack(const SDXImageDocFile& read, Image& image, Factory readerFactory) {
  std::unique_ptr<SDXDocumentFile> copy(read.Clone());
  if (copy)
    WriteAndReadBack(static_cast<SDXImageDocFile&>(*copy), image, readerFactory);
}

// The same through a new object of `writerFactory` that carries a copy of
// the properties `read` gave.
inline void WriteWithPropertiesOf(SDXImageDocFile& read, Image& image, Factory writerFactory,
                                  Factory readerFactory) {
  std::unique_ptr<SDXDocumentFile> object(writerFactory());
  auto& writer = static_cast<SDXImageDocFile&>(*object);
  if (const TagList* properties = read.GetPropertySet())
    writer.SetPropertySet(new TagList(*properties));
  WriteAndReadBack(writer, image, readerFactory);
}

// Sets a new user comment on `file`, which rewrites it in place when the file
// holds one: the file keeps its size, and its information still reads.
inline void RewriteComment(SDXImageDocFile& file, Factory readerFactory) {
  FileStream* stream = file.GetFile();
  if (!stream || !file.GetProperty(kPropUserComment))
    return;
  const int64_t size = stream->GetSize();
  static constexpr char kComment[] = "Rewritten in place by the fuzz target";
  file.SetProperty(kPropUserComment, kTagAscii, sizeof kComment, kComment, 0);
  if (stream->GetSize() != size)
    __builtin_trap();  // a rewrite in place never moves the end
  std::unique_ptr<SDXDocumentFile> again(readerFactory());
  if (again->SetFile(stream))
    static_cast<SDXImageDocFile&>(*again).ReadInfo(nullptr);
}

}  // namespace fuzztest
