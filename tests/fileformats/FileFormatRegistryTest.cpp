/*
 * Checks how a file is matched to a registered format: first the formats with its extension, then,
 * if allowed, every format the mask admits, with the earliest registration that can read the file
 * winning. Fake formats stand in for the real ones; they recognise a file by its first characters
 * and log each attempt in a shared list, so the tests can compare the order of the probes as well
 * as the result. The registry and the string table are shared by the whole process, so the fixture
 * empties them around each test. The last test registers the program's real formats and finds a
 * small bitmap through them.
 */
#include "fileformats/FileFormatRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/RegisterFileFormats.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/image/ImageTypes.h"
#include "platform/module/ModuleStrings.h"

namespace {

// Every probe, in order, by format id.
std::vector<FileFormatId> probes;

// A format that reads a file when the file starts with its signature.
template <FileFormatId kId>
class FakeFormat : public SDXImageDocFile {
 public:
  // One signature for each format id, defined by the specialisations below.
  static const char* signature;

  FakeFormat() { SetFormatId(kId); }
  // A static function, so its address can be registered as a factory. The caller owns the new
  // object.
  static SDXDocumentFile* Create() { return new FakeFormat; }
  SDXDocumentFile* Clone() const override { return new FakeFormat(*this); }
  int32_t ReadImage(Image&, ProgressSink*) override { return SetError(kImageErrorUnsupported); }
  int32_t WriteImage(Image&, ProgressSink*) override { return SetError(kImageErrorUnsupported); }
  int32_t DoReadInfo(ProgressSink*) override {
    // Logged before the stream is touched, so an attempt counts even if the file can't be opened.
    probes.push_back(kId);
    FileStream* stream = GetFile();
    if (!stream || !stream->Open(kOpenRead))
      return SetError(kImageErrorCannotOpen);
    char head[16] = {};
    const size_t length = std::strlen(signature);
    // A file shorter than the signature gives a short read and so no match; an empty file is
    // refused by all five formats.
    const bool match = stream->Read(head, static_cast<int32_t>(length)) == static_cast<int32_t>(length) &&
                       std::memcmp(head, signature, length) == 0;
    // Closed whether it matched or not, so the file isn't left open when the next format is tried.
    stream->Close(false);
    return SetError(match ? kImageErrorNone : kImageErrorBadFile);
  }
};

// Exif files are JPEG and TIFF files too, so the plain classes read them.
template <> const char* FakeFormat<kFileFormatJpeg>::signature = "JPEG";
template <> const char* FakeFormat<kFileFormatTiff>::signature = "TIFF";
template <> const char* FakeFormat<kFileFormatBmp>::signature = "BM";
template <> const char* FakeFormat<kFileFormatExifJpeg>::signature = "JPEG+Exif";
template <> const char* FakeFormat<kFileFormatExifTiff>::signature = "TIFF+Exif";

// A factory that fails to make an object.
SDXDocumentFile* NoObject() { return nullptr; }

const platform::StringTableEntry kTexts[] = {
    {500, "JPEG pictures"}, {501, "TIFF pictures"}, {502, "Bitmaps"}, {503, "Exif JPEG"}, {504, "Exif TIFF"}};

// Clears the registry before and after each test, since formats left over from another test would
// change both the order of the probes and the lists.
class FileFormatRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnregisterAllFileFormats();
    probes.clear();
    platform::ModuleStrings().Set(kTexts, std::size(kTexts));
  }
  void TearDown() override {
    UnregisterAllFileFormats();
    platform::ModuleStrings().Set(nullptr, 0);
  }

  // The program's five formats in the program's order.
  static void RegisterFive() {
    // The registration order is part of what is tested: the plain formats come before the Exif
    // ones that share their extensions. An ASSERT in here ends only this helper, not the test that
    // calls it.
    ASSERT_EQ(RegisterFileFormatById(FakeFormat<kFileFormatJpeg>::Create, kFileFormatJpeg, 500, ".jpg"), 1);
    ASSERT_EQ(RegisterFileFormatById(FakeFormat<kFileFormatTiff>::Create, kFileFormatTiff, 501, ".tif"), 1);
    ASSERT_EQ(RegisterFileFormatById(FakeFormat<kFileFormatBmp>::Create, kFileFormatBmp, 502, ".bmp"), 1);
    ASSERT_EQ(RegisterFileFormatById(FakeFormat<kFileFormatExifJpeg>::Create, kFileFormatExifJpeg, 503, ".jpg"), 1);
    ASSERT_EQ(RegisterFileFormatById(FakeFormat<kFileFormatExifTiff>::Create, kFileFormatExifTiff, 504, ".tif"), 1);
  }

  // Writes the content to the temporary folder and returns an unopened file object for it. The
  // name matters, because its extension steers the first pass.
  DiskFile MakeFile(const std::string& name, const std::string& content) {
    WriteWholeFile(folder_ / name, content);
    return DiskFile(PathName((folder_ / name).c_str()));
  }

  TempFolder folder_;
};

struct ProbeCase {
  const char* name;
  const char* content;
  // A format is admitted when its id and the mask share a bit.
  uint32_t mask;
  // False stops the search after the formats with the file's extension.
  bool bothPasses;
  // False takes the first candidate without asking it to read the file.
  bool probe;
  FileFormatId expected;                // 0: no object
  std::vector<FileFormatId> probed;     // the formats asked, in order
};

TEST_F(FileFormatRegistryTest, FindsTheFormatByExtensionThenByContent) {
  RegisterFive();
  const FileFormatId jpg = kFileFormatJpeg, tif = kFileFormatTiff, bmp = kFileFormatBmp;
  const FileFormatId xjpg = kFileFormatExifJpeg, xtif = kFileFormatExifTiff;
  const ProbeCase cases[] = {
      // One probe settles the usual case; the extension ignores case.
      {"a.jpg", "JPEG data", 0x10000, true, true, jpg, {jpg}},
      {"b.JPG", "JPEG data", 0x10000, true, true, jpg, {jpg}},
      // The earlier registration wins among formats that read the file.
      {"c.jpg", "JPEG+Exif data", 0x10000, true, true, jpg, {jpg}},
      {"d.tif", "TIFF+Exif data", 0xFFFF0000, true, true, tif, {tif}},
      // A JPEG named .tif fails both TIFF probes, then pass 2 tries them all.
      {"e.tif", "JPEG data", 0x10000, true, true, jpg, {tif, xtif, jpg}},
      {"f.tif", "JPEG data", 0x10000, false, true, 0, {tif, xtif}},
      // No extension: straight to pass 2.
      {"g", "BM data", 0x10000, true, true, bmp, {jpg, tif, bmp}},
      {"h", "BM data", 0x10000, false, true, 0, {}},
      // An extension no format has.
      {"i.png", "TIFF data", 0x10000, true, true, tif, {jpg, tif}},
      // Garbage gives none after every format was asked twice at most.
      {"j.jpg", "garbage", 0x10000, true, true, 0, {jpg, xjpg, jpg, tif, bmp, xjpg, xtif}},
      {"k", "", 0x10000, true, true, 0, {jpg, tif, bmp, xjpg, xtif}},
      // Any mask with bit 16 admits every image format.
      {"l.jpg", "JPEG data", 0x1000C, true, true, jpg, {jpg}},
      // Mask bit 0 admits TIFF and Exif JPEG (0x10001, 0x10017) but not JPEG.
      {"m.jpg", "JPEG+Exif data", 0x1, true, true, xjpg, {xjpg}},
      {"n.jpg", "JPEG data", 0x1, true, true, 0, {xjpg, tif, xjpg}},
      // A mask that admits nothing.
      {"o.jpg", "JPEG data", 0x20000, true, true, 0, {}},
      // Without probing the first candidate is the answer, read or not.
      {"p.tif", "garbage", 0x10000, true, false, tif, {}},
      {"q", "garbage", 0x10000, true, false, jpg, {}},
      {"r", "garbage", 0x10000, false, false, 0, {}},
  };
  // Pass 2 asks again the formats that already failed in pass 1. So "j.jpg" is probed seven times:
  // the two .jpg formats, then all five. With mask 1, "n.jpg" asks Exif JPEG in pass 1, then TIFF
  // and Exif JPEG again in pass 2.
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    probes.clear();
    DiskFile file = MakeFile(c.name, c.content);
    SDXDocumentFile* found = CreateImageDocFileForFile(file, c.mask, c.bothPasses, c.probe);
    EXPECT_EQ(found ? found->GetFormatId() : 0, c.expected);
    EXPECT_EQ(probes, c.probed);
    if (found) {
      // Bound to its own copy of the stream.
      ASSERT_NE(found->GetFile(), nullptr);
      // The object must not depend on the caller's file: it holds another stream with the same
      // name and owns it.
      EXPECT_NE(found->GetFile(), &file);
      EXPECT_FALSE(found->IsFileBorrowed());
      TextString name;
      found->GetFileName(name);
      EXPECT_STREQ(name.Text(), (folder_ / c.name).c_str());
    }
    delete found;
  }
}

TEST_F(FileFormatRegistryTest, AFactoryWithoutAnObjectEndsTheSearch) {
  // Must be registered ahead of the five to be the first candidate for .jpg. The search then ends
  // with null, although the plain JPEG format after it could read the file.
  ASSERT_EQ(RegisterFileFormatById(NoObject, kFileFormatExifJpeg, 503, ".jpg"), 1);
  RegisterFive();
  DiskFile file = MakeFile("a.jpg", "JPEG data");
  EXPECT_EQ(CreateImageDocFileForFile(file, 0x10000, true, true), nullptr);
  EXPECT_TRUE(probes.empty());
}

TEST_F(FileFormatRegistryTest, AFormatRegisteredLaterNeverTakesAFileAnEarlierOneReads) {
  RegisterFive();
  // The sixth format uses the same reader and extension as the first, so only the registration
  // order can decide between them.
  ASSERT_EQ(RegisterFileFormat(FakeFormat<kFileFormatJpeg>::Create, 0x10042, TextString("Sixth"), ".jpg"), 1);
  DiskFile file = MakeFile("a.jpg", "JPEG data");
  SDXDocumentFile* found = CreateImageDocFileForFile(file, 0x10000, true, true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetFormatId(), kFileFormatJpeg);
  delete found;

  FileFormatList* list = ListFileFormats(0x10000);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 6);
  EXPECT_EQ(list->GetIdAt(5), 0x10042u);
  delete list;
}

TEST_F(FileFormatRegistryTest, MakesTheObjectOfAnExactType) {
  RegisterFive();
  DiskFile file = MakeFile("x.bin", "anything");

  // The id alone decides. Neither the extension .bin nor the content fits TIFF, and nothing is
  // probed.
  SDXDocumentFile* bound = CreateImageDocFileOfType(&file, kFileFormatTiff);
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->GetFormatId(), kFileFormatTiff);
  EXPECT_NE(bound->GetFile(), nullptr);
  EXPECT_NE(bound->GetFile(), &file);
  delete bound;

  // Without a file the object is made all the same, just with no stream bound to it.
  SDXDocumentFile* unbound = CreateImageDocFileOfType(nullptr, kFileFormatExifTiff);
  ASSERT_NE(unbound, nullptr);
  EXPECT_EQ(unbound->GetFormatId(), kFileFormatExifTiff);
  EXPECT_EQ(unbound->GetFile(), nullptr);
  delete unbound;

  // Ids match exactly, never through a mask.
  EXPECT_EQ(CreateImageDocFileOfType(nullptr, 0x10000), nullptr);
  EXPECT_EQ(CreateImageDocFileOfType(nullptr, kFileFormatPict), nullptr);
  EXPECT_TRUE(probes.empty());
}

TEST_F(FileFormatRegistryTest, ListsTheAdmittedFormatsInRegistrationOrder) {
  RegisterFive();
  struct ListCase {
    uint32_t mask;
    std::vector<FileFormatId> ids;
  };
  const ListCase cases[] = {
      {0x10000, {kFileFormatJpeg, kFileFormatTiff, kFileFormatBmp, kFileFormatExifJpeg, kFileFormatExifTiff}},
      {0xFFFF0000, {kFileFormatJpeg, kFileFormatTiff, kFileFormatBmp, kFileFormatExifJpeg, kFileFormatExifTiff}},
      {0x8, {kFileFormatJpeg, kFileFormatBmp, kFileFormatExifTiff}},
      {0x20000, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.mask);
    FileFormatList* list = ListFileFormats(c.mask);
    ASSERT_NE(list, nullptr);
    std::vector<FileFormatId> ids;
    for (int16_t i = 0; i < list->GetCount(); ++i)
      ids.push_back(list->GetIdAt(i));
    EXPECT_EQ(ids, c.ids);
    // Empties the list but leaves the list object alive, so it can still be asked for its count
    // and has to be deleted separately.
    list->Destroy();
    EXPECT_EQ(list->GetCount(), 0);
    delete list;
  }

  FileFormatList* list = ListFileFormats(0x10000);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->GetDescriptionAt(2).Text(), "Bitmaps");
  EXPECT_STREQ(list->GetExtensionAt(2), ".bmp");
  EXPECT_STREQ(list->GetDescriptionAt(4).Text(), "Exif TIFF");
  EXPECT_STREQ(list->GetExtensionAt(4), ".tif");
  // Out of range: nothing.
  EXPECT_EQ(list->GetIdAt(5), 0u);
  EXPECT_STREQ(list->GetDescriptionAt(-1).Text(), "");
  EXPECT_STREQ(list->GetExtensionAt(5), "");
  delete list;  // the rows go with it
}

TEST_F(FileFormatRegistryTest, RegistrationKeepsCopiesAndRefusesExtensionsThatDoNotFit) {
  char extension[12] = ".abcdefghij";  // 11 characters: the most that fits
  TextString description("Long one");
  ASSERT_EQ(RegisterFileFormat(FakeFormat<kFileFormatBmp>::Create, kFileFormatBmp, description, extension), 1);
  // Overwrites both of the caller's strings after registration. The checks below then fail if the
  // registry kept pointers to them instead of its own copies.
  std::strcpy(extension, ".changed");
  description.Assign("changed");
  const FileFormat* format = FindFileFormat(kFileFormatBmp);
  ASSERT_NE(format, nullptr);
  EXPECT_STREQ(format->extension, ".abcdefghij");
  EXPECT_STREQ(format->description.Text(), "Long one");

  // Twelve characters and the terminating zero need 13 bytes, one more than fits. The registration
  // is refused whole, with no shortened extension and no entry left behind.
  EXPECT_EQ(RegisterFileFormat(FakeFormat<kFileFormatTiff>::Create, kFileFormatTiff, description, ".abcdefghijk"), 0);
  EXPECT_EQ(FindFileFormat(kFileFormatTiff), nullptr);

  // A missing string gives an empty description.
  ASSERT_EQ(RegisterFileFormatById(FakeFormat<kFileFormatJpeg>::Create, kFileFormatJpeg, 9999, ".jpg"), 1);
  ASSERT_NE(FindFileFormat(kFileFormatJpeg), nullptr);
  EXPECT_STREQ(FindFileFormat(kFileFormatJpeg)->description.Text(), "");
}

TEST_F(FileFormatRegistryTest, FindFileFormatAnswersTheFirstOfAnId) {
  ASSERT_EQ(RegisterFileFormat(FakeFormat<kFileFormatJpeg>::Create, kFileFormatJpeg, TextString("first"), ".jpg"), 1);
  ASSERT_EQ(RegisterFileFormat(FakeFormat<kFileFormatJpeg>::Create, kFileFormatJpeg, TextString("second"), ".jpe"), 1);
  ASSERT_NE(FindFileFormat(kFileFormatJpeg), nullptr);
  EXPECT_STREQ(FindFileFormat(kFileFormatJpeg)->description.Text(), "first");
  // Without its high bits the id is a different one: the lookup compares whole ids.
  EXPECT_EQ(FindFileFormat(kFileFormatJpeg & 0xFFFF), nullptr);
}

TEST_F(FileFormatRegistryTest, TheProgramRegistersItsFormatsInItsOrder) {
  // Takes the fixture's strings away, so the descriptions checked below can't come from the test's
  // own table.
  platform::ModuleStrings().Set(nullptr, 0);
  ASSERT_EQ(RegisterFileFormats(), 1);
  struct Row {
    FileFormatId id;
    SDXDocumentFileFactory factory;
    const char* description;
    const char* extension;
  };
  const Row rows[] = {
      {kFileFormatJpeg, SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, "JPEG Images (*.jpg)", ".jpg"},
      {kFileFormatTiff, SDXTiffImageDocFile::CreateSDXTiffImageDocFile, "TIFF Images (*.tif)", ".tif"},
      {kFileFormatBmp, SDXBMPImageDocFile::CreateSDXBMPImageDocFile, "BMP Images (*.bmp)", ".bmp"},
      {kFileFormatExifJpeg, SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile, "Exif(JPEG) Images (*.jpg)",
       ".jpg"},
      {kFileFormatExifTiff, SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile, "Exif(TIFF) Images (*.tif)",
       ".tif"},
  };
  FileFormatList* list = ListFileFormats(kFileFormatMaskImages);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), static_cast<int16_t>(std::size(rows)));
  for (int16_t i = 0; i < list->GetCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list->GetIdAt(i), rows[i].id);
    EXPECT_STREQ(list->GetDescriptionAt(i).Text(), rows[i].description);
    EXPECT_STREQ(list->GetExtensionAt(i), rows[i].extension);
    ASSERT_NE(FindFileFormat(rows[i].id), nullptr);
    // Compares the factory's address, so two formats with swapped classes would be noticed even if
    // their texts were right.
    EXPECT_EQ(FindFileFormat(rows[i].id)->factory, rows[i].factory);
  }
  delete list;

  // A bitmap named as a JPEG fails the JPEG probe and is found by its
  // content: one blue pixel.
  const unsigned char bitmap[] = {
      'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                     // file header
      40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,      // info header
      4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      255, 0, 0, 0};                                                      // one row
  // The length is passed because the bitmap is full of zeros. Its 58 bytes are 14 + 40 of headers
  // and one row of three colour bytes padded to four.
  DiskFile file = MakeFile("picture.jpg", std::string(reinterpret_cast<const char*>(bitmap), sizeof bitmap));
  // With the first pass alone, only the .jpg formats are asked, and none of them reads a bitmap.
  EXPECT_EQ(CreateImageDocFileForFile(file, kFileFormatMaskImages, false, true), nullptr);
  SDXDocumentFile* found = CreateImageDocFileForFile(file, kFileFormatMaskImages, true, true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetFormatId(), kFileFormatBmp);
  auto* image = static_cast<SDXImageDocFile*>(found);
  // No ReadInfo() call is needed here: the probe that found the format has already filled in the
  // picture's width and colour kind.
  EXPECT_EQ(image->GetWidth(), 1);
  EXPECT_EQ(image->GetColorKind(), kImageRgb);
  delete found;
}

}  // namespace
