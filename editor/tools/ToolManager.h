#pragma once
// The one manager of the image window's tools: it owns them, knows the
// active one and the image view they work in, and is the way the view's
// events reach the active tool. The application makes it (CreateTools adds
// the tools) and deletes it at exit.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/tools/ImageTool.h"
#include "framework/hooks/AppHooks.h"

class ToolManager : public ToolManagerHook {
 public:
  // Becomes the one instance.
  ToolManager();
  ToolManager(const ToolManager&) = delete;
  ToolManager& operator=(const ToolManager&) = delete;
  // Deletes the tools first to last; no instance afterwards.
  ~ToolManager() override;

  static ToolManager* Instance();

  virtual bool CreateTools() = 0;
  void AddTool(std::unique_ptr<ImageTool> tool);
  // The first tool of that kind (whole kinds, not groups) or command; null
  // for none.
  ImageTool* FindToolByKind(uint32_t kind) const;
  ImageTool* FindToolByCommand(int32_t commandId) const;
  ImageTool* GetActiveTool() const { return active_; }

  // Deactivates the active tool unless it is this one, then activates this
  // one in the attached view (again, when it is active already).
  virtual void SetActiveTool(ImageTool* tool);
  virtual void DeactivateActiveTool();
  // A tool ends its job: it is no longer active, without its Deactivate.
  virtual void ReleaseTool(ImageTool* tool);
  // The picture of the view is about to change elsewhere.
  virtual void NotifyImageChanging(SDXImageView* view);

  void AttachView(SDXImageView* view);
  void ViewDeactivated(SDXImageView* view);
  void ViewDestroyed(SDXImageView* view);
  SDXImageView* AttachedView() const { return view_; }

 private:
  std::vector<std::unique_ptr<ImageTool>> tools_;
  ImageTool* active_ = nullptr;
  SDXImageView* view_ = nullptr;  // borrowed
};
