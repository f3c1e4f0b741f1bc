#include "diskserver/DiskServerStrings.h"

#include <iterator>

#include "platform/module/ModuleStrings.h"

namespace {

constexpr platform::StringTableEntry kStrings[] = {
    {kStrServerName, "Corvane Lumetra Disk"},
    {kStrColors16M, "16.7 million colors"},
    {kStrFlashOn, "On"},
    {kStrMacroOn, "On"},
    {kStrBurst, "Burst"},
    {kStrContinuous, "Continuous"},
    {kStrPanorama, "Panorama"},
    {kStrExifJpeg, "Exif(JPEG)"},
    {kStrExifTiff, "Exif(TIFF)"},
    {kStrTypeTiff, "TIFF files (*.TIFF)"},
    {kStrTypePcx, "PCX files (*.PCX)"},
    {kStrTypeBmp, "Windows BMP (*.BMP)"},
    {kStrTypePict, "Macintosh PICT (*.PICT)"},
    {kStrTypeGif, "Compuserve GIF (*.GIF)"},
    {kStrTypeJpeg, "JPEG (*.JPG)"},
    {kStrTypePhotoCd, "Photo CD (*.PCD)"},
    {kStrTypePhotoshop, "PhotoShop (*.PSD)"},
    {kStrTypeEps, "Encapsulated PostScript (*.EPS)"},
    {kStrTypeAvi, "AVI (*.AVI)"},
    {kStrTypeWave, "Wave Audio (*.WAV)"},
    {kStrTypeFlashPix, "FlashPix (*.FPX)"},
    {kStrWindowsBitmap, "Windows Bitmap File"},
    {kStrAllImageFiles, "All Image Files"},
    {kStrAllApplicationFiles, "All Application Files"},
    {kStrReadingImageFiles, "Reading image files."},
    {kStrDeleteReadOnly, "%1 is a marked \"Read-only\".\nDo you still wish to delete it?"},
    {kStrDeleteForGood, "%1 cannot be moved to the trash.\nDo you want to delete it for good?"},
    {kStrJpeg, "JPEG"},
    {kStrTiff, "TIFF"},
    {kStrQualitySq, "SQ"},
    {kStrQualityHq, "HQ"},
    {kStrQualityShq, "SHQ"},
    {kStrGrey256, "256 Gray scale"},
    {kStrColors16, "16 Colors"},
    {kStrIndex256, "256 Index color"},
    {kStrBlackWhite, "2 colors (B/W)"},
    {kStrOff, "Off"},
    {kStrChooseFolderHint, "Select a folder to search, and the file type(s) you wish to preview."},
};

}  // namespace

void InstallDiskServerStrings() { platform::ModuleStrings().Set(kStrings, std::size(kStrings)); }
