#pragma once
// The Options command's sheet: the Display, Download, Wallpaper, Slideshow,
// JPEG and Magic Wand pages. A page reads the settings when it first shows;
// after OK each shown page stores what changed, in the order the pages
// apply; Cancel stores nothing.

#include <wx/propdlg.h>

#include <vector>

#include "shell/core/OptionPageValues.h"

class OptionsPage;

class OptionsSheet : public wxPropertySheetDialog {
 public:
  OptionsSheet(wxWindow* parent, const AppSettings& settings);

  const std::vector<OptionsPage*>& Pages() const { return pages_; }
  // The pages' values, in the order their apply steps run.
  std::vector<shell::OptionPageValues> ValuesToApply() const;

 private:
  void OnOk(wxCommandEvent& event);

  std::vector<OptionsPage*> pages_;  // owned by the book
};

// Runs the sheet; after OK the shown pages apply their changes. True after OK.
bool RunOptions(wxWindow* parent, AppSettings& settings, const shell::OptionsEffects& effects);
