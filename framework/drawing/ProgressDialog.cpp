#include "framework/drawing/ProgressDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/stattext.h>

namespace {

// Places a control by the dialog-unit layout of the window.
wxRect DialogUnits(wxDialog& window, int x, int y, int width, int height) {
  return {window.ConvertDialogToPixels(wxPoint(x, y)), window.ConvertDialogToPixels(wxSize(width, height))};
}

wxString PercentText(int percent) { return wxString::Format(" %d%c ", percent, '%'); }

}  // namespace

bool ProgressDialog::BuildControls(wxDialog& window) {
  window.SetTitle("Snapdeck Suite");
  window.SetClientSize(window.ConvertDialogToPixels(wxSize(215, 81)));
  const wxRect status = DialogUnits(window, 10, 7, 196, 25);
  const wxRect bar = DialogUnits(window, 24, 39, 137, 12);
  const wxRect percent = DialogUnits(window, 164, 39, 28, 12);
  const wxRect cancel = DialogUnits(window, 83, 59, 50, 14);
  statusText_ = new wxStaticText(&window, kStatusTextId, wxEmptyString, status.GetPosition(), status.GetSize(),
                                 wxST_NO_AUTORESIZE);
  progressBar_ = new wxGauge(&window, kProgressBarId, 100, bar.GetPosition(), bar.GetSize());
  percentText_ = new wxStaticText(&window, kPercentTextId, PercentText(0), percent.GetPosition(), percent.GetSize(),
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
  // The activity area covers the bar and the percentage.
  const wxRect area(bar.GetTopLeft(), percent.GetBottomRight());
  activity_ = new wxWindow(&window, kActivityId, area.GetPosition(), area.GetSize(), wxBORDER_SUNKEN);
  activity_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  activity_->Hide();
  activity_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(activity_);
    DrawActivity(dc);
  });
  new wxButton(&window, wxID_CANCEL, "Cancel", cancel.GetPosition(), cancel.GetSize());
  progressBar_->SetValue(0);
  window.CentreOnParent();
  return true;
}

void ProgressDialog::SetText(int, const char* text) {
  if (statusText_)
    statusText_->SetLabelText(wxString::FromUTF8(text ? text : ""));
}

void ProgressDialog::SetPercent(int percent) {
  PumpMessages();
  if (!progressBar_ || percent == lastPercent_)
    return;
  progressBar_->SetValue(std::clamp(percent, 0, 100));
  percentText_->SetLabel(PercentText(percent));
  lastPercent_ = percent;
}

void ProgressDialog::SetIndeterminate(int level) {
  if (level != 1 || !activity_)
    return;
  pulseCounter_ = 0;
  progressBar_->Hide();
  percentText_->Hide();
  activity_->Show();
}

void ProgressDialog::Pulse(int) {
  PumpMessages();
  if (!InActivityMode() || ++pulseCounter_ < kPulsesPerStep)
    return;
  activityPosition_ = std::min(activityPosition_ + kActivityStep, 100);
  activity_->Refresh(false);
  activity_->Update();
  pulseCounter_ = 0;
  if (activityPosition_ == 100)
    activityPosition_ = 0;
}

void ProgressDialog::Show() {
  if (Window())
    Window()->Show();
}

void ProgressDialog::Hide() {
  if (Window())
    Window()->Hide();
}

void ProgressDialog::DrawActivity(wxDC& dc) {
  const wxSize size = dc.GetSize();
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  const int width = size.GetWidth() - 2 * kActivityInset;
  const int height = size.GetHeight() - 2 * kActivityInset;
  if (width <= 0 || height <= 0)
    return;
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT), 1));
  const std::vector<wxPoint> trace = ActivityTrace(width, height, activityPosition_);
  dc.DrawLines(static_cast<int>(trace.size()), trace.data(), kActivityInset, kActivityInset);
}

std::vector<wxPoint> ProgressDialog::ActivityTrace(int width, int height, int position) {
  const int h = height / 2;
  const int q = height / 4;
  const int s = h / 4;
  const int r = h / 2;
  const int x = width * position / 100;
  const int x1 = x + 2 * q + h;
  std::vector<wxPoint> trace = {{0, h},          {x, h},          {x + q, 0},          {x + q + h, height - 1},
                                {x1, h},         {x1 + s, q},     {x1 + s + r, height - q}, {x1 + 2 * s + r, h}};
  if (trace.back().x < width)
    trace.push_back({width, h});
  return trace;
}
