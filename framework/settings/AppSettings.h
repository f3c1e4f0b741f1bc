#pragma once
// The program's user options, kept under one registry key. Loaded once at
// start, read and changed by member while the program runs, saved at exit:
// the option values only when something marked them changed, the two folders
// always.

#include <cstdint>
#include <vector>

#include "framework/settings/RegistrySection.h"
#include "imagecore/base/TextString.h"

class AppSettings : public RegistrySection {
 public:
  // The program passes "Software", "Corvane Japan", its title and two empty parts.
  AppSettings(const char* part1, const char* part2, const char* part3, const char* part4, const char* part5);

  void Save() override;
  void Load() override;
  virtual bool IsDirty() const { return dirty_; }
  // Callers that change the public members directly say so here.
  void MarkDirty() { dirty_ = true; }

  // Copies of the folders. Setting one does not mark the settings changed; a
  // folder longer than a path may be is refused (false) and the old one kept.
  void GetLastFolder(TextString& folder) const { folder = lastFolder_; }
  bool SetLastFolder(const char* folder);
  void GetDownloadFolder(TextString& folder) const { folder = downloadFolder_; }
  bool SetDownloadFolder(const char* folder);

  // Column lists: names each followed by '@'. Setting one rebuilds its column
  // table and marks the settings changed.
  void GetDiskDetails(TextString& list) const { list = diskDetails_; }
  void GetCameraDetails(TextString& list) const { list = cameraDetails_; }
  void SetDiskDetails(const char* list);
  void SetCameraDetails(const char* list);
  void RemoveDiskDetailsColumn(int32_t id);
  void RemoveCameraDetailsColumn(int32_t id);
  // Column ids of the lists, in list order.
  const std::vector<int32_t>& DiskColumns() const { return diskColumns_; }
  const std::vector<int32_t>& CameraColumns() const { return cameraColumns_; }

  // 0 high quality, 1 standard, 2 low: sets the JPEG writer's default quality
  // (95, 85, 75; other levels 85) and marks the settings changed.
  void SetJpegCompression(uint32_t level);

  uint32_t thumbnailSize = 1;
  uint32_t thumbnailDisplay = 0;
  uint32_t thumbnailSort = 1;
  uint32_t imageWindowSize = 1;
  uint32_t nameSetting = 0;
  uint32_t wallpaperSize = 1;
  uint32_t wallpaperColor = 0;
  uint32_t wallpaperPosition = 1;
  uint32_t jpegCompression = 1;
  uint32_t baudRate = 0;
  uint32_t comPort = 0;
  uint32_t slideInterval = 5;
  uint32_t slideTransition = 1;
  uint32_t slideShowLooping = 0;
  uint32_t slideShowAdvance = 0;
  uint32_t includeSubFolders = 0;
  uint32_t wandTolerance = 32;

 private:
  bool dirty_ = false;
  TextString diskDetails_;
  TextString cameraDetails_;
  std::vector<int32_t> diskColumns_;
  std::vector<int32_t> cameraColumns_;
  TextString lastFolder_;
  TextString downloadFolder_;
};
