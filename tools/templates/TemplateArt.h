#pragma once
// The program's own template pictures, drawn from code: 640 x 480 RGB, the
// window the photo shows through pure black and nothing else pure black.

#include <memory>
#include <string>
#include <vector>

class GlobalMemoryImage;
class Image;

namespace templateart {

// The names of the pictures, each with its file name.
const std::vector<std::string>& TemplateNames();

// The picture of a name; null for an unknown name or when memory is short.
std::unique_ptr<GlobalMemoryImage> DrawTemplate(const std::string& name);

// Writes the picture as a bitmap file; false when that fails.
bool WriteBitmapFile(Image& picture, const std::string& path);

}  // namespace templateart
