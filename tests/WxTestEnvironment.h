#pragma once
// Starts the window toolkit once for a test program (under xvfb-run in CI).
// Include it in exactly one source file of a test program that needs wx.

#include <wx/wx.h>

#include <gtest/gtest.h>

namespace snapdeck_test {

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static char name[] = "snapdeck_tests";
    static char* args[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, args));
    ASSERT_TRUE(wxTheApp && wxTheApp->CallOnInit());
  }
  void TearDown() override {
    if (wxTheApp)
      wxTheApp->OnExit();
    wxEntryCleanup();
  }
};

inline ::testing::Environment* const g_wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace snapdeck_test
