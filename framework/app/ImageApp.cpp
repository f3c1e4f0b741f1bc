#include "framework/app/ImageApp.h"

#include <new>

#include "fileformats/FileFormatRegistry.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "framework/app/TmmSetup.h"
#include "framework/clipboard/ImageClipboard.h"
#include "framework/docview/SDXAppFrameWindow.h"
#include "imagecore/tmm/Tmm.h"
#include "imagecore/tmm/TiledImage.h"
#include "imagecore/tmm/TmmSpillFile.h"
#include "platform/PhysicalMemory.h"

ImageApp::ImageApp() { SetEditorServices(this); }

ImageApp::~ImageApp() {
  ExitInstance();
  if (GetEditorServices() == this)
    SetEditorServices(nullptr);
}

bool ImageApp::LateInitialize() {
  return FrameworkApp::LateInitialize() && StartTiledMemory() && CreateImageCommands() &&
         CreateToolManager() && SetUpZoomSteps();
}

int ImageApp::OnAppExit() {
  if (tmmRunning_) {
    TmmShutdown();
    tmmRunning_ = false;
  }
  DestroyToolManager();
  DestroyImageCommands();
  DestroyFilterHistory();
  return 0;
}

bool ImageApp::RegisterFileFormats() {
  struct Row {
    SDXDocumentFileFactory factory;
    FileFormatId id;
    const char* description;
    const char* extension;
  };
  static constexpr Row kFormats[] = {
      {SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, kFileFormatJpeg, "JPEG Images (*.jpg)", ".jpg"},
      {SDXTiffImageDocFile::CreateSDXTiffImageDocFile, kFileFormatTiff, "TIFF Images (*.tif)", ".tif"},
      {SDXBMPImageDocFile::CreateSDXBMPImageDocFile, kFileFormatBmp, "BMP Images (*.bmp)", ".bmp"},
  };
  for (const Row& row : kFormats)
    RegisterFileFormat(row.factory, row.id, TextString(row.description), row.extension);
  return true;
}

SDXAppFrameWindow* ImageApp::CreateMainFrame() {
  auto* frame = new SDXAppFrameWindow(DocManager(), GetAppDisplayName());
  if (!frame->Build()) {
    frame->Destroy();
    return nullptr;
  }
  return frame;
}

uint64_t ImageApp::PhysicalMemoryBytes() const { return platform::PhysicalMemoryBytes(); }

std::string ImageApp::SpillFolder() const { return tmm::DefaultSpillFolder(); }

bool ImageApp::StartTiledMemory() {
  const std::string folder = SpillFolder();
  tmmRunning_ = !folder.empty() && framework::StartTiledMemory(PhysicalMemoryBytes(), folder);
  if (!tmmRunning_)
    CloseSplash(1);
  return tmmRunning_;
}

bool ImageApp::CreateImageCommands() {
  commandRegistry_.reset();
  return true;
}

void ImageApp::DestroyImageCommands() {
  if (!commandRegistry_)
    return;
  commandRegistry_->DeleteCommands();
  commandRegistry_->FreeNodes();
  commandRegistry_.reset();
}

ImageCommand* ImageApp::FindImageCommand(uint32_t commandId, int32_t* alternate, int32_t* nameId) {
  return commandRegistry_ ? commandRegistry_->Find(commandId, alternate, nameId) : nullptr;
}

bool ImageApp::CreateToolManager() {
  toolManager_.reset();
  return true;
}

void ImageApp::DestroyToolManager() { toolManager_.reset(); }

bool ImageApp::SetUpZoomSteps() {
  static constexpr ZoomRatio kRatios[] = {{8, 1}, {7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1},
                                          {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}};
  if (zoomSteps_.SetSteps(kRatios, static_cast<int16_t>(std::size(kRatios))) != 0)
    return false;
  zoomSteps_.SetDoubling(0, false);
  zoomSteps_.SetDoubling(1, true);
  zoomSteps_.SetZoomAboutCentre(true);
  return true;
}

bool ImageApp::CreateFilterHistory(int16_t maximum) {
  filterHistoryMaximum_ = maximum;
  filterHistory_ = std::make_unique<std::vector<FilterHistoryEntry>>();
  filterHistory_->reserve(maximum > 0 ? maximum : 0);
  return true;
}

void ImageApp::DestroyFilterHistory() { filterHistory_.reset(); }

void ImageApp::AddFilterToHistory(uint32_t commandId, int32_t nameId, std::vector<uint8_t> params) {
  if (!filterHistory_)
    return;
  if (!filterHistory_->empty() && static_cast<int>(filterHistory_->size()) >= filterHistoryMaximum_)
    filterHistory_->erase(filterHistory_->begin());
  filterHistory_->push_back({commandId, nameId, std::move(params)});
}

const FilterHistoryEntry* ImageApp::GetFilterHistoryEntry(int index) const {
  if (index < 0 || index >= GetFilterHistoryCount())
    return nullptr;
  return &(*filterHistory_)[static_cast<size_t>(index)];
}

int ImageApp::GetFilterHistoryCount() const {
  return filterHistory_ ? static_cast<int>(filterHistory_->size()) : 0;
}

void ImageApp::PromoteFilterHistoryEntry(int index) {
  if (!filterHistory_ || index < 0 || index >= GetFilterHistoryCount())
    return;
  FilterHistoryEntry entry = std::move((*filterHistory_)[index]);
  filterHistory_->erase(filterHistory_->begin() + index);
  filterHistory_->push_back(std::move(entry));
}

bool ImageApp::ClipboardHoldsImage() {
  const auto* owner = dynamic_cast<ImageClipboard*>(ClipboardOwner::Current());
  return (owner && owner->HeldImage()) || IsDibOnClipboard();
}

int32_t ImageApp::CopyToClipboard(Image& image) {
  std::unique_ptr<ImageClipboard> clipboard(new (std::nothrow) ImageClipboard);
  if (!clipboard)
    return kStatusNoMemory;
  const int status = clipboard->SetImage(image);
  if (status == kStatusOk)
    clipboard.release();  // the application's owner now
  return status;
}

int32_t ImageApp::PasteFromClipboard(std::unique_ptr<TiledImage>& image) {
  auto* owner = dynamic_cast<ImageClipboard*>(ClipboardOwner::Current());
  if (!owner || !owner->HeldImage()) {
    if (!IsDibOnClipboard())
      return kStatusBadArgument;
    std::unique_ptr<ImageClipboard> reader(new (std::nothrow) ImageClipboard);
    if (!reader)
      return kStatusNoMemory;
    if (const int status = reader->Paste())
      return status;
    owner = reader.release();  // the application's owner now
  }
  image = owner->CopyHeldImage();
  return image ? kStatusOk : kStatusNoMemory;
}
