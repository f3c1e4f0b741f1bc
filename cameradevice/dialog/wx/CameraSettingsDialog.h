#pragma once
// The modal "Camera Settings" dialog: the window over CameraSettingsModel.
// The options part below the buttons shows after "Options >>>" and hides
// again after "No Options"; the camera clock ticks once a second while the
// dialog is open.

#include <wx/dialog.h>
#include <wx/timer.h>

#include "cameradevice/dialog/CameraSettingsModel.h"

class wxButton;
class wxChoice;
class wxPanel;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class CameraSettingsDialog : public wxDialog {
 public:
  static constexpr int kClockTimerId = 501;

  explicit CameraSettingsDialog(CameraSettingsHost& host);
  ~CameraSettingsDialog() override;

  // Reads the camera (under the wait cursor) and builds the window; false
  // when the dialog must not show.
  bool Open(wxWindow* parent = nullptr);
  // Open, then ShowModal: wxID_OK, wxID_CANCEL, or 0 when it did not show.
  int Run(wxWindow* parent = nullptr);

  bool OptionsShown() const { return optionsShown_; }
  const camerasettings::CameraSettingsModel& Model() const { return model_; }
  bool ClockRunning() const { return timer_.IsRunning(); }

 private:
  void BuildControls();
  wxSizer* BuildOptions(wxWindow* parent);
  // Shows the model's option values, and which controls take input.
  void ShowValues();
  void ApplyStates();
  void ShowClock();
  void ShowOptions(bool shown);
  void StopClock();
  void StartClock();

  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnDefault(wxCommandEvent& event);
  void OnOptions(wxCommandEvent& event);
  void OnNoOptions(wxCommandEvent& event);
  void OnSetToPcTime(wxCommandEvent& event);
  void OnSlider(wxCommandEvent& event);
  void OnDateFormat(wxCommandEvent& event);
  void OnQuality(wxCommandEvent& event);
  void OnIdFocus(wxFocusEvent& event);
  void OnIdFocusLost(wxFocusEvent& event);
  void OnClockTimer(wxTimerEvent& event);

  camerasettings::CameraSettingsModel model_;
  wxTimer timer_;
  bool optionsShown_ = false;
  wxTextCtrl* cameraId_ = nullptr;
  wxStaticText* date_ = nullptr;
  wxStaticText* time_ = nullptr;
  wxButton* options_ = nullptr;
  wxButton* noOptions_ = nullptr;
  wxButton* default_ = nullptr;
  wxPanel* optionsPanel_ = nullptr;
  wxSlider* brightness_ = nullptr;
  wxChoice* dateFormat_ = nullptr;
  wxChoice* quality_ = nullptr;
  struct PowerDownRow {
    wxSlider* slider = nullptr;
    wxStaticText* text = nullptr;
  };
  PowerDownRow normal_, connected_, lcd_;
};
