#include "editor/tools/ToolManager.h"

namespace {

ToolManager* g_instance = nullptr;  // interface thread only

}  // namespace

ToolManager::ToolManager() { g_instance = this; }

ToolManager::~ToolManager() {
  active_ = nullptr;
  for (auto& tool : tools_)
    tool.reset();
  if (g_instance == this)
    g_instance = nullptr;
}

ToolManager* ToolManager::Instance() { return g_instance; }

void ToolManager::AddTool(std::unique_ptr<ImageTool> tool) { tools_.push_back(std::move(tool)); }

ImageTool* ToolManager::FindToolByKind(uint32_t kind) const {
  for (const auto& tool : tools_)
    if (tool->GetKind() == kind)
      return tool.get();
  return nullptr;
}

ImageTool* ToolManager::FindToolByCommand(int32_t commandId) const {
  for (const auto& tool : tools_)
    if (tool->GetCommandId() == commandId)
      return tool.get();
  return nullptr;
}

void ToolManager::SetActiveTool(ImageTool* tool) {
  if (active_ && active_ != tool) {
    ImageTool* old = active_;
    active_ = nullptr;  // a tool that releases itself while it ends finds none active
    old->Deactivate();
  }
  active_ = tool;
  if (tool)
    tool->Activate(view_);
}

void ToolManager::DeactivateActiveTool() {
  if (ImageTool* tool = active_) {
    active_ = nullptr;
    tool->Deactivate();
  }
}

void ToolManager::ReleaseTool(ImageTool* tool) {
  if (!tool || tool != active_)
    return;
  tool->active_ = false;
  active_ = nullptr;
}

void ToolManager::NotifyImageChanging(SDXImageView* view) {
  if (view && view == view_ && active_)
    active_->BeforeImageChange(view);
}

void ToolManager::AttachView(SDXImageView* view) {
  view_ = view;
  if (active_)
    active_->SetView(view);
}

void ToolManager::ViewDeactivated(SDXImageView* view) {
  if (view == view_ && active_)
    active_->ViewDeactivated(view);
}

void ToolManager::ViewDestroyed(SDXImageView* view) {
  if (view != view_)
    return;
  if (active_)
    active_->ViewDestroyed(view);
  view_ = nullptr;
}
