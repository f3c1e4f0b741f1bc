#include "editor/view/ImagePrint.h"

#include <wx/event.h>

#include "editor/document/SDXImageDocument.h"
#include "framework/app/CommandIds.h"
#include "framework/app/DocumentKinds.h"
#include "framework/app/FrameworkApp.h"
#include "framework/app/PrintJob.h"
#include "framework/app/SinglePicturePrint.h"
#include "framework/drawing/PrinterDevice.h"
#include "framework/hooks/CommandNumbers.h"
#include "imagecore/base/Progress.h"
#include "imagecore/image/Image.h"

ImagePrintPage::ImagePrintPage(PrintJob& job, Image& image, const TextString& title)
    : job_(job), image_(image), title_(title) {}

int32_t ImagePrintPage::PlanPages(PrinterDevice&) { return 1; }

bool ImagePrintPage::DrawPage(PrinterDevice& device, int32_t) {
  double width = 0, height = 0;
  if (!job_.GetPageSizeInches(width, height))
    return false;
  const framework::PictureInches size =
      framework::WantedPictureSize(width, height, image_.Width(), image_.Height(), image_.Resolution());
  const framework::SinglePicturePlacement placed = framework::PlaceSinglePicture(
      {device.Width(), device.Height(), device.DotsPerInch(), job_.Header(), job_.Footer()}, size);
  if (!placed.picture.IsEmpty()) {
    ProgressScope scope(ProgressSink::Current());
    if (device.DrawImage(framework::ShortRectOf(placed.picture), image_, &scope) != kStatusOk)
      return false;
  }
  if (job_.Header())
    device.DrawText(title_, framework::ShortRectOf(placed.header), framework::kPrintCaptionPoints, kTextCentre);
  return true;
}

bool PrintImageDocument(SDXImageDocument& doc) {
  Image* image = doc.Model().GetWorkingImage();
  FrameworkApp* app = FrameworkApp::Instance();
  if (!image || !app)
    return false;
  std::unique_ptr<PrintJob> job = app->CreatePrintJob(kImageDocumentKind);
  if (!job)
    return false;
  job->SetPageSizeFromImage(*image);
  if (!job->BeginPrinting(1, 0))
    return true;
  const TextString title = doc.GetDisplayName();
  ImagePrintPage page(*job, *image, title);
  return job->Print(title, page);
}

bool HandlePrintCommand(wxEvent& event, SDXImageDocument* doc) {
  if (framework::CommandOf(event.GetId()) != commands::kFilePrint)
    return false;
  if (event.GetEventType() == wxEVT_MENU) {
    if (doc)
      PrintImageDocument(*doc);
    return true;
  }
  if (event.GetEventType() == wxEVT_UPDATE_UI) {
    static_cast<wxUpdateUIEvent&>(event).Enable(doc && doc->Model().GetWorkingImage());
    return true;
  }
  return false;
}
