#pragma once
// The maker note's picture-mode entry: drive mode, picture number and
// panorama direction.

#include <cstdint>

class SDXImageDocFile;

// Drive modes of the picture-mode entry.
enum DriveMode : uint32_t { kDriveBurst = 1, kDriveContinuous = 2, kDrivePanorama = 3 };

// The entry's three values; false unless it is three LONG values that read.
bool ReadPictureMode(SDXImageDocFile& picture, uint32_t (&values)[3]);
