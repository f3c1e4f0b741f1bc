#pragma once
// Pictures as the clipboard carries them: "image/bmp" is the packed
// bitmap with a 14-byte file header in front; "image/png" a PNG file.
// Reading a pasted one is PastedBitmap.h's, which needs no wx.

#include <cstddef>
#include <cstdint>
#include <vector>

class Image;

namespace framework {

inline constexpr char kBmpFormat[] = "image/bmp";
inline constexpr char kPngFormat[] = "image/png";
inline constexpr size_t kBitmapFileHeaderSize = 14;

// The image as a BMP file; false when it cannot be made.
bool RenderBmp(Image& image, std::vector<uint8_t>& bytes);
// The BMP file as PNG; false when it cannot be made.
bool RenderPng(const std::vector<uint8_t>& bmp, std::vector<uint8_t>& bytes);

}  // namespace framework
