#include "browser/SheetPrinting.h"

#include <wx/event.h>

#include "browser/SDXContactSheetDocument.h"
#include "browser/core/BrowserStrings.h"
#include "fileformats/SDXImageDocFile.h"
#include "framework/app/CommandIds.h"
#include "framework/app/DocumentKinds.h"
#include "framework/app/FrameworkApp.h"
#include "framework/app/PrintJob.h"
#include "framework/hooks/CommandNumbers.h"
#include "imagecore/base/Progress.h"

namespace browser {

namespace {

// The copy is asked for its format: a camera's picture knows its format only
// once read, its copies say they are camera pictures.
std::unique_ptr<SDXImageDocFile> ImageFileCopy(const SDXDocumentFile* file) {
  std::unique_ptr<SDXDocumentFile> copy = CloneOf(file);
  if (!copy || (copy->GetFormatId() & kFileFormatMaskAny) != kFileFormatMaskImages)
    return nullptr;
  return std::unique_ptr<SDXImageDocFile>(static_cast<SDXImageDocFile*>(copy.release()));
}

// The picture's size for the options dialog's proposal.
void SetPageSizeOf(PrintJob& job, SDXImageDocFile& file) {
  ProgressScope scope(ProgressSink::Current());
  scope.SetTextId(kStringDeterminingSize);
  if (file.ReadInfo(scope.Sink()) != kStatusOk)
    return;
  int16_t horizontal = 0, vertical = 0;
  file.GetResolution(1, horizontal, vertical);
  job.SetPageSize(file.GetWidth(), file.GetHeight(), vertical);
}

}  // namespace

std::vector<SheetPrintPicture> SheetPicturesToPrint(SDXContactSheetDocument& doc) {
  std::vector<ImageKey> keys = doc.SelectedKeys();
  if (keys.empty() && doc.SortedKeys())
    keys.assign(doc.SortedKeys(), doc.SortedKeys() + doc.ImageCount());
  const std::unique_ptr<SheetCaptions> captions = doc.Captions();
  std::vector<SheetPrintPicture> chosen;
  for (ImageKey key : keys) {
    const SDXDocumentFile* file = doc.Pictures().ImageDocFile(key);
    std::unique_ptr<SDXImageDocFile> copy = ImageFileCopy(file);
    if (!copy)
      continue;
    chosen.push_back({.file = std::move(copy),
                      .header = captions->HeaderText(file),
                      .location = captions->LocationText(file),
                      .path = captions->PathText(key),
                      .name = captions->NameText(key),
                      .date = captions->DateText(key)});
  }
  return chosen;
}

bool PrintSheetPictures(SDXContactSheetDocument& doc) {
  std::vector<SheetPrintPicture> pictures = SheetPicturesToPrint(doc);
  FrameworkApp* app = FrameworkApp::Instance();
  if (pictures.empty() || !app)
    return false;
  std::unique_ptr<PrintJob> job = app->CreatePrintJob(kDiskSheetKind);
  if (!job)
    return false;
  const bool selection = doc.SelectedCount() > 0;
  if (selection && pictures.size() == 1)
    SetPageSizeOf(*job, *pictures.front().file);
  if (!job->BeginPrinting(static_cast<int32_t>(pictures.size()), selection ? 1 : 0))
    return false;
  SheetPrintPages pages(*job, std::move(pictures));
  return job->Print(doc.Location(), pages);
}

bool HandleSheetPrintCommand(wxEvent& event, SDXContactSheetDocument& doc) {
  if (framework::CommandOf(event.GetId()) != commands::kFilePrint)
    return false;
  if (event.GetEventType() == wxEVT_MENU) {
    if (doc.ImageCount() > 0)
      PrintSheetPictures(doc);
    return true;
  }
  if (event.GetEventType() == wxEVT_UPDATE_UI) {
    static_cast<wxUpdateUIEvent&>(event).Enable(doc.ImageCount() > 0);
    return true;
  }
  return false;
}

}  // namespace browser
