#include "framework/settings/AppSettings.h"

#include <cstring>
#include <iterator>
#include <string>

#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "framework/settings/DetailsColumns.h"
#include "framework/settings/SettingsStrings.h"
#include "platform/UserFolders.h"
#include "platform/module/ModuleStrings.h"

using settings::DetailsList;

namespace {

struct DWordValue {
  const char* name;
  uint32_t AppSettings::*member;
  uint32_t fallback;
};

// In the order they are read.
constexpr DWordValue kDWordValues[] = {
    {"ThumbNail Size", &AppSettings::thumbnailSize, 1},
    {"ThumbNail Display", &AppSettings::thumbnailDisplay, 0},
    {"ThumbNail Sort", &AppSettings::thumbnailSort, 1},
    {"Image Window Size", &AppSettings::imageWindowSize, 1},
    {"Name Setting", &AppSettings::nameSetting, 0},
    {"Wallpaper Size", &AppSettings::wallpaperSize, 1},
    {"Wallpaper Color", &AppSettings::wallpaperColor, 0},
    {"Wallpaper Position", &AppSettings::wallpaperPosition, 1},
    {"JPEG Compression", &AppSettings::jpegCompression, 1},
    {"SlideShow Looping", &AppSettings::slideShowLooping, 0},
    {"SlideShow Advance", &AppSettings::slideShowAdvance, 0},
    {"Slide Interval", &AppSettings::slideInterval, 5},
    {"Slide Transition", &AppSettings::slideTransition, 1},
    {"Include SubFolders", &AppSettings::includeSubFolders, 0},
    {"Baud Rate", &AppSettings::baudRate, 0},
    {"Com Port", &AppSettings::comPort, 0},
    {"Wand Tolerance", &AppSettings::wandTolerance, 32},
};

// Indices into kDWordValues in the order they are written.
constexpr int kSaveOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11, 14, 15, 16};
static_assert(std::size(kSaveOrder) == std::size(kDWordValues));

const char* Text(unsigned id) {
  const char* text = platform::ModuleStrings().Find(id);
  return text ? text : "";
}

bool FitsPath(const char* folder) { return !folder || std::strlen(folder) < RegistrySection::kMaxStringBytes; }

}  // namespace

AppSettings::AppSettings(const char* part1, const char* part2, const char* part3, const char* part4,
                         const char* part5)
    : RegistrySection(part1, part2, part3, part4, part5) {
  settings::InstallSettingsStrings();
}

void AppSettings::Load() {
  for (const DWordValue& value : kDWordValues)
    this->*value.member = ReadDWord(value.name, value.fallback);
  SetJpegCompression(jpegCompression);

  // A first start begins in the user's pictures folder, else the home folder.
  const std::string pictures = platform::PicturesFolder();
  TextString last = ReadString("Last Folder", pictures.c_str());
  if (last.Compare(Text(settings::kMyComputerId), true) == 0)
    last.Assign(pictures.c_str());
  SetLastFolder(last.Text());
  SetDownloadFolder(ReadString("Download Folder", pictures.c_str()).Text());

  SetDiskDetails(ReadString("Disk Details", Text(settings::kDiskDetailsDefaultId)).Text());
  SetCameraDetails(ReadString("Camera Details", Text(settings::kCameraDetailsDefaultId)).Text());
  dirty_ = false;
}

void AppSettings::Save() {
  if (dirty_) {
    for (int index : kSaveOrder)
      WriteDWord(kDWordValues[index].name, this->*kDWordValues[index].member);
    WriteString("Disk Details", diskDetails_.Text());
    WriteString("Camera Details", cameraDetails_.Text());
  }
  WriteString("Last Folder", lastFolder_.Text());
  WriteString("Download Folder", downloadFolder_.Text());
  dirty_ = false;
}

bool AppSettings::SetLastFolder(const char* folder) {
  if (!FitsPath(folder))
    return false;
  lastFolder_.Assign(folder);
  return true;
}

bool AppSettings::SetDownloadFolder(const char* folder) {
  if (!FitsPath(folder))
    return false;
  downloadFolder_.Assign(folder);
  return true;
}

void AppSettings::SetDiskDetails(const char* list) {
  diskDetails_.Assign(list);
  diskColumns_ = settings::ColumnIds(DetailsList::kDisk, list);
  dirty_ = true;
}

void AppSettings::SetCameraDetails(const char* list) {
  cameraDetails_.Assign(list);
  cameraColumns_ = settings::ColumnIds(DetailsList::kCamera, list);
  dirty_ = true;
}

void AppSettings::RemoveDiskDetailsColumn(int32_t id) {
  TextString name = settings::ColumnName(DetailsList::kDisk, id);
  SetDiskDetails(settings::RemoveColumnName(diskDetails_.Text(), name.Text()).Text());
}

void AppSettings::RemoveCameraDetailsColumn(int32_t id) {
  TextString name = settings::ColumnName(DetailsList::kCamera, id);
  SetCameraDetails(settings::RemoveColumnName(cameraDetails_.Text(), name.Text()).Text());
}

void AppSettings::SetJpegCompression(uint32_t level) {
  jpegCompression = level;
  dirty_ = true;
  SDXJPEGImageDocFile::SetDefaultQuality(level == 0 ? 95 : level == 2 ? 75 : 85);
}
