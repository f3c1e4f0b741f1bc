#pragma once
// The progress window: a status text, a bar with its percentage, an activity
// trace for open-ended work and a Cancel button.

#include <vector>

#include <wx/gdicmn.h>

#include "framework/drawing/ModelessDialog.h"

class wxDC;
class wxGauge;
class wxStaticText;

class ProgressDialog : public ModelessDialog {
 public:
  // Control ids.
  static constexpr int kStatusTextId = 8538;
  static constexpr int kPercentTextId = 8537;
  static constexpr int kProgressBarId = 8536;
  static constexpr int kActivityId = 1881;

  ProgressDialog() = default;

  // The status text, whatever the level.
  void SetText(int level, const char* text) override;
  // Pumps; the bar and the percentage change only when the percent does.
  void SetPercent(int percent) override;
  // Level 1 swaps the bar and percentage for the activity trace.
  void SetIndeterminate(int level) override;
  // Pumps; in activity mode every second pulse moves the trace 1% of the
  // width on, starting again at the left after reaching the right.
  void Pulse(int level) override;

  virtual void Show();
  virtual void Hide();
  // Draws the trace at the current position, off screen, then in one block.
  virtual void DrawActivity(wxDC& dc);

  // The line of the trace in a width x height area at a position 0..100: a
  // large spike to the top and bottom edges, then a small one to the quarter
  // lines, then flat to the right edge.
  static std::vector<wxPoint> ActivityTrace(int width, int height, int position);

  int ActivityPosition() const { return activityPosition_; }
  bool InActivityMode() const { return pulseCounter_ >= 0; }

 protected:
  bool BuildControls(wxDialog& window) override;

 private:
  static constexpr int kActivityStep = 1;
  static constexpr int kPulsesPerStep = 2;
  static constexpr int kActivityInset = 3;

  wxStaticText* statusText_ = nullptr;
  wxStaticText* percentText_ = nullptr;
  wxGauge* progressBar_ = nullptr;
  wxWindow* activity_ = nullptr;
  int lastPercent_ = -1;
  int pulseCounter_ = -1;  // -1 outside activity mode
  int activityPosition_ = 0;
};
