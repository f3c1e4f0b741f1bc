#pragma once
// Wallpaper: one picture written as a bitmap in the user's data folder, in
// the colours the options choose, then shown as the desktop's background
// where the desktop's settings allow, with the placement kept under
// "Control Panel\Desktop" in the user's registry.

#include <cstdint>
#include <string>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"

class SDXImageDocFile;

namespace browser {

class PictureCatalog;

// "Wallpaper Color": the picture's own colours, 256 of its own, the 16 VGA colours.
enum class WallpaperColors : uint32_t { kOriginal = 0, kCustom256 = 1, kSystem16 = 2 };
// "Wallpaper Position".
enum class WallpaperPosition : uint32_t { kTile = 0, kCenter = 1, kFitToWindow = 2 };

// $XDG_DATA_HOME/snapdeck/CorvaneWallPaper.BMP; empty without a data folder.
std::string WallpaperBitmapPath();

// Writes the whole picture of `file` as a BMP file at `path` (replacing the
// previous one safely). The write's status; nonzero also when the picture
// cannot be read.
int32_t WriteWallpaperBitmap(SDXImageDocFile& file, uint32_t colors, const std::string& path);

// Keeps the placement under "Control Panel\Desktop" and sets the desktop's
// background; the desktop schemas and services that took it.
std::vector<std::string> ApplyWallpaper(const std::string& path, uint32_t position);

// The command for the catalog's picture: the bitmap, then the desktop.
// False when the bitmap could not be written (nothing else is changed then).
bool MakeWallpaper(PictureCatalog& catalog, ImageKey key, uint32_t colors, uint32_t position);

}  // namespace browser
