// The Options sheet as a user fills it in: pages read the settings when
// first shown, typed numbers move the sliders within their limits, and only
// the pages shown and changed store anything.

#include "shell/OptionsSheet.h"

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include "ScreenTesting.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "framework/app/SettingsChangedEvent.h"
#include "platform/MessageBox.h"
#include "shell/DownloadOptionsPage.h"
#include "shell/OptionsPage.h"
#include "shell/SlideshowOptionsPage.h"
#include "shell/WandOptionsPage.h"

namespace {

template <typename Page>
Page* PageOf(OptionsSheet& sheet, shell::OptionPage kind) {
  for (size_t i = 0; i < sheet.Pages().size(); ++i)
    if (sheet.Pages()[i]->Values().Page() == kind) {
      sheet.GetBookCtrl()->SetSelection(i);
      return static_cast<Page*>(sheet.Pages()[i]);
    }
  return nullptr;
}

wxRadioButton* RadioLabelled(wxWindow& window, const wxString& label) {
  for (wxWindow* child : window.GetChildren()) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(child); radio && radio->GetLabel() == label)
      return radio;
    if (wxRadioButton* found = RadioLabelled(*child, label))
      return found;
  }
  return nullptr;
}

void Choose(wxRadioButton& radio) {
  radio.SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, radio.GetId());
  event.SetEventObject(&radio);
  event.SetInt(1);
  radio.GetEventHandler()->ProcessEvent(event);
}

class OptionsSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ClearMessageBoxScript(); }
  void TearDown() override { platform::ClearMessageBoxScript(); }
  // The shown pages' changes stored as OK stores them.
  void Apply(const OptionsSheet& sheet) {
    for (const shell::OptionPageValues& page : sheet.ValuesToApply())
      page.Apply(settings_, {.notify = [this](int notice, int argument) { sent_.emplace_back(notice, argument); }});
  }
  AppSettings settings_{"Software", "Corvane Japan", "Snapdeck Suite", "", ""};
  std::vector<std::pair<int, int>> sent_;
};

TEST_F(OptionsSheetTest, ATypedIntervalPastSixtyBecomesSixtyAndOneBelowThreeIsRefusedAtOk) {
  OptionsSheet sheet(nullptr, settings_);
  auto* page = PageOf<SlideshowOptionsPage>(sheet, shell::OptionPage::Slideshow);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->IntervalEdit()->GetValue(), "5");  // read when first shown
  page->IntervalEdit()->SetValue("75");
  EXPECT_EQ(page->IntervalSlider()->GetValue(), 60);
  EXPECT_EQ(page->IntervalEdit()->GetValue(), "60");
  EXPECT_TRUE(page->CheckValues());

  page->IntervalEdit()->SetValue("2");
  EXPECT_FALSE(page->CheckValues());
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, "Please enter an integer between 3 and 60.");
}

TEST_F(OptionsSheetTest, ATypedWandToleranceIsHeldBetween0And255OnTheSliderAndInTheBox) {
  OptionsSheet sheet(nullptr, settings_);
  auto* page = PageOf<WandOptionsPage>(sheet, shell::OptionPage::Wand);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->ToleranceSlider()->GetValue(), 32);
  const std::pair<const char*, int> cases[] = {{"300", 255}, {"-5", 0}, {"140", 140}};
  for (const auto& [typed, value] : cases) {
    page->ToleranceEdit()->SetValue(typed);
    EXPECT_EQ(page->ToleranceSlider()->GetValue(), value) << typed;
    EXPECT_EQ(page->ToleranceEdit()->GetValue(), wxString::Format("%d", value)) << typed;
  }
  Apply(sheet);
  EXPECT_EQ(settings_.wandTolerance, 140u);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(OptionsSheetTest, OkWithoutChangesStoresNothingAndPagesNeverShownApplyNothing) {
  OptionsSheet sheet(nullptr, settings_);
  Apply(sheet);
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(settings_.IsDirty());
  // Only the first page was read; a change in the settings meanwhile is not
  // undone by pages the user never opened.
  std::vector<shell::OptionPage> read;
  for (const OptionsPage* page : sheet.Pages())
    if (page->Values().IsInitialised())
      read.push_back(page->Values().Page());
  EXPECT_EQ(read, std::vector<shell::OptionPage>{shell::OptionPage::Display});
}

TEST_F(OptionsSheetTest, LowQualityOnTheJpegPageMakesNewFilesUseQuality75) {
  OptionsSheet sheet(nullptr, settings_);
  auto* page = PageOf<OptionsPage>(sheet, shell::OptionPage::Jpeg);
  ASSERT_NE(page, nullptr);
  wxRadioButton* low = RadioLabelled(*page, "Low Quality");
  ASSERT_NE(low, nullptr);
  EXPECT_TRUE(RadioLabelled(*page, "Standard Quality")->GetValue());
  Choose(*low);
  Apply(sheet);
  EXPECT_EQ(settings_.jpegCompression, 2u);
  EXPECT_EQ(SDXJPEGImageDocFile::GetDefaultQuality(), 75);
  EXPECT_EQ(sent_, (std::vector<std::pair<int, int>>{{shell::kJpegOptionsChanged, 0}}));
}

TEST_F(OptionsSheetTest, ThePortListOffersTheMachinesAdaptersAndAChosenOneBecomesThePortsDevice) {
  settings_.comPort = 2;
  wxFrame frame(nullptr, wxID_ANY, "options");
  const std::string adapter = "/dev/serial/by-id/usb-Corvane_Adapter_A1-if00-port0";
  DownloadOptionsPage page(&frame, settings_, {{adapter, "/dev/ttyUSB0", "usb-Corvane_Adapter_A1 (/dev/ttyUSB0)"}});
  page.ShowFirstTime();
  wxChoice* ports = page.PortList();
  ASSERT_EQ(ports->GetCount(), 6u);
  EXPECT_EQ(ports->GetString(0), "AUTO");
  EXPECT_TRUE(ports->GetString(2).StartsWith("COM2"));
  EXPECT_EQ(ports->GetString(5), "usb-Corvane_Adapter_A1 (/dev/ttyUSB0)");
  EXPECT_EQ(ports->GetSelection(), 2);

  ports->SetSelection(5);
  wxCommandEvent chosen(wxEVT_CHOICE, ports->GetId());
  chosen.SetEventObject(ports);
  chosen.SetInt(5);
  ports->GetEventHandler()->ProcessEvent(chosen);
  std::vector<std::pair<int, std::string>> mapped;
  EXPECT_TRUE(page.Values().Apply(settings_, {.notify = [this](int notice, int argument) {
                                                sent_.emplace_back(notice, argument);
                                              },
                                              .mapPort = [&](int slot, const std::string& device) {
                                                mapped.emplace_back(slot, device);
                                                return true;
                                              }}));
  // The adapter takes the slot the port had.
  EXPECT_EQ(mapped, (std::vector<std::pair<int, std::string>>{{2, adapter}}));
  EXPECT_EQ(settings_.comPort, 2u);
  EXPECT_EQ(sent_, (std::vector<std::pair<int, int>>{{shell::kDownloadOptionsChanged, 1}}));
}

TEST(SettingsChanged, EveryWindowInsideTheMainWindowHearsTheNoticeOnce) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
  auto* page = new wxPanel(frame);
  auto* view = new wxPanel(page);
  auto* table = new wxPanel(page);
  std::map<wxWindow*, std::vector<std::pair<int, long>>> heard;
  for (wxWindow* window : {static_cast<wxWindow*>(frame), static_cast<wxWindow*>(page), static_cast<wxWindow*>(view),
                           static_cast<wxWindow*>(table)})
    window->Bind(EVT_SETTINGS_CHANGED, [&heard, window](wxCommandEvent& event) {
      heard[window].emplace_back(event.GetInt(), event.GetExtraLong());
      event.Skip();  // a handler that passes it on does not reach the parent
    });
  framework::SendSettingsChanged(*frame, shell::kDisplayOptionsChanged, 0);
  framework::SendSettingsChanged(*frame, shell::kDownloadOptionsChanged, 1);
  const std::vector<std::pair<int, long>> expected{{shell::kDisplayOptionsChanged, 0},
                                                   {shell::kDownloadOptionsChanged, 1}};
  EXPECT_EQ(heard[page], expected);
  EXPECT_EQ(heard[view], expected);
  EXPECT_EQ(heard[table], expected);
  EXPECT_TRUE(heard[frame].empty());
  frame->Destroy();
  screentest::Pump(10);
}

}  // namespace
