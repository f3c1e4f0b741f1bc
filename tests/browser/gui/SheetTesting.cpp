#include "SheetTesting.h"

#include <cstdlib>

namespace sheettest {

namespace {

// Starts the application with the build tree's machine hive, which lists the
// disk plug-in, and a user hive of its own.
class SheetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SNAPDECK_USER_HIVE", (folder_ / "user.reg").c_str(), 1);
    // Pictures deleted by the tests go to a trash of their own.
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    setenv("SNAPDECK_MACHINE_HIVE", SNAPDECK_BUILD_DIR "/etc/snapdeck/machine.reg", 1);
    platform::RegistryResetForTests();
    static char name[] = "browser_gui_tests";
    static char* args[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new SheetApp);
    ASSERT_TRUE(wxEntryStart(argc, args));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    platform::SetMessageBoxPresenter(nullptr);
    browser::InstallBrowserStrings();
    services_ = std::make_unique<StandInServices>();
    browser::SetApplicationServices(services_.get());
    Pump(100);
  }
  void TearDown() override {
    if (wxWindow* top = wxTheApp->GetTopWindow()) {
      if (auto* frame = dynamic_cast<SDXAppFrameWindow*>(top))
        frame->MarkPainted();
      top->Close(true);
      Pump(50);
    }
    App().ExitInstance();
    wxEntryCleanup();
    browser::SetApplicationServices(nullptr);
  }

  StandInServices& Services() { return *services_; }

 private:
  TempFolder folder_;
  std::unique_ptr<StandInServices> services_;
};

SheetEnvironment* const g_environment =
    static_cast<SheetEnvironment*>(::testing::AddGlobalTestEnvironment(new SheetEnvironment));

}  // namespace

StandInServices& Services() { return g_environment->Services(); }

}  // namespace sheettest
