#pragma once
// Writing a picture through an image-file object to a path on disk, either
// over the file there (a safe replace: the old file stays whole until the
// new one is) or as a new file that never replaces one.

#include <memory>
#include <string>

class Image;
class SDXImageDocFile;

namespace browser {

// Writes `image` through `file`, bound to `path` afterwards. With `replace`
// an existing file is replaced; without, the picture goes to a temporary
// file in the same folder that takes the name only while nothing has it
// (status 7 and platform error 183 otherwise, nothing left behind). The
// write's status (0 success, 7 a file that cannot be written).
int32_t WritePictureFile(SDXImageDocFile& file, Image& image, const std::string& path, bool replace);

// The path of the picture file bound to `file`; empty when it has none.
std::string PicturePath(const SDXImageDocFile& file);

// The picture object for the file at `path`, its description read; null
// for a file no image format reads.
std::unique_ptr<SDXImageDocFile> OpenPictureFile(const std::string& path);

// Whether both paths name one file (same device and inode, links followed).
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace browser
