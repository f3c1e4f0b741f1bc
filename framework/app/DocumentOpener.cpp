#include "framework/app/DocumentOpener.h"

#include <wx/docview.h>

#include "fileformats/FileFormatRegistry.h"
#include "fileformats/SDXDocumentFile.h"
#include "framework/app/FrameworkApp.h"
#include "framework/app/FrameworkStrings.h"
#include "framework/dialogs/OpenImageDialog.h"
#include "framework/docview/PendingDocumentFile.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/Progress.h"
#include "platform/MessageBox.h"

namespace {
wxString FromText(const char* text) { return wxString::FromUTF8(text ? text : ""); }
}  // namespace

wxDocument* DocumentOpener::OpenWithTemplate(wxDocTemplate* documentTemplate, std::unique_ptr<SDXDocumentFile> file) {
  TextString name;
  file->GetFileName(name);
  const wxString path = FromText(name.Text());
  const PendingDocumentFile pending(std::move(file));
  wxDocument* doc = documentTemplate->CreateDocument(path, 0);
  if (!doc)
    return nullptr;
  doc->SetDocumentName(documentTemplate->GetDocumentName());
  if (!doc->OnOpenDocument(path)) {
    doc->DeleteAllViews();
    return nullptr;
  }
  if (wxView* view = doc->GetFirstView())
    view->Activate(true);
  app_.AddToRecentFileList(path);
  return doc;
}

wxDocument* DocumentOpener::OpenFile(std::unique_ptr<SDXDocumentFile> file, uint32_t kind) {
  ProgressScope progress(ProgressSink::Current());
  progress.SetRange(0, 2);
  app_.CloseSplash(1);
  if (file->ReadInfo(ProgressSink::Current()) != 0)
    return nullptr;
  if (file->GetFile() && file->GetFile()->GetPath()) {
    if (wxDocument* open = app_.FindOpenDocument(FromText(file->GetFile()->GetPath()->Text()), kind)) {
      if (wxView* view = open->GetFirstView()) {
        if (auto* frame = dynamic_cast<SDXDocFrameWindow*>(view->GetFrame()))
          frame->ActivateFrame();
      }
      return open;
    }
  }
  wxDocTemplate* documentTemplate = app_.FindTemplateByKind(kind);
  if (!documentTemplate)
    return nullptr;
  progress.SetPosition(1);
  wxDocument* doc = OpenWithTemplate(documentTemplate, std::move(file));
  if (doc)
    progress.Finish();
  return doc;
}

wxDocument* DocumentOpener::OpenPath(const PathName& path) {
  DiskFile stream(path);
  std::unique_ptr<SDXDocumentFile> file(CreateImageDocFileForFile(stream, kFileFormatMaskAny, true, true));
  if (!file)
    return nullptr;
  const FileFormatId kind = file->GetFormatId();
  return app_.OpenImageDocFile(std::move(file), kind);
}

wxDocument* DocumentOpener::OpenNamed(const wxString& name) {
  app_.CloseSplash(1);
  if (name.empty() || name[0] == ' ')
    return nullptr;
  const PathName path(name.utf8_str().data());
  DiskFile probe(path);
  if (!probe.Open(kOpenRead)) {
    const wxString text = wxString::Format(FromText(framework::FrameworkString(framework::kStringOpenFailed)), name);
    platform::ShowMessageBox(text.utf8_str(), app_.Title().Text(), platform::kMbOk | platform::kMbIconError);
    return nullptr;
  }
  probe.Close(false);
  return app_.OpenImagePath(path);
}

wxDocument* DocumentOpener::OpenThroughDialog() {
  app_.CloseSplash(1);
  std::unique_ptr<SDXDocumentFile> file = OpenImageDialog().Run(kFileFormatMaskAny);
  if (!file)
    return nullptr;
  wxDocTemplate* documentTemplate = app_.FindTemplateByKind(file->GetFormatId());
  return documentTemplate ? OpenWithTemplate(documentTemplate, std::move(file)) : nullptr;
}
