// The values an opened picture's properties window shows.

#include "editor/core/document/PictureProperties.h"

#include <gtest/gtest.h>

#include <array>

#include "imagecore/image/GlobalMemoryImage.h"

namespace {

// A thumbnail as a plug-in hands it: an image of the plug-in's own class,
// whose code goes when the plug-in is unloaded.
class PluginThumbnail : public GlobalMemoryImage {
 public:
  Image* Clone() override {
    ++clones;
    return GlobalMemoryImage::Clone();
  }
  int clones = 0;
};

TEST(PictureProperties, TheThumbnailKeptIsACopyOfOurOwnThatOutlivesTheOriginal) {
  PictureProperties values;
  {
    PluginThumbnail thumbnail;
    ASSERT_EQ(thumbnail.Create(kImageRgb, 4, 3, nullptr), kStatusOk);
    std::array<uint8_t, 3> plum{200, 30, 170};
    ASSERT_EQ(thumbnail.FillRectColor(plum.data(), ShortRect(0, 0, 4, 3), kFormatThreeChannels, false), kStatusOk);
    values.SetThumbnail(&thumbnail);
    EXPECT_EQ(thumbnail.clones, 0);
  }
  Image* kept = values.Thumbnail();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(typeid(*kept), typeid(GlobalMemoryImage));
  EXPECT_EQ(kept->Width(), 4);
  std::array<uint8_t, 3> pixel{};
  ASSERT_EQ(kept->ReadRect(pixel.data(), 3, ShortRect(3, 2, 4, 3), kFormatThreeChannels, 0), kStatusOk);
  EXPECT_EQ(pixel, (std::array<uint8_t, 3>{200, 30, 170}));

  values.SetThumbnail(nullptr);
  EXPECT_EQ(values.Thumbnail(), nullptr);
}

}  // namespace
