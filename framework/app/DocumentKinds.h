#pragma once
// The kind keys of the document templates. Keys compare on their high 16
// bits, so an image-file object's format id (0x1000C, 0x10001, ...) selects
// the image document's template.

#include <cstdint>

inline constexpr uint32_t kImageDocumentKind = 0x10000;
inline constexpr uint32_t kCameraSheetKind = 0x20000;
inline constexpr uint32_t kDiskSheetKind = 0x100000;

inline constexpr bool KindsMatch(uint32_t a, uint32_t b) { return (a >> 16) == (b >> 16); }
