#pragma once
// The text shown for a camera picture: its camera file name, or with the
// "Folder-File Number" option its number in the folder shown.

#include <string>

#include "diskserver/framework/CatalogServerApi.h"

namespace browser {

// "nnnn" (or "ff-nnnn" for camera folder f) from the picture's index, or
// the camera's file name; ".JPG" added with `withExtension` to a number.
// False when the camera's name could not be read.
bool MakeCameraDisplayName(ImageKey key, std::string& name, bool withExtension);

}  // namespace browser
