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
    folder_.Remove();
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

void Command(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(App().MainFrame());
  App().MainFrame()->GetEventHandler()->ProcessEvent(event);
}

std::pair<bool, bool> CommandState(int id) {
  wxUpdateUIEvent event(id);
  event.SetEventObject(App().MainFrame());
  event.Check(false);
  App().MainFrame()->GetEventHandler()->ProcessEvent(event);
  return {event.GetEnabled(), event.GetChecked()};
}

void SheetTest::TearDown() {
  CloseSheet(doc_);
  Pump(20);
}

void SheetTest::Open(const std::string& folder) {
  wxDocument* doc = App().NewDocument(kDiskSheetKind);
  ASSERT_NE(doc, nullptr);
  doc_ = static_cast<CorvaneDiskContactSheetDocument*>(doc);
  sheet_ = static_cast<SDXContactSheet*>(doc_->SheetView());
  ASSERT_NE(sheet_, nullptr);
  canvas_ = sheet_->Canvas();
  // The settings may have chosen the table.
  ContactSheetPane* shown = doc_->CurrentView();
  ASSERT_TRUE(PumpUntil([&] { return shown->Canvas()->GetClientSize().x > 500 && shown->Client().right > 500; }));
  ASSERT_TRUE(doc_->OpenLocation(TextString(folder.c_str()), 0));
}

void SheetTest::Click(int32_t index, int flags) {
  const ShortRect cell = sheet_->CellRectByIndex(index);
  SendMouse(wxEVT_LEFT_DOWN, cell.left + 20, cell.top + 20, flags);
  SendMouse(wxEVT_LEFT_UP, cell.left + 20, cell.top + 20, flags);
}

void SheetTest::SendMouse(wxEventType type, int x, int y, int flags) {
  wxMouseEvent event(type);
  event.SetEventObject(canvas_);
  event.m_x = x;
  event.m_y = y;
  event.m_shiftDown = (flags & kKeyFlagShift) != 0;
  event.m_controlDown = (flags & kKeyFlagControl) != 0;
  event.m_leftDown = type != wxEVT_LEFT_UP;
  canvas_->GetEventHandler()->ProcessEvent(event);
}

}  // namespace sheettest
