// The manager with the real disk plug-in, as the build tree's machine hive
// lists it: a catalog of a folder made by server name, its keys and a
// thumbnail read through the SDCS_ functions alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalogmanager/CatalogManagerTesting.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "fileformats/JpegTesting.h"
#include "imagecore/base/TextString.h"
#include "imagecore/image/Image.h"

namespace {

using namespace catalog_test;

// Makes a catalog of a temporary folder with the disk plug-in and follows its keys from the
// listing to file names and thumbnails, then checks the answers once the catalog is done. Each
// call goes through a function looked up by name in a freshly opened manager library, so the first
// handle is 0.
class DiskPluginThroughManager : public ::testing::Test {
 protected:
  // The body runs after manager_ has opened the library, which is early enough because the manager
  // scans the registry on a later call.
  DiskPluginThroughManager() { UseMachineHive(SNAPDECK_BUILD_DIR "/etc/snapdeck/machine.reg"); }
  ~DiskPluginThroughManager() override {
    unsetenv("SNAPDECK_MACHINE_HIVE");
    platform::RegistryResetForTests();
  }

  void WritePicture(const std::string& name, int width, int height) {
    const jpegtest::Bytes bytes = jpegtest::Encode(*jpegtest::MakeImage(kImageRgb, width, height));
    WriteWholeFile(pictures_ / name, std::string(bytes.begin(), bytes.end()));
  }

  TempFolder pictures_;
  ManagerLibrary manager_;
};

TEST_F(DiskPluginThroughManager, ACatalogOfAFolderListsItsKeysAndReadsAThumbnail) {
  WritePicture("IMG0001.JPG", 320, 240);
  WritePicture("IMG0002.JPG", 240, 320);
  WriteWholeFile(pictures_ / "notes.txt", "not a picture");
  TextString server("corvane lumetra disk");
  TextString location(pictures_.Path().c_str());
  const CatalogHandle handle = SDCS(manager_, CreateSpecificCatalogOnLocation)(&location, &server, 0);
  ASSERT_EQ(handle, 0);
  ASSERT_EQ(SDCS(manager_, NumberOfImages)(handle), 2);
  const ImageKey* listed = SDCS(manager_, ImageKeys)(handle);
  ASSERT_NE(listed, nullptr);
  // Copied out of the plug-in's array, because keys[0] is used again after the catalog is done.
  const std::vector<ImageKey> keys(listed, listed + 2);
  // A set, so the order in which the plug-in lists the folder does not matter.
  std::set<std::string> names;
  for (ImageKey key : keys) {
    EXPECT_EQ(CatalogOfKey(key), handle);
    TextString path;
    EXPECT_EQ(SDCS(manager_, ImageFileName)(key, &path), CatalogOk);
    const std::string name = std::filesystem::path(path.Text()).filename().string();
    names.insert(name);
    const Image* thumbnail = SDCS(manager_, ThumbnailImage)(key, 1);
    ASSERT_NE(thumbnail, nullptr) << name;
    // The picture's shape, at most 160 pixels either way.
    const bool wide = name == "IMG0001.JPG";
    // A 0 x 0 thumbnail would pass both checks that follow.
    EXPECT_GT(thumbnail->Width(), 0) << name;
    EXPECT_LE(std::max(thumbnail->Width(), thumbnail->Height()), 160) << name;
    // Compares the shape without dividing: a wide thumbnail of 160 x 120 gives 160 * 3 = 120 * 4 =
    // 480, an upright one of 120 x 160 gives 120 * 4 = 160 * 3.
    EXPECT_EQ(thumbnail->Width() * (wide ? 3 : 4), thumbnail->Height() * (wide ? 4 : 3)) << name;
  }
  EXPECT_EQ(names, (std::set<std::string>{"IMG0001.JPG", "IMG0002.JPG"}));
  SDCS(manager_, DoneWithCatalog)(handle);
  EXPECT_EQ(SDCS(manager_, NumberOfImages)(handle), 0) << "the plug-in answers as for an unknown catalog";
  EXPECT_EQ(SDCS(manager_, ThumbnailImage)(keys[0], 0), nullptr);
  EXPECT_EQ(SDCS(manager_, IsConnectionToDataLost)(&server), 1) << "intact";
}

}  // namespace
