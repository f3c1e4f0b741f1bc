#pragma once
// One picture of a camera catalog, with the picture information read from
// the camera once and kept. The server reads and writes these fields on the
// host's thread only.

#include <cstdint>
#include <string>

#include "diskserver/framework/CatalogImage.h"

class CameraCatalogImage : public CatalogImage {
 public:
  static constexpr int32_t kUnread = -1;
  static constexpr int32_t kTimeUnread = -2;
  static constexpr int32_t kFlashUnavailable = 255;

  using CatalogImage::CatalogImage;

  std::string fileName;
  std::string maker;
  std::string cameraId;
  int32_t time = kTimeUnread;
  int32_t flash = kUnread;
  int32_t macro = kUnread;
  int32_t quality = kUnread;
  int32_t protect = kUnread;
  int32_t mode = kUnread;
  int32_t number = kUnread;
  int32_t direction = kUnread;
  int32_t fileSize = kUnread;
};
