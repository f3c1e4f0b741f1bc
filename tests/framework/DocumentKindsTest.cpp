/*
 * Checks that two document keys match when their high 16 bits are equal, whatever the low bits
 * hold. Setting the low bits to 0xFFFF or adding 1 to a kind therefore keeps the match, while
 * different kinds fail.
 */
#include <gtest/gtest.h>

#include "fileformats/ImageError.h"
#include "framework/app/DocumentKinds.h"

TEST(DocumentKinds, KeysMatchOnTheirHighSixteenBits) {
  const struct {
    uint32_t key;
    uint32_t kind;
    bool matches;
  } cases[] = {
      {kImageDocumentKind, kImageDocumentKind, true},
      {kFileFormatJpeg, kImageDocumentKind, true},  // a format id selects the image document
      {kFileFormatBmp, kImageDocumentKind, true},
      {kImageDocumentKind | 0xFFFF, kImageDocumentKind, true},
      {kCameraSheetKind, kImageDocumentKind, false},
      {kDiskSheetKind, kImageDocumentKind, false},
      {kDiskSheetKind, kCameraSheetKind, false},
      {kCameraSheetKind + 1, kCameraSheetKind, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KindsMatch(c.key, c.kind), c.matches) << std::hex << c.key << " " << c.kind;
}
