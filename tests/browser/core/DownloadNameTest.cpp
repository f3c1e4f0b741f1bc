#include "browser/core/DownloadName.h"

#include <gtest/gtest.h>

#include "BrowserCoreTesting.h"
#include "TempFolder.h"
#include "browser/core/AutoName.h"
#include "browser/core/BrowserStrings.h"
#include "platform/MessageBox.h"

namespace {

using namespace browser;
using browser_test::Picture;
using browser_test::TablePictureCatalog;

Picture CameraPicture(std::optional<std::string> name, std::optional<std::string> extension = ".JPG") {
  Picture picture{.name = std::move(name)};
  if (extension)
    picture.properties[kPropertyExtension] = *extension;
  return picture;
}

class DownloadNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallBrowserStrings();
    platform::ClearMessageBoxScript();
    host.checkConnection = [this] { ++connectionChecks; };
  }
  void TearDown() override { platform::ClearMessageBoxScript(); }

  // The name made for the only picture of a catalog; "none" when none is.
  std::string NameFor(const Picture& picture, DownloadNaming naming) {
    TablePictureCatalog catalog({picture});
    std::string name = "none";
    std::string target = folder.Path() + "/";
    const int made = MakeDownloadFileName(catalog, host, catalog.KeyOf(0), naming, name, target);
    EXPECT_EQ(made == 1, name != "none");
    return name;
  }

  TempFolder folder;
  DownloadNamingHost host;
  int connectionChecks = 0;
};

// A name that is no plain file name never leaves the folder: its last
// component is used, else an automatic name.
TEST_F(DownloadNameTest, CameraNamesAreUsedAsPlainFileNamesInsideTheFolder) {
  WriteWholeFile(folder / "PIC00007.JPG", "x");
  struct Case {
    std::optional<std::string> camera;
    bool namesFailed;
    std::string name;
  };
  const Case cases[] = {
      {"DSC01234.JPG", false, "DSC01234.JPG"},
      {"0003", true, "PIC00003.JPG"},
      {"../x", false, "x"},
      {"a/b", false, "b"},
      {"/etc/passwd", false, "passwd"},
      {"..", false, "PIC00008.JPG"},
      {"", false, "PIC00008.JPG"},
      {"a\x01" "b", false, "PIC00008.JPG"},
      {"a\nb", false, "PIC00008.JPG"},
      {"../..", true, "...JPG"},  // a number text with slashes: its last component
      {std::nullopt, false, "none"},
  };
  for (const Case& c : cases) {
    host.fileNamesFailed = c.namesFailed;
    connectionChecks = 0;
    EXPECT_EQ(NameFor(CameraPicture(c.camera), DownloadNaming::CameraNames), c.name) << c.camera.value_or("none");
    EXPECT_EQ(connectionChecks, 1);
  }
  EXPECT_EQ(folder.Listing(), "PIC00007.JPG");
}

TEST_F(DownloadNameTest, AutomaticNamesFollowTheHighestOnDiskWithThePicturesExtension) {
  WriteWholeFile(folder / "PIC00007.JPG", "x");
  TablePictureCatalog catalog({CameraPicture("DSC1.JPG"), CameraPicture("DSC2.JPG"), CameraPicture("DSC3.TIF", ".TIF"),
                               CameraPicture("DSC4.JPG", std::nullopt)});
  std::string target = folder.Path() + "/";
  std::vector<std::string> names;
  for (size_t i = 0; i < 3; ++i) {
    std::string name;
    ASSERT_EQ(MakeDownloadFileName(catalog, host, catalog.KeyOf(i), DownloadNaming::AutoNames, name, target), 1);
    WriteWholeFile(folder / name, "x");
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"PIC00008.JPG", "PIC00009.JPG", "PIC00001.TIF"}));
  std::string name = "none";
  EXPECT_EQ(MakeDownloadFileName(catalog, host, catalog.KeyOf(3), DownloadNaming::AutoNames, name, target), 0);
  EXPECT_EQ(name, "none");
  EXPECT_EQ(target, folder.Path() + "/");
  EXPECT_EQ(connectionChecks, 0);
}

// A full folder asks for another one; the name is made there and the folder
// changes for the caller.
TEST_F(DownloadNameTest, AFullFolderOffersAnotherFolder) {
  WriteWholeFile(folder / "PIC09999.JPG", "x");
  TempFolder other;
  WriteWholeFile(other / "PIC00002.JPG", "x");
  struct Case {
    int answer;
    std::optional<std::string> chosen;
    std::string name;
    std::string folderAfter;
  };
  const Case cases[] = {
      {platform::kIdCancel, other.Path(), "none", folder.Path() + "/"},
      {platform::kIdOk, std::nullopt, "none", folder.Path() + "/"},
      {platform::kIdOk, other.Path(), "PIC00003.JPG", other.Path() + "/"},
  };
  for (const Case& c : cases) {
    platform::ClearMessageBoxScript();
    platform::QueueMessageBoxAnswer(c.answer);
    std::vector<std::string> offered;
    host.chooseFolder = [&](const std::string& start) {
      offered.push_back(start);
      return c.chosen;
    };
    TablePictureCatalog catalog({CameraPicture("DSC1.JPG")});
    std::string name = "none";
    std::string target = folder.Path() + "/";
    EXPECT_EQ(MakeDownloadFileName(catalog, host, catalog.KeyOf(0), DownloadNaming::AutoNames, name, target),
              c.name != "none");
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(target, c.folderAfter);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].text,
              "Folder " + folder.Path() + "/ has no more room for auto-named files.  Select a new folder?");
    EXPECT_EQ(offered, c.answer == platform::kIdOk ? std::vector<std::string>{folder.Path()}
                                                   : std::vector<std::string>{});
  }
}

TEST(FolderWithoutSlash, TheRootKeepsItsSlash) {
  EXPECT_EQ(FolderWithoutSlash("/a/b/"), "/a/b");
  EXPECT_EQ(FolderWithoutSlash("/a/b"), "/a/b");
  EXPECT_EQ(FolderWithoutSlash("/"), "/");
}

}  // namespace
