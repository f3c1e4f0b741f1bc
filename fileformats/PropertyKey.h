#pragma once
// The 32-bit key of a picture property: (group << 16) | tag, where the tag is
// the file format's 16-bit tag number and the group names the directory the
// tag belongs to.

#include <cstdint>

using PropertyKey = uint32_t;

// Groups of keys.
inline constexpr uint16_t kPropGroupTiff = 0x0001;        // main and thumbnail TIFF directories
inline constexpr uint16_t kPropGroupCameraInfo = 0x000C;  // fields of the camera-information block
inline constexpr uint16_t kPropGroupExif = 0x0016;        // Exif, interoperability and maker-note tags
inline constexpr uint16_t kPropGroupDerived = 0x0017;     // keys computed from other keys

constexpr PropertyKey MakePropertyKey(uint16_t group, uint16_t tag) {
  return (static_cast<PropertyKey>(group) << 16) | tag;
}
constexpr uint16_t PropertyGroup(PropertyKey key) { return static_cast<uint16_t>(key >> 16); }
constexpr uint16_t PropertyTag(PropertyKey key) { return static_cast<uint16_t>(key & 0xFFFF); }

// TIFF tags.
inline constexpr PropertyKey kPropCompression = 0x10103;
inline constexpr PropertyKey kPropImageDescription = 0x1010E;
inline constexpr PropertyKey kPropMake = 0x1010F;
inline constexpr PropertyKey kPropModel = 0x10110;
inline constexpr PropertyKey kPropOrientation = 0x10112;
inline constexpr PropertyKey kPropXResolution = 0x1011A;
inline constexpr PropertyKey kPropYResolution = 0x1011B;
inline constexpr PropertyKey kPropResolutionUnit = 0x10128;
inline constexpr PropertyKey kPropSoftware = 0x10131;
inline constexpr PropertyKey kPropDateTime = 0x10132;
inline constexpr PropertyKey kPropJpegInterchangeFormat = 0x10201;
inline constexpr PropertyKey kPropJpegInterchangeFormatLength = 0x10202;
inline constexpr PropertyKey kPropExifIfdPointer = 0x18769;

// Maker-note tags.
inline constexpr PropertyKey kPropMakerPictureMode = 0x160200;
inline constexpr PropertyKey kPropMakerQuality = 0x160201;
inline constexpr PropertyKey kPropMakerMacro = 0x160202;
inline constexpr PropertyKey kPropMakerSetting = 0x160203;
inline constexpr PropertyKey kPropMakerCameraId = 0x160209;

// Exif tags.
inline constexpr PropertyKey kPropExposureTime = 0x16829A;
inline constexpr PropertyKey kPropFNumber = 0x16829D;
inline constexpr PropertyKey kPropExposureProgram = 0x168822;
inline constexpr PropertyKey kPropIsoSpeedRatings = 0x168827;
inline constexpr PropertyKey kPropExifVersion = 0x169000;
inline constexpr PropertyKey kPropDateTimeOriginal = 0x169003;
inline constexpr PropertyKey kPropDateTimeDigitized = 0x169004;
inline constexpr PropertyKey kPropExposureBiasValue = 0x169204;
inline constexpr PropertyKey kPropMaxApertureValue = 0x169205;
inline constexpr PropertyKey kPropMeteringMode = 0x169207;
inline constexpr PropertyKey kPropLightSource = 0x169208;
inline constexpr PropertyKey kPropFlash = 0x169209;
inline constexpr PropertyKey kPropFocalLength = 0x16920A;
inline constexpr PropertyKey kPropMakerNote = 0x16927C;
inline constexpr PropertyKey kPropUserComment = 0x169286;
inline constexpr PropertyKey kPropColorSpace = 0x16A001;
inline constexpr PropertyKey kPropRelatedSoundFile = 0x16A004;
inline constexpr PropertyKey kPropInteropIfdPointer = 0x16A005;
inline constexpr PropertyKey kPropFileSource = 0x16A300;
inline constexpr PropertyKey kPropSceneType = 0x16A301;

// Derived keys.
inline constexpr PropertyKey kPropCaptureDate = 0x170001;  // DateTimeOriginal, else DateTime
