#pragma once
// The document of an image window: the framework's document around the
// picture model, which it serves as host (views, modified flag, progress).

#include <cstdint>
#include <memory>

#include "editor/core/document/ImageDocumentHost.h"
#include "editor/core/document/ImageDocumentModel.h"
#include "framework/docview/FrameworkDocument.h"

class SDXImageView;

class SDXImageDocument : public FrameworkDocument, public ImageDocumentHost {
 public:
  SDXImageDocument();
  ~SDXImageDocument() override;

  bool LoadFromDocFile() override;
  // Nothing hands the document a picture of its own: a new image document
  // cannot be made.
  bool InitNewDocument() override { return false; }
  // 11 for an object that is no image file.
  int32_t SaveToDocFile(SDXDocumentFile* file) override;
  std::unique_ptr<SaveAsDialog> CreateSaveAsDialog() override;
  int16_t NextUntitledNumber() override;
  const char* GetBaseName() const override { return "Image"; }

  // Runs the command of that number: the document's own, then the image
  // commands; false when neither has it.
  bool RunCommand(int32_t command);
  // Enables the item of that number; false when no command has it.
  bool UpdateCommand(int32_t command, wxUpdateUIEvent& item);

  ImageDocumentModel& Model() { return model_; }
  // The first image view, or null.
  SDXImageView* FirstView() const;

  void RedrawViews() override;
  void UpdateViewLayouts() override;
  ShortRect VisibleImageRect() override;
  void SetModified(bool modified) override { FrameworkDocument::SetModified(modified); }
  // The active tool finishes its work first.
  void NotifyImageChanging() override;
  // The rectangle selection tool, unless a selection tool is active.
  void ActivateSelectionTool() override;

  // Makes the tool of the command the active one; false when no tool has it.
  bool ActivateToolCommand(int32_t command);
  // Enables the tool's item, checked while it is active; false when no tool
  // has the command.
  bool UpdateToolCommand(int32_t command, wxUpdateUIEvent& item);

 protected:
  // Menu, toolbar and accelerator events reach the commands by number.
  bool TryBefore(wxEvent& event) override;

 private:
  ImageDocumentModel model_;
};
