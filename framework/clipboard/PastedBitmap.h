#pragma once
// A pasted "image/bmp": the packed bitmap with a 14-byte file header in front.

#include <cstddef>
#include <cstdint>

class TiledImage;

namespace framework {

// Reads pasted BMP bytes into the tiled image. The file header, then the
// packed bitmap (through DibImage::AttachHandle) are checked first: a
// malformed bitmap is refused with 11 and nothing is made. Otherwise the
// status of the copy.
int ReadPastedBmp(const uint8_t* bytes, size_t size, TiledImage& image);

}  // namespace framework
