#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TempFolder.h"
#include "fileformats/JpegTesting.h"
#include "diskserver/framework/CatalogServerApi.h"
#include "fileformats/SDXDocumentFile.h"
#include "imagecore/base/TextString.h"

namespace {

// The disk plug-in opened as the manager opens it.
class DiskServerModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = dlopen(DISK_SERVER_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module_) << dlerror();
  }
  void TearDown() override {
    if (module_)
      dlclose(module_);
  }
  template <class Fn>
  Fn Entry(const char* name) {
    return reinterpret_cast<Fn>(dlsym(module_, name));
  }

  void* module_ = nullptr;
};

TEST_F(DiskServerModuleTest, EveryEntryPointTheDiskPluginOffersResolves) {
  const std::set<std::string> absent = {"ImageKeyToImageIndex", "SetPhotoDevice", "CatalogSleep", "CatalogWakeUp"};
  for (const CatalogEntryPointName& entry : kCatalogEntryPointNames) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(absent.count(entry.name) == 0, dlsym(module_, entry.name) != nullptr);
  }
}

TEST_F(DiskServerModuleTest, TheModuleScansAFolderThroughItsEntryPoints) {
  TempFolder folder;
  WriteWholeFile(folder / "IMG0001.PCT", std::string(600, '\0'));
  TextString name;
  ASSERT_EQ(1, Entry<ServerIdentificationStringFn>("ServerIdentificationString")(&name));
  EXPECT_STREQ("Corvane Lumetra Disk", name.Text());
  TextString location(folder.Path().c_str());
  ASSERT_EQ(CatalogOk, Entry<CreateCatalogOnLocationFn>("CreateCatalogOnLocation")(&location, 0, 0));
  // PICT is not registered: the file waits as a pending entry.
  EXPECT_EQ(0, Entry<NumberOfImagesFn>("NumberOfImages")(0));
  Entry<DoneWithCatalogFn>("DoneWithCatalog")(0);
  // The host gets a PICT object from the exported factory alone.
  using Factory = SDXDocumentFile* (*)();
  auto pict = reinterpret_cast<Factory>(dlsym(module_, "_ZN19SDXPictImageDocFile25CreateSDXPictImageDocFileEv"));
  ASSERT_NE(nullptr, pict);
  SDXDocumentFile* file = pict();
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(0x10005u, file->GetFormatId());
  delete file;
  EXPECT_EQ(CatalogNotAvailable, Entry<CatalogIdentificationStringFn>("CatalogIdentificationString")(0, &name));
}

TEST_F(DiskServerModuleTest, UnloadingWhileACatalogWatchesJoinsItsThread) {
  TempFolder folder;
  auto image = jpegtest::MakeImage(kImageRgb, 320, 240);
  const jpegtest::Bytes jpeg = jpegtest::Encode(*image);
  WriteWholeFile(folder / "A.JPG", std::string(jpeg.begin(), jpeg.end()));
  TextString location(folder.Path().c_str());
  ASSERT_EQ(CatalogOk, Entry<CreateCatalogOnLocationFn>("CreateCatalogOnLocation")(&location, 0, 0));
  ASSERT_EQ(CatalogOk, Entry<GenerateThumbnailsFn>("GenerateThumbnails")(0, 1));
  ASSERT_EQ(0, dlclose(module_));  // the catalog's thread ends before its code goes
  module_ = nullptr;
  WriteWholeFile(folder / "B.JPG", std::string(jpeg.begin(), jpeg.end()));
}

}  // namespace
