#include "shell/OptionsSheet.h"

#include <wx/bookctrl.h>

#include <algorithm>

#include "shell/DownloadOptionsPage.h"
#include "shell/OptionsPage.h"
#include "shell/SlideshowOptionsPage.h"
#include "shell/WandOptionsPage.h"
#include "shell/core/CommandStrings.h"

namespace {

// The order the apply steps run in.
constexpr shell::OptionPage kApplyOrder[] = {shell::OptionPage::Display,   shell::OptionPage::Download,
                                             shell::OptionPage::Wallpaper, shell::OptionPage::Slideshow,
                                             shell::OptionPage::Jpeg,      shell::OptionPage::Wand};

}  // namespace

OptionsSheet::OptionsSheet(wxWindow* parent, const AppSettings& settings)
    : wxPropertySheetDialog(parent, wxID_ANY, wxString::FromUTF8(shell::CommandString(shell::kStringOptions))) {
  CreateButtons(wxOK | wxCANCEL);
  wxBookCtrlBase* book = GetBookCtrl();
  const std::pair<OptionsPage*, const char*> pages[] = {
      {new RadioOptionsPage(book, shell::OptionPage::Display, settings), "Display"},
      {new DownloadOptionsPage(book, settings), "Download"},
      {new RadioOptionsPage(book, shell::OptionPage::Wallpaper, settings), "Wallpaper"},
      {new SlideshowOptionsPage(book, settings), "Slideshow"},
      {new RadioOptionsPage(book, shell::OptionPage::Jpeg, settings), "JPEG"},
      {new WandOptionsPage(book, settings), "Magic Wand"},
  };
  for (const auto& [page, caption] : pages) {
    book->AddPage(page, caption);
    pages_.push_back(page);
  }
  pages_.front()->ShowFirstTime();
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this, book](wxBookCtrlEvent& event) {
    if (const int shown = book->GetSelection(); shown >= 0 && static_cast<size_t>(shown) < pages_.size())
      pages_[static_cast<size_t>(shown)]->ShowFirstTime();
    event.Skip();
  });
  Bind(wxEVT_BUTTON, &OptionsSheet::OnOk, this, wxID_OK);
  LayoutDialog();
}

void OptionsSheet::OnOk(wxCommandEvent& event) {
  for (size_t page = 0; page < pages_.size(); ++page) {
    if (!pages_[page]->CheckValues()) {
      GetBookCtrl()->SetSelection(page);
      return;
    }
  }
  event.Skip();
}

std::vector<shell::OptionPageValues> OptionsSheet::ValuesToApply() const {
  std::vector<shell::OptionPageValues> values;
  for (const shell::OptionPage kind : kApplyOrder) {
    const auto page = std::find_if(pages_.begin(), pages_.end(),
                                   [kind](const OptionsPage* p) { return p->Values().Page() == kind; });
    if (page != pages_.end())
      values.push_back((*page)->Values());
  }
  return values;
}

bool RunOptions(wxWindow* parent, AppSettings& settings, const shell::OptionsEffects& effects) {
  std::vector<shell::OptionPageValues> values;
  {
    OptionsSheet sheet(parent, settings);
    if (sheet.ShowModal() != wxID_OK)
      return false;
    values = sheet.ValuesToApply();
  }
  for (const shell::OptionPageValues& page : values)
    page.Apply(settings, effects);
  return true;
}
