/*
 * Drives a disk catalog server through the calls a host makes, over real files in a private
 * folder. The tests write files, scan the folder into a catalog under a chosen handle, and then
 * use the resulting keys to ask about, protect, delete or thumbnail the pictures. Results are
 * checked in two places, in the server's answers and on the file system. Questions to the user are
 * answered from a queue that has to be filled before the call that asks them.
 */
#include <sys/stat.h>
#include <unistd.h>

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
  // B.TXT does not read as a picture and waits in the pending list. The known files are that one
  // plus the picture A.JPG, which makes 2; the file in the subfolder is in neither group.
  EXPECT_EQ(1, catalog->PendingCount());
  EXPECT_TRUE(catalog->IsPending(folder_ / "B.TXT"));
  EXPECT_EQ(2, catalog->KnownFileCount());
}

TEST_F(DiskServerTest, AScanWithSubfoldersTakesTheirPicturesButNoLinkedFolder) {
  Write("A.JPG", disktest::JpegBytes());
  std::filesystem::create_directory(folder_ / "sub");
  Write("sub/C.JPG", disktest::JpegBytes());
  // The link leads back to the top folder. Following it would find A.JPG again through sub/loop,
  // and then sub/loop/sub/loop, and so on.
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
  // Both catalogs cover the same folder, yet each numbers its pictures from serial 0. Only the
  // high half tells the keys of one file apart.
  EXPECT_EQ((std::vector<ImageKey>{0x00000000, 0x00000001}), Keys(0));
  EXPECT_EQ((std::vector<ImageKey>{0x00010000, 0x00010001}), Keys(1));
  EXPECT_EQ(2, server_.NumberOfCatalogs());
}

TEST_F(DiskServerTest, AnEmptyFolderGivesACatalogWithoutKeys) {
  ASSERT_EQ(CatalogOk, Scan(4));
  EXPECT_EQ(0, server_.NumberOfImages(4));
  // An existing catalog without pictures still hands out an array, while an unknown handle gets a
  // null pointer. A caller can tell the two apart by this.
  EXPECT_NE(nullptr, server_.ImageKeys(4));
  EXPECT_EQ(0, server_.FindCatalog(4)->KnownFileCount());
}

TEST_F(DiskServerTest, UnknownKeysAndHandlesAnswerTheDefaultsAndWriteNothing) {
  Write("A.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  // The two keys miss in different ways: 0x00000007 names catalog 0, which exists but has no
  // serial 7, and 0x00050000 names catalog 5, which does not exist.
  for (const ImageKey key : {ImageKey{0x00000007}, ImageKey{0x00050000}}) {
    SCOPED_TRACE(key);
    // These start at values that a lookup would be expected to overwrite, so an output written in
    // spite of the failure shows up in the checks below.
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
    // Unlike ImageProperty, this call empties the text even when it fails, so it has to come after
    // the check that the text is untouched.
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
  // Closing an unknown handle has to leave the other catalogs alone; the last check finds the
  // picture of catalog 0 still there.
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
  // The chooser hands the folder back through its reference parameter and says by its result
  // whether the user picked one. The scan then runs as for a given location.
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
  // Only A.JPG counts: B.TXT is no picture and missing.jpg does not exist. Neither makes the call
  // as a whole fail.
  EXPECT_EQ(1, server_.NumberOfImages(3));
  TextString text;
  EXPECT_EQ(CatalogNotAvailable, server_.CatalogIdentificationString(3, &text));
  EXPECT_EQ(CatalogOk, server_.RefreshCatalog(3));  // no location: left as it is
  EXPECT_EQ(1, server_.NumberOfImages(3));
  PtrArray none;
  none.Add(&second);
  // A list in which nothing reads is still answered with CatalogOk, but no catalog is kept under
  // the handle. Callers cannot take the result as proof that the catalog exists.
  EXPECT_EQ(CatalogOk, server_.CreateCatalogFromList(&none, 4));
  EXPECT_EQ(nullptr, server_.FindCatalog(4));
}

TEST_F(DiskServerTest, AFifoInTheListIsSkippedWithoutWaitingForAWriter) {
  const std::string a = Write("A.JPG", disktest::JpegBytes());
  const std::string fifo = folder_ / "x.jpg";
  // The name ends in .jpg, so the extension alone gives no reason to pass the file over.
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  TextString first(a.c_str()), second(fifo.c_str());
  PtrArray paths;
  paths.Add(&first);
  paths.Add(&second);
  // An open that waited for a writer would never return: the alarm ends the child.
  EXPECT_EXIT(
      {
        alarm(10);
        _exit(server_.CreateCatalogFromList(&paths, 3) == CatalogOk && server_.NumberOfImages(3) == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DiskServerTest, RefreshRebuildsFromTheTopFolderUnderTheSameHandle) {
  Write("A.JPG", disktest::JpegBytes());
  std::filesystem::create_directory(folder_ / "sub");
  Write("sub/C.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(5, true));
  ASSERT_EQ(2, server_.NumberOfImages(5));
  server_.ConnectionToDataLost();
  EXPECT_EQ(1, server_.IsConnectionToDataLost());
  // The refresh scans without subfolders even though the first scan included them, so the two
  // pictures become one. Its serial starts again at 0, which means keys from before a refresh must
  // not be used after it. The refresh also clears the lost-connection flag.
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
  // 0x101 has the low byte 1 and protects the file; 0x100 further down has the low byte 0 and
  // lifts the protection, although the whole number is not zero.
  EXPECT_EQ(CatalogOk, server_.ImageProtect(0, 0x101));  // the low byte counts
  EXPECT_EQ(CatalogOk, server_.ImageIsProtected(0, &isProtected));
  EXPECT_TRUE(isProtected);
  struct stat info {};
  ASSERT_EQ(0, stat(path.c_str(), &info));
  // The mask 0222 covers the write bits of owner, group and others, so protecting a file has to
  // clear all three.
  EXPECT_EQ(0u, info.st_mode & 0222);
  EXPECT_EQ(CatalogOk, server_.ImageProtect(0, 0x100));
  EXPECT_EQ(CatalogOk, server_.ImageIsProtected(0, &isProtected));
  EXPECT_FALSE(isProtected);
}

TEST_F(DiskServerTest, DeleteMovesTheFileToTheTrashAndRemovesItsPicture) {
  const std::string path = Write("A.JPG", disktest::JpegBytes());
  Write("B.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  EXPECT_EQ(CatalogOk, server_.ImageDelete(0));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(disktest::TrashFiles() + "/A.JPG"));
  EXPECT_EQ((std::vector<ImageKey>{0x00000001}), Keys(0));
  EXPECT_TRUE(platform::MessageBoxLog().empty());
  // The host asked for this deletion itself, so it gets no deleted notice. The picture has already
  // left the catalog when the call returns.
  EXPECT_TRUE(disktest::Notices::Instance().deleted.empty());
}

TEST_F(DiskServerTest, QuestionsBeforeDeletingAndWhatTheAnswersDo) {
  const std::string noTrash = disktest::FolderWithoutTrash();
  struct Case {
    const char* name;
    bool readOnly;
    bool withoutTrash;
    int answer;
    bool deleted;
  };
  for (const Case& c : {Case{"read-only answered No", true, false, platform::kIdNo, false},
                        Case{"read-only answered Yes", true, false, platform::kIdYes, true},
                        Case{"no trash answered No", false, true, platform::kIdNo, false},
                        Case{"no trash answered Yes", false, true, platform::kIdYes, true}}) {
    SCOPED_TRACE(c.name);
    // Where no folder without a trash could be made, the two cases that need one are skipped
    // rather than failed.
    if (c.withoutTrash && noTrash.empty())
      continue;
    // A new server for each case makes the picture key 0 again, and clearing the script keeps the
    // log down to the one question of this case.
    DiskCatalogServer server;
    platform::ClearMessageBoxScript();
    const std::string where = c.withoutTrash ? noTrash : folder_.Path();
    const std::string path = where + "/A.JPG";
    WriteWholeFile(path, disktest::JpegBytes());
    TextString location(where.c_str());
    ASSERT_EQ(CatalogOk, server.CreateCatalogOnLocation(&location, 0, 0));
    if (c.readOnly) {
      ASSERT_EQ(CatalogOk, server.ImageProtect(0, 1));
    }
    // The answer has to be queued before ImageDelete, which asks its question during the call.
    platform::QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(c.deleted ? CatalogOk : CatalogNotAvailable, server.ImageDelete(0));
    EXPECT_EQ(!c.deleted, std::filesystem::exists(path));
    EXPECT_EQ(c.deleted ? 0 : 1, server.NumberOfImages(0));
    ASSERT_EQ(1u, platform::MessageBoxLog().size());
    EXPECT_NE(std::string::npos, platform::MessageBoxLog()[0].text.find("A.JPG"));
    // After a No the file is still there, possibly read-only, and would be in the way when the
    // next case writes the same path. After a Yes it is already gone, which remove does not treat
    // as an error.
    std::filesystem::remove(path);
  }
  if (!noTrash.empty())
    std::filesystem::remove_all(noTrash);
}

TEST_F(DiskServerTest, DeleteMultipleStopsDeletingAtTheFirstRefusal) {
  const std::string a = Write("A.JPG", disktest::JpegBytes());
  const std::string b = Write("B.JPG", disktest::JpegBytes());
  const std::string c = Write("C.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  ASSERT_EQ(CatalogOk, server_.ImageProtect(1, 1));
  ASSERT_EQ(CatalogOk, server_.ImageProtect(2, 1));
  // A goes to the trash; B: read-only, No; C: read-only, Yes clears its
  // attribute but it is not deleted.
  platform::QueueMessageBoxAnswer(platform::kIdNo);
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  ImageKey keys[] = {0, 1, 2};
  // One refusal makes the whole call answer CatalogNotAvailable, although A has already gone. A
  // caller has to read the keys again to learn what is left.
  EXPECT_EQ(CatalogNotAvailable, server_.ImageDeleteMultiple(keys, 3));
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));
  EXPECT_TRUE(std::filesystem::exists(c));
  EXPECT_EQ((std::vector<ImageKey>{1, 2}), Keys(0));
  bool isProtected = true;
  EXPECT_EQ(CatalogOk, server_.ImageIsProtected(2, &isProtected));
  EXPECT_FALSE(isProtected);
  // A is writable and its folder has a trash, so it raises no question; B and C raise one each.
  EXPECT_EQ(2u, platform::MessageBoxLog().size());
  server_.ImageProtect(1, 0);
}

TEST_F(DiskServerTest, ThumbnailsAreMadeOnAskingAndByTheSynchronousPass) {
  Write("A.JPG", disktest::JpegBytes(1600, 1200));
  Write("B.JPG", disktest::JpegBytes(640, 480));
  ASSERT_EQ(CatalogOk, Scan(0));
  // With 0 as the second argument the call returns just what is already there, which is nothing so
  // far; with 1 it makes the thumbnail. The same pointer coming back afterwards shows that the
  // result is kept.
  EXPECT_EQ(nullptr, server_.ThumbnailImage(0, 0));
  Image* made = server_.ThumbnailImage(0, 1);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(made, server_.ThumbnailImage(0, 0));
  // This pass is finished when the call returns, so the thumbnail of B can be fetched without
  // asking for it to be made.
  EXPECT_EQ(CatalogOk, server_.GenerateThumbnails(0, 0));
  Image* second = server_.ThumbnailImage(1, 0);
  ASSERT_NE(nullptr, second);
  // 640 x 480 divided by 4 gives 160 x 120, so the proportions are kept.
  EXPECT_EQ(160, second->Width());
  EXPECT_EQ(120, second->Height());
}

}  // namespace
