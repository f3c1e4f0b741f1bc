#pragma once
// Readers of a document's picture apart from its own file object, and the
// DCT-scaled decode that shows a large JPEG picture before its full decode.

#include <memory>

class Image;
class SDXImageDocFile;
class SDXJPEGImageDocFile;

namespace reducedpicture {

// This module's plain JPEG reader over a copy of the file's stream (an Exif
// JPEG file's pixels read alike); null for other formats, a file without a
// stream or when memory is short.
std::unique_ptr<SDXJPEGImageDocFile> JpegReaderOf(SDXImageDocFile& file);

// Whether the picture's scans are progressive: a reduced decode then reads
// every scan as the full one does, and shows the picture no sooner.
bool ScansProgressively(SDXJPEGImageDocFile& reader);

// The picture decoded at 1/denominator (2, 4 or 8) of its size, as a tiled
// image; null when the read fails.
std::unique_ptr<Image> DecodeReduced(SDXJPEGImageDocFile& reader, int denominator);

}  // namespace reducedpicture
