/*
 * Compares ReadNewImage, which makes the image itself, with the longer route of creating a white
 * image and reading the picture into it. The sample files are encoded in memory by the JPEG and
 * BMP writers, then bound to a fresh reader for each route. Both routes must agree in pixels and
 * palette, and damaged JPEG data must give a null image with the reason left in the reader.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileformats/ReadNewImage.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "JpegTesting.h"

using jpegtest::Bytes;

namespace {

// A picture file of the kind, written by its own format.
Bytes JpegOf(ImageType type, int width, int height) {
  return jpegtest::Encode(*jpegtest::MakeImage(type, width, height));
}

Bytes BmpOf(ImageType type, int width, int height) {
  Palette palette(16);
  for (int i = 0; i < 16; ++i)
    palette.SetEntry(i, {uint8_t(i * 16), uint8_t(255 - i), uint8_t(i)});
  GlobalMemoryImage picture;
  EXPECT_EQ(picture.Create(type, int16_t(width), int16_t(height), type == kImagePalette ? &palette : nullptr),
            kStatusOk);
  const int channels = type == kImageRgb ? 3 : 1;
  std::vector<uint8_t> pixels(size_t(width) * height * channels);
  // Palette pixels are indexes and have to stay below the 16 entries, hence the remainder. The
  // other kinds use i * 7, which wraps at 256.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = uint8_t(type == kImagePalette ? i % 16 : i * 7);
  EXPECT_EQ(picture.WriteRect(pixels.data(), width * channels, picture.Bounds(), 0, 1, false), kStatusOk);
  // Set before SetImageInfo takes the picture's description, so that the file carries the 300 that
  // the BMP cases expect.
  picture.SetResolution(300);
  MemoryFile stream;
  stream.Open(kOpenCreate);
  SDXBMPImageDocFile bmp;
  bmp.AttachFile(&stream);
  // Has to come before WriteImage. Success is 1 here, not kStatusOk.
  EXPECT_EQ(bmp.SetImageInfo(&picture), 1);
  EXPECT_EQ(bmp.WriteImage(picture, nullptr), kStatusOk);
  return jpegtest::ReadAll(stream);
}

template <class Kind>
std::unique_ptr<Kind> Over(const Bytes& bytes) {
  auto file = std::make_unique<Kind>();
  jpegtest::Bind(*file, bytes);
  return file;
}

// The image a caller gets the long way: a white image of the file's kind and
// size, and the picture read into it.
std::unique_ptr<GlobalMemoryImage> ReadIntoWhite(SDXImageDocFile& file) {
  // ReadInfo goes first because the kind, size and palette used to create the image come from it.
  EXPECT_EQ(file.ReadInfo(nullptr), kStatusOk);
  auto image = std::make_unique<GlobalMemoryImage>();
  EXPECT_EQ(image->Create(static_cast<ImageType>(file.GetColorKind()), file.GetWidth(), file.GetHeight(),
                          file.GetPalette()),
            kStatusOk);
  EXPECT_EQ(file.ReadImage(*image, nullptr), kStatusOk);
  return image;
}

// Each case holds a function and not a reader, so that both routes start with an unused one. The
// functions refer to the byte vectors declared before the table, which have to outlive it.
TEST(ReadNewImage, GivesThePictureOfEveryReaderAsAWhiteImageWouldHoldIt) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<SDXImageDocFile>()> file;
    ImageType type;
    int16_t width, height, resolution;
  };
  const Bytes rgb = JpegOf(kImageRgb, 61, 37);
  const Bytes grey = JpegOf(kImageGrey, 16, 9);
  const Bytes bmpRgb = BmpOf(kImageRgb, 5, 3);
  const Bytes bmpPalette = BmpOf(kImagePalette, 7, 4);
  const Case cases[] = {
      {"JPEG colour", [&] { return Over<SDXJPEGImageDocFile>(rgb); }, kImageRgb, 61, 37, 75},
      {"JPEG grey", [&] { return Over<SDXJPEGImageDocFile>(grey); }, kImageGrey, 16, 9, 75},
      {"BMP colour", [&] { return Over<SDXBMPImageDocFile>(bmpRgb); }, kImageRgb, 5, 3, 300},
      {"BMP palette", [&] { return Over<SDXBMPImageDocFile>(bmpPalette); }, kImagePalette, 7, 4, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SDXImageDocFile> file = c.file();
    std::unique_ptr<GlobalMemoryImage> image = ReadNewImage(*file, nullptr);
    ASSERT_NE(image, nullptr) << file->GetLastError();
    EXPECT_EQ(image->Type(), c.type);
    EXPECT_EQ(image->Width(), c.width);
    EXPECT_EQ(image->Height(), c.height);
    EXPECT_EQ(image->Resolution(), c.resolution);
    // This reader is destroyed at the end of the statement, so the image must not depend on it
    // afterwards.
    std::unique_ptr<GlobalMemoryImage> white = ReadIntoWhite(*c.file());
    EXPECT_EQ(jpegtest::Pixels(*image), jpegtest::Pixels(*white));
    if (c.type == kImagePalette) {
      ASSERT_NE(image->GetPalette(), nullptr);
      EXPECT_TRUE(*image->GetPalette() == *white->GetPalette());
    }
  }
}

// A JPEG reader skips the white fill, so a picture it stops reading part way
// must never reach the caller: cut files give no image and the file's error.
TEST(ReadNewImage, CutOrForeignFilesGiveNoImage) {
  // The cuts leave different amounts to read. With 20 bytes the reader fails near the start, while
  // without the last 200 most of the file is present and the failure comes late, when much of an
  // image may already be filled.
  const Bytes whole = JpegOf(kImageRgb, 320, 240);
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t error;
  };
  const Case cases[] = {
      {"cut after a third", Bytes(whole.begin(), whole.begin() + whole.size() / 3), kImageErrorBadFile},
      {"cut near the end", Bytes(whole.begin(), whole.end() - 200), kImageErrorBadFile},
      {"header only", Bytes(whole.begin(), whole.begin() + 20), kImageErrorBadFile},
      {"not a picture", Bytes(64, 'x'), kImageErrorBadFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = Over<SDXJPEGImageDocFile>(c.bytes);
    EXPECT_EQ(ReadNewImage(*file, nullptr), nullptr);
    EXPECT_EQ(file->GetLastError(), c.error);
  }
}

}  // namespace
