#include "shell/PrintOptionsDialog.h"

#include <wx/app.h>
#include <wx/paper.h>

#include "shell/PrintOptionsWindow.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

// The print data's paper in inches, turned for landscape; 0 x 0 when unknown.
wxRealPoint PageInches(const wxPrintData& data) {
  const wxPrintPaperType* paper =
      wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(data.GetPaperId()) : nullptr;
  if (!paper)
    return {0, 0};
  const wxSize mm = paper->GetSize();  // tenths of a millimetre
  wxRealPoint inches(mm.x / 10.0 / kMillimetresPerInch, mm.y / 10.0 / kMillimetresPerInch);
  if (data.GetOrientation() == wxLANDSCAPE)
    std::swap(inches.x, inches.y);
  return inches;
}

}  // namespace

bool PrintOptionsDialog::RunPrintDialog() {
  browser::PrintOptions options(Kind(), Count(), Selection() != 0, widthInches_, heightInches_,
                                ratio_);
  const wxRealPoint page = PageInches(PrintData());
  options.Open(page.x, page.y);
  PrintOptionsWindow window(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, options);
  if (window.ShowModal() != wxID_OK || !RunSystemPrintDialog())
    return false;
  options.Remember();
  choices_ = options.Choices();
  picturesPerPage_ = options.PicturesPerPage();
  widthInches_ = options.WidthInches();
  heightInches_ = options.HeightInches();
  return true;
}
