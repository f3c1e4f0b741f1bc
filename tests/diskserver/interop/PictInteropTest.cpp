// Our PICT files as ImageMagick reads them: the same pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempFolder.h"
#include "diskserver/pict/SDXPictImageDocFile.h"
#include "fileformats/JpegTesting.h"
#include "fileformats/interop/InteropTesting.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/pixels/Palette.h"

namespace {

using jpegtest::Bytes;

TEST(PictInterop, ImageMagickReadsOurPicturesAsWeWroteThem) {
  Palette palette(40);
  for (int i = 0; i < 40; ++i)
    palette.SetEntry(i, {static_cast<uint8_t>(i * 6), static_cast<uint8_t>(200 - i * 5), static_cast<uint8_t>(i * 3)});
  struct Case {
    const char* name;
    ImageType type;
    int width;
  };
  for (const Case& c : {Case{"rgb", kImageRgb, 120}, Case{"grey over 250 bytes", kImageGrey, 300},
                        Case{"grey narrow", kImageGrey, 6}, Case{"palette", kImagePalette, 50},
                        Case{"bilevel", kImageBilevel, 77}}) {
    SCOPED_TRACE(c.name);
    GlobalMemoryImage image;
    ASSERT_EQ(kStatusOk, image.Create(c.type, static_cast<int16_t>(c.width), 9, &palette));
    const int rowBytes = c.type == kImageRgb ? c.width * 3 : c.type == kImageBilevel ? (c.width + 7) / 8 : c.width;
    Bytes rows(size_t(rowBytes) * 9);
    for (size_t i = 0; i < rows.size(); ++i)
      rows[i] = static_cast<uint8_t>(c.type == kImagePalette ? i % 40 : (i * 37) % 251);
    ASSERT_EQ(kStatusOk, image.WriteRect(rows.data(), rowBytes, image.Bounds(), 0, 1, false));

    TempFolder folder;
    SDXPictImageDocFile file;
    const DiskFile disk{PathName((folder / "p.pct").c_str())};
    ASSERT_TRUE(file.SetFile(&disk));
    ASSERT_EQ(1, file.SetImageInfo(&image));
    ASSERT_EQ(kStatusOk, file.WriteImage(image, nullptr));
    std::string log;
    ASSERT_TRUE(interop::RunTool(std::string(interop::kConvert) + " '" + folder / "p.pct" +
                                     "' -alpha off -depth 8 'rgb:" + folder / "p.rgb" + "'",
                                 &log))
        << log;
    const std::string theirs = ReadWholeFile(folder / "p.rgb");
    EXPECT_EQ(interop::RgbPixels(image), Bytes(theirs.begin(), theirs.end()));
  }
}

}  // namespace
