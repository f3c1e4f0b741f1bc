// Opening and deleting the selected pictures one by one: the texts the
// progress shows, pictures the catalog cannot open or delete, and the
// user's cancel, which ends the loop after the picture in hand.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "browser/core/BrowserCoreTesting.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/SelectedPictureLoops.h"
#include "imagecore/ProgressTesting.h"

namespace {

using browser_test::Picture;
using browser_test::TablePictureCatalog;

// Pictures with file objects where a path is given, which fail to delete
// when told; it records what it deleted.
class SelectionCatalog : public TablePictureCatalog {
 public:
  SelectionCatalog(std::vector<Picture> pictures, std::set<size_t> undeletable)
      : TablePictureCatalog(pictures), undeletable_(std::move(undeletable)) {
    for (size_t i = 0; i < pictures.size(); ++i) {
      if (!pictures[i].path)
        continue;
      files_.emplace(KeyOf(i), browser_test::PaintedFile(4, 3));
      files_.at(KeyOf(i)).SetName(TextString(pictures[i].path->c_str()));
    }
  }
  SDXDocumentFile* ImageDocFile(ImageKey key) override {
    const auto file = files_.find(key);
    return file == files_.end() ? nullptr : &file->second;
  }
  CatalogResult ImageDelete(ImageKey key) override {
    asked.push_back(key);
    return undeletable_.count((key & 0xFFFF) - 1) ? CatalogNotAvailable : CatalogOk;
  }

  std::vector<ImageKey> asked;

 private:
  std::set<size_t> undeletable_;
  std::map<ImageKey, browser_test::PaintedFile> files_;
};

class SelectedPictureLoops : public ::testing::Test {
 protected:
  void SetUp() override {
    browser::InstallBrowserStrings();
    ASSERT_EQ(ProgressSink::Current(), &sink_);
  }
  progresstest::TextSink sink_;
};

const std::vector<Picture> kPictures = {
    {.name = "PIC00001.JPG", .path = "/p/one.jpg"},
    {.name = "PIC00002.JPG"},  // no file object
    {.path = "/p/three.jpg"},  // no name
};

struct DeleteCase {
  const char* name;
  std::set<size_t> undeletable;
  int cancelAfter;
  std::vector<size_t> asked;
  std::vector<size_t> deleted;
  std::vector<std::string> texts;
  bool finished;
};

TEST_F(SelectedPictureLoops, DeleteGoesPictureByPictureUntilCancelled) {
  const DeleteCase cases[] = {
      {"all deleted", {}, -1, {0, 1, 2}, {0, 1, 2}, {"Deleting PIC00001.JPG", "Deleting PIC00002.JPG"}, true},
      {"the second one stays, the third goes", {1}, -1, {0, 1, 2}, {0, 2},
       {"Deleting PIC00001.JPG", "Deleting PIC00002.JPG"}, true},
      {"a cancel after the first ends the loop", {}, 1, {0}, {0}, {"Deleting PIC00001.JPG"}, false},
      {"a cancel after a failed one", {0}, 1, {0}, {}, {"Deleting PIC00001.JPG"}, false},
  };
  for (const DeleteCase& test : cases) {
    SelectionCatalog pictures(kPictures, test.undeletable);
    sink_.CancelAfter(test.cancelAfter);
    std::vector<ImageKey> asked, deleted;
    for (size_t index : test.asked)
      asked.push_back(pictures.KeyOf(index));
    for (size_t index : test.deleted)
      deleted.push_back(pictures.KeyOf(index));
    EXPECT_EQ(browser::DeletePictures(pictures, {pictures.KeyOf(0), pictures.KeyOf(1), pictures.KeyOf(2)}), deleted)
        << test.name;
    EXPECT_EQ(pictures.asked, asked) << test.name;
    EXPECT_EQ(sink_.texts, test.texts) << test.name;
    EXPECT_EQ(sink_.finished, test.finished) << test.name;
  }
}

TEST_F(SelectedPictureLoops, OpenGivesEachPictureACopyOfItsFileUntilCancelled) {
  struct OpenCase {
    const char* name;
    int cancelAfter;
    std::vector<std::string> opened;
    bool finished;
  };
  const OpenCase cases[] = {
      {"every picture with a file object", -1, {"/p/one.jpg", "/p/three.jpg"}, true},
      {"a cancel after the first ends the loop", 1, {"/p/one.jpg"}, false},
  };
  for (const OpenCase& test : cases) {
    SelectionCatalog pictures(kPictures, {});
    sink_.CancelAfter(test.cancelAfter);
    std::vector<std::string> opened, texts;
    browser::OpenPictures(pictures, {pictures.KeyOf(0), pictures.KeyOf(1), pictures.KeyOf(2)},
                          [&](ImageKey key, std::unique_ptr<SDXDocumentFile> copy) {
                            ASSERT_TRUE(copy);
                            EXPECT_NE(copy.get(), pictures.ImageDocFile(key)) << "the catalog keeps its own";
                            TextString path;
                            copy->GetFileName(path);
                            opened.emplace_back(path.Text());
                          });
    for (const std::string& path : opened)
      texts.push_back("Opening image " + path.substr(path.rfind('/') + 1));
    EXPECT_EQ(opened, test.opened) << test.name;
    EXPECT_EQ(sink_.texts, texts) << test.name;
    EXPECT_EQ(sink_.finished, test.finished) << test.name;
  }
}

TEST_F(SelectedPictureLoops, APictureWhoseCopyCannotBeMadeIsLeftOut) {
  SelectionCatalog pictures(kPictures, {});
  static_cast<browser_test::PaintedFile*>(pictures.ImageDocFile(pictures.KeyOf(0)))->refuseCopies = true;
  std::vector<ImageKey> opened;
  browser::OpenPictures(pictures, {pictures.KeyOf(0), pictures.KeyOf(2)},
                        [&](ImageKey key, std::unique_ptr<SDXDocumentFile>) { opened.push_back(key); });
  EXPECT_EQ(opened, std::vector<ImageKey>{pictures.KeyOf(2)});
}

}  // namespace
