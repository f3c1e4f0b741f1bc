#pragma once
// The document of an image window: the framework's document around the
// picture model, which it serves as host (views, modified flag, progress).

#include <cstdint>
#include <memory>

#include "editor/core/document/FullPictureLoad.h"
#include "editor/core/document/ImageDocumentHost.h"
#include "editor/core/document/ImageDocumentModel.h"
#include "framework/docview/FrameworkDocument.h"
#include "framework/app/InterfaceThread.h"
#include "framework/handoff/HandOff.h"

class SDXImageView;

class SDXImageDocument : public FrameworkDocument, public ImageDocumentHost {
 public:
  SDXImageDocument();
  // Cancels a full decode still running.
  ~SDXImageDocument() override;

  // A baseline JPEG picture that the page shows zoomed out 1:4 or more is
  // decoded reduced first and shown at once; its full decode then runs on a thread
  // and replaces it. A picture that fails there is reported and its page
  // closes.
  bool LoadFromDocFile() override;
  // Where full decodes hand their rows to the interface thread: its idle
  // steps, one batch a step, so painting and input go between them; unless
  // a test holds them back.
  static void SetFullDecodeSchedule(framework::Schedule schedule);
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
  // Menu, toolbar and accelerator events reach the commands by number; while
  // the picture is provisional they do nothing and show disabled.
  bool TryBefore(wxEvent& event) override;

 private:
  // Shows the reduced picture and starts the full decode; false when the
  // picture is to be loaded at once.
  bool LoadInTwoSteps(SDXImageDocFile& file);
  void FullDecodeEnded(FullPictureLoad::Outcome outcome);
  // Whether the event is a command of the document or the tools.
  bool IsOwnCommand(const wxEvent& event);

  ImageDocumentModel model_;
  // The full decode's hand-overs, taken in the idle steps; it outlives the
  // decode, whose thread posts to it.
  std::unique_ptr<framework::IdleNoticeQueue<std::function<void()>>> decodeSteps_;
  std::unique_ptr<FullPictureLoad> fullLoad_;
};
