// The model-code table the photo device and the simulator share.

#include "camlink/CamModels.h"

#include <gtest/gtest.h>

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

}  // namespace
