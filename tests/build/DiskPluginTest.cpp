// The disk plug-in as the build tree holds it: in lib/, listed in the machine
// hive, and exporting its entry points and image-file factories alone.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "BuildTesting.h"
#include "diskserver/framework/CatalogServerApi.h"

namespace {

using namespace build_test;

const std::string kPlugin = kBuildDir + "/lib/libCorvaneDiskServer.so";

TEST(DiskPlugin, TheMachineHiveListsItAsTypeOne) {
  bool listed = false;
  for (const CatalogServer& server : CatalogServersIn(kBuildDir + "/etc/snapdeck/machine.reg")) {
    if (server.serverPath.find("libCorvaneDiskServer.so") == std::string::npos)
      continue;
    listed = true;
    EXPECT_EQ(1u, server.type);
    EXPECT_TRUE(std::filesystem::exists(kBuildDir + "/etc/snapdeck/" + server.serverPath)) << server.serverPath;
  }
  EXPECT_TRUE(listed);
}

TEST(DiskPlugin, TheDynamicSymbolTableHoldsTheEntryPointsAndFactoriesAlone) {
  std::string listing;
  ASSERT_TRUE(RunCommand("nm -D -C --defined-only '" + kPlugin + "'", &listing)) << listing;
  std::istringstream lines(listing);
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);)
    names.insert(line.substr(line.find(' ', line.find(' ') + 1) + 1));
  std::set<std::string> expected = {
      "SDXBMPImageDocFile::CreateSDXBMPImageDocFile()",
      "SDXExifImageDocFile::CreateSDXExifImageDocFile()",
      "SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile()",
      "SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile()",
      "SDXJFIFTemplateImageDocFile::CreateSDXJFIFTemplateImageDocFile()",
      "SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile()",
      "SDXPictImageDocFile::CreateSDXPictImageDocFile()",
      "SDXTiffImageDocFile::CreateSDXTiffImageDocFile()",
  };
  const std::set<std::string> notOffered = {"ImageKeyToImageIndex", "SetPhotoDevice", "CatalogSleep",
                                            "CatalogWakeUp"};
  for (const CatalogEntryPointName& entry : kCatalogEntryPointNames)
    if (!notOffered.count(entry.name))
      expected.insert(entry.name);
  EXPECT_EQ(expected, names);
}

}  // namespace
