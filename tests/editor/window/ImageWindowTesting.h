#pragma once
// The image application the image-window tests run: the test application
// with the editor's image document and view in place of the plain picture
// document, the editor's commands and settings whose "Image Window Size"
// a test sets.

#include <memory>

#include "app/AppTesting.h"
#include "editor/core/commands/ImageCommandRegistry.h"
#include "editor/core/commands/RegisterImageCommands.h"
#include "editor/document/SDXCorvaneDocument.h"
#include "editor/tools/MainToolManager.h"
#include "editor/view/SDXImageFrameWindow.h"
#include "editor/view/SDXImageView.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"

namespace imagewindowtest {

class EditorTestApp : public apptest::TestImageApp {
 public:
  using apptest::TestImageApp::TestImageApp;

  bool CreateDocTemplates() override {
    AddTemplateWithKind(new KindDocTemplate<SDXCorvaneDocument, SDXImageView>(DocManager(), "Pictures", "Picture"),
                        kImageDocumentKind);
    return true;
  }
  bool CreateImageCommands() override {
    auto registry = std::make_unique<ImageCommandRegistry>();
    const bool registered = RegisterImageCommands(*registry);
    SetCommandRegistry(std::move(registry));
    return registered;
  }
  bool CreateToolManager() override {
    auto tools = std::make_unique<MainToolManager>();
    tools->CreateTools();
    SetToolManager(std::move(tools));
    return true;
  }
  // The test application's formats and Exif TIFF, whose properties the
  // document keeps.
  bool RegisterFileFormats() override {
    return apptest::TestImageApp::RegisterFileFormats() &&
           RegisterFileFormat(SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile, kFileFormatExifTiff,
                              TextString("Exif TIFF Images (*.tif)"), ".tif") == 1;
  }
  bool LateInitialize() override {
    settings = std::make_unique<AppSettings>("Software", "Corvane Japan", "Snapdeck Editor Test", "", "");
    return apptest::TestImageApp::LateInitialize();
  }
  int OnAppExit() override {
    settings.reset();
    return apptest::TestImageApp::OnAppExit();
  }
  const AppSettings* GetAppSettings() const override { return settings.get(); }

  std::unique_ptr<AppSettings> settings;
};

inline EditorTestApp& App() { return *static_cast<EditorTestApp*>(FrameworkApp::Instance()); }

inline SDXImageView* ImageViewOf(wxDocument* doc) {
  return doc ? dynamic_cast<SDXImageView*>(doc->GetFirstView()) : nullptr;
}

inline SDXImageFrameWindow* FrameOf(wxDocument* doc) {
  SDXImageView* view = ImageViewOf(doc);
  return view ? dynamic_cast<SDXImageFrameWindow*>(view->Frame()) : nullptr;
}

}  // namespace imagewindowtest
