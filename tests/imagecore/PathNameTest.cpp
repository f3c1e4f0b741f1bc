/*
 * Checks how PathName splits a path into parts, limits its length and judges whether a name can be
 * used on disk, and how AddTrailingSlash treats a bounded buffer. The part accessors return
 * pointers into one buffer for each thread, so an answer lasts only until the next accessor call
 * on that thread. The disk tests work in a temporary folder that the fixture fills with one
 * subfolder and one file.
 */
#include "imagecore/base/PathName.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "platform/Paths.h"

namespace {

TEST(PathName, PartAccessorsSplitPosixPaths) {
  struct Case {
    const char* path;
    const char* directory;
    const char* directoryWithSlash;
    const char* fileName;
    const char* extension;
    const char* title;
  };
  // The last dot after the last slash starts the extension, so the dot in `a.b` does not count and
  // `.profile` is all extension with an empty title. A path with no slash comes back whole from
  // Directory, as `photo` shows.
  const Case cases[] = {
      {"/dir/photo.jpg", "/dir", "/dir/", "photo.jpg", ".jpg", "photo"},
      {"/photo.jpg", "/", "/", "photo.jpg", ".jpg", "photo"},
      {"/", "/", "/", "", "", ""},
      {"/home/a.b/archive.tar.gz", "/home/a.b", "/home/a.b/", "archive.tar.gz", ".gz", "archive.tar"},
      {"/home/a.b/README", "/home/a.b", "/home/a.b/", "README", "", "README"},
      {"/dir/sub/", "/dir/sub", "/dir/sub/", "", "", ""},
      {"rel/photo.JPG", "rel", "rel/", "photo.JPG", ".JPG", "photo"},
      {"photo", "photo", "photo/", "photo", "", "photo"},
      {"/home/.profile", "/home", "/home/", ".profile", ".profile", ""},
      {"/f\xc3\xb6to/\xc3\xa9t\xc3\xa9.j\xc3\xa9g", "/f\xc3\xb6to", "/f\xc3\xb6to/", "\xc3\xa9t\xc3\xa9.j\xc3\xa9g",
       ".j\xc3\xa9g", "\xc3\xa9t\xc3\xa9"},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PathName path(c.path);
    EXPECT_STREQ(path.Text(), c.path);
    EXPECT_STREQ(path.Drive(), "");
    EXPECT_STREQ(path.Directory(false), c.directory);
    EXPECT_STREQ(path.Directory(true), c.directoryWithSlash);
    EXPECT_STREQ(path.FileName(), c.fileName);
    EXPECT_STREQ(path.Extension(), c.extension);
    EXPECT_STREQ(path.Title(), c.title);
  }
}

TEST(PathName, PathsLongerThanTheLimitAreRefusedNotCut) {
  // The slash and kMaxPath - 2 letters make kMaxPath - 1 characters, which leaves one place for
  // the closing null. One more letter is too many.
  const std::string longest = "/" + std::string(platform::kMaxPath - 2, 'a');
  const std::string tooLong = longest + "b";

  PathName fits(longest.c_str());
  EXPECT_FALSE(fits.HasError());
  EXPECT_EQ(std::string(fits.FileName()), longest.substr(1));
  EXPECT_EQ(std::string(fits.Directory(true)), "/");
  EXPECT_EQ(std::string(PathName(longest.c_str()).Title()), longest.substr(1));

  // Covers three ways in: from characters, from a TextString and by assignment. The assigned path
  // held a good text before, and must end up empty and marked as an error instead of keeping it.
  PathName built(tooLong.c_str());
  PathName converted{TextString(tooLong.c_str())};
  PathName assigned("/short");
  assigned = PathName(tooLong.c_str());
  for (const PathName* path : {&built, &converted, &assigned}) {
    EXPECT_TRUE(path->HasError());
    EXPECT_STREQ(path->Text(), "");
    EXPECT_STREQ(path->FileName(), "");
    EXPECT_STREQ(path->Directory(true), "");
    EXPECT_FALSE(path->IsValidName());
  }

  // Lengthened through the string operations: the accessors refuse to answer.
  fits.InsertChar(1, 'b');
  // The insert made the text one character too long for the accessor buffer, so the answers are
  // empty and not cut short.
  EXPECT_STREQ(fits.FileName(), "");
  EXPECT_STREQ(fits.Directory(false), "");
  EXPECT_FALSE(fits.IsValidName());
}

TEST(PathName, AccessorsOnOneThreadShareTheirBuffer) {
  PathName first("/a/first.jpg");
  PathName second("/b/second.tif");
  const char* name = first.FileName();
  const char* extension = second.Extension();
  // Both accessors return the same address, and the second call has replaced the first answer.
  // Code that needs two parts must copy one before asking for the next.
  EXPECT_EQ(name, extension);
  EXPECT_STREQ(name, ".tif");
}

TEST(PathName, EachThreadHasItsOwnAccessorBuffer) {
  // Holds both threads until each has its answer. Without it one thread could finish before the
  // other starts, and a buffer shared by both would go unnoticed.
  std::latch bothAnswered(2);
  auto run = [&](const char* text, const char* expected, bool* intact) {
    PathName path(text);
    const char* name = path.FileName();
    bothAnswered.arrive_and_wait();  // the other thread has written its answer too
    *intact = std::string(name) == expected;
  };
  // The threads write these flags, so they are read only after both joins.
  bool firstIntact = false;
  bool secondIntact = false;
  std::thread a(run, "/x/left.jpg", "left.jpg", &firstIntact);
  std::thread b(run, "/y/right-hand.bmp", "right-hand.bmp", &secondIntact);
  a.join();
  b.join();
  EXPECT_TRUE(firstIntact);
  EXPECT_TRUE(secondIntact);
}

TEST(PathName, CopiesAndAssignmentTakeTheText) {
  PathName original("/pics/a.jpg");
  PathName copy(original);
  PathName assigned;
  assigned = original;
  // Assigning an object to itself must keep the text, which would be lost if the target were
  // cleared before the copy.
  assigned = assigned;
  EXPECT_STREQ(copy.Text(), "/pics/a.jpg");
  EXPECT_STREQ(assigned.Text(), "/pics/a.jpg");
  EXPECT_STREQ(PathName(TextString("/t/b.tif")).Title(), "b");
}

// Gives each test a fresh folder holding `sub` and an empty `file.jpg`. The folder object is a
// member, so it lasts as long as the test that uses it.
class PathNameOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.Path();
    ASSERT_FALSE(root_.empty());
    std::filesystem::create_directory(root_ + "/sub");
    int fd = ::open((root_ + "/file.jpg").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  TempFolder folder_;
  std::string root_;
};

TEST_F(PathNameOnDisk, IsValidNameAcceptsExistingEntriesAndFreeNamesInExistingFolders) {
  struct Case {
    std::string path;
    bool valid;
  };
  // A name is valid if it exists or if its parent is an existing folder. A closing slash does not
  // change that: `newfolder/` is free, and its parent is the root.
  const Case cases[] = {
      {root_ + "/file.jpg", true},
      {root_ + "/sub", true},
      {root_ + "/sub/", true},
      {root_ + "/new.jpg", true},
      {root_ + "/sub/new.jpg", true},
      {root_ + "/newfolder/", true},
      {root_ + "/missing/new.jpg", false},
      {root_ + "/file.jpg/new.jpg", false},  // a file is no folder
      {root_ + "/" + std::string(300, 'n'), false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathName(c.path.c_str()).IsValidName(), c.valid) << c.path;
}

TEST_F(PathNameOnDisk, IsValidNameResolvesAPlainNameInTheCurrentFolder) {
  // The current folder belongs to the whole process, so it is put back at the end. The checks
  // between use EXPECT, which does not leave the test early and skip that step.
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  EXPECT_TRUE(PathName("file.jpg").IsValidName());
  EXPECT_TRUE(PathName("free.jpg").IsValidName());
  EXPECT_FALSE(PathName("nowhere/free.jpg").IsValidName());
  std::filesystem::current_path(before);
}

TEST(AddTrailingSlash, AppendsOnlyWhenAskedAndWhenItFits) {
  struct Case {
    const char* text;
    size_t size;
    bool append;
    int result;
    const char* after;
  };
  // The result is 1 when the slash is missing, 0 when it is already there and -1 when the call is
  // refused. Appending to `/dir` needs 6 bytes with the null, so size 6 works and size 5 is
  // refused with the text unchanged.
  for (Case c : {Case{"/dir", 16, true, 1, "/dir/"}, Case{"/dir", 16, false, 1, "/dir"},
                 Case{"/dir/", 16, true, 0, "/dir/"}, Case{"/", 16, true, 0, "/"}, Case{"/dir", 6, true, 1, "/dir/"},
                 Case{"/dir", 5, true, -1, "/dir"}, Case{"", 16, true, -1, ""}, Case{"/dir", 4, false, -1, "/dir"}}) {
    char buffer[16] = {};
    std::strcpy(buffer, c.text);
    // For size 4 the marker replaces the null after `/dir`, so the text has no end within its
    // buffer. That must be refused even when nothing is to be appended.
    buffer[c.size < sizeof buffer ? c.size : sizeof buffer - 1] = '#';  // the byte past the buffer's end
    EXPECT_EQ(AddTrailingSlash(buffer, c.size, c.append), c.result) << c.text << " " << c.size;
    // The length is bounded by the size, because the text may have no closing null inside it.
    EXPECT_EQ(std::string(buffer, strnlen(buffer, c.size)), c.after) << c.text << " " << c.size;
    // At size 16 the marker lies inside the buffer, so there is no byte beyond it to check.
    if (c.size < sizeof buffer) {
      EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
    }
  }
  EXPECT_EQ(AddTrailingSlash(nullptr, 16, true), -1);
}

}  // namespace
