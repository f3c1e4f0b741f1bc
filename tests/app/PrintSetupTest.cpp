#include <wx/generic/prntdlgg.h>

#include <wx/timer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTesting.h"
#include "TempFolder.h"
#include "framework/app/DefaultPrinter.h"
#include "framework/app/PrintJob.h"
#include "platform/Registry.h"

using namespace apptest;

namespace {

// Puts an `lpstat` on the PATH that answers `lpstat -d` with the text, as
// the print system does; gone with the object.
class FakePrintSystem {
 public:
  explicit FakePrintSystem(const std::string& answer) : path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const std::string tool = folder_ / "lpstat";
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' '" << answer << "'\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    setenv("PATH", (folder_.Path() + ":" + path_).c_str(), 1);
  }
  ~FakePrintSystem() { setenv("PATH", path_.c_str(), 1); }

 private:
  TempFolder folder_;
  std::string path_;
};

// Sets the old WIN.INI [windows] "device", which no longer decides anything.
void SetWinIniDevice(const char* device) {
  platform::RegKey key{};
  ASSERT_EQ(platform::RegCreateKey(platform::HKEY_CURRENT_USER, "WIN.INI\\windows", &key), platform::kRegOk);
  ASSERT_EQ(platform::RegSetString(key, "device", device), platform::kRegOk);
  platform::RegCloseKey(key);
}

bool PrintSetupEnabled() {
  wxUpdateUIEvent event(kPrintSetupCommand);
  App().DocManager()->ProcessEvent(event);
  return event.GetSetEnabled() && event.GetEnabled();
}

}  // namespace

TEST(PrintSetup, EnabledWhileThePrintSystemHasADefaultPrinter) {
  SetWinIniDevice("Office Laser,winspool,LPT1:");
  struct Case {
    const char* answer;
    bool enabled;
  };
  const Case cases[] = {{"system default destination: Office_Laser", true},
                        {"no system default destination", false},
                        {"system default destination: Studio", true}};
  for (const Case& c : cases) {
    FakePrintSystem printSystem(c.answer);
    EXPECT_EQ(PrintSetupEnabled(), c.enabled) << c.answer;
  }
}

TEST(PrintSetup, DefaultDestinationInTheAnswer) {
  struct Case {
    const char* output;
    const char* name;
  };
  const Case cases[] = {{"system default destination: Office_Laser\n", "Office_Laser"},
                        {"no system default destination\n", ""},
                        {"lpstat: error\nsystem default destination: Studio  \r\n", "Studio"},
                        {"system default destination:\n", ""},
                        {"", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(framework::DefaultDestinationIn(c.output), c.name) << c.output;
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

TEST(PrintSetup, APrintJobPrintsWithTheSetupsPrinterAndPaper) {
  const std::unique_ptr<PrintJob> job = App().CreatePrintJob(0x10000);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->Kind(), 0x10000u);
  EXPECT_EQ(job->PrintData().GetOrientation(), App().PrintSetupData().GetOrientation());
  EXPECT_EQ(job->PrintData().GetPaperId(), App().PrintSetupData().GetPaperId());
  EXPECT_EQ(job->Device(), nullptr);
}
