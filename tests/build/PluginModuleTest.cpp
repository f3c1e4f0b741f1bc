// The catalog-server plug-ins as the build tree holds them: in lib/, listed
// in the machine hive with their type, and exporting their entry points and
// image-file factories alone.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "BuildTesting.h"
#include "diskserver/framework/CatalogServerApi.h"

namespace {

using namespace build_test;

struct Plugin {
  const char* file;
  uint32_t type;
  std::set<std::string> factories;
  std::set<std::string> notOffered;  // entry points of the interface it leaves out
  std::set<std::string> additions;   // exports beyond the interface
};

const Plugin kPlugins[] = {
    {"libCorvaneDiskServer.so",
     1,
     {"SDXBMPImageDocFile::CreateSDXBMPImageDocFile()", "SDXExifImageDocFile::CreateSDXExifImageDocFile()",
      "SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile()",
      "SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile()",
      "SDXJFIFTemplateImageDocFile::CreateSDXJFIFTemplateImageDocFile()",
      "SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile()", "SDXPictImageDocFile::CreateSDXPictImageDocFile()",
      "SDXTiffImageDocFile::CreateSDXTiffImageDocFile()"},
     {"ImageKeyToImageIndex", "SetPhotoDevice", "CatalogSleep", "CatalogWakeUp"},
     {}},
    {"libCorvaneCameraServer.so",
     16,
     {"SDXExifImageDocFile::CreateSDXExifImageDocFile()", "SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile()",
      "SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile()",
      "SDXJFIFTemplateImageDocFile::CreateSDXJFIFTemplateImageDocFile()",
      "SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile()", "SDXTiffImageDocFile::CreateSDXTiffImageDocFile()"},
     {"ImageChanged", "CatalogSleep", "CatalogWakeUp"},
     {"CreatePhotoDevice", "DestroyPhotoDevice"}},
};

class PluginModule : public ::testing::TestWithParam<Plugin> {};

TEST_P(PluginModule, TheMachineHiveListsItWithItsType) {
  bool listed = false;
  for (const CatalogServer& server : CatalogServersIn(kBuildDir + "/etc/snapdeck/machine.reg")) {
    if (server.serverPath.find(GetParam().file) == std::string::npos)
      continue;
    listed = true;
    EXPECT_EQ(GetParam().type, server.type);
    EXPECT_TRUE(std::filesystem::exists(kBuildDir + "/etc/snapdeck/" + server.serverPath)) << server.serverPath;
  }
  EXPECT_TRUE(listed);
}

TEST_P(PluginModule, TheDynamicSymbolTableHoldsTheEntryPointsAndFactoriesAlone) {
  std::string listing;
  ASSERT_TRUE(RunTool("nm -D -C --defined-only '" + kBuildDir + "/lib/" + GetParam().file + "'", &listing))
      << listing;
  std::istringstream lines(listing);
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);)
    names.insert(line.substr(line.find(' ', line.find(' ') + 1) + 1));
  std::set<std::string> expected = GetParam().factories;
  expected.insert(GetParam().additions.begin(), GetParam().additions.end());
  for (const CatalogEntryPointName& entry : kCatalogEntryPointNames)
    if (!GetParam().notOffered.count(entry.name))
      expected.insert(entry.name);
  EXPECT_EQ(expected, names);
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginModule, ::testing::ValuesIn(kPlugins),
                         [](const auto& info) { return std::string(info.param.type == 1 ? "Disk" : "Camera"); });

}  // namespace
