// The model-code table the photo device and the simulator share.

#include "camlink/CamModels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CamModels, ModelCodesGiveTheirCameraTypes) {
  struct Case { std::string code; int type; };
  const Case cases[] = {
      {"LU-100", 2},  {"LU-1X9", 2},   {"LU-200", 3},  {"LU-210", 4},   {"LU-305", 5},   {"LU-319", 6},
      {"LU-400", 7},  {"LU-500", 8},   {"LU-600", 9},  {"LU-700", 10},  {"LU-700FZ", 11}, {"LU-200XR", 12},
      {"FZ", 11},     {std::string("LU-210\0FZ", 9), 4},  // the code ends at its zero
      {"LU-2", -1},   {"lu-210", -1},  {"", -1},       {"XLU-210", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(camlink::CameraTypeOfModel(c.code, -1), c.type) << c.code;
  EXPECT_EQ(camlink::CameraTypeOfModel("unknown", 7), 7);  // no row: the type stays
}

// The types the photo device, the camera server and the settings tell apart.
TEST(CamModels, EachFeatureBelongsToItsCameraTypes) {
  using namespace camlink;
  struct Case {
    const char* feature;
    CameraFeature flag;
    std::set<int> types;
  };
  const std::set<int> fromThree = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Case cases[] = {
      {"date format", kFeatureDateFormat, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"picture records", kFeaturePictureRecords, fromThree},
      {"file names", kFeatureFileNames, fromThree},
      {"Exif pictures", kFeatureExifPictures, {8, 9, 10, 11, 12}},
      {"folders", kFeatureFolders, {9, 10, 11, 12}},
      {"LCD brightness", kFeatureLcdBrightness, {3, 4, 6, 7, 8, 9, 10, 11, 12}},
      {"LCD power-down setting", kFeatureLcdPowerDown, {3, 4, 6, 7, 8, 9, 10, 11}},
      {"power-down settings", kFeaturePowerDown, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}},
      {"date-format setting", kFeatureDateFormatSetting, {2, 3, 4, 6, 7, 8, 9, 10, 11}},
      {"settable id", kFeatureSettableId, {3, 4, 6, 7, 8, 9, 10, 11, 12}},
      {"options", kFeatureOptions, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}},
      {"quality list", kFeatureQualityList, {3, 4}},
      {"finishes transfers", kFeatureFinishesTransfers, {5, 8}},
      {"slow after file names", kFeatureSlowAfterFileNames, {5}},
      {"keeps failures", kFeatureKeepsFailures, {5}},
  };
  for (const Case& c : cases) {
    std::set<int> types;
    for (int type = -1; type <= 13; ++type)
      if (CameraHas(type, c.flag))
        types.insert(type);
    if (c.types.count(0))  // a type outside the table has those of type 0
      types.erase(-1), types.erase(13);
    EXPECT_EQ(types, c.types) << c.feature;
  }
}

}  // namespace
