#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "TempFolder.h"
#include "framework/clipboard/PackedBitmap.h"
#include "framework/clipboard/PastedBitmap.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/tmm/TiledImage.h"
#include "imagecore/tmm/Tmm.h"
#include "imagecore/tmm/TmmSpillFile.h"

namespace {

void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 3 x 2 picture, 24 bits, bottom-up rows padded to 4 bytes.
std::vector<uint8_t> ValidBmp() {
  const uint32_t rowBytes = 12;
  std::vector<uint8_t> bytes(14 + 40 + rowBytes * 2, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
  Put(bytes, 10, 54, 4);
  Put(bytes, 14, 40, 4);
  Put(bytes, 18, 3, 4);
  Put(bytes, 22, 2, 4);
  Put(bytes, 26, 1, 2);
  Put(bytes, 28, 24, 2);
  for (uint32_t i = 0; i < rowBytes * 2; ++i)
    bytes[54 + i] = static_cast<uint8_t>(10 + i);
  return bytes;
}

class PastedBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = folder_ / tmm::kSpillFileName;
    const TmmSpillDrive drive{path.c_str(), 0, 0};
    ASSERT_EQ(TmmStartup(0, 4096, 1, &drive, nullptr), 0);
  }
  void TearDown() override { TmmShutdown(); }

  TempFolder folder_;
};

}  // namespace

TEST_F(PastedBitmap, WellFormedBitmapIsRead) {
  const std::vector<uint8_t> bytes = ValidBmp();
  TiledImage image;
  ASSERT_EQ(framework::ReadPastedBmp(bytes.data(), bytes.size(), image), kStatusOk);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
  uint8_t rgb[3] = {};
  ASSERT_EQ(image.ReadRect(rgb, 3, ShortRect(0, 1, 1, 2), kFormatThreeChannels, 1), kStatusOk);
  // The bottom row is stored first, blue, green, red.
  EXPECT_EQ(rgb[0], 12);
  EXPECT_EQ(rgb[1], 11);
  EXPECT_EQ(rgb[2], 10);
}

TEST_F(PastedBitmap, MalformedBitmapsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"shorter than the headers", [](auto& b) { b.resize(50); }},
      {"not BM", [](auto& b) { b[0] = 'X'; }},
      {"file size beyond the data", [](auto& b) { Put(b, 2, 1000, 4); }},
      {"pixel offset inside the headers", [](auto& b) { Put(b, 10, 20, 4); }},
      {"pixel offset past the end", [](auto& b) { Put(b, 10, 5000, 4); }},
      {"header size not 40", [](auto& b) { Put(b, 14, 12, 4); }},
      {"width 0", [](auto& b) { Put(b, 18, 0, 4); }},
      {"height 0", [](auto& b) { Put(b, 22, 0, 4); }},
      {"width beyond 32767", [](auto& b) { Put(b, 18, 40000, 4); }},
      {"rows beyond the data", [](auto& b) { Put(b, 22, 500, 4); }},
      {"16 bits a pixel", [](auto& b) { Put(b, 28, 16, 2); }},
      {"compressed", [](auto& b) { Put(b, 30, 1, 4); }},
      {"palette larger than the data", [](auto& b) { Put(b, 28, 8, 2); Put(b, 46, 256, 4); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = ValidBmp();
    c.spoil(bytes);
    TiledImage image;
    EXPECT_EQ(framework::ReadPastedBmp(bytes.data(), bytes.size(), image), kStatusBadArgument) << c.name;
    EXPECT_EQ(image.Width(), 0) << c.name;
  }
}

TEST_F(PastedBitmap, RenderedBmpReadsBack) {
  GlobalMemoryImage source;
  ASSERT_EQ(source.Create(kImageRgb, 5, 3, nullptr), kStatusOk);
  std::vector<uint8_t> pixels(5 * 3 * 3);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(source.WriteRect(pixels.data(), 15, ShortRect(0, 0, 5, 3), kFormatThreeChannels, 1, false), kStatusOk);
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(framework::RenderBmp(source, bmp));
  TiledImage back;
  ASSERT_EQ(framework::ReadPastedBmp(bmp.data(), bmp.size(), back), kStatusOk);
  std::vector<uint8_t> read(pixels.size());
  ASSERT_EQ(back.ReadRect(read.data(), 15, ShortRect(0, 0, 5, 3), kFormatThreeChannels, 1), kStatusOk);
  EXPECT_EQ(read, pixels);
}
