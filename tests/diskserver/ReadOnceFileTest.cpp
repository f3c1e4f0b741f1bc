#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempFolder.h"
#include "diskserver/ReadOnceFile.h"
#include "imagecore/base/PathName.h"

namespace {

std::string ReadAll(FileStream& stream) {
  std::string bytes(64, '\0');
  bytes.resize(static_cast<size_t>(std::max(0, stream.Read(bytes.data(), 64))));
  return bytes;
}

TEST(ReadOnceFileTest, EveryOpenAndCopyReadsTheBytesOfTheFirstOpen) {
  TempFolder folder;
  const std::string path = folder / "a.jpg";
  WriteWholeFile(path, "first bytes");
  ReadOnceFile file{PathName(path.c_str())};
  const uint64_t before = DiskFile::ReadOpenCount();
  ASSERT_TRUE(file.Open(kOpenRead));
  EXPECT_EQ("first", std::string(ReadAll(file), 0, 5));
  file.Close(false);
  WriteWholeFile(path, "other content, longer");
  std::unique_ptr<FileStream> copy(file.Clone());
  ASSERT_TRUE(copy->Open(kOpenRead));
  EXPECT_EQ(6, copy->Seek(kSeekStart, 6));
  EXPECT_EQ("bytes", ReadAll(*copy));
  EXPECT_EQ(11, copy->GetSize());
  EXPECT_EQ(8, copy->Seek(kSeekEnd, -3));
  EXPECT_EQ(1u, DiskFile::ReadOpenCount() - before);
  char extension[kExtensionBufferSize];
  copy->GetExtension(extension, sizeof extension);
  EXPECT_STREQ(".jpg", extension);
}

TEST(ReadOnceFileTest, RefusesWritingAndAMissingFile) {
  TempFolder folder;
  const std::string path = folder / "a.jpg";
  ReadOnceFile missing{PathName(path.c_str())};
  EXPECT_FALSE(missing.Open(kOpenRead));
  WriteWholeFile(path, "bytes");
  ReadOnceFile file{PathName(path.c_str())};
  EXPECT_FALSE(file.Open(kOpenReadWrite));
  EXPECT_EQ(5u, file.GetError());
  ASSERT_TRUE(file.Open(kOpenRead));
  EXPECT_EQ(0, file.Write("x", 1));
  EXPECT_EQ("bytes", ReadAll(file));
}

TEST(ReadOnceFileTest, LendsTheHeldBytesInPlaceAndMovesPastThem) {
  TempFolder folder;
  const std::string path = folder / "a.jpg";
  WriteWholeFile(path, "0123456789");
  ReadOnceFile file{PathName(path.c_str())};
  const uint8_t* bytes = nullptr;
  EXPECT_EQ(0, file.Lend(&bytes, 4));  // not open
  ASSERT_TRUE(file.Open(kOpenRead));
  ASSERT_EQ(4, file.Lend(&bytes, 4));
  EXPECT_EQ("0123", std::string(reinterpret_cast<const char*>(bytes), 4));
  const uint8_t* rest = nullptr;
  EXPECT_EQ(2, file.Seek(kSeekEnd, -8));
  ASSERT_EQ(8, file.Lend(&rest, 100));
  EXPECT_EQ(bytes + 2, rest);  // the same bytes, not a copy
  EXPECT_EQ(0, file.Lend(&rest, 100));
  file.Seek(kSeekStart, 6);
  EXPECT_EQ("6789", ReadAll(file));
  // A plain file lends nothing: it must be read.
  DiskFile plain{PathName(path.c_str())};
  ASSERT_TRUE(plain.Open(kOpenRead));
  EXPECT_EQ(-1, plain.Lend(&bytes, 4));
}

}  // namespace
