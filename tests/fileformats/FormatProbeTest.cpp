#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/JpegTesting.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"

namespace {

using jpegtest::Bytes;

// The bytes the format's writer gives for a small picture, into a file in
// `folder` or, with `inMemory`, into memory.
Bytes Written(SDXDocumentFileFactory factory, const TempFolder& folder, bool inMemory) {
  auto image = jpegtest::MakeImage(kImageRgb, 24, 16);
  std::unique_ptr<SDXDocumentFile> object(factory());
  auto& file = static_cast<SDXImageDocFile&>(*object);
  MemoryFile memory;
  memory.Open(kOpenCreate);
  DiskFile disk{PathName((folder / "written").c_str())};
  EXPECT_TRUE(file.SetFile(inMemory ? static_cast<FileStream*>(&memory) : &disk));
  EXPECT_EQ(1, file.SetImageInfo(image.get()));
  EXPECT_EQ(kStatusOk, file.WriteImage(*image, nullptr));
  return inMemory ? jpegtest::ReadAll(*file.GetFile()) : ReadWholeFileBytes(folder / "written");
}

bool Probes(FormatProbe probe, const Bytes& bytes, bool inMemory) {
  return probe(FileHead{std::span<const uint8_t>(bytes.data(), std::min(bytes.size(), kFileHeadBytes)), inMemory});
}

struct ProbeCase {
  const char* name;
  FormatProbe probe;
  SDXDocumentFileFactory writer;  // null: `own` holds the format's bytes
  bool inMemory;
  Bytes own;
  size_t changedAt;  // a near miss: this byte changed to `changedTo`
  uint8_t changedTo;
  size_t needed;  // fewest bytes the probe decides on
};

class FormatProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(FormatProbeTest, AdmitsTheFormatsOwnBytesAndRefusesANearMissAndTooFewBytes) {
  const ProbeCase& c = GetParam();
  TempFolder folder;
  const Bytes own = c.writer ? Written(c.writer, folder, c.inMemory) : c.own;
  ASSERT_GE(own.size(), c.needed);
  EXPECT_TRUE(Probes(c.probe, own, c.inMemory));

  Bytes nearMiss = own;
  nearMiss[c.changedAt] = c.changedTo;
  EXPECT_FALSE(Probes(c.probe, nearMiss, c.inMemory));

  const Bytes tooFew(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(c.needed - 1));
  EXPECT_FALSE(Probes(c.probe, tooFew, c.inMemory));
  EXPECT_FALSE(Probes(c.probe, {}, c.inMemory));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatProbeTest,
    ::testing::Values(
        ProbeCase{"JpegFile", SDXJPEGImageDocFile::Probe, SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, false,
                  {}, 1, 0xD9, 2},
        ProbeCase{"JpegInMemory", SDXJPEGImageDocFile::Probe, SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile,
                  true, {}, 0, 0x00, 2},
        ProbeCase{"TiffFile", SDXTiffImageDocFile::Probe, SDXTiffImageDocFile::CreateSDXTiffImageDocFile, false,
                  {}, 2, 43, 4},  // BigTIFF's version
        ProbeCase{"TiffBigEndian", SDXTiffImageDocFile::Probe, nullptr, false, {'M', 'M', 0, 42, 0, 0, 0, 8}, 3,
                  43, 4},
        // Any mark but "II" is read as big-endian; "II" would read the version
        // as 10752.
        ProbeCase{"TiffOtherMarkIsBigEndian", SDXTiffImageDocFile::Probe, nullptr, false,
                  {'I', 'M', 0, 42, 0, 0, 0, 8}, 1, 'I', 4},
        ProbeCase{"BmpFile", SDXBMPImageDocFile::Probe, SDXBMPImageDocFile::CreateSDXBMPImageDocFile, false, {}, 1,
                  'A', 2},
        ProbeCase{"BmpPackedInMemory", SDXBMPImageDocFile::Probe, SDXBMPImageDocFile::CreateSDXBMPImageDocFile,
                  true, {}, 0, 12, 4}),  // the old core header
    [](const auto& info) { return std::string(info.param.name); });

// The registry asks a format's probe before it makes the object: a format
// whose probe refuses the file is never asked to read its header.
int headerReads = 0;

class CountingBmp : public SDXBMPImageDocFile {
 public:
  static SDXDocumentFile* Create() { return new CountingBmp; }
  int32_t DoReadInfo(ProgressSink* progress) override {
    ++headerReads;
    return SDXBMPImageDocFile::DoReadInfo(progress);
  }
};

TEST(FormatProbeRegistryTest, AFormatWhoseProbeRefusesTheFileNeverReadsItsHeader) {
  UnregisterAllFileFormats();
  TempFolder folder;
  const Bytes bmp = Written(SDXBMPImageDocFile::CreateSDXBMPImageDocFile, folder, false);
  const Bytes jpeg = jpegtest::Encode(*jpegtest::MakeImage(kImageRgb, 24, 16));
  const Bytes empty;
  ASSERT_EQ(1, RegisterFileFormat(CountingBmp::Create, kFileFormatBmp, TextString(), ".bmp",
                                  SDXBMPImageDocFile::Probe));
  struct Case {
    const char* name;
    const Bytes& bytes;
    bool found;
    int reads;
  } const cases[] = {{"a.bmp", bmp, true, 1}, {"b.bmp", jpeg, false, 0}, {"c.bmp", empty, false, 0}};
  for (const Case& c : cases) {
    WriteWholeFile(folder / c.name, std::string(c.bytes.begin(), c.bytes.end()));
    headerReads = 0;
    const DiskFile file{PathName((folder / c.name).c_str())};
    std::unique_ptr<SDXDocumentFile> found(CreateImageDocFileForFile(file, kFileFormatMaskImages, true, true));
    EXPECT_EQ(c.found, found != nullptr) << c.name;
    EXPECT_EQ(c.reads, headerReads) << c.name;
  }
  UnregisterAllFileFormats();
}

}  // namespace
