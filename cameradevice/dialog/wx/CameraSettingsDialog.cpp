/*
 * Puts a wxWidgets window around the settings model. Open lets the model connect and read first,
 * then creates the controls and copies the values into them. Events travel the other way: a
 * handler passes the input to the model and, where the model may derive other values, redraws from
 * it. A one-second timer refreshes the camera clock and is paused while the id is edited or the
 * time is set. OK and Cancel stop the timer and end the modal loop.
 */
#include "cameradevice/dialog/wx/CameraSettingsDialog.h"

#include <ctime>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "cameradevice/dialog/CameraSettingsStrings.h"
#include "imagecore/base/TextString.h"

using namespace camerasettings;

namespace {

// The ids resolve because the model's constructor has installed the string table. FromUTF8 yields
// an empty string if the bytes are not valid UTF-8.
wxString Text(unsigned id) {
  TextString text;
  text.LoadString(id);
  return wxString::FromUTF8(text.Text());
}

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

}  // namespace

// Only the model and timer are set up here; the window itself and its control pointers come into
// being in Open.
CameraSettingsDialog::CameraSettingsDialog(CameraSettingsHost& host) : model_(host), timer_(this, kClockTimerId) {}

// Covers a dialog that was opened but never ended through OK or Cancel, so the timer cannot fire
// into a destroyed window.
CameraSettingsDialog::~CameraSettingsDialog() { timer_.Stop(); }

bool CameraSettingsDialog::Open(wxWindow* parent) {
  {
    // The inner block restores the normal cursor before the window appears. Connecting may wait up
    // to 30 seconds on a busy device.
    wxBusyCursor wait;
    // Runs before Create, so a camera that cannot be read leaves no window behind.
    if (!model_.Open())
      return false;
  }
  if (!Create(parent, wxID_ANY, Text(kCaptionId)))
    return false;
  BuildControls();
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  cameraId_->ChangeValue(Utf8(model_.cameraId));
  ShowValues();
  ShowOptions(false);
  // Fills the clock at once; otherwise it would stay blank until the first timer event a second
  // later.
  model_.Tick(time(nullptr));
  ShowClock();
  StartClock();
  return true;
}

// Zero means the dialog never showed, which differs from both wxID_OK and wxID_CANCEL.
int CameraSettingsDialog::Run(wxWindow* parent) { return Open(parent) ? ShowModal() : 0; }

void CameraSettingsDialog::BuildControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* idBox = new wxStaticBoxSizer(wxVERTICAL, this, "Camera ID");
  // Controls in a static box are made children of the box itself, and the same is done for the
  // boxes below.
  cameraId_ = new wxTextCtrl(idBox->GetStaticBox(), kIdCameraId);
  idBox->Add(cameraId_, wxSizerFlags().Expand().Border());
  top->Add(idBox, wxSizerFlags().Expand().Border());

  auto* watchBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Adjust Internal Watch");
  date_ = new wxStaticText(watchBox->GetStaticBox(), kIdCameraDate, "");
  time_ = new wxStaticText(watchBox->GetStaticBox(), kIdCameraTime, "");
  watchBox->Add(date_, wxSizerFlags(1).CenterVertical().Border());
  watchBox->Add(time_, wxSizerFlags(1).CenterVertical().Border());
  watchBox->Add(new wxButton(watchBox->GetStaticBox(), kIdSetToPcTime, "Set to PC Time"), wxSizerFlags().Border());
  top->Add(watchBox, wxSizerFlags().Expand().Border());

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // OK and Cancel carry wxWidgets' standard ids rather than kIdOk and kIdCancel, so the toolkit's
  // own handling, such as Escape for Cancel, applies to them.
  buttons->Add(new wxButton(this, wxID_OK, "OK"), wxSizerFlags().Border());
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), wxSizerFlags().Border());
  options_ = new wxButton(this, kIdOptions, "Options >>>");
  noOptions_ = new wxButton(this, kIdNoOptions, "No Options");
  default_ = new wxButton(this, kIdDefault, "Default");
  buttons->Add(options_, wxSizerFlags().Border());
  buttons->Add(noOptions_, wxSizerFlags().Border());
  buttons->Add(default_, wxSizerFlags().Border());
  top->Add(buttons, wxSizerFlags().Center());

  // The option controls share one panel, so a single Show call in ShowOptions hides or reveals
  // them together.
  optionsPanel_ = new wxPanel(this);
  optionsPanel_->SetSizer(BuildOptions(optionsPanel_));
  top->Add(optionsPanel_, wxSizerFlags().Expand());
  SetSizer(top);

  Bind(wxEVT_BUTTON, &CameraSettingsDialog::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CameraSettingsDialog::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_BUTTON, &CameraSettingsDialog::OnDefault, this, kIdDefault);
  Bind(wxEVT_BUTTON, &CameraSettingsDialog::OnOptions, this, kIdOptions);
  Bind(wxEVT_BUTTON, &CameraSettingsDialog::OnNoOptions, this, kIdNoOptions);
  Bind(wxEVT_BUTTON, &CameraSettingsDialog::OnSetToPcTime, this, kIdSetToPcTime);
  // Bound without an id: one handler serves the four sliders and tells them apart by the event's
  // id.
  Bind(wxEVT_SLIDER, &CameraSettingsDialog::OnSlider, this);
  Bind(wxEVT_CHOICE, &CameraSettingsDialog::OnDateFormat, this, kIdDateFormat);
  Bind(wxEVT_CHOICE, &CameraSettingsDialog::OnQuality, this, kIdQuality);
  Bind(wxEVT_TIMER, &CameraSettingsDialog::OnClockTimer, this, kClockTimerId);
  // Focus events do not travel up to the parent window, so these two are bound on the text field
  // itself.
  cameraId_->Bind(wxEVT_SET_FOCUS, &CameraSettingsDialog::OnIdFocus, this);
  cameraId_->Bind(wxEVT_KILL_FOCUS, &CameraSettingsDialog::OnIdFocusLost, this);
}

wxSizer* CameraSettingsDialog::BuildOptions(wxWindow* parent) {
  auto* column = new wxBoxSizer(wxVERTICAL);

  auto* lcdBox = new wxStaticBoxSizer(wxVERTICAL, parent, "LCD Monitor");
  auto* lcd = lcdBox->GetStaticBox();
  auto* brightnessRow = new wxBoxSizer(wxHORIZONTAL);
  brightnessRow->Add(new wxStaticText(lcd, wxID_ANY, "Brightness"), wxSizerFlags().CenterVertical().Border());
  brightnessRow->Add(new wxStaticText(lcd, wxID_ANY, "D"), wxSizerFlags().CenterVertical());
  brightness_ = new wxSlider(lcd, kIdBrightness, 1, 1, kBrightnessMax);
  brightnessRow->Add(brightness_, wxSizerFlags(1).Expand());
  brightnessRow->Add(new wxStaticText(lcd, wxID_ANY, "B"), wxSizerFlags().CenterVertical());
  lcdBox->Add(brightnessRow, wxSizerFlags().Expand());
  auto* dateRow = new wxBoxSizer(wxHORIZONTAL);
  dateRow->Add(new wxStaticText(lcd, wxID_ANY, "Date Indication"), wxSizerFlags().CenterVertical().Border());
  dateFormat_ = new wxChoice(lcd, kIdDateFormat);
  // The list position is the format number the model stores and writes: 0 is off, 1 YYMMDD, 2
  // MMDDYY and 3 DDMMYY. Reordering the list would change what the camera receives.
  for (unsigned id : {kDateDisplayOffId, kYymmddId, kMmddyyId, kDdmmyyId})
    dateFormat_->Append(Text(id));
  dateRow->Add(dateFormat_, wxSizerFlags(1).Border());
  lcdBox->Add(dateRow, wxSizerFlags().Expand());
  column->Add(lcdBox, wxSizerFlags().Expand().Border());

  auto* powerBox = new wxStaticBoxSizer(wxVERTICAL, parent, "Power Save");
  auto* power = powerBox->GetStaticBox();
  auto* grid = new wxFlexGridSizer(4, wxSize(4, 4));
  grid->AddGrowableCol(1);
  // Describes the three power-save rows; the row pointers let the loop below store the new
  // controls in the dialog's members.
  const struct {
    const char* label;
    ControlId slider;
    ControlId text;
    int max;
    PowerDownRow* row;
  } rows[] = {
      {"Camera (Usually)", kIdNormalPowerDown, kIdNormalPowerDownText, kNormalPowerDownMax, &normal_},
      {"Camera-PC Connection", kIdConnectedPowerDown, kIdConnectedPowerDownText, kConnectedPowerDownMax,
       &connected_},
      {"LCD Monitor", kIdLcdPowerDown, kIdLcdPowerDownText, kLcdPowerDownMax, &lcd_},
  };
  for (const auto& r : rows) {
    grid->Add(new wxStaticText(power, wxID_ANY, r.label), wxSizerFlags().CenterVertical());
    r.row->slider = new wxSlider(power, r.slider, 1, 1, r.max, wxDefaultPosition, wxDefaultSize,
                                 wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    r.row->text = new wxStaticText(power, r.text, "", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    grid->Add(r.row->slider, wxSizerFlags().Expand());
    grid->Add(r.row->text, wxSizerFlags().CenterVertical());
    grid->Add(new wxStaticText(power, wxID_ANY, "sec"), wxSizerFlags().CenterVertical());
  }
  powerBox->Add(grid, wxSizerFlags().Expand().Border());
  column->Add(powerBox, wxSizerFlags().Expand().Border());

  auto* qualityBox = new wxStaticBoxSizer(wxVERTICAL, parent, "Quality");
  quality_ = new wxChoice(qualityBox->GetStaticBox(), kIdQuality);
  // The list stays empty for a camera type without the feature, and ShowValues then selects
  // nothing. HQ1 must come first to match kQualityHq1 = 0.
  if (model_.HasQualityList()) {
    quality_->Append(Text(kHq1Id));
    quality_->Append(Text(kHq2Id));
  }
  qualityBox->Add(quality_, wxSizerFlags().Expand().Border());
  column->Add(qualityBox, wxSizerFlags().Expand().Border());
  return column;
}

// Copies the model's values into the controls, not the reverse. The id is left out, so text being
// typed survives a redraw.
void CameraSettingsDialog::ShowValues() {
  brightness_->SetValue(model_.brightness);
  dateFormat_->SetSelection(model_.dateFormat);
  if (model_.HasQualityList())
    quality_->SetSelection(model_.quality);
  for (auto [row, value] : {std::pair{&normal_, &model_.normalPowerDown}, {&connected_, &model_.connectedPowerDown},
                            {&lcd_, &model_.lcdPowerDown}}) {
    row->slider->SetValue(value->position);
    row->text->SetLabel(Utf8(value->text));
  }
}

// Depends on optionsShown_ and the camera type, so it must run again whenever the options part is
// shown or hidden.
void CameraSettingsDialog::ApplyStates() {
  const ControlStates states = model_.States(optionsShown_);
  cameraId_->SetEditable(!states.cameraIdReadOnly);
  if (!states.cameraIdReadOnly)
    cameraId_->SetMaxLength(kMaxCameraIdLength);
  options_->Enable(states.options);
  default_->Enable(states.options);
  brightness_->Enable(states.brightness);
  dateFormat_->Enable(states.dateFormat);
  quality_->Enable(states.quality);
  for (auto [row, enabled] : {std::pair{&normal_, states.normalPowerDown}, {&connected_, states.connectedPowerDown},
                              {&lcd_, states.lcdPowerDown}}) {
    row->slider->Enable(enabled);
    row->text->Enable(enabled);
  }
}

void CameraSettingsDialog::ShowClock() {
  date_->SetLabel(Utf8(model_.dateText));
  time_->SetLabel(Utf8(model_.timeText));
}

void CameraSettingsDialog::ShowOptions(bool shown) {
  // Must be set before ApplyStates, which passes it to the model.
  optionsShown_ = shown;
  optionsPanel_->Show(shown);
  // The two buttons take turns: "Options >>>" is visible while the panel is hidden, "No Options"
  // while it is shown.
  options_->Show(!shown);
  noOptions_->Show(shown);
  ApplyStates();
  Layout();
  // Refits the window and its minimum size to what is now visible, so the dialog grows and shrinks
  // with the panel.
  GetSizer()->SetSizeHints(this);
}

void CameraSettingsDialog::StopClock() { timer_.Stop(); }

void CameraSettingsDialog::StartClock() { timer_.Start(kClockTimerMs); }

void CameraSettingsDialog::OnOk(wxCommandEvent&) {
  // Read from the field here because OK can be triggered from the keyboard while the field still
  // has focus, before OnIdFocusLost has run.
  model_.SetCameraIdText(cameraId_->GetValue().utf8_string());
  bool close = false;
  {
    wxBusyCursor wait;
    // May take a while, as the model reads the id again and writes the settings. False means the
    // id was empty, so the focus returns to that field.
    close = model_.Ok();
  }
  if (!close) {
    cameraId_->SetFocus();
    return;
  }
  StopClock();
  EndModal(wxID_OK);
}

// Drops the values held in the model. What "Default" and "Set to PC Time" already sent to the
// camera remains.
void CameraSettingsDialog::OnCancel(wxCommandEvent&) {
  StopClock();
  EndModal(wxID_CANCEL);
}

void CameraSettingsDialog::OnDefault(wxCommandEvent&) {
  model_.Defaults();
  // Redraws the controls because the model changed several values at once.
  ShowValues();
}

void CameraSettingsDialog::OnOptions(wxCommandEvent&) { ShowOptions(true); }

void CameraSettingsDialog::OnNoOptions(wxCommandEvent&) { ShowOptions(false); }

void CameraSettingsDialog::OnSetToPcTime(wxCommandEvent&) {
  // Pausing keeps the timer quiet during the device call, and starting it again gives the newly
  // shown time a full second.
  StopClock();
  model_.SetToPcTime();
  ShowClock();
  StartClock();
}

void CameraSettingsDialog::OnSlider(wxCommandEvent& event) {
  model_.MoveSlider(static_cast<ControlId>(event.GetId()), event.GetInt());
  // The redraw brings in the seconds text that the model derived from the position: moving a
  // power-save slider to 4 shows "120".
  ShowValues();
}

// No redraw is needed, as the list already shows the choice and no other control depends on it.
void CameraSettingsDialog::OnDateFormat(wxCommandEvent& event) { model_.SelectDateFormat(event.GetSelection()); }

void CameraSettingsDialog::OnQuality(wxCommandEvent& event) { model_.SelectQuality(event.GetSelection()); }

void CameraSettingsDialog::OnIdFocus(wxFocusEvent& event) {
  StopClock();
  // Skip passes the event on to the native text field, which needs it for its own focus handling,
  // such as the caret.
  event.Skip();
}

void CameraSettingsDialog::OnIdFocusLost(wxFocusEvent& event) {
  // Keeps the model's copy in step with the field; the camera itself is not written until OK.
  model_.SetCameraIdText(cameraId_->GetValue().utf8_string());
  StartClock();
  event.Skip();
}

void CameraSettingsDialog::OnClockTimer(wxTimerEvent&) {
  // Works from the current time rather than by counting ticks, so after a pause the clock catches
  // up on the next event.
  model_.Tick(time(nullptr));
  ShowClock();
}
