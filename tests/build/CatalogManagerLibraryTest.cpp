// The catalog-server manager as the build tree holds it: in lib/, exporting
// its SDCS_ functions under their plain names and nothing else.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "BuildTesting.h"

namespace {

using namespace build_test;

// Nothing of the core, the chooser, the image core or the C++ runtime.
TEST(CatalogManagerLibrary, TheDynamicSymbolTableHoldsTheManagerFunctionsAlone) {
  const std::set<std::string> expected = {
      "SDCS_CatalogIdentificationString", "SDCS_ConnectionToDataLost", "SDCS_CreateCatalog",
      "SDCS_CreateSpecificCatalog", "SDCS_CreateSpecificCatalogFromList", "SDCS_CreateSpecificCatalogOnLocation",
      "SDCS_DoneWithCatalog", "SDCS_GenerateThumbnails", "SDCS_ImageChanged", "SDCS_ImageCreationTime",
      "SDCS_ImageDelete", "SDCS_ImageDeleteMultiple", "SDCS_ImageDocFile", "SDCS_ImageFileName",
      "SDCS_ImageFileSize", "SDCS_ImageIsProtected", "SDCS_ImageKeyToImageIndex", "SDCS_ImageKeys",
      "SDCS_ImageModeInfo", "SDCS_ImagePanoramaInfo", "SDCS_ImageProperty", "SDCS_ImageProtect",
      "SDCS_ImageSequenceInfo", "SDCS_IsConnectionToDataLost", "SDCS_NumberOfImages", "SDCS_RefreshCatalog",
      "SDCS_SetAddedCallback", "SDCS_SetDeletedCallback", "SDCS_SetModifiedCallback", "SDCS_SetPhotoDevice",
      "SDCS_ThumbnailImage"};
  std::string listing;
  ASSERT_TRUE(RunTool("nm -D --defined-only '" + kBuildDir + "/lib/libSDXCatalogServer.so'", &listing))
      << listing;
  std::istringstream lines(listing);
  std::set<std::string> exported;
  for (std::string address, type, name; lines >> address >> type >> name;)
    exported.insert(type == "T" ? name : type + " " + name);
  EXPECT_EQ(exported, expected);
}

}  // namespace
