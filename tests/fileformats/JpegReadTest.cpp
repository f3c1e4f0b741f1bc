// Reading JPEG files: information, pixels, resolution, scaled decodes, and
// files that lie, end early or hold what the class cannot show.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "JpegTesting.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "imagecore/base/Progress.h"

using namespace jpegtest;

namespace {

Bytes PlainRgb(int width = 320, int height = 240) {
  auto image = MakeImage(kImageRgb, width, height);
  return Encode(*image);
}

// The offset of the first byte of the first segment with `marker`.
size_t SegmentOffset(const Bytes& bytes, uint8_t marker) {
  for (const Segment& segment : Segments(bytes))
    if (segment.marker == marker)
      return segment.offset;
  ADD_FAILURE() << "no segment " << int{marker};
  return 0;
}


class CancellingSink : public ProgressSink {
 public:
  void Open() override {}
  int IsCancelled() override { return 1; }
};

}  // namespace

TEST(JpegReadTest, ReadsSizeKindAndPixelsOfWhatItWrote) {
  for (const auto& [type, source] : {std::pair{kImageRgb, Source::kCopied}, std::pair{kImageGrey, Source::kCopied},
                                      std::pair{kImageRgb, Source::kLent}, std::pair{kImageGrey, Source::kLent}}) {
    SCOPED_TRACE(source == Source::kLent ? "lent" : "copied");
    auto image = MakeImage(type, 320, 240);
    const Bytes bytes = Encode(*image, [](SDXJPEGImageDocFile& file) { file.SetAnyQuality(100); });
    auto file = JpegOver(bytes, source);
    EXPECT_EQ(320, file->GetWidth());
    EXPECT_EQ(240, file->GetHeight());
    EXPECT_EQ(type, file->GetColorKind());
    EXPECT_EQ(kFileFormatJpeg, file->GetFormatId());
    auto decoded = MakeImage(type, 320, 240, [](int, int, int) { return 0; });
    ASSERT_EQ(kStatusOk, file->ReadImage(*decoded, nullptr)) << file->GetLastError();
    EXPECT_LE(MaxDifference(Pixels(*image), Pixels(*decoded)), type == kImageRgb ? 12 : 2);
    if (source == Source::kLent) {
      EXPECT_GE(dynamic_cast<LendingFile&>(*file->GetFile()).Lent(), static_cast<int64_t>(bytes.size()) / 2);
    }
  }
}

TEST(JpegReadTest, JfifDensityOutsideUsualRangeReadsAs72) {
  struct Case {
    uint16_t density;
    int16_t expected;
  } const cases[] = {{10, 72}, {15, 72}, {16, 16}, {300, 300}, {4096, 4096}, {4097, 72}};
  const Bytes plain = PlainRgb(32, 16);
  const size_t app0 = SegmentOffset(plain, 0xE0);
  for (const Case& c : cases) {
    Bytes bytes = plain;
    // JFIF APP0: FF E0, length, "JFIF\0", version (2), unit, x density, y density.
    bytes[app0 + 12] = static_cast<uint8_t>(c.density >> 8);
    bytes[app0 + 13] = static_cast<uint8_t>(c.density);
    bytes[app0 + 14] = static_cast<uint8_t>(c.density >> 8);
    bytes[app0 + 15] = static_cast<uint8_t>(c.density);
    auto file = JpegOver(bytes);
    ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
    int16_t x = 0;
    int16_t y = 0;
    ASSERT_EQ(1, file->GetResolution(1, x, y));
    EXPECT_EQ(c.expected, x) << c.density;
    EXPECT_EQ(c.expected, y) << c.density;
  }
}

TEST(JpegReadTest, HostileFilesGiveErrorsWithTheirReasonNotPictures) {
  const Bytes plain = PlainRgb(64, 48);
  const size_t sof = SegmentOffset(plain, 0xC0);
  const size_t sos = SegmentOffset(plain, 0xDA);
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t infoError;   // after ReadInfo
    int32_t imageError;  // after ReadImage (when the information was read)
    const char* reason;  // what GetErrorReason names after the failure
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", {}, 4, 0, "Empty input file"});
  cases.push_back({"SOI only", Bytes(plain.begin(), plain.begin() + 2), 4, 0, "contains no image"});
  cases.push_back({"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, 4, 0, "Not a JPEG file"});
  cases.push_back({"cut inside the frame header", Bytes(plain.begin(), plain.begin() + sof + 6), 4, 0, "Bogus marker length"});
  cases.push_back({"cut in the scan", Bytes(plain.begin(), plain.begin() + (sos + plain.size()) / 2), 0, 4, "end before the picture is complete"});
  {
    Bytes bytes = plain;
    bytes[sof + 1] = 0x01;  // a marker that may not stand there
    cases.push_back({"bad marker", bytes, 4, 0, "SOS before SOF"});
  }
  {
    Bytes bytes = plain;
    bytes[SegmentOffset(plain, 0xE0) + 2] = 0xFF;  // APP0 claims 65535 bytes
    bytes[SegmentOffset(plain, 0xE0) + 3] = 0xFF;
    cases.push_back({"segment length past the end", bytes, 4, 0, "contains no image"});
  }
  {
    Bytes bytes = plain;
    bytes[SegmentOffset(plain, 0xE0) + 2] = 0;  // APP0 length 1: libjpeg steps over the
    bytes[SegmentOffset(plain, 0xE0) + 3] = 1;  // segment to the next marker
    cases.push_back({"segment length below 2", bytes, 0, 0, ""});
  }
  {
    Bytes bytes = plain;
    bytes[sof + 5] = 0;  // height 0
    bytes[sof + 6] = 0;
    cases.push_back({"height 0", bytes, 4, 0, "Empty JPEG image"});
  }
  {
    Bytes bytes = plain;
    bytes[sof + 7] = 0x90;  // width 36864: more than an image can hold
    cases.push_back({"width beyond 32767", bytes, 5, 0, "32767"});
  }
  cases.push_back({"four components", LibjpegFile(4, JCS_CMYK, false), 5, 0, "4 colour components"});
  {
    // The last scan of a progressive picture 1,000 times more: libjpeg only
    // warns of a scan that refines nothing new, so the scan count ends it.
    const Bytes progressive = LibjpegFile(3, JCS_RGB, true);
    size_t lastScan = progressive.size() - 2;
    while (lastScan > 0 && !(progressive[lastScan] == 0xFF && progressive[lastScan + 1] == 0xDA))
      --lastScan;
    Bytes bytes(progressive.begin(), progressive.end() - 2);
    for (int i = 0; i < 1000; ++i)
      bytes.insert(bytes.end(), progressive.begin() + static_cast<ptrdiff_t>(lastScan), progressive.end() - 2);
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    cases.push_back({"more than 1000 scans", bytes, 0, 4, "more scans"});
  }
  for (const Source source : {Source::kCopied, Source::kLent}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (source == Source::kLent ? ", lent" : ", copied"));
      auto file = JpegOver(c.bytes, source);
      const int32_t status = file->ReadInfo(nullptr);
      EXPECT_EQ(c.infoError, file->GetLastError());
      EXPECT_EQ(c.infoError == 0 ? kStatusOk : kStatusWrongType, status);
      if (c.infoError != 0) {
        EXPECT_THAT(file->GetErrorReason(), testing::HasSubstr(c.reason));
        continue;
      }
      auto target = MakeImage(kImageRgb, file->GetWidth(), file->GetHeight());
      EXPECT_EQ(c.imageError == 0 ? kStatusOk : kStatusWrongType, file->ReadImage(*target, nullptr));
      EXPECT_EQ(c.imageError, file->GetLastError());
      if (c.imageError != 0) {
        EXPECT_THAT(file->GetErrorReason(), testing::HasSubstr(c.reason));
      }
    }
  }
}

TEST(JpegReadTest, PictureThatChangedSinceItsInformationIsRefused) {
  auto file = JpegOver(PlainRgb(64, 48));
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  // Another picture under the same object: the information is not read again.
  Bind(*file, PlainRgb(48, 64));
  auto target = MakeImage(kImageRgb, 64, 48);
  EXPECT_EQ(kStatusWrongType, file->ReadImage(*target, nullptr));
  EXPECT_EQ(4, file->GetLastError());
  EXPECT_THAT(file->GetErrorReason(), testing::HasSubstr("changed"));
}

TEST(JpegReadTest, TargetThatRefusesTheRowsGives11) {
  auto file = JpegOver(PlainRgb(64, 48));
  auto grey = MakeImage(kImageGrey, 64, 48);
  EXPECT_EQ(kStatusWrongType, file->ReadImage(*grey, nullptr));
  EXPECT_EQ(11, file->GetLastError());
}

TEST(JpegReadTest, CancelStopsTheDecode) {
  auto file = JpegOver(PlainRgb(64, 48));
  auto target = MakeImage(kImageRgb, 64, 48);
  CancellingSink sink;
  EXPECT_EQ(kStatusCancelled, file->ReadImage(*target, &sink));
  EXPECT_EQ(1, file->GetLastError());
}

TEST(JpegReadTest, WithoutAFileTheReadsGive6) {
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  EXPECT_EQ(0, file.GetWidth());
  EXPECT_EQ(6, file.GetLastError());
  auto target = MakeImage(kImageRgb, 8, 8);
  EXPECT_EQ(kStatusWrongType, file.ReadImage(*target, nullptr));
  EXPECT_EQ(6, file.GetLastError());
}

TEST(JpegReadTest, DctScaleIsTheSmallestThatStillCoversTheThumbnail) {
  struct Case {
    int width, height, boxWidth, boxHeight, denominator;
  } const cases[] = {
      {4000, 3000, 160, 160, 8},  // 500 x 375 covers 160 x 120
      {2048, 1536, 160, 160, 8},  // 256 x 192
      {1536, 2048, 160, 160, 8},  // upright: 192 x 256 covers 120 x 160
      {1280, 960, 160, 160, 8},   // 160 x 120 exactly
      {1200, 900, 160, 160, 4},   // 1/8 gives 150 x 113, short of 160 x 120
      {640, 480, 160, 160, 4},
      {640, 480, 96, 96, 4},      // 1/8 gives 80 x 60, short of 96 x 72
      {300, 200, 160, 160, 1},    // 1/2 gives 150 x 100, short of 160 x 106
      {200, 200, 160, 160, 1},
      {100, 50, 160, 160, 1},     // fits the box as it is
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.denominator, SDXJPEGImageDocFile::DctScaleForBox(c.width, c.height, c.boxWidth, c.boxHeight))
        << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight;
  int w = 0;
  int h = 0;
  SDXJPEGImageDocFile::ScaledSize(4001, 3001, 8, w, h);
  EXPECT_EQ(501, w);
  EXPECT_EQ(376, h);
}

TEST(JpegReadTest, ScaledDecodeFillsATargetOfTheScaledSize) {
  // Flat quarters of different colours survive a 1/4 decode as flat quarters.
  const auto quarters = [](int x, int y, int c) {
    return static_cast<uint8_t>((x < 320 ? 40 : 200) + (y < 240 ? 0 : 30) + c * 5);
  };
  auto image = MakeImage(kImageRgb, 640, 480, quarters);
  auto file = JpegOver(Encode(*image));
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  file->SetDecodeScale(4);
  auto target = MakeImage(kImageRgb, 160, 120, [](int, int, int) { return 0; });
  ASSERT_EQ(kStatusOk, file->ReadImage(*target, nullptr)) << file->GetLastError();
  const Bytes pixels = Pixels(*target);
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{150, 10}, std::pair{10, 110}, std::pair{150, 110}})
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(quarters(x * 4, y * 4, c), pixels[static_cast<size_t>((y * 160 + x) * 3 + c)], 4)
          << x << "," << y << " channel " << c;
}

TEST(JpegReadTest, ThumbnailFromThePictureAveragesAScaledDecode) {
  const auto quarters = [](int x, int y, int c) {
    return static_cast<uint8_t>((x < 640 ? 40 : 200) + (y < 480 ? 0 : 30) + c * 5);
  };
  auto image = MakeImage(kImageRgb, 1280, 960, quarters);
  const Bytes bytes = Encode(*image);
  struct Case {
    int16_t box;
    int width, height;
  } const cases[] = {{160, 160, 120}, {96, 96, 72}, {2000, 1280, 960}};
  for (const Case& c : cases) {
    auto file = JpegOver(bytes);
    std::unique_ptr<Image> made;
    if (c.box == 96) {
      ASSERT_EQ(kStatusOk, file->ReadFullImageAsThumbnail(nullptr)) << file->GetLastError();
    } else {
      made = file->ReadReducedThumbnail(c.box, c.box, nullptr);
    }
    Image* thumbnail = c.box == 96 ? file->GetThumbnail() : made.get();
    ASSERT_NE(nullptr, thumbnail) << file->GetLastError();
    // A reduced thumbnail is the caller's: the object keeps none.
    if (made) {
      EXPECT_EQ(nullptr, file->GetThumbnail());
    }
    ASSERT_EQ(c.width, thumbnail->Width()) << c.box;
    ASSERT_EQ(c.height, thumbnail->Height()) << c.box;
    EXPECT_EQ(1280, file->GetWidth());
    const Bytes pixels = Pixels(*thumbnail);
    for (const auto& [fx, fy] : {std::pair{0.1, 0.1}, std::pair{0.9, 0.1}, std::pair{0.1, 0.9}, std::pair{0.9, 0.9}}) {
      const int x = static_cast<int>(fx * c.width);
      const int y = static_cast<int>(fy * c.height);
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(quarters(static_cast<int>(fx * 1280), static_cast<int>(fy * 960), ch),
                    pixels[static_cast<size_t>((y * c.width + x) * 3 + ch)], 4)
            << c.box << ": " << x << "," << y;
    }
  }
}

TEST(JpegReadTest, ProgressivePictureBeyondTheMemoryBudgetIsRefusedWith2) {
  // A small progressive file whose frame claims another size: the whole
  // coefficient buffer of a progressive decode is taken before any row.
  const Bytes progressive = LibjpegFile(3, JCS_RGB, true);
  const size_t sof = SegmentOffset(progressive, 0xC2);
  struct Case {
    uint16_t side;
    int32_t error;
  } const cases[] = {{30000, 2}, {4000, 4}};
  for (const Case& c : cases) {
    Bytes bytes = progressive;
    for (const size_t at : {sof + 5, sof + 7}) {
      bytes[at] = static_cast<uint8_t>(c.side >> 8);
      bytes[at + 1] = static_cast<uint8_t>(c.side);
    }
    auto file = JpegOver(bytes);
    EXPECT_EQ(nullptr, file->ReadReducedThumbnail(160, 160, nullptr));
    EXPECT_EQ(c.error, file->GetLastError()) << c.side;
  }
}
