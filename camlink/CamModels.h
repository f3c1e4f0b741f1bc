#pragma once
// What the maker's cameras are told apart by and what they expect, shared by
// the link library, the photo device and the camera simulator: the model
// codes (text register 27) with the camera type each stands for, what each
// type offers, and the upload guard.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace camlink {

// The value a camera expects in register 32 before it stores uploaded
// picture data.
inline constexpr uint32_t kUploadGuard = 0x4C505550;

struct ModelCodeRow {
  std::string_view pattern;  // characters to match; '?' matches any
  bool atEnd;                // matched against the code's last characters, else its first
  int type;                  // camera type 2..12
};

// The first row that matches decides.
inline constexpr ModelCodeRow kModelCodes[] = {
    {"FZ", true, 11},       {"XR", true, 12},       {"LU-1??", false, 2},  {"LU-20?", false, 3},
    {"LU-21?", false, 4},   {"LU-30?", false, 5},   {"LU-31?", false, 6},  {"LU-4??", false, 7},
    {"LU-5??", false, 8},   {"LU-6??", false, 9},   {"LU-7??", false, 10},
};

inline bool ModelRowMatches(const ModelCodeRow& row, std::string_view code) {
  if (code.size() < row.pattern.size())
    return false;
  const size_t at = row.atEnd ? code.size() - row.pattern.size() : 0;
  for (size_t i = 0; i < row.pattern.size(); ++i) {
    if (row.pattern[i] != '?' && row.pattern[i] != code[at + i])
      return false;
  }
  return true;
}

// The camera type of a model code (up to its first zero), or `current`
// when no row matches.
inline int CameraTypeOfModel(std::string_view code, int current) {
  code = code.substr(0, code.find('\0'));
  for (const ModelCodeRow& row : kModelCodes) {
    if (ModelRowMatches(row, code))
      return row.type;
  }
  return current;
}

// What a camera type offers and how it behaves, as flags.
enum CameraFeature : uint32_t {
  kFeatureDateFormat = 1u << 0,          // the LCD date-format register
  kFeaturePictureRecords = 1u << 1,      // picture information records and tags
  kFeatureFileNames = 1u << 2,           // the camera names its pictures
  kFeatureExifPictures = 1u << 3,        // its pictures are Exif files
  kFeatureFolders = 1u << 4,             // it keeps its pictures in folders
  kFeatureLcdBrightness = 1u << 5,       // it may offer the LCD brightness (its function table tells)
  kFeatureLcdPowerDown = 1u << 6,        // the settings offer the LCD power-down time
  kFeaturePowerDown = 1u << 7,           // the settings offer the two power-down times
  kFeatureDateFormatSetting = 1u << 8,   // the settings offer the date format
  kFeatureSettableId = 1u << 9,          // the camera id can be written
  kFeatureOptions = 1u << 10,            // the settings have their options
  kFeatureQualityList = 1u << 11,        // the picture quality is one of two compressions
  kFeatureFinishesTransfers = 1u << 12,  // a transfer cannot be stopped once it began
  kFeatureSlowAfterFileNames = 1u << 13, // a refused file-name query needs a pause after it
  kFeatureKeepsFailures = 1u << 14,      // its -1 answers stand; Cam_error is not asked
};

namespace model_features {
inline constexpr uint32_t kEarly = kFeaturePowerDown | kFeatureOptions;
inline constexpr uint32_t kRecords = kFeatureDateFormat | kFeaturePictureRecords | kFeatureFileNames;
inline constexpr uint32_t kSettings = kFeatureLcdBrightness | kFeatureSettableId | kFeatureOptions;
inline constexpr uint32_t kFull = kRecords | kSettings | kFeatureDateFormatSetting | kFeatureLcdPowerDown |
                                  kFeaturePowerDown;
}  // namespace model_features

// The features of camera types 0..12 (0: not known yet; 1 is given to no model).
inline constexpr uint32_t kCameraFeatures[] = {
    /* 0 */ model_features::kEarly,
    /* 1 */ model_features::kEarly,
    /* 2 */ model_features::kEarly | kFeatureDateFormat | kFeatureDateFormatSetting,
    /* 3 */ model_features::kFull | kFeatureQualityList,
    /* 4 */ model_features::kFull | kFeatureQualityList,
    /* 5 */ model_features::kRecords | kFeatureFinishesTransfers | kFeatureSlowAfterFileNames | kFeatureKeepsFailures,
    /* 6 */ model_features::kFull,
    /* 7 */ model_features::kFull,
    /* 8 */ model_features::kFull | kFeatureExifPictures | kFeatureFinishesTransfers,
    /* 9 */ model_features::kFull | kFeatureExifPictures | kFeatureFolders,
    /* 10 */ model_features::kFull | kFeatureExifPictures | kFeatureFolders,
    /* 11 */ model_features::kFull | kFeatureExifPictures | kFeatureFolders,
    /* 12 */ model_features::kRecords | model_features::kSettings | kFeatureExifPictures | kFeatureFolders,
};

// Whether a camera of `type` has `feature`; a type outside the table has
// those of type 0.
inline bool CameraHas(int type, CameraFeature feature) {
  const bool known = type >= 0 && static_cast<size_t>(type) < std::size(kCameraFeatures);
  return (kCameraFeatures[known ? type : 0] & feature) != 0;
}

}  // namespace camlink
