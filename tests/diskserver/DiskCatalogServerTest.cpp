#include <sys/stat.h>

#include <filesystem>

#include "DiskServerTesting.h"
#include "diskserver/framework/Catalog.h"
#include "fileformats/PropertyKey.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "imagecore/base/PtrArray.h"

namespace {

using disktest::DiskServerTest;

TEST_F(DiskServerTest, AScanWithoutSubfoldersGivesOneKeyPerPictureAndPendsTheRest) {
  Write("A.JPG", disktest::JpegBytes());
  Write("B.TXT", "not a picture");
  std::filesystem::create_directory(folder_ / "sub");
  Write("sub/C.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  const auto keys = Keys(0);
  ASSERT_EQ(1u, keys.size());
  EXPECT_EQ(0x00000000u, keys[0]);
  EXPECT_EQ("A.JPG", FileName(keys[0]));
  Catalog* catalog = server_.FindCatalog(0);
  ASSERT_NE(nullptr, catalog);
  EXPECT_EQ(1, catalog->PendingCount());
  EXPECT_TRUE(catalog->IsPending(folder_ / "B.TXT"));
  EXPECT_EQ(2, catalog->KnownFileCount());
}

TEST_F(DiskServerTest, AScanWithSubfoldersTakesTheirPicturesButNoLinkedFolder) {
  Write("A.JPG", disktest::JpegBytes());
  std::filesystem::create_directory(folder_ / "sub");
  Write("sub/C.JPG", disktest::JpegBytes());
  std::filesystem::create_directory_symlink(folder_.Path(), folder_ / "sub/loop");
  ASSERT_EQ(CatalogOk, Scan(0, true));
  EXPECT_EQ(2u, Keys(0).size());
  EXPECT_EQ(2, DiskCatalogServer::CountFiles(folder_.Path(), true));
}

TEST_F(DiskServerTest, KeysCarryTheCatalogHandleInTheirHighHalf) {
  Write("A.JPG", disktest::JpegBytes());
  Write("B.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  ASSERT_EQ(CatalogOk, Scan(1));
  EXPECT_EQ((std::vector<ImageKey>{0x00000000, 0x00000001}), Keys(0));
  EXPECT_EQ((std::vector<ImageKey>{0x00010000, 0x00010001}), Keys(1));
  EXPECT_EQ(2, server_.NumberOfCatalogs());
}

TEST_F(DiskServerTest, AnEmptyFolderGivesACatalogWithoutKeys) {
  ASSERT_EQ(CatalogOk, Scan(4));
  EXPECT_EQ(0, server_.NumberOfImages(4));
  EXPECT_NE(nullptr, server_.ImageKeys(4));
  EXPECT_EQ(0, server_.FindCatalog(4)->KnownFileCount());
}

TEST_F(DiskServerTest, UnknownKeysAndHandlesAnswerTheDefaultsAndWriteNothing) {
  Write("A.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  for (const ImageKey key : {ImageKey{0x00000007}, ImageKey{0x00050000}}) {
    SCOPED_TRACE(key);
    int32_t number = -7;
    bool flag = true;
    int16_t quality = -7;
    TextString text("untouched");
    EXPECT_EQ(nullptr, server_.ImageDocFile(key));
    EXPECT_EQ(nullptr, server_.ThumbnailImage(key, 1));
    EXPECT_EQ(CatalogNotAvailable, server_.ImageCreationTime(key, &number));
    EXPECT_EQ(CatalogNotAvailable, server_.ImageFileSize(key, &number));
    EXPECT_EQ(CatalogNotAvailable, server_.ImageSequenceInfo(key, &number));
    EXPECT_EQ(CatalogNotAvailable, server_.ImagePanoramaInfo(key, &number, &number));
    EXPECT_EQ(-7, number);
    EXPECT_EQ(CatalogNotAvailable, server_.ImageIsProtected(key, &flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(CatalogNotAvailable, server_.ImageModeInfo(key, &flag, &flag, &quality));
    EXPECT_EQ(-7, quality);
    EXPECT_EQ(CatalogNotAvailable, server_.ImageProperty(key, kPropertyFullPath, &text, nullptr));
    EXPECT_STREQ("untouched", text.Text());
    EXPECT_EQ(CatalogNotAvailable, server_.ImageProtect(key, 1));
    EXPECT_EQ(CatalogNotAvailable, server_.ImageFileName(key, &text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(CatalogOk, server_.ImageDelete(key));  // nothing to delete
  }
  TextString text;
  EXPECT_EQ(0, server_.NumberOfImages(9));
  EXPECT_EQ(nullptr, server_.ImageKeys(9));
  EXPECT_EQ(nullptr, server_.FindCatalog(9));
  EXPECT_EQ(CatalogNotAvailable, server_.CatalogIdentificationString(9, &text));
  EXPECT_EQ(CatalogNotAvailable, server_.GenerateThumbnails(9, 0));
  server_.DoneWithCatalog(9);
  EXPECT_EQ(CatalogOk, server_.ImageDeleteMultiple(nullptr, 0));
  EXPECT_EQ(1, server_.NumberOfImages(0));
}

TEST_F(DiskServerTest, IdentificationAndLocationTexts) {
  TextString text;
  EXPECT_EQ(1, server_.ServerIdentificationString(&text));
  EXPECT_STREQ("Corvane Lumetra Disk", text.Text());
  ASSERT_EQ(CatalogOk, Scan(2));
  EXPECT_EQ(CatalogOk, server_.CatalogIdentificationString(2, &text));
  EXPECT_EQ(folder_.Path(), text.Text());
}

TEST_F(DiskServerTest, CreateCatalogAsksForAFolderAndACancelCreatesNothing) {
  Write("A.JPG", disktest::JpegBytes());
  EXPECT_EQ(CatalogNotAvailable, server_.CreateCatalog(0, 0));  // no chooser: nobody to ask
  server_.SetFolderChooser([](int32_t, std::string&) { return false; });
  EXPECT_EQ(CatalogNotAvailable, server_.CreateCatalog(0, 0));
  EXPECT_EQ(nullptr, server_.FindCatalog(0));
  server_.SetFolderChooser([&](int32_t, std::string& folder) {
    folder = folder_.Path();
    return true;
  });
  EXPECT_EQ(CatalogOk, server_.CreateCatalog(0, 0));
  EXPECT_EQ(1, server_.NumberOfImages(0));
}

TEST_F(DiskServerTest, ACatalogFromAListSkipsWhatDoesNotRead) {
  const std::string a = Write("A.JPG", disktest::JpegBytes());
  const std::string b = Write("B.TXT", "text");
  TextString first(a.c_str()), second(b.c_str()), third((folder_ / "missing.jpg").c_str());
  PtrArray paths;
  paths.Add(&first);
  paths.Add(&second);
  paths.Add(&third);
  ASSERT_EQ(CatalogOk, server_.CreateCatalogFromList(&paths, 3));
  EXPECT_EQ(1, server_.NumberOfImages(3));
  TextString text;
  EXPECT_EQ(CatalogNotAvailable, server_.CatalogIdentificationString(3, &text));
  EXPECT_EQ(CatalogOk, server_.RefreshCatalog(3));  // no location: left as it is
  EXPECT_EQ(1, server_.NumberOfImages(3));
  PtrArray none;
  none.Add(&second);
  EXPECT_EQ(CatalogOk, server_.CreateCatalogFromList(&none, 4));
  EXPECT_EQ(nullptr, server_.FindCatalog(4));
}

TEST_F(DiskServerTest, RefreshRebuildsFromTheTopFolderUnderTheSameHandle) {
  Write("A.JPG", disktest::JpegBytes());
  std::filesystem::create_directory(folder_ / "sub");
  Write("sub/C.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(5, true));
  ASSERT_EQ(2, server_.NumberOfImages(5));
  server_.ConnectionToDataLost();
  EXPECT_EQ(1, server_.IsConnectionToDataLost());
  EXPECT_EQ(CatalogOk, server_.RefreshCatalog(5));
  EXPECT_EQ(0, server_.IsConnectionToDataLost());
  EXPECT_EQ((std::vector<ImageKey>{0x00050000}), Keys(5));
  EXPECT_EQ(1, server_.NumberOfCatalogs());
}

TEST_F(DiskServerTest, SizeTimeAndProtection) {
  const std::string path = Write("A.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  int32_t size = 0;
  EXPECT_EQ(CatalogOk, server_.ImageFileSize(0, &size));
  EXPECT_EQ(static_cast<int32_t>(std::filesystem::file_size(path)), size);
  int32_t time = 0;
  EXPECT_EQ(CatalogOk, server_.ImageCreationTime(0, &time));
  EXPECT_GT(time, 0);

  bool isProtected = true;
  EXPECT_EQ(CatalogOk, server_.ImageIsProtected(0, &isProtected));
  EXPECT_FALSE(isProtected);
  EXPECT_EQ(CatalogOk, server_.ImageProtect(0, 0x101));  // the low byte counts
  EXPECT_EQ(CatalogOk, server_.ImageIsProtected(0, &isProtected));
  EXPECT_TRUE(isProtected);
  struct stat info {};
  ASSERT_EQ(0, stat(path.c_str(), &info));
  EXPECT_EQ(0u, info.st_mode & 0222);
  EXPECT_EQ(CatalogOk, server_.ImageProtect(0, 0x100));
  EXPECT_EQ(CatalogOk, server_.ImageIsProtected(0, &isProtected));
  EXPECT_FALSE(isProtected);
}

// Delete: no trash takes files here, so every deletion is asked for first.
TEST_F(DiskServerTest, DeleteRemovesTheFileAndItsPicture) {
  const std::string path = Write("A.JPG", disktest::JpegBytes());
  Write("B.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  EXPECT_EQ(CatalogOk, server_.ImageDelete(0));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ((std::vector<ImageKey>{0x00000001}), Keys(0));
  ASSERT_EQ(1u, platform::MessageBoxLog().size());
  EXPECT_NE(std::string::npos, platform::MessageBoxLog()[0].text.find("A.JPG"));
  EXPECT_TRUE(disktest::Notices::Instance().deleted.empty());
}

TEST_F(DiskServerTest, RefusalsLeaveTheFileAndThePicture) {
  struct Case {
    const char* name;
    bool readOnly;
    std::vector<int> answers;
    size_t questions;
  };
  for (const Case& c : {Case{"read-only answered No", true, {platform::kIdNo}, 1},
                        Case{"read-only Yes, then no deletion for good", true, {platform::kIdYes, platform::kIdNo}, 2},
                        Case{"no deletion for good", false, {platform::kIdNo}, 1}}) {
    SCOPED_TRACE(c.name);
    DiskCatalogServer server;
    platform::ClearMessageBoxScript();
    const std::string path = Write("A.JPG", disktest::JpegBytes());
    TextString location(folder_.Path().c_str());
    ASSERT_EQ(CatalogOk, server.CreateCatalogOnLocation(&location, 0, 0));
    if (c.readOnly) {
      ASSERT_EQ(CatalogOk, server.ImageProtect(0, 1));
    }
    for (int answer : c.answers)
      platform::QueueMessageBoxAnswer(answer);
    EXPECT_EQ(CatalogNotAvailable, server.ImageDelete(0));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(1, server.NumberOfImages(0));
    EXPECT_EQ(c.questions, platform::MessageBoxLog().size());
    server.ImageProtect(0, 0);
  }
}

TEST_F(DiskServerTest, DeleteMultipleStopsDeletingAtTheFirstRefusal) {
  const std::string a = Write("A.JPG", disktest::JpegBytes());
  const std::string b = Write("B.JPG", disktest::JpegBytes());
  const std::string c = Write("C.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  ASSERT_EQ(CatalogOk, server_.ImageProtect(1, 1));
  ASSERT_EQ(CatalogOk, server_.ImageProtect(2, 1));
  // A: deleted for good (Yes); B: read-only, No; C: read-only, Yes clears
  // its attribute but it is not deleted.
  for (int answer : {platform::kIdYes, platform::kIdNo, platform::kIdYes})
    platform::QueueMessageBoxAnswer(answer);
  ImageKey keys[] = {0, 1, 2};
  EXPECT_EQ(CatalogNotAvailable, server_.ImageDeleteMultiple(keys, 3));
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));
  EXPECT_TRUE(std::filesystem::exists(c));
  EXPECT_EQ((std::vector<ImageKey>{1, 2}), Keys(0));
  bool isProtected = true;
  EXPECT_EQ(CatalogOk, server_.ImageIsProtected(2, &isProtected));
  EXPECT_FALSE(isProtected);
  EXPECT_EQ(3u, platform::MessageBoxLog().size());
  server_.ImageProtect(1, 0);
}

TEST_F(DiskServerTest, ThumbnailsAreMadeOnAskingAndByTheSynchronousPass) {
  Write("A.JPG", disktest::JpegBytes(1600, 1200));
  Write("B.JPG", disktest::JpegBytes(640, 480));
  ASSERT_EQ(CatalogOk, Scan(0));
  EXPECT_EQ(nullptr, server_.ThumbnailImage(0, 0));
  Image* made = server_.ThumbnailImage(0, 1);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(made, server_.ThumbnailImage(0, 0));
  EXPECT_EQ(CatalogOk, server_.GenerateThumbnails(0, 0));
  Image* second = server_.ThumbnailImage(1, 0);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(160, second->Width());
  EXPECT_EQ(120, second->Height());
}

}  // namespace
