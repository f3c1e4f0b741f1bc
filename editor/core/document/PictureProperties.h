#pragma once
// What the picture properties dialog shows of an opened picture: texts and
// numbers filled by whoever opened it (the disk or camera sheet, the
// program), kept by the image document, refreshed when it saves.

#include <cstdint>
#include <memory>

#include "imagecore/base/TextString.h"

class Image;

class PictureProperties {
 public:
  PictureProperties();
  ~PictureProperties();
  PictureProperties(const PictureProperties&) = delete;
  PictureProperties& operator=(const PictureProperties&) = delete;

  void SetDialogValue(int32_t value) { dialogValue_ = value; }
  // Keeps a copy of the thumbnail; null, or one that cannot be copied, leaves
  // none.
  void SetThumbnail(Image* thumbnail);
  void SetFileNameText(const TextString& text) { fileName_ = text; }
  void SetFileSizeText(const TextString& text) { fileSize_ = text; }
  void SetFormatText(const TextString& text) { format_ = text; }
  void SetColorDepthText(const TextString& text) { colorDepth_ = text; }
  void SetPixelSizeText(const TextString& text) { pixelSize_ = text; }
  void SetFileDateText(const TextString& text) { fileDate_ = text; }
  void SetDateTakenText(const TextString& text) { dateTaken_ = text; }
  void SetQuality(int32_t value) { quality_ = value; }
  void SetFlash(int32_t value) { flash_ = value; }
  void SetMacro(int32_t value) { macro_ = value; }
  // 2 a sequence, 3 a panorama.
  void SetPictureMode(int32_t value) { pictureMode_ = value; }
  void SetPanoramaDirection(int32_t value) { panoramaDirection_ = value; }
  void SetSequenceNumber(int32_t value) { sequenceNumber_ = value; }
  void SetCameraIdText(const TextString& text) { cameraId_ = text; }
  void SetManufacturerText(const TextString& text) { manufacturer_ = text; }
  void SetCommentText(const TextString& text) { comment_ = text; }
  void SetCameraMarker(int32_t value) { cameraMarker_ = value; }
  void SetLocationText(const TextString& text) { location_ = text; }
  void SetProtectedFlag(int32_t value) { protectedFlag_ = value; }

  // 1 a picture on disk, 0 one from the camera.
  int32_t DialogValue() const { return dialogValue_; }
  Image* Thumbnail() const { return thumbnail_.get(); }
  const TextString& FileNameText() const { return fileName_; }
  const TextString& FileSizeText() const { return fileSize_; }
  const TextString& FormatText() const { return format_; }
  const TextString& ColorDepthText() const { return colorDepth_; }
  const TextString& PixelSizeText() const { return pixelSize_; }
  const TextString& FileDateText() const { return fileDate_; }
  const TextString& DateTakenText() const { return dateTaken_; }
  int32_t Quality() const { return quality_; }
  int32_t Flash() const { return flash_; }
  int32_t Macro() const { return macro_; }
  int32_t PictureMode() const { return pictureMode_; }
  int32_t PanoramaDirection() const { return panoramaDirection_; }
  int32_t SequenceNumber() const { return sequenceNumber_; }
  const TextString& CameraIdText() const { return cameraId_; }
  const TextString& ManufacturerText() const { return manufacturer_; }
  const TextString& CommentText() const { return comment_; }
  int32_t CameraMarker() const { return cameraMarker_; }
  const TextString& LocationText() const { return location_; }
  int32_t ProtectedFlag() const { return protectedFlag_; }

 private:
  std::unique_ptr<Image> thumbnail_;
  int32_t dialogValue_ = 1;
  TextString fileName_, fileSize_, format_, colorDepth_, pixelSize_, fileDate_, dateTaken_;
  int32_t quality_ = -1, flash_ = -1, macro_ = -1, pictureMode_ = -1, panoramaDirection_ = -1, sequenceNumber_ = -1;
  TextString cameraId_, manufacturer_, comment_;
  int32_t cameraMarker_ = 1;
  TextString location_;
  int32_t protectedFlag_ = 0;
};
