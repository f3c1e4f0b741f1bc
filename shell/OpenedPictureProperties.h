#pragma once
// The property texts of a picture file opened by path: what its file object
// and the file on disk say, filled into the image document's properties.

#include <string>

class PictureProperties;
class SDXImageDocFile;

namespace shell {

// Fills `values` for the picture at `path`, read through `file`. A property
// missing or of the wrong kind leaves its value unset.
void FillOpenedPictureProperties(SDXImageDocFile& file, const std::string& path, PictureProperties& values);

}  // namespace shell
