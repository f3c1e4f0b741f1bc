#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

#include "diskserver/DiskCatalog.h"
#include "diskserver/DiskServerTesting.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/Image.h"
#include "platform/SafeReplace.h"
#include "fileformats/worker/PreviewWorker.h"

namespace {

using namespace std::chrono_literals;
using disktest::Notices;

// Holds the pass's decode of one file: counts `reached` down when the decode
// of the file whose path ends in `name` begins, then waits for `release`,
// or without one for the pass's cancel. Other files, and the same file
// again, decode at once.
struct DecodeGate {
  std::string name;
  std::latch* release = nullptr;
  std::latch reached{1};
  std::atomic<bool> held{false};
};
std::atomic<DecodeGate*> gate{nullptr};

std::unique_ptr<Image> GatedDecoder(SDXImageDocFile& file, ProgressSink* cancel) {
  TextString path;
  file.GetFileName(path);
  const std::string text = path.Text();
  DecodeGate* current = gate.load();
  if (current && text.ends_with(current->name) && !current->held.exchange(true)) {
    current->reached.count_down();
    if (current->release)
      current->release->wait();
    else
      static_cast<DecodeCancel*>(cancel)->WaitUntilCancelled();
  }
  return PreviewWorker::MakeThumbnail(file, cancel);
}

class DiskCatalogThreadTest : public disktest::DiskServerTest {
 protected:
  void SetUp() override {
    DiskServerTest::SetUp();
    DiskCatalog::SetPollInterval(30ms);
    DiskCatalog::SetThumbnailDecoder(GatedDecoder);
  }
  void TearDown() override {
    server_.DoneWithCatalog(0);
    server_.DoneWithCatalog(1);
    gate.store(nullptr);
    DiskServerTest::TearDown();
  }
  // The keys of the catalog's pictures that have their thumbnail.
  std::vector<ImageKey> KeysWithThumbnails(CatalogHandle handle) {
    server_.HostTurn();
    std::vector<ImageKey> made;
    for (ImageKey key : Keys(handle))
      if (server_.ThumbnailImage(key, 0))
        made.push_back(key);
    return made;
  }

  // Runs host turns until every picture of the catalog has a thumbnail.
  bool WaitForThumbnails(CatalogHandle handle) {
    for (int turn = 0; turn < 2000; ++turn) {
      server_.HostTurn();
      bool all = true;
      for (ImageKey key : Keys(handle))
        all = all && server_.ThumbnailImage(key, 0) != nullptr;
      if (all)
        return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // Starts the background pass and waits until the watcher looks.
  void Watch(CatalogHandle handle) {
    ASSERT_EQ(CatalogOk, server_.GenerateThumbnails(handle, 1));
    ASSERT_TRUE(WaitForThumbnails(handle));
    Catalog* catalog = server_.FindCatalog(handle);
    for (int turn = 0; turn < 2000 && !(catalog->Flags() & Catalog::kWatcherRunning); ++turn)
      std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(catalog->Flags() & Catalog::kWatcherRunning);
  }
  // Watches a folder of A.JPG and B.JPG and deletes B.JPG; its path once
  // the deleted notice came.
  std::string WatchAndDeleteB() {
    Write("A.JPG", disktest::JpegBytes());
    const std::string b = Write("B.JPG", disktest::JpegBytes());
    EXPECT_EQ(CatalogOk, Scan(0));
    Watch(0);
    std::filesystem::remove(b);
    EXPECT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().deleted.empty(); }));
    return b;
  }
  // Returns once the watcher acted on everything done before, so a second
  // notice would have come: the watcher takes changes in their order, and a
  // marker picture made now is added, then deleted, after them. The marker's
  // two notices are forgotten.
  void LetTheWatcherLookAgain() {
    Notices& notices = Notices::Instance();
    const std::string marker = Write("ZZ-MARKER.JPG", disktest::JpegBytes());
    ASSERT_TRUE(notices.WaitFor([&] {
      return std::any_of(notices.added.begin(), notices.added.end(), [&](const auto& a) { return a.first == marker; });
    }));
    const ImageKey key = server_.FindCatalog(0)->FindImageByPath(marker);
    std::filesystem::remove(marker);
    ASSERT_TRUE(notices.WaitFor([&] { return std::find(notices.deleted.begin(), notices.deleted.end(), key) != notices.deleted.end(); }));
    std::lock_guard lock(notices.mutex);
    std::erase_if(notices.added, [&](const auto& a) { return a.first == marker; });
    std::erase(notices.deleted, key);
  }
};

TEST_F(DiskCatalogThreadTest, EmbeddedThumbnailsOf160x120AreTakenWithoutDecoding) {
  for (const char* name : {"A.JPG", "B.JPG", "C.JPG"})
    Write(name, disktest::ExifJpegWithThumbnail(200));
  ASSERT_EQ(CatalogOk, Scan(0));
  ASSERT_EQ(CatalogOk, server_.GenerateThumbnails(0, 1));
  ASSERT_TRUE(WaitForThumbnails(0));
  for (ImageKey key : Keys(0)) {
    Image* thumbnail = server_.ThumbnailImage(key, 0);
    ASSERT_EQ(160, thumbnail->Width());
    ASSERT_EQ(120, thumbnail->Height());
    uint8_t rgb[3] = {};
    ASSERT_EQ(kStatusOk, thumbnail->ReadRect(rgb, 3, ShortRect(80, 60, 81, 61), kFormatThreeChannels, 1));
    EXPECT_NEAR(200, rgb[0], 8);  // the embedded picture's flat colour, not the gradient
    EXPECT_NEAR(0, rgb[1], 8);
  }
}

TEST_F(DiskCatalogThreadTest, TheBackgroundPassMakesEveryMissingThumbnail) {
  for (const char* name : {"A.JPG", "B.JPG", "C.JPG", "D.JPG"})
    Write(name, disktest::JpegBytes(800, 600));
  ASSERT_EQ(CatalogOk, Scan(0));
  ASSERT_EQ(CatalogOk, Scan(1));
  ASSERT_EQ(CatalogOk, server_.GenerateThumbnails(0, 1));
  ASSERT_EQ(CatalogOk, server_.GenerateThumbnails(1, 1));  // both share the module's worker
  ASSERT_TRUE(WaitForThumbnails(0));
  ASSERT_TRUE(WaitForThumbnails(1));
  EXPECT_EQ(160, server_.ThumbnailImage(0x00010003, 0)->Width());
}

TEST_F(DiskCatalogThreadTest, ThePassReadsEachPictureFileOnce) {
  // Decoded and embedded thumbnails: the probe, the header, the embedded
  // thumbnail's search and the decode all read one copy of the file.
  for (const char* name : {"A.JPG", "B.JPG", "C.JPG"})
    Write(name, disktest::JpegBytes(800, 600));
  Write("D.JPG", disktest::ExifJpegWithThumbnail(200));
  ASSERT_EQ(CatalogOk, Scan(0));
  const uint64_t before = DiskFile::ReadOpenCount();
  ASSERT_EQ(CatalogOk, server_.GenerateThumbnails(0, 1));
  ASSERT_TRUE(WaitForThumbnails(0));
  EXPECT_EQ(4u, DiskFile::ReadOpenCount() - before);
}

TEST_F(DiskCatalogThreadTest, ADeletedFileGivesExactlyOneDeletedNotice) {
  WatchAndDeleteB();
  ASSERT_FALSE(HasFailure());
  LetTheWatcherLookAgain();
  std::lock_guard lock(Notices::Instance().mutex);
  EXPECT_EQ(std::vector<ImageKey>{0x00000001}, Notices::Instance().deleted);
  EXPECT_EQ(1u, Notices::Instance().Total());
  EXPECT_EQ(1, server_.FindCatalog(0)->KnownFileCount());
  EXPECT_EQ(std::vector<ImageKey>{0x00000000}, Keys(0));
}

TEST_F(DiskCatalogThreadTest, AFileGoneFromASubfolderIsReportedDeletedToo) {
  Write("A.JPG", disktest::JpegBytes());
  std::filesystem::create_directory(folder_ / "sub");
  const std::string c = Write("sub/C.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0, true));
  Watch(0);
  std::filesystem::remove(c);
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().deleted.empty(); }));
  LetTheWatcherLookAgain();
  std::lock_guard lock(Notices::Instance().mutex);
  EXPECT_EQ(std::vector<ImageKey>{0x00000001}, Notices::Instance().deleted);
  EXPECT_EQ(1u, Notices::Instance().Total());
}

TEST_F(DiskCatalogThreadTest, AfterTheHostDeletedAPictureANewFileIsStillSeen) {
  Write("A.JPG", disktest::JpegBytes());
  Write("B.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  Watch(0);
  ASSERT_EQ(CatalogOk, server_.ImageDelete(0));
  Write("C.JPG", disktest::JpegBytes());
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().added.empty(); }));
  LetTheWatcherLookAgain();
  std::lock_guard lock(Notices::Instance().mutex);
  EXPECT_EQ(1u, Notices::Instance().Total());
  EXPECT_EQ((std::vector<ImageKey>{0x00000001, 0x00000002}), Keys(0));
}

TEST_F(DiskCatalogThreadTest, AFileDeletedAndMadeAgainUnderItsNameIsAddedAgain) {
  const std::string b = WatchAndDeleteB();
  ASSERT_FALSE(HasFailure());
  Write("B.JPG", disktest::JpegBytes(32, 24));
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().added.empty(); }));
  LetTheWatcherLookAgain();
  std::lock_guard lock(Notices::Instance().mutex);
  EXPECT_EQ(std::vector<ImageKey>{0x00000001}, Notices::Instance().deleted);
  ASSERT_EQ(1u, Notices::Instance().added.size());
  EXPECT_EQ(b, Notices::Instance().added[0].first);
  EXPECT_EQ(2u, Notices::Instance().Total());
  EXPECT_EQ((std::vector<ImageKey>{0x00000000, 0x00000002}), Keys(0));
  EXPECT_EQ(0x00000002u, server_.FindCatalog(0)->FindImageByPath(b));
}

TEST_F(DiskCatalogThreadTest, ARenameInOneStepGivesOneAddedNoticeAndNoDeletedOne) {
  const std::string a = Write("A.JPG", disktest::JpegBytes());
  Write("B.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  Watch(0);
  std::filesystem::rename(a, folder_ / "C.JPG");
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().added.empty(); }));
  LetTheWatcherLookAgain();
  std::lock_guard lock(Notices::Instance().mutex);
  ASSERT_EQ(1u, Notices::Instance().added.size());
  EXPECT_EQ(folder_ / "C.JPG", Notices::Instance().added[0].first);
  EXPECT_EQ(0, Notices::Instance().added[0].second);
  EXPECT_EQ(1u, Notices::Instance().Total());
  EXPECT_EQ((std::vector<ImageKey>{0x00000001, 0x00000002}), Keys(0));
}

TEST_F(DiskCatalogThreadTest, TouchingAPictureGivesOneModifiedNotice) {
  const std::string a = Write("A.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  Watch(0);
  SDXDocumentFile* before = server_.ImageDocFile(0);
  const timeval later[2] = {{2000000000, 5}, {2000000000, 5}};
  ASSERT_EQ(0, utimes(a.c_str(), later));
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().modified.empty(); }));
  LetTheWatcherLookAgain();
  {
    std::lock_guard lock(Notices::Instance().mutex);
    EXPECT_EQ(std::vector<ImageKey>{0x00000000}, Notices::Instance().modified);
    EXPECT_EQ(1u, Notices::Instance().Total());
  }
  server_.HostTurn();  // the old object is freed here, on the host's thread
  EXPECT_NE(before, server_.ImageDocFile(0));
  EXPECT_EQ(nullptr, server_.ThumbnailImage(0, 0));
}

TEST_F(DiskCatalogThreadTest, AFileWrittenInTwoStepsIsReportedOnce) {
  Write("A.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  Watch(0);
  const std::string jpeg = disktest::JpegBytes(640, 480);
  {
    std::ofstream out(folder_ / "B.JPG", std::ios::binary);
    out.write(jpeg.data(), static_cast<std::streamsize>(jpeg.size() / 2));
    out.flush();
    out.write(jpeg.data() + jpeg.size() / 2, static_cast<std::streamsize>(jpeg.size() - jpeg.size() / 2));
  }
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().added.empty(); }));
  LetTheWatcherLookAgain();
  std::lock_guard lock(Notices::Instance().mutex);
  EXPECT_EQ(1u, Notices::Instance().added.size());
  EXPECT_EQ(1u, Notices::Instance().Total());
}

TEST_F(DiskCatalogThreadTest, AFileStillOpenForWritingIsAddedOnlyAtItsClose) {
  DiskCatalog::SetPollInterval(1h);  // nothing here may wait on the interval
  Write("A.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  Watch(0);
  const std::string jpeg = disktest::JpegBytes(640, 480);
  const std::string b = folder_ / "B.JPG";
  const int fd = open(b.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ssize_t(jpeg.size() / 2), write(fd, jpeg.data(), jpeg.size() / 2));
  // A file written whole under a hidden name and moved in: added at once,
  // after everything the watcher was told of B so far.
  std::filesystem::rename(Write(".C.part", disktest::JpegBytes()), folder_ / "C.JPG");
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().added.empty(); }));
  {
    std::lock_guard lock(Notices::Instance().mutex);
    ASSERT_EQ(1u, Notices::Instance().added.size());
    EXPECT_EQ(folder_ / "C.JPG", Notices::Instance().added[0].first);
  }
  ASSERT_EQ(ssize_t(jpeg.size() - jpeg.size() / 2), write(fd, jpeg.data() + jpeg.size() / 2, jpeg.size() - jpeg.size() / 2));
  ASSERT_EQ(0, close(fd));
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return Notices::Instance().added.size() == 2; }));
  std::lock_guard lock(Notices::Instance().mutex);
  EXPECT_EQ(b, Notices::Instance().added[1].first);
  EXPECT_EQ(2u, Notices::Instance().Total());
  EXPECT_EQ(3, server_.FindCatalog(0)->KnownFileCount());
}

TEST_F(DiskCatalogThreadTest, APictureSavedUnderANewNameIsAddedAtOnce) {
  DiskCatalog::SetPollInterval(1h);  // nothing here may wait on the interval
  Write("A.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  Watch(0);
  const std::string jpeg = disktest::JpegBytes(640, 480);
  platform::SafeReplace save;
  ASSERT_TRUE(save.Begin(folder_ / "B.JPG"));
  ASSERT_EQ(ssize_t(jpeg.size()), write(save.Fd(), jpeg.data(), jpeg.size()));
  ASSERT_TRUE(save.Commit());
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().added.empty(); }, 5s));
  std::lock_guard lock(Notices::Instance().mutex);
  EXPECT_EQ(folder_ / "B.JPG", Notices::Instance().added[0].first);
}

TEST_F(DiskCatalogThreadTest, APendingFileThatBecomesAPictureIsAdded) {
  const std::string b = Write("B.JPG", "not yet");
  ASSERT_EQ(CatalogOk, Scan(0));
  ASSERT_EQ(1, server_.FindCatalog(0)->PendingCount());
  Watch(0);
  WriteWholeFile(b, disktest::JpegBytes());
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().added.empty(); }));
  EXPECT_EQ(0, server_.FindCatalog(0)->PendingCount());
  EXPECT_EQ(1, server_.NumberOfImages(0));
}

TEST_F(DiskCatalogThreadTest, SuspendWhileIdleReturnsAtOnceAndResumeStartsNothing) {
  Write("A.JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  Catalog* catalog = server_.FindCatalog(0);
  catalog->Suspend();
  catalog->Resume();
  EXPECT_EQ(0, catalog->Flags() & (Catalog::kThumbnailRunning | Catalog::kWatcherRunning | Catalog::kStop));
}

TEST_F(DiskCatalogThreadTest, SuspendInTheMiddleOfAPassHandsOverNothingPastThePictureItStoppedAt) {
  for (int i = 0; i < 10; ++i)
    Write("P" + std::to_string(i) + ".JPG", disktest::JpegBytes());
  ASSERT_EQ(CatalogOk, Scan(0));
  Catalog* catalog = server_.FindCatalog(0);
  DecodeGate held{.name = "/P2.JPG"};
  gate.store(&held);
  ASSERT_EQ(CatalogOk, server_.GenerateThumbnails(0, 1));
  held.reached.wait();
  catalog->Suspend();  // cancels the held decode and those beside it
  // The thumbnails come in the queue's order: only pictures before P2, even
  // though other decoders may have finished pictures after it.
  const std::vector<ImageKey> made = KeysWithThumbnails(0);
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(ImageKey(i), made[i]);
  EXPECT_LE(made.size(), 2u);
  EXPECT_TRUE(catalog->Flags() & Catalog::kThumbnailWork);
  catalog->Resume();
  EXPECT_TRUE(WaitForThumbnails(0));
}

TEST_F(DiskCatalogThreadTest, DoneWithCatalogInTheMiddleOfAPassIsClean) {
  for (const char* sub : {"a", "b"}) {
    std::filesystem::create_directory(folder_ / sub);
    for (int i = 0; i < 6; ++i)
      Write(std::string(sub) + "/P" + std::to_string(i) + ".JPG", disktest::JpegBytes());
  }
  DecodeGate held{.name = "/a/P2.JPG"};
  gate.store(&held);
  for (CatalogHandle handle : {0, 1}) {
    ASSERT_EQ(CatalogOk, Scan(handle, false, folder_ / (handle == 0 ? "a" : "b")));
    ASSERT_EQ(CatalogOk, server_.GenerateThumbnails(handle, 1));
  }
  held.reached.wait();
  server_.DoneWithCatalog(0);
  EXPECT_EQ(nullptr, server_.FindCatalog(0));
  EXPECT_TRUE(WaitForThumbnails(1));  // the other catalog's pass goes on
  server_.DoneWithCatalog(1);
  EXPECT_EQ(0, server_.NumberOfCatalogs());
}

TEST_F(DiskCatalogThreadTest, AFileReplacedDuringItsDecodeEndsWithTheNewPicturesThumbnail) {
  Write("A.JPG", disktest::JpegBytes(64, 48));
  const std::string b = Write("B.JPG", disktest::JpegBytes(64, 48));
  ASSERT_EQ(CatalogOk, Scan(0));
  std::latch release{1};
  DecodeGate held{.name = "/B.JPG", .release = &release};
  gate.store(&held);
  ASSERT_EQ(CatalogOk, server_.GenerateThumbnails(0, 1));
  held.reached.wait();
  const std::string replacement = Write(".B.new", disktest::JpegBytes(320, 96));
  std::filesystem::rename(replacement, b);
  release.count_down();
  ASSERT_TRUE(Notices::Instance().WaitFor([] { return !Notices::Instance().modified.empty(); }));
  server_.HostTurn();
  Image* thumbnail = server_.ThumbnailImage(0x00000001, 1);
  ASSERT_NE(nullptr, thumbnail);
  // The host's thumbnail of 320 x 96 (96 wide), not one of the 64 x 48 it replaced.
  EXPECT_EQ(96, thumbnail->Width());
  EXPECT_EQ(28, thumbnail->Height());
  std::lock_guard lock(Notices::Instance().mutex);
  EXPECT_EQ(std::vector<ImageKey>{0x00000001}, Notices::Instance().modified);
}

TEST_F(DiskCatalogThreadTest, AskingForAThumbnailDuringAPassMakesItAtOnce) {
  const std::string big = disktest::JpegBytes(2000, 1500);
  for (int i = 0; i < 6; ++i)
    Write("P" + std::to_string(i) + ".JPG", big);
  ASSERT_EQ(CatalogOk, Scan(0));
  ASSERT_EQ(CatalogOk, server_.GenerateThumbnails(0, 1));
  EXPECT_NE(nullptr, server_.ThumbnailImage(0x00000005, 1));
  EXPECT_TRUE(WaitForThumbnails(0));
}

}  // namespace
