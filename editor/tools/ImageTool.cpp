#include "editor/tools/ImageTool.h"

#include "editor/tools/ToolManager.h"

void ImageTool::Activate(SDXImageView* view) {
  active_ = true;
  view_ = view;
}

void ImageTool::Deactivate() {
  BeforeImageChange(view_);
  active_ = false;
}

void ImageTool::ViewDestroyed(SDXImageView* view) {
  if (view == view_)
    view_ = nullptr;
}

void ImageTool::ReleaseSelf() {
  if (ToolManager* manager = ToolManager::Instance())
    manager->ReleaseTool(this);
}
