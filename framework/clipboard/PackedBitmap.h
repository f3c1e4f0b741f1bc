#pragma once
// Pictures as the clipboard carries them: "image/bmp" is the packed
// bitmap with a 14-byte file header in front; "image/png" a PNG file.

#include <cstddef>
#include <cstdint>
#include <vector>

class Image;
class TiledImage;

namespace framework {

inline constexpr char kBmpFormat[] = "image/bmp";
inline constexpr char kPngFormat[] = "image/png";
inline constexpr size_t kBitmapFileHeaderSize = 14;

// The image as a BMP file; false when it cannot be made.
bool RenderBmp(Image& image, std::vector<uint8_t>& bytes);
// The BMP file as PNG; false when it cannot be made.
bool RenderPng(const std::vector<uint8_t>& bmp, std::vector<uint8_t>& bytes);

// Reads pasted BMP bytes into the tiled image. The file header, then the
// packed bitmap (through DibImage::AttachHandle) are checked first: a
// malformed bitmap is refused with 11 and nothing is made. Otherwise the
// status of the copy.
int ReadPastedBmp(const uint8_t* bytes, size_t size, TiledImage& image);

}  // namespace framework
