// JPEG files beside the public tools: what we write decodes with djpeg to our
// own pixels and passes exiftool's and exiv2's checks with the camera block
// and the Exif block carried; what cjpeg and ImageMagick write reads back to
// the pixels djpeg gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "InteropTesting.h"
#include "TempFolder.h"
#include "fileformats/jpeg/SDXJFIFTemplateImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/TagList.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/PathName.h"

namespace {

using Bytes = std::vector<uint8_t>;

using interop::kCjpeg;
using interop::kConvert;
using interop::kDjpeg;
using interop::kExiftool;
using interop::kExiv2;
using interop::RunTool;

// These tests check the JPEG reader and writer against outside tools in a temporary folder.
// MakeImage supplies a computed picture, JpegAt ties a file object to a path, and the object then
// reads or writes there. For pixel checks, our decode and djpeg's output both become a Netpbm,
// which ExpectSamePicture compares byte for byte; the other tests search the text that exiftool
// and exiv2 print. In the Exif test one object must read the file before rewriting it, since the
// block it writes comes from that read.
std::unique_ptr<GlobalMemoryImage> MakeImage(ImageType type, int width, int height) {
  auto image = std::make_unique<GlobalMemoryImage>();
  EXPECT_EQ(kStatusOk, image->Create(type, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr));
  // A kind other than RGB gets one byte per pixel, which fits the grey pictures made here but not
  // the packed bits of a bilevel one.
  const int channels = type == kImageRgb ? 3 : 1;
  Bytes row(static_cast<size_t>(width * channels));
  for (int y = 0; y < height; ++y) {
    // The values wrap at 256. In RGB at x = 300, y = 5, red is 300 - 256 = 44, green is 10 and
    // blue is (300 ^ 5) * 3 = 891, stored as 123. Grey uses only the first formula, so its rows
    // are all the same ramp.
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        row[static_cast<size_t>(x * channels + c)] = static_cast<uint8_t>(c == 0 ? x : c == 1 ? y * 2 : (x ^ y) * 3);
    // The rectangle's bottom is exclusive, so y to y + 1 covers a single row.
    EXPECT_EQ(kStatusOk, image->WriteRect(row.data(), static_cast<int32_t>(row.size()),
                                          ShortRect(0, static_cast<int16_t>(y), static_cast<int16_t>(width),
                                                    static_cast<int16_t>(y + 1)),
                                          0, 1, false));
  }
  return image;
}

// The samples of a binary PPM or PGM, and its size.
struct Netpbm {
  int width = 0;
  int height = 0;
  int channels = 0;
  // Rows follow each other without padding, width * height * channels bytes in all.
  Bytes samples;
};

// A file that can't be opened leaves the sizes at zero and the samples empty, so the failure shows
// up in the comparison.
Netpbm ReadNetpbm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Netpbm picture;
  std::string magic;
  int maximum = 0;
  in >> magic >> picture.width >> picture.height >> maximum;
  // Exactly one whitespace byte parts the header from the samples. Skipping more would swallow
  // first samples whose values happen to be 10 or 32.
  in.get();
  picture.channels = magic == "P6" ? 3 : 1;
  picture.samples.resize(static_cast<size_t>(picture.width * picture.height * picture.channels));
  in.read(reinterpret_cast<char*>(picture.samples.data()), static_cast<std::streamsize>(picture.samples.size()));
  return picture;
}

// Nothing is read here, so the path may name a file still to be written. The factory must return
// an SDXJPEGImageDocFile or a class derived from it, because the cast is unchecked.
std::unique_ptr<SDXJPEGImageDocFile> JpegAt(const std::string& path,
                                            SDXDocumentFile* (*factory)() = SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile) {
  std::unique_ptr<SDXJPEGImageDocFile> file(static_cast<SDXJPEGImageDocFile*>(factory()));
  DiskFile disk{PathName(path.c_str())};
  EXPECT_TRUE(file->SetFile(&disk));
  return file;
}

// Our decode of the file, as samples.
Netpbm Decode(SDXJPEGImageDocFile& file) {
  Netpbm picture;
  // ReadInfo has to come first: the size and colour kind used below, also for creating the image,
  // are asked of the file object after it.
  EXPECT_EQ(kStatusOk, file.ReadInfo(nullptr)) << file.GetLastError();
  picture.width = file.GetWidth();
  picture.height = file.GetHeight();
  picture.channels = file.GetColorKind() == kImageRgb ? 3 : 1;
  GlobalMemoryImage image;
  EXPECT_EQ(kStatusOk, image.Create(static_cast<ImageType>(file.GetColorKind()), file.GetWidth(), file.GetHeight(), nullptr));
  EXPECT_EQ(kStatusOk, file.ReadImage(image, nullptr)) << file.GetLastError();
  picture.samples.resize(static_cast<size_t>(picture.width * picture.height * picture.channels));
  // The row stride is width * channels with no padding, which gives the same layout as ReadNetpbm.
  EXPECT_EQ(kStatusOk, image.ReadRect(picture.samples.data(), picture.width * picture.channels, image.Bounds(), 0, 1));
  return picture;
}

// The match is exact although JPEG is lossy: both sides decode the same file, so the loss is
// common to both and any difference comes from the decoders.
void ExpectSamePicture(const Netpbm& expected, const Netpbm& actual) {
  EXPECT_EQ(expected.width, actual.width);
  EXPECT_EQ(expected.height, actual.height);
  EXPECT_EQ(expected.channels, actual.channels);
  EXPECT_TRUE(expected.samples == actual.samples);
}

// The list comes from a bare new, and the callers pass it straight to SetPropertySet without
// deleting it.
TagList* CameraProperties() {
  auto* list = new TagList;
  list->SetOrigin(1);
  // The lengths count the closing zero: "CORVANE" is 7 + 1 = 8, "LM10" 4 + 1 = 5 and "Hello" 5 + 1
  // = 6.
  list->SetValue(kPropMake, kTagAscii, 8, "CORVANE");
  list->SetValue(0x160207, kTagAscii, 5, "LM10");
  list->SetValue(kPropUserComment, kTagAscii, 6, "Hello");
  return list;
}

struct Written {
  const char* name;
  // Each call builds a fresh, fully set up object, so a test can call it more than once for the
  // same case.
  std::function<std::unique_ptr<SDXJPEGImageDocFile>(const std::string&)> make;
  ImageType type;
  int width;
  int height;
};

// The grey picture's 333 x 211 is no multiple of 8 either way (remainders 5 and 3), so its last
// blocks are only partly covered by the picture; the other sizes divide evenly by 16.
std::vector<Written> OurFiles() {
  return {
      {"plain", [](const std::string& path) { return JpegAt(path); }, kImageRgb, 320, 240},
      {"grey with own tables",
       [](const std::string& path) {
         auto file = JpegAt(path);
         file->SetOwnTables(1);
         return file;
       },
       kImageGrey, 333, 211},
      {"camera block and thumbnail",
       [](const std::string& path) {
         auto file = JpegAt(path);
         file->SetPropertySet(CameraProperties());
         // After release() nothing here deletes the thumbnail; it is handed over as a bare
         // pointer.
         file->SetThumbnail(MakeImage(kImageRgb, 160, 120).release());
         return file;
       },
       kImageRgb, 320, 240},
      {"template",
       [](const std::string& path) { return JpegAt(path, SDXJFIFTemplateImageDocFile::CreateSDXJFIFTemplateImageDocFile); },
       kImageRgb, 640, 480},
  };
}

}  // namespace

TEST(JpegInteropTest, OurFilesDecodeWithDjpegToOurPixels) {
  REQUIRE_TOOLS(kDjpeg);
  TempFolder folder;
  for (const Written& written : OurFiles()) {
    SCOPED_TRACE(written.name);
    const std::string path = folder / "ours.jpg";
    auto image = MakeImage(written.type, written.width, written.height);
    // The writing object is a temporary that ends with this statement, so the reread below has
    // only the file on disk to go by.
    ASSERT_EQ(kStatusOk, written.make(path)->WriteImage(*image, nullptr));
    // The / binds tighter than +, so the folder path is joined before the command is put together.
    ASSERT_TRUE(RunTool(std::string(kDjpeg) + " -outfile " + folder / "djpeg.pnm" + " " + path));
    auto reread = JpegAt(path);
    // Decode comes before the template check, so that case still proves that djpeg accepts the
    // file and that the default class reads it; only the pixel comparison is skipped.
    Netpbm ours = Decode(*reread);
    if (written.make(path)->GetFormatId() == kFileFormatJfifTemplate)
      continue;  // djpeg knows nothing of the template coding
    ExpectSamePicture(ReadNetpbm(folder / "djpeg.pnm"), ours);
  }
}

TEST(JpegInteropTest, OurFilesPassExiftoolValidation) {
  REQUIRE_TOOLS(kExiftool);
  TempFolder folder;
  for (const Written& written : OurFiles()) {
    SCOPED_TRACE(written.name);
    const std::string path = folder / "ours.jpg";
    auto image = MakeImage(written.type, written.width, written.height);
    ASSERT_EQ(kStatusOk, written.make(path)->WriteImage(*image, nullptr));
    std::string output;
    ASSERT_TRUE(RunTool(std::string(kExiftool) + " -validate -warning -error -a " + path, &output)) << output;
    EXPECT_NE(std::string::npos, output.find("Validate")) << output;
    // With only these tags asked for, the Validate line reads OK when exiftool has found nothing
    // to report.
    EXPECT_NE(std::string::npos, output.find(": OK")) << output;
  }
}

TEST(JpegInteropTest, ExifBlockIsCarriedThroughARewrite) {
  REQUIRE_TOOLS(kConvert, kExiftool, kExiv2);
  TempFolder folder;
  const std::string source = folder / "camera.jpg";
  ASSERT_TRUE(RunTool(std::string(kConvert) + " -size 96x64 gradient:red-blue " + source));
  // exiftool edits the file in place; without -overwrite_original it would leave a backup beside
  // it.
  ASSERT_TRUE(RunTool(std::string(kExiftool) + " -overwrite_original -Make=Corvane -Model=LM10 -UserComment=Hello " + source));

  std::string validatedBefore;
  // This has to run before the rewrite, which goes to the same path and replaces the file.
  ASSERT_TRUE(RunTool(std::string(kExiftool) + " -validate -warning -error -a " + source, &validatedBefore));
  auto file = JpegAt(source);
  // The decoded samples are dropped. The call is there so that the object has read the file, as
  // the new picture brings no Exif data and nothing else sets any.
  Decode(*file);
  EXPECT_EQ(kFileFormatExifJpeg, file->GetFormatId());
  auto image = MakeImage(kImageRgb, 96, 64);
  ASSERT_EQ(kStatusOk, file->WriteImage(*image, nullptr)) << file->GetLastError();

  std::string output;
  ASSERT_TRUE(RunTool(std::string(kExiv2) + " -pa " + source, &output)) << output;
  EXPECT_NE(std::string::npos, output.find("Exif.Image.Make")) << output;
  EXPECT_NE(std::string::npos, output.find("Corvane")) << output;
  EXPECT_NE(std::string::npos, output.find("LM10")) << output;
  // The rewrite adds no complaint to those the block came with.
  ASSERT_TRUE(RunTool(std::string(kExiftool) + " -validate -warning -error -a " + source, &output)) << output;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 tests only the start of the line. The Validate summary line is
    // therefore passed over, and just the single warnings and errors are looked up in the earlier
    // output.
    if (line.rfind("Warning", 0) == 0 || line.rfind("Error", 0) == 0) {
      EXPECT_NE(std::string::npos, validatedBefore.find(line)) << output;
    }
  }
}

TEST(JpegInteropTest, FilesOfCjpegAndImageMagickReadToDjpegsPixels) {
  REQUIRE_TOOLS(kCjpeg, kDjpeg, kConvert);
  TempFolder folder;
  const std::string picture = folder / "in.ppm";
  // The odd 203 x 157 leaves partial blocks at the right and bottom edges, and halved chroma has
  // to be rounded up to 102 x 79.
  ASSERT_TRUE(RunTool(std::string(kConvert) + " -size 203x157 plasma:fractal -seed 3 " + picture));
  struct Case {
    const char* name;
    // The command must write its JPEG to standard output, since the loop adds the redirection.
    std::string command;
  } const cases[] = {
      {"baseline", std::string(kCjpeg) + " -quality 85 " + picture},
      {"progressive", std::string(kCjpeg) + " -progressive " + picture},
      {"grey", std::string(kCjpeg) + " -grayscale " + picture},
      {"restart markers", std::string(kCjpeg) + " -restart 1 " + picture},
      {"4:4:4 optimised", std::string(kCjpeg) + " -sample 1x1 -optimize " + picture},
      {"ImageMagick", std::string(kConvert) + " " + picture + " -quality 90 jpg:-"},
      {"ImageMagick grey", std::string(kConvert) + " " + picture + " -colorspace gray -quality 70 jpg:-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / "theirs.jpg";
    // The closing true makes the shell report success whatever the tool did. The redirection
    // empties the file first, so a failed tool can't pass off the previous case's picture, and
    // djpeg gets to judge the result.
    ASSERT_TRUE(RunTool(c.command + " > " + path + " 2>/dev/null; true"));
    ASSERT_TRUE(RunTool(std::string(kDjpeg) + " -outfile " + folder / "djpeg.pnm" + " " + path));
    auto file = JpegAt(path);
    ExpectSamePicture(ReadNetpbm(folder / "djpeg.pnm"), Decode(*file));
  }
}

TEST(JpegInteropTest, CmykPicturesAreRefusedWith5) {
  REQUIRE_TOOLS(kConvert);
  TempFolder folder;
  const std::string path = folder / "cmyk.jpg";
  ASSERT_TRUE(RunTool(std::string(kConvert) + " -size 64x48 gradient:red-blue -colorspace cmyk " + path));
  auto file = JpegAt(path);
  // The refusal must come from ReadInfo, before any image is created for the pixels.
  EXPECT_EQ(kStatusWrongType, file->ReadInfo(nullptr));
  EXPECT_EQ(5, file->GetLastError());
}

TEST(JpegInteropTest, CameraBlockIsReadByExiftoolAndListedByExiv2) {
  REQUIRE_TOOLS(kExiftool, kExiv2);
  TempFolder folder;
  const std::string path = folder / "camera.jpg";
  auto file = JpegAt(path);
  file->SetPropertySet(CameraProperties());
  auto image = MakeImage(kImageRgb, 64, 48);
  ASSERT_EQ(kStatusOk, file->WriteImage(*image, nullptr));
  // The picture data is taken as what lies between the block's end and the end of the file, so
  // both numbers are asked for after the write.
  const auto picLen = std::filesystem::file_size(path) - static_cast<uintmax_t>(file->GetBlockEnd());

  std::string output;
  ASSERT_TRUE(RunTool(std::string(kExiftool) + " -a -G1 -PictureInfo:all " + path, &output)) << output;
  EXPECT_NE(std::string::npos, output.find("LM10")) << output;
  EXPECT_NE(std::string::npos, output.find("64x48")) << output;
  // The length is expected right-aligned in six columns: 2345 would get two spaces after the ": ".
  // It must not exceed six digits, as the unsigned subtraction would wrap; a 64 x 48 picture stays
  // well below that.
  EXPECT_NE(std::string::npos, output.find(": " + std::string(6 - std::to_string(picLen).size(), ' ') +
                                          std::to_string(picLen)))
      << output;
  ASSERT_TRUE(RunTool(std::string(kExiv2) + " -pS " + path, &output)) << output;
  // exiv2 prints each segment's marker and length in columns, so the spaces are part of the match
  // and the length is held to 1010.
  EXPECT_NE(std::string::npos, output.find("APP12 |    1010")) << output;
}
