#include "framework/app/FrameworkApp.h"

#include <wx/display.h>
#include <wx/docview.h>
#include <wx/generic/prntdlgg.h>

#include <unistd.h>

#include "fileformats/SDXDocumentFile.h"
#include "framework/drawing/IdleClient.h"
#include "framework/app/DefaultPrinter.h"
#include "framework/app/FrameworkStrings.h"
#include "framework/app/PrintJob.h"
#include "framework/app/SharedInstanceRegistry.h"
#include "framework/app/WxPresenters.h"
#include "framework/clipboard/ClipboardOwner.h"
#include "framework/docview/FrameworkDocument.h"
#include "framework/docview/SDXAppFrameWindow.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/DiskFile.h"
#include "platform/ProgramDir.h"
#include "platform/Ticks.h"

namespace {

FrameworkApp* g_app = nullptr;

// The document manager with a recent-file list of four entries. The main
// window hands its commands to the manager first, so the application's
// commands are bound here, ahead of the manager's own.
class FrameworkDocManager : public wxDocManager {
 public:
  explicit FrameworkDocManager(FrameworkApp& app) : wxDocManager(0, false) {
    Bind(wxEVT_MENU, [&app](wxCommandEvent&) { app.OnFileNew(); }, wxID_NEW);
    Bind(wxEVT_MENU, [&app](wxCommandEvent&) { app.OpenThroughDialog(); }, wxID_OPEN);
    Bind(wxEVT_MENU, [&app](wxCommandEvent&) { app.ShowAboutBox(); }, wxID_ABOUT);
    Bind(wxEVT_MENU, [&app](wxCommandEvent&) { app.CloseAllDocuments(); }, kCloseAllCommand);
    Bind(wxEVT_UPDATE_UI, [&app](wxUpdateUIEvent& event) { event.Enable(app.UpdateCloseAllDocuments()); },
         kCloseAllCommand);
    Bind(wxEVT_MENU, [&app](wxCommandEvent&) { app.PrintSetup(); }, kPrintSetupCommand);
    Bind(wxEVT_UPDATE_UI, [&app](wxUpdateUIEvent& event) { event.Enable(app.HasDefaultPrinter()); },
         kPrintSetupCommand);
    Bind(wxEVT_MENU, [this, &app](wxCommandEvent& event) { OpenRecentFile(app, event.GetId() - wxID_FILE1); },
         wxID_FILE1, wxID_FILE1 + framework::kRecentFileCount - 1);
  }
  wxFileHistory* OnCreateFileHistory() override { return new wxFileHistory(framework::kRecentFileCount); }

 private:
  // An entry that cannot be opened leaves the list.
  void OpenRecentFile(FrameworkApp& app, int index) {
    wxFileHistory* history = GetFileHistory();
    if (!history || index < 0 || static_cast<size_t>(index) >= history->GetCount())
      return;
    const wxString name = history->GetHistoryFile(index);
    if (!app.OpenDocumentFile(name) && index < static_cast<int>(history->GetCount()) &&
        history->GetHistoryFile(index) == name)
      history->RemoveFileFromHistory(index);
  }
};
bool g_refusedAsSecond = false;

}  // namespace

namespace framework {

bool AskToSave(wxDocument& doc) {
  if (!doc.OnSaveModified())
    return false;
  doc.Modify(false);
  return true;
}

}  // namespace framework

FrameworkApp::FrameworkApp() { g_app = this; }

FrameworkApp::~FrameworkApp() {
  ExitInstance();
  if (g_app == this)
    g_app = nullptr;
}

FrameworkApp* FrameworkApp::Instance() { return g_app; }

SDXAppFrameWindow* FrameworkApp::MainFrame() const {
  return dynamic_cast<SDXAppFrameWindow*>(GetTopWindow());
}

wxNotebook* FrameworkApp::DocumentPages() const {
  SDXAppFrameWindow* frame = MainFrame();
  return frame ? frame->Pages() : nullptr;
}

int FrameworkApp::RunProgram(int argc, char** argv, FrameworkApp* app) {
  wxApp::SetInstance(app);
  g_refusedAsSecond = false;
  const int result = wxEntry(argc, argv);
  return g_refusedAsSecond ? 0 : result;
}

bool FrameworkApp::Initialize(int& argc, wxChar** argv) {
  setenv("GDK_GL", "disable", 0);
  return wxApp::Initialize(argc, argv);
}

bool FrameworkApp::OnInit() {
  framework::InstallFrameworkStrings();
  if (IsAnotherInstanceRunning()) {
    refusedAsSecond_ = g_refusedAsSecond = true;
    ExitInstance();
    return false;
  }
  profile_ = std::make_unique<framework::AppProfile>(GetRegistryCompany(), GetAppName().utf8_str().data());
  ParseCommandLineInfo();
  programDir_ = platform::ProgramDir();
  if (programDir_.empty() || programDir_.back() != '/')
    programDir_ += '/';
  framework::InstallWxPresenters();
  ShowSplash();
  LoadProfileSettings();

  SDXAppFrameWindow* frame = CreateMainFrame();
  if (!frame || !CreateDocTemplates()) {
    CloseSplash(1);
    if (frame)
      frame->Destroy();
    ExitInstance();
    return false;
  }
  SetTopWindow(frame);
  imagecore::SetMainWindowHandle(frame);
  if (instances_ && instances_->IsFirst()) {
    instances_->ServeRaiseRequests(raiseHandOff_.Poster([this] { RaiseMainWindow(); }));
  }
  if (ShouldRestoreWindow())
    PlaceMainWindow();

  const char* title = framework::FrameworkString(framework::kStringAppTitle);
  title_.Assign(*title ? title : GetAppDisplayName().utf8_str().data());
  imagecore::SetAppCaption(title_.Text());

  if (!LateInitialize()) {
    ExitInstance();
    return false;
  }
  Bind(wxEVT_IDLE, &FrameworkApp::OnIdleEvent, this);
  if (!commandLineFile_.empty())
    CallAfter([this] { OpenDocumentFile(commandLineFile_); });
  return true;
}

int FrameworkApp::OnExit() {
  ExitInstance();
  return wxApp::OnExit();
}

void FrameworkApp::ExitInstance() {
  if (exited_)
    return;
  exited_ = true;
  SetClipboardOwner(nullptr, false);
  if (docManager_) {
    SaveRecentFiles();
    docManager_->Clear(true);
    docManager_.reset();
  }
  templates_.clear();
  OnAppExit();
  if (instances_) {
    instances_->Leave();
    instances_.reset();
  }
}

void FrameworkApp::RaiseMainWindow() {
  if (wxWindow* top = GetTopWindow()) {
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(top); frame && frame->IsIconized())
      frame->Iconize(false);
    top->Show();
    top->Raise();
  }
}

std::unique_ptr<framework::InstanceRegistry> FrameworkApp::MakeInstanceRegistry() {
  return framework::MakeSharedInstanceRegistry();
}

bool FrameworkApp::IsAnotherInstanceRunning() {
  instances_ = MakeInstanceRegistry();
  if (!instances_ || !instances_->Enter() || instances_->IsFirst())
    return false;
  instances_->AskFirstToRaise();
  return true;
}

void FrameworkApp::ParseCommandLineInfo() {
  for (int i = 1; i < argc; ++i) {
    const wxString arg = argv[i];
    if (!arg.StartsWith("-")) {
      commandLineFile_ = arg;
      return;
    }
  }
}

void FrameworkApp::LoadProfileSettings() {
  docManager_ = std::make_unique<FrameworkDocManager>(*this);
  docManager_->Initialize();
  if (wxFileHistory* history = docManager_->GetFileHistory())
    profile_->LoadRecentFiles(*history);
}

void FrameworkApp::SaveRecentFiles() {
  if (wxFileHistory* history = docManager_ ? docManager_->GetFileHistory() : nullptr)
    profile_->SaveRecentFiles(*history);
}

void FrameworkApp::AddToRecentFileList(const wxString& path) {
  if (docManager_ && !path.empty())
    docManager_->AddFileToHistory(path);
}

std::vector<std::string> FrameworkApp::RecentFiles() const {
  wxFileHistory* history = docManager_ ? docManager_->GetFileHistory() : nullptr;
  return history ? framework::HistoryFiles(*history) : std::vector<std::string>();
}

bool FrameworkApp::LateInitialize() {
  if (!RegisterFileFormats())
    return false;
  clipboardOwner_.reset();
  return true;
}

void FrameworkApp::PlaceMainWindow() {
  wxWindow* frame = GetTopWindow();
  const wxRect display = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
  const framework::ScreenSize screen{static_cast<uint32_t>(display.width),
                                     static_cast<uint32_t>(display.height)};
  framework::WindowPlacement placement = framework::DefaultWindowPlacement(screen, framework::kShowNormal);
  if (auto saved = framework::ParseWindowPos(ReadProfileString("Settings", "WindowPos", "*"), screen)) {
    AdjustWindowPlacement(*saved);
    placement = *saved;
  }
  placement = framework::ClampToScreen(placement, screen);
  frame->SetSize(placement.left, placement.top, placement.right - placement.left,
                 placement.bottom - placement.top);
  frame->Show();
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(frame)) {
    if (placement.showCommand == framework::kShowMaximized)
      top->Maximize();
    else if (placement.showCommand == framework::kShowMinimized)
      top->Iconize();
  }
  frame->Update();
}

std::string FrameworkApp::ReadProfileString(const char* section, const char* name, const char* fallback) const {
  return profile_ ? profile_->ReadString(section, name, fallback) : fallback;
}

void FrameworkApp::WriteProfileString(const char* section, const char* name, const char* text) {
  if (profile_)
    profile_->WriteString(section, name, text);
}

void FrameworkApp::OnIdleEvent(wxIdleEvent& event) {
  if (splashShowing_ && platform::TickCount() - splashStart_ >= splashDuration_)
    CloseSplash(0);
  if (IdleClient::DispatchIdle())
    event.RequestMore();
  event.Skip();
}

// --- templates and documents

void FrameworkApp::AddTemplateWithKind(wxDocTemplate* documentTemplate, uint32_t kind) {
  templates_.push_back({documentTemplate, kind});
}

wxDocTemplate* FrameworkApp::FindTemplateByKind(uint32_t kind) const {
  for (const TemplateKindEntry& entry : templates_) {
    if (KindsMatch(entry.kind, kind))
      return entry.documentTemplate;
  }
  return nullptr;
}

wxDocument* FrameworkApp::FindOpenDocument(const wxString& path, uint32_t kind) const {
  wxDocTemplate* documentTemplate = FindTemplateByKind(kind);
  if (!documentTemplate || !docManager_)
    return nullptr;
  for (wxDocument* doc : docManager_->GetDocumentsVector()) {
    if (doc->GetDocumentTemplate() == documentTemplate && doc->GetFilename() == path)
      return doc;
  }
  return nullptr;
}

void FrameworkApp::UpdateAllDocuments() {
  if (!docManager_)
    return;
  for (wxDocument* doc : docManager_->GetDocumentsVector())
    doc->UpdateAllViews();
}

wxDocument* FrameworkApp::OpenImageDocFile(std::unique_ptr<SDXDocumentFile> file, uint32_t kind) {
  return opener_.OpenFile(std::move(file), kind);
}

wxDocument* FrameworkApp::OpenUntitledCopy(std::unique_ptr<SDXDocumentFile> file, uint32_t kind,
                                           const std::string& savePath) {
  auto* doc = dynamic_cast<FrameworkDocument*>(OpenImageDocFile(std::move(file), kind));
  if (!doc)
    return nullptr;
  doc->SetUntitledNumber(1);
  const DiskFile target{PathName(savePath.c_str())};
  if (SDXDocumentFile* bound = doc->GetDocFile())
    bound->SetFile(&target);
  return doc;
}

wxDocument* FrameworkApp::OpenImagePath(const PathName& path) { return opener_.OpenPath(path); }

wxDocument* FrameworkApp::OpenDocumentFile(const wxString& name) { return opener_.OpenNamed(name); }

wxDocument* FrameworkApp::OpenThroughDialog() { return opener_.OpenThroughDialog(); }

wxDocument* FrameworkApp::NewDocument(uint32_t kind) {
  wxDocTemplate* documentTemplate = FindTemplateByKind(kind);
  if (!documentTemplate)
    return nullptr;
  wxDocument* doc = documentTemplate->CreateDocument(wxString(), wxDOC_NEW);
  if (!doc)
    return nullptr;
  doc->SetDocumentName(documentTemplate->GetDocumentName());
  if (!doc->OnNewDocument()) {
    doc->DeleteAllViews();
    return nullptr;
  }
  if (wxView* view = doc->GetFirstView())
    view->Activate(true);
  return doc;
}

int FrameworkApp::NewImageDocument(int32_t, int32_t) { return NewDocument(kImageDocumentKind) ? 1 : 0; }

bool FrameworkApp::CloseAllDocuments() {
  for (const TemplateKindEntry& entry : templates_) {
    if (!CloseDocumentsOf(entry.documentTemplate))
      return false;
  }
  return true;
}

bool FrameworkApp::CloseDocumentsOf(wxDocTemplate* documentTemplate) {
  if (!docManager_ || !documentTemplate)
    return true;
  for (wxDocument* doc : docManager_->GetDocumentsVector()) {
    if (doc->GetDocumentTemplate() != documentTemplate || !FrameworkDocument::UserMayClose(doc))
      continue;
    if (!framework::AskToSave(*doc))
      return false;
    docManager_->CloseDocument(doc, true);
  }
  return true;
}

bool FrameworkApp::HasDocumentsOf(wxDocTemplate* documentTemplate) const {
  if (!docManager_ || !documentTemplate)
    return false;
  for (wxDocument* doc : docManager_->GetDocumentsVector()) {
    if (doc->GetDocumentTemplate() == documentTemplate)
      return true;
  }
  return false;
}

bool FrameworkApp::CanCloseDocuments() {
  if (!docManager_)
    return true;
  for (wxDocument* doc : docManager_->GetDocumentsVector()) {
    if (!framework::AskToSave(*doc))
      return false;
  }
  return true;
}

bool FrameworkApp::UpdateCloseAllDocuments() {
  if (!docManager_)
    return false;
  for (wxDocument* doc : docManager_->GetDocumentsVector()) {
    for (const TemplateKindEntry& entry : templates_) {
      if (doc->GetDocumentTemplate() == entry.documentTemplate && FrameworkDocument::UserMayClose(doc))
        return true;
    }
  }
  return false;
}

// --- clipboard, printer, status bar, folders

void FrameworkApp::SetClipboardOwner(ClipboardOwner* owner, bool keepClipboard) {
  ++ownerGeneration_;
  // Emptied first, so the old owner need not keep its data readable.
  changingOwner_ = true;
  if (!keepClipboard)
    EmptyClipboardOfMainWindow();
  if (clipboardOwner_.get() != owner) {
    // Out of the member before it releases, so nothing reaches it meanwhile.
    if (std::unique_ptr<ClipboardOwner> old = std::move(clipboardOwner_))
      old->Release();
    clipboardOwner_.reset(owner);
  }
  changingOwner_ = false;
}

void FrameworkApp::ClipboardTakenElsewhere(ClipboardOwner* owner) {
  if (changingOwner_ || clipboardOwner_.get() != owner)
    return;
  // The clipboard code is still at work on the data it gave up: the owner
  // goes once it has returned, unless another has come meanwhile.
  CallAfter([this, generation = ownerGeneration_] {
    if (generation == ownerGeneration_)
      SetClipboardOwner(nullptr, true);
  });
}

bool FrameworkApp::HasDefaultPrinter() { return !framework::DefaultPrinterName().empty(); }

std::unique_ptr<PrintJob> FrameworkApp::CreatePrintJob(uint32_t kind) {
  auto job = std::make_unique<PrintJob>(kind);
  job->PrintData() = printData_;
  return job;
}

void FrameworkApp::PrintSetup() {
  // OK writes the choice into the kept setup; Cancel leaves it.
  wxGenericPrintSetupDialog dialog(GetTopWindow(), &printData_);
  dialog.ShowModal();
}

void FrameworkApp::SetStatusText(int pane, const char* text) {
  if (SDXAppFrameWindow* frame = MainFrame())
    frame->SetPaneText(pane, text);
}

void FrameworkApp::SetStatusTextId(int pane, unsigned id) {
  if (SDXAppFrameWindow* frame = MainFrame())
    frame->SetPaneTextId(pane, id);
}

void FrameworkApp::SetCurrentFolder(const char* path) {
  if (!path || !*path)
    return;
  std::string absolute = path;
  if (absolute[0] != '/') {
    char here[4096];
    if (!getcwd(here, sizeof here))
      return;
    absolute = std::string(here) + "/" + absolute;
  }
  const PathName name(absolute.c_str());
  currentFolder_.Assign(name.Directory(false));
}
