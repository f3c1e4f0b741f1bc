#include <wx/generic/prntdlgg.h>

#include <wx/timer.h>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "platform/Registry.h"

using namespace apptest;

namespace {

// Sets WIN.INI [windows] "device"; an empty text removes it.
void SetDefaultPrinter(const char* device) {
  platform::RegKey key{};
  ASSERT_EQ(platform::RegCreateKey(platform::HKEY_CURRENT_USER, "WIN.INI\\windows", &key), platform::kRegOk);
  if (*device)
    ASSERT_EQ(platform::RegSetString(key, "device", device), platform::kRegOk);
  else
    platform::RegDeleteValue(key, "device");
  platform::RegCloseKey(key);
}

bool PrintSetupEnabled() {
  wxUpdateUIEvent event(kPrintSetupCommand);
  App().DocManager()->ProcessEvent(event);
  return event.GetSetEnabled() && event.GetEnabled();
}

}  // namespace

TEST(PrintSetup, EnabledWhileADefaultPrinterIsSet) {
  struct Case {
    const char* device;
    bool enabled;
  };
  const Case cases[] = {{"", false}, {"Office Laser,winspool,LPT1:", true}, {"", false}};
  for (const Case& c : cases) {
    SetDefaultPrinter(c.device);
    EXPECT_EQ(PrintSetupEnabled(), c.enabled) << '"' << c.device << '"';
  }
}

// Answers the print-setup dialog with a button once it is on the screen,
// after turning its orientation; looks for it every 20 ms until then.
class AnswerWhenShown : public wxTimer {
 public:
  explicit AnswerWhenShown(int button) : button_(button) { Start(20); }
  void Notify() override {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxGenericPrintSetupDialog*>(window);
      if (dialog && dialog->IsModal() && dialog->IsShown()) {
        Stop();
        shown = true;
        wxRadioBox* orientation = dialog->m_orientationRadioBox;
        orientation->SetSelection(1 - orientation->GetSelection());
        wxCommandEvent press(wxEVT_BUTTON, button_);
        press.SetEventObject(dialog->FindWindow(button_));
        dialog->GetEventHandler()->ProcessEvent(press);
        return;
      }
    }
  }
  bool shown = false;

 private:
  int button_;
};

TEST(PrintSetup, TheCommandShowsThePrintSetupDialogAndKeepsWhatOkAccepts) {
  struct Case {
    int button;
    bool changes;
  };
  const Case cases[] = {{wxID_CANCEL, false}, {wxID_OK, true}, {wxID_CANCEL, false}};
  for (const Case& c : cases) {
    const wxPrintOrientation before = App().PrintSetupData().GetOrientation();
    AnswerWhenShown answer(c.button);
    wxCommandEvent command(wxEVT_MENU, kPrintSetupCommand);
    App().DocManager()->ProcessEvent(command);
    EXPECT_TRUE(answer.shown) << c.button;
    EXPECT_EQ(App().PrintSetupData().GetOrientation() != before, c.changes) << c.button;
  }
}
