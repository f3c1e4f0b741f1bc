#pragma once
// Error codes of the image-file classes and the ids of the file formats.

#include <cstdint>

// The detail an image-file object keeps as its last error. Every operation of
// the family answers the status of SDXImageDocFile::SetError, which folds the
// detail into 0, 1, 2 or 7.
enum EImageError : int32_t {
  kImageErrorNone = 0,
  kImageErrorCancelled = 1,
  kImageErrorNoMemory = 2,
  kImageErrorCannotWrite = 3,
  kImageErrorBadFile = 4,           // read failure or bad format
  kImageErrorUnsupported = 5,       // content this class cannot handle
  kImageErrorCannotOpen = 6,        // the stream refused to open
  kImageErrorNoThumbnail = 7,
  kImageErrorBadThumbnail = 8,      // the stored thumbnail cannot be read
  kImageErrorBadExif = 9,
  kImageErrorThumbnailCreate = 10,  // the thumbnail image cannot be created
  kImageErrorRowsRefused = 11,      // the destination image refused the rows
  kImageErrorSourceUnreadable = 12, // the source image cannot be read
  kImageErrorTemplateSize = 13,     // a template picture is not 640 x 480
};

// What an error means, as a sentence for a message; null for kImageErrorNone.
constexpr const char* ImageErrorText(EImageError error) {
  switch (error) {
    case kImageErrorNone:
      return nullptr;
    case kImageErrorCancelled:
      return "The operation was cancelled.";
    case kImageErrorNoMemory:
      return "There is not enough memory.";
    case kImageErrorCannotWrite:
      return "The file cannot be written.";
    case kImageErrorBadFile:
      return "The file cannot be read or is damaged.";
    case kImageErrorUnsupported:
      return "The file holds a kind of picture this program cannot handle.";
    case kImageErrorCannotOpen:
      return "The file cannot be opened.";
    case kImageErrorNoThumbnail:
      return "The file stores no thumbnail.";
    case kImageErrorBadThumbnail:
      return "The stored thumbnail cannot be read.";
    case kImageErrorBadExif:
      return "The Exif block of the file is damaged.";
    case kImageErrorThumbnailCreate:
      return "The thumbnail cannot be made.";
    case kImageErrorRowsRefused:
      return "The picture's rows cannot be stored.";
    case kImageErrorSourceUnreadable:
      return "The picture to save cannot be read.";
    case kImageErrorTemplateSize:
      return "A template picture must be 640 x 480 pixels.";
  }
  return nullptr;
}

// Format of an image-file object: the high word 1 marks an image file, the low
// word the format. A mask admits a format when mask & id is not 0.
using FileFormatId = uint32_t;

inline constexpr FileFormatId kFileFormatTiff = 0x10001;
inline constexpr FileFormatId kFileFormatPict = 0x10005;
inline constexpr FileFormatId kFileFormatBmp = 0x10008;
inline constexpr FileFormatId kFileFormatJpeg = 0x1000C;
inline constexpr FileFormatId kFileFormatCameraPicture = 0x10015;
inline constexpr FileFormatId kFileFormatExifBlock = 0x10016;
inline constexpr FileFormatId kFileFormatExifJpeg = 0x10017;
inline constexpr FileFormatId kFileFormatExifTiff = 0x10018;
inline constexpr FileFormatId kFileFormatJfifTemplate = 0x10019;

// Masks that admit every image format.
inline constexpr uint32_t kFileFormatMaskImages = 0x10000;
inline constexpr uint32_t kFileFormatMaskAny = 0xFFFF0000;
