// Starts the editor's test application once for the test program.

#include "ImageWindowTesting.h"

namespace {

class ImageWindowEnvironment : public apptest::AppEnvironment {
 protected:
  apptest::TestImageApp* MakeApp(const std::string& spillFolder) override {
    return new imagewindowtest::EditorTestApp(spillFolder);
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ImageWindowEnvironment);

}  // namespace
