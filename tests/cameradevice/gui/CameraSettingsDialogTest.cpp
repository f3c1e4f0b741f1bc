// The camera settings window under a virtual display, against a simulated camera.

#include "cameradevice/dialog/wx/CameraSettingsDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "WxTestEnvironment.h"
#include "cameradevice/dialog/CameraSettingsTesting.h"

namespace {

using camerasettings_test::GiveSettings;
using camerasettings_test::StandInHost;
using photodevice_test::PhotoDeviceTest;
namespace ids = camerasettings;

// Drives the settings window without a user: Click sends a button event straight to the dialog,
// and Find fetches a control by its id to read its state. Two tests call Open and inspect the
// window, the other two call Run for the modal path. The host has to be marked connected first, or
// the dialog tries to connect by itself.
class CameraSettingsDialogTest : public PhotoDeviceTest {
 protected:
  template <typename Control>
  Control* Find(CameraSettingsDialog& dialog, int id) {
    // A missing control, or one of another class, gives null and is reported with its id.
    auto* control = dynamic_cast<Control*>(dialog.FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }

  static void Click(CameraSettingsDialog& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    // The event is handled before this call returns, so no event loop is needed and the effects
    // can be checked at once.
    dialog.ProcessWindowEvent(click);
  }

  StandInHost host_{device_.get()};
};

TEST_F(CameraSettingsDialogTest, OpensWithTheCamerasValuesAndShowsOptionsOnRequest) {
  GiveSettings(Connected(4));
  host_.appConnected = true;
  auto* dialog = new CameraSettingsDialog(host_);
  ASSERT_TRUE(dialog->Open());
  EXPECT_EQ(dialog->GetTitle(), "Camera Settings");
  EXPECT_EQ(Find<wxTextCtrl>(*dialog, ids::kIdCameraId)->GetValue(), "CAMSIM");
  EXPECT_FALSE(Find<wxStaticText>(*dialog, ids::kIdCameraTime)->GetLabel().empty());
  EXPECT_TRUE(dialog->ClockRunning());
  auto* brightness = Find<wxSlider>(*dialog, ids::kIdBrightness);
  EXPECT_EQ(brightness->GetValue(), 5);
  // The slider already holds the camera's value while the options are hidden; it is just not on
  // screen.
  EXPECT_FALSE(brightness->IsShownOnScreen());
  EXPECT_EQ(Find<wxStaticText>(*dialog, ids::kIdConnectedPowerDownText)->GetLabel(), "900");
  EXPECT_EQ(Find<wxSlider>(*dialog, ids::kIdConnectedPowerDown)->GetValue(), 20);
  EXPECT_EQ(Find<wxChoice>(*dialog, ids::kIdQuality)->GetStringSelection(), "HQ2");
  // Kept to check that hiding the options again restores exactly this height.
  const int collapsed = dialog->GetSize().GetHeight();

  Click(*dialog, ids::kIdOptions);
  EXPECT_TRUE(dialog->OptionsShown());
  EXPECT_GT(dialog->GetSize().GetHeight(), collapsed);
  EXPECT_TRUE(brightness->IsEnabled());
  EXPECT_FALSE(Find<wxButton>(*dialog, ids::kIdOptions)->IsShown());
  EXPECT_TRUE(Find<wxButton>(*dialog, ids::kIdNoOptions)->IsShown());

  Click(*dialog, ids::kIdNoOptions);
  EXPECT_FALSE(dialog->OptionsShown());
  EXPECT_FALSE(brightness->IsEnabled());
  EXPECT_EQ(dialog->GetSize().GetHeight(), collapsed);
  // wxWidgets deletes the window through Destroy, so there is no delete here.
  dialog->Destroy();
}

TEST_F(CameraSettingsDialogTest, TypeFiveCameraHasAReadOnlyIdAndNoOptions) {
  Connected(5);
  host_.appConnected = true;
  auto* dialog = new CameraSettingsDialog(host_);
  ASSERT_TRUE(dialog->Open());
  EXPECT_FALSE(Find<wxTextCtrl>(*dialog, ids::kIdCameraId)->IsEditable());
  EXPECT_FALSE(Find<wxButton>(*dialog, ids::kIdOptions)->IsEnabled());
  EXPECT_FALSE(Find<wxButton>(*dialog, ids::kIdDefault)->IsEnabled());
  dialog->Destroy();
}

TEST_F(CameraSettingsDialogTest, RunsModallyUntilCancelAndStopsTheClock) {
  Connected(4);
  host_.appConnected = true;
  CameraSettingsDialog dialog(host_);
  // Run blocks until the dialog ends, so the click is queued beforehand; the modal loop then
  // carries it out.
  dialog.CallAfter([&] { Click(dialog, wxID_CANCEL); });
  EXPECT_EQ(dialog.Run(), wxID_CANCEL);
  EXPECT_FALSE(dialog.ClockRunning());
  EXPECT_EQ(host_.settingsChanged, 0);
}

TEST_F(CameraSettingsDialogTest, DoesNotShowWithoutACamera) {
  CameraSettingsDialog dialog(host_);
  // With no camera to connect to, Run returns 0 instead of a button id, after one reported error.
  EXPECT_EQ(dialog.Run(), 0);
  EXPECT_EQ(host_.errors.size(), 1u);
}

}  // namespace
