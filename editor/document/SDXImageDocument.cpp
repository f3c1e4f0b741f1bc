#include "editor/document/SDXImageDocument.h"

#include "editor/core/document/PictureFit.h"
#include "editor/core/document/ReducedPicture.h"
#include "editor/tools/ToolManager.h"
#include "editor/view/HandlerGuard.h"
#include "editor/view/SDXImageFrameWindow.h"
#include "editor/view/SDXImageView.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/ImageError.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "framework/app/CommandIds.h"
#include "framework/app/FrameworkStrings.h"
#include "framework/dialogs/SaveAsDialog.h"
#include "framework/hooks/CommandNumbers.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/tmm/TiledImage.h"
#include "platform/MessageBox.h"

namespace {

constexpr int32_t kNotAnImageFile = 11;
int16_t g_untitledCounter = 1;  // interface thread only
framework::Schedule g_fullDecodeSchedule;  // a test's; interface thread only

// The history entry a command repeats (1 the most recent); 0 for others.
int16_t HistoryEntryOf(int32_t command) {
  if (command == commands::kRepeatCommand)
    return 1;
  if (command >= commands::kHistoryFirst && command <= commands::kHistoryLast)
    return static_cast<int16_t>(command - commands::kHistoryFirst + 1);
  return 0;
}

}  // namespace

SDXImageDocument::SDXImageDocument() : model_(*this) {}

SDXImageDocument::~SDXImageDocument() = default;

void SDXImageDocument::SetFullDecodeSchedule(framework::Schedule schedule) {
  g_fullDecodeSchedule = std::move(schedule);
}

bool SDXImageDocument::LoadFromDocFile() {
  auto* file = dynamic_cast<SDXImageDocFile*>(GetDocFile());
  return file && (LoadInTwoSteps(*file) || model_.Load(*file));
}

bool SDXImageDocument::LoadInTwoSteps(SDXImageDocFile& file) {
  SDXImageView* view = FirstView();
  auto* frame = view ? dynamic_cast<SDXImageFrameWindow*>(view->Frame()) : nullptr;
  if (!frame || file.ReadInfo(nullptr) != kStatusOk)
    return false;
  const int scale = picturefit::ReducedDecodeScale(frame->FitFactorInPage(file.GetWidth(), file.GetHeight()));
  if (scale == 0)
    return false;
  std::unique_ptr<SDXJPEGImageDocFile> reducedReader = reducedpicture::JpegReaderOf(file);
  std::unique_ptr<SDXJPEGImageDocFile> fullReader = reducedpicture::JpegReaderOf(file);
  if (!reducedReader || !fullReader || reducedpicture::ScansProgressively(*reducedReader))
    return false;
  // Whatever fails here fails again in the load at once, which reports it.
  std::unique_ptr<Image> reduced = reducedpicture::DecodeReduced(*reducedReader, scale);
  if (!reduced || !model_.LoadProvisional(file, std::move(reduced)))
    return false;
  decodeSteps_ = std::make_unique<framework::IdleNoticeQueue<std::function<void()>>>(
      [](std::function<void()>& step) { step(); });
  framework::Schedule schedule = g_fullDecodeSchedule;
  if (!schedule)
    schedule = [steps = decodeSteps_.get()](std::function<void()> step) { steps->Post(std::move(step)); };
  fullLoad_ = std::make_unique<FullPictureLoad>(std::move(fullReader), std::move(schedule),
                                                [this](FullPictureLoad::Outcome outcome) {
                                                  FullDecodeEnded(std::move(outcome));
                                                });
  if (fullLoad_->Start() == kStatusOk)
    return true;
  fullLoad_.reset();
  model_.DropProvisional();
  return false;
}

void SDXImageDocument::FullDecodeEnded(FullPictureLoad::Outcome outcome) {
  fullLoad_.reset();  // its last act was to call here
  if (outcome.status == kStatusOk && model_.CompleteLoad(std::move(outcome.picture))) {
    UpdateViewLayouts();
    RedrawViews();
    return;
  }
  // Nothing half read stays open.
  std::string text = wxString::Format(wxString::FromUTF8(framework::FrameworkString(framework::kStringOpenFailed)),
                                      GetFilename())
                         .utf8_str()
                         .data();
  if (!outcome.reason.empty())
    text += "\n" + outcome.reason;
  platform::ShowMessageBox(text.c_str(), GetAppCaption(), platform::kMbOk | platform::kMbIconError);
  CallAfter([this] { DeleteAllViews(); });
}

int32_t SDXImageDocument::SaveToDocFile(SDXDocumentFile* file) {
  auto* image = dynamic_cast<SDXImageDocFile*>(file);
  return image ? model_.Save(*image) : kNotAnImageFile;
}

std::unique_ptr<SaveAsDialog> SDXImageDocument::CreateSaveAsDialog() {
  auto dialog = std::make_unique<SaveAsDialog>();
  dialog->SetFormatMask(kFileFormatMaskImages);
  return dialog;
}

int16_t SDXImageDocument::NextUntitledNumber() { return g_untitledCounter++; }

SDXImageView* SDXImageDocument::FirstView() const {
  return dynamic_cast<SDXImageView*>(GetFirstView());
}

void SDXImageDocument::RedrawViews() { UpdateAllViews(); }

void SDXImageDocument::UpdateViewLayouts() {
  for (wxView* view : GetViewsVector())
    if (auto* image = dynamic_cast<SDXImageView*>(view))
      image->UpdateLayout();
}

ShortRect SDXImageDocument::VisibleImageRect() {
  SDXImageView* view = FirstView();
  return view ? view->ViewToImage(view->Client()) : ShortRect();
}

bool SDXImageDocument::TryBefore(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (model_.IsProvisional() && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI) && IsOwnCommand(event)) {
    if (type == wxEVT_UPDATE_UI)
      static_cast<wxUpdateUIEvent&>(event).Enable(false);
    return true;
  }
  if (type == wxEVT_MENU) {
    bool handled = false;
    // A command that failed with an exception was handled all the same.
    if (!RunGuarded([&] { handled = RunCommand(framework::CommandOf(event.GetId())); }) || handled)
      return true;
  }
  if (type == wxEVT_UPDATE_UI &&
      UpdateCommand(framework::CommandOf(event.GetId()), static_cast<wxUpdateUIEvent&>(event)))
    return true;
  return FrameworkDocument::TryBefore(event);
}

bool SDXImageDocument::IsOwnCommand(const wxEvent& event) {
  wxUpdateUIEvent probe(event.GetId());
  return UpdateCommand(framework::CommandOf(event.GetId()), probe);
}

bool SDXImageDocument::RunCommand(int32_t command) {
  switch (command) {
    case commands::kFileSave:
      SaveCommand();
      return true;
    case commands::kFileSaveAs:
      SaveAsCommand();
      return true;
    case commands::kUndo:
      model_.Undo();
      return true;
    case commands::kRedo:
      model_.Redo();
      return true;
    case commands::kErase:
      model_.Erase();
      return true;
    case commands::kInvert:
      model_.Invert();
      return true;
    default:
      break;
  }
  if (const int16_t entry = HistoryEntryOf(command)) {
    model_.RepeatHistoryCommand(entry);
    return true;
  }
  return model_.ApplyCommand(command, nullptr, true) != 0 || ActivateToolCommand(command);
}

bool SDXImageDocument::UpdateCommand(int32_t command, wxUpdateUIEvent& item) {
  bool enabled = false;
  switch (command) {
    case commands::kFileSave:
      enabled = CanSave();
      break;
    case commands::kFileSaveAs:
      enabled = true;
      break;
    case commands::kUndo:
      enabled = model_.CanUndo();
      break;
    case commands::kRedo:
      enabled = model_.CanRedo();
      break;
    case commands::kErase:
      enabled = model_.CanErase();
      break;
    case commands::kInvert:
      return false;  // no state of its own
    default:
      if (const int16_t entry = HistoryEntryOf(command)) {
        int32_t nameId = 0;
        enabled = model_.HistoryCommandState(entry, nameId, enabled) && enabled;
      } else if (!model_.CommandState(command, enabled)) {
        return UpdateToolCommand(command, item);
      }
  }
  item.Enable(enabled);
  return true;
}

void SDXImageDocument::NotifyImageChanging() {
  if (ToolManager* manager = ToolManager::Instance())
    manager->NotifyImageChanging(FirstView());
}

void SDXImageDocument::ActivateSelectionTool() {
  ToolManager* manager = ToolManager::Instance();
  if (!manager)
    return;
  ImageTool* active = manager->GetActiveTool();
  if (!active || active->GetGroup() != ImageTool::kSelectionGroup)
    manager->SetActiveTool(manager->FindToolByKind(ImageTool::kSelectionGroup));
}

bool SDXImageDocument::ActivateToolCommand(int32_t command) {
  ToolManager* manager = ToolManager::Instance();
  ImageTool* tool = manager ? manager->FindToolByCommand(command) : nullptr;
  if (!tool)
    return false;
  manager->SetActiveTool(tool);
  return true;
}

bool SDXImageDocument::UpdateToolCommand(int32_t command, wxUpdateUIEvent& item) {
  ToolManager* manager = ToolManager::Instance();
  ImageTool* tool = manager ? manager->FindToolByCommand(command) : nullptr;
  if (!tool)
    return false;
  item.Enable(tool->IsEnabledFor(model_.GetWorkingImage()));
  item.Check(tool == manager->GetActiveTool());
  return true;
}
