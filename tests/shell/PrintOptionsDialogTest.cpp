// The program's print job under the virtual X server: its options dialog as
// a user fills it in, then a picture printed to a PostScript file at the
// size chosen there.
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <string>

#include "PostScriptTesting.h"
#include "TempFolder.h"
#include "WxTestEnvironment.h"
#include "framework/drawing/PrinterDevice.h"
#include "imagecore/ImageTestImages.h"
#include "imagecore/base/TextString.h"
#include "shell/PrintOptionsDialog.h"
#include "shell/PrintOptionsWindow.h"
#include "editor/view/ImagePrint.h"
#include "framework/app/SinglePicturePrint.h"

namespace {

constexpr int32_t kDotsPerInch = 300;

// The program's job printing letter pages at 300 dpi to the file, with the
// system's print dialog confirmed.
class FileOptionsJob : public PrintOptionsDialog {
 public:
  explicit FileOptionsJob(const std::string& file) : PrintOptionsDialog(browser::kImageDocumentKind) {
    printtest::PrintLetterToFile(PrintData(), file, kDotsPerInch);
  }

 protected:
  bool RunSystemPrintDialog() override { return true; }
};

// Fills in the options dialog once it is on the screen: the size on, the
// unit millimetres, the width typed; reads what the dialog shows, then OK.
class FillInWhenShown : public wxTimer {
 public:
  explicit FillInWhenShown(const char* width) : width_(width) { Start(20); }
  void Notify() override {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<PrintOptionsWindow*>(window);
      if (!dialog || !dialog->IsModal() || !dialog->IsShown())
        continue;
      Stop();
      indexOffered = dialog->FindWindow(kIndexPrintRadio)->IsEnabled();
      Click<wxCheckBox>(dialog, kSizeCheck, wxEVT_CHECKBOX);
      proposedWidth = Edit(dialog, kWidthEdit)->GetValue().utf8_string();
      Click<wxRadioButton>(dialog, kMillimetresRadio, wxEVT_RADIOBUTTON);
      Edit(dialog, kWidthEdit)->SetValue(width_);
      shownHeight = Edit(dialog, kHeightEdit)->GetValue().utf8_string();
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(dialog->FindWindow(wxID_OK));
      dialog->GetEventHandler()->ProcessEvent(ok);
      return;
    }
  }

  bool indexOffered = true;
  std::string proposedWidth;
  std::string shownHeight;

 private:
  template <typename Control>
  static void Click(wxWindow* dialog, int id, wxEventType type) {
    auto* control = static_cast<Control*>(dialog->FindWindow(id));
    control->SetValue(true);
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    event.SetInt(1);
    control->GetEventHandler()->ProcessEvent(event);
  }
  static wxTextCtrl* Edit(wxWindow* dialog, int id) { return static_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

  const char* width_;
};

// The picture at the job's size in inches, centred on the page.
class PictureAtChosenSize : public PrintPages {
 public:
  explicit PictureAtChosenSize(PrintJob& job) : job_(job) {}
  int32_t PlanPages(PrinterDevice&) override { return 1; }
  bool DrawPage(PrinterDevice& device, int32_t) override {
    double width = 0, height = 0;
    if (!job_.GetPageSizeInches(width, height))
      return false;
    const auto w = static_cast<int16_t>(width * device.DotsPerInch());
    const auto h = static_cast<int16_t>(height * device.DotsPerInch());
    const auto left = static_cast<int16_t>((device.Width() - w) / 2);
    const auto top = static_cast<int16_t>((device.Height() - h) / 2);
    auto picture = imagetest::MakeImage(kImageRgb, 600, 400, [](int x, int y, int c) {
      return static_cast<uint8_t>(x * 7 + y * 3 + c * 50);
    });
    drawn = {left, top, static_cast<int16_t>(left + w), static_cast<int16_t>(top + h)};
    return device.DrawImage(drawn, *picture, nullptr) == kStatusOk;
  }
  ShortRect drawn{};

 private:
  PrintJob& job_;
};

TEST(PrintOptionsDialog, APictureIsPrintedAtTheWidthTypedInMillimetres) {
  TempFolder folder;
  const std::string file = folder / "picture.ps";
  FileOptionsJob job(file);
  job.SetPageSize(600, 400, kDotsPerInch);  // 2 x 1.33 inches
  FillInWhenShown user("50.8");
  ASSERT_TRUE(job.BeginPrinting(1, 0));

  EXPECT_FALSE(user.indexOffered);
  EXPECT_EQ(user.proposedWidth, "8.50");  // the letter page's width
  EXPECT_EQ(user.shownHeight, "33.87");
  EXPECT_EQ(job.PrintMode(), browser::kSingleImage);
  double width = 0, height = 0;
  ASSERT_TRUE(job.GetPageSizeInches(width, height));
  EXPECT_DOUBLE_EQ(width, 2.0);

  PictureAtChosenSize pages(job);
  ASSERT_TRUE(job.Print(TextString("picture.jpg"), pages));
  const auto areas = printtest::ImageAreas(ReadWholeFile(file), kDotsPerInch);
  ASSERT_EQ(areas.size(), 1u);
  // Two inches wide on paper.
  EXPECT_EQ(areas[0].Width(), 2 * kDotsPerInch);
  EXPECT_EQ(areas[0], (framework::DeviceRect{pages.drawn.left, pages.drawn.top, pages.drawn.right,
                                             pages.drawn.bottom}));
}

// The image window's page: a picture of 900 x 600 pixels at 150 dpi (6 x 4
// inches) printed 2 inches wide as typed in the options dialog.
TEST(PrintOptionsDialog, AnImageIsPrintedAtTheWidthChosenInTheDialog) {
  TempFolder folder;
  const std::string file = folder / "image.ps";
  FileOptionsJob job(file);
  auto picture = imagetest::MakeImage(kImageRgb, 900, 600, [](int x, int y, int c) {
    return static_cast<uint8_t>(x + y * 5 + c * 70);
  });
  picture->SetResolution(150);
  job.SetPageSizeFromImage(*picture);
  FillInWhenShown user("50.8");
  ASSERT_TRUE(job.BeginPrinting(1, 0));
  EXPECT_EQ(user.shownHeight, "33.87");

  ImagePrintPage page(job, *picture, TextString("image.jpg"));
  ASSERT_TRUE(job.Print(TextString("image.jpg"), page));
  const auto areas = printtest::ImageAreas(ReadWholeFile(file), kDotsPerInch);
  ASSERT_EQ(areas.size(), 1u);
  const framework::SinglePicturePlacement planned =
      framework::PlaceSinglePicture({2550, 3300, kDotsPerInch, false, false}, {2, 4.0 / 3});
  EXPECT_EQ(planned.picture, (framework::DeviceRect{975, 1450, 1575, 1850}));
  // Two inches wide on paper; the printer places the picture on a pixel of
  // the picture's own resolution, within one printer pixel of the plan.
  EXPECT_EQ(areas[0].Width(), 2 * kDotsPerInch);
  EXPECT_EQ(areas[0].Height(), 400);
  EXPECT_NEAR(areas[0].left, planned.picture.left, 1);
  EXPECT_NEAR(areas[0].top, planned.picture.top, 1);
}

}  // namespace
