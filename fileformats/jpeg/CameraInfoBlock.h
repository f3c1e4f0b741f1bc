#pragma once
// The camera-information block of the maker's JPEG files (an APP12 segment):
// an identification string, a text of "[section]" heads and key=value lines,
// then a user area with the user comment and the special mode. Parse turns
// the segment's data into two property lists; Build lays a block out again
// from an object's properties, always in the same fixed layout: every text is
// cut to the room its field has, so no property value can move a field.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fileformats/PropertyKey.h"

class TagList;

// Origin of a list read from a camera-information block.
inline constexpr uint32_t kOriginCameraInfo = 1;

// Keys of the block's own fields (group 0x000C).
inline constexpr PropertyKey kCamInfoIdentification = 0xC0001;
inline constexpr PropertyKey kCamInfoTimeDate = 0xC0010;
inline constexpr PropertyKey kCamInfoShutter = 0xC0011;
inline constexpr PropertyKey kCamInfoFlash = 0xC0012;
inline constexpr PropertyKey kCamInfoResolution = 0xC0013;
inline constexpr PropertyKey kCamInfoProtect = 0xC0014;
inline constexpr PropertyKey kCamInfoContTake = 0xC0015;
inline constexpr PropertyKey kCamInfoImageSize = 0xC0016;
inline constexpr PropertyKey kCamInfoColorMode = 0xC0017;
inline constexpr PropertyKey kCamInfoFNumber = 0xC0018;
inline constexpr PropertyKey kCamInfoZoom = 0xC0019;
inline constexpr PropertyKey kCamInfoMacro = 0xC001A;
inline constexpr PropertyKey kCamInfoSpecialMode = 0xC001B;
inline constexpr PropertyKey kCamInfoDirection = 0xC001C;
inline constexpr PropertyKey kCamInfoPictureNumber = 0xC001D;
inline constexpr PropertyKey kCamInfoUserComment = 0xC001E;
inline constexpr PropertyKey kCamInfoType = 0xC0020;
inline constexpr PropertyKey kCamInfoSerial = 0xC0021;
inline constexpr PropertyKey kCamInfoVersion = 0xC0022;
inline constexpr PropertyKey kCamInfoId = 0xC0023;

// Picture properties of the maker's keys that the block fills.
inline constexpr PropertyKey kPropMakerZoom = 0x160204;
inline constexpr PropertyKey kPropMakerType = 0x160207;
inline constexpr PropertyKey kPropMakerId = 0x160209;

class CameraInfoBlock {
 public:
  // Sizes of the layout.
  static constexpr size_t kIdentificationSize = 28;
  static constexpr size_t kCommentSize = 118;
  static constexpr size_t kCommentTextSize = 117;  // room left for the terminator
  static constexpr size_t kFixedSize = 481;        // the block without its text
  static constexpr size_t kMinimumSize = 1008;
  static constexpr size_t kMaxValue = 31;          // characters of one value line
  static constexpr int kPicLenDigits = 6;

  // What a block parsed into; the lists belong to the caller.
  struct Parsed {
    TagList* cameraInfo = nullptr;  // group 0x000C, origin 1
    TagList* pictures = nullptr;    // picture properties, origin 1
    bool isTemplate = false;        // the type is "TMPL"
  };

  // What a block is built from.
  struct Source {
    const TagList* properties = nullptr;  // the object's property set
    const TagList* cameraInfo = nullptr;  // consulted for the block's own keys the set lacks
    int width = 0;
    int height = 0;
    bool colour = true;
    bool isTemplate = false;
  };

  // Parses the data of one segment (after its length), whose first byte lay
  // at stream position `position`. False, and nothing made, when the block
  // holds no usable field; false with both lists null when memory is short.
  static bool Parse(const uint8_t* data, size_t size, uint32_t position, Parsed& out);

  // Lays the block out. False when the object has no property set or the
  // text is empty (nothing is written then). `picLenOffset` is the offset of
  // the six digits after "PicLen=" in the block.
  static bool Build(const Source& source, std::vector<uint8_t>& block, size_t& picLenOffset);

  // The six characters that follow "PicLen=": the byte count right-aligned,
  // 999999 for more than six digits hold.
  static void FormatPicLen(int64_t bytes, char out[kPicLenDigits]);

  // The comment a comment field holds: its bytes up to the first zero, less
  // trailing spaces. Answers the length.
  static size_t CommentLength(const uint8_t* field, size_t size);
};
