#include "editor/tools/MainToolManager.h"

#include "editor/tools/BoxSelectionTools.h"
#include "editor/tools/FreeRotateTool.h"
#include "editor/tools/PanTool.h"
#include "editor/tools/PathSelectionTools.h"
#include "editor/tools/PolygonSelectionTool.h"
#include "editor/tools/TextTool.h"
#include "editor/tools/ToolCommands.h"

bool MainToolManager::CreateTools() {
  AddTool(std::make_unique<RectangleSelectionTool>());
  AddTool(std::make_unique<CircleSelectionTool>());
  AddTool(std::make_unique<LassoSelectionTool>());
  AddTool(std::make_unique<PolygonSelectionTool>());
  AddTool(std::make_unique<MagicWandTool>());
  AddTool(std::make_unique<FreeRotateTool>());
  AddTool(std::make_unique<PanTool>());
  AddTool(std::make_unique<TextTool>());
  return true;
}

void MainToolManager::SetActiveTool(ImageTool* tool) {
  if (tool && tool->GetCommandId() == tools::kFreeRotate) {
    ImageTool* active = GetActiveTool();
    remembered_ = active && active->GetGroup() == ImageTool::kSelectionGroup ? active : nullptr;
  }
  ToolManager::SetActiveTool(tool);
}

void MainToolManager::ReleaseTool(ImageTool* tool) {
  const bool released = tool && tool == GetActiveTool();
  ToolManager::ReleaseTool(tool);
  if (released && tool->GetCommandId() == tools::kFreeRotate && remembered_) {
    ImageTool* selection = remembered_;
    remembered_ = nullptr;
    SetActiveTool(selection);
  }
}

void MainToolManager::ApplyWandTolerance(uint16_t tolerance) {
  auto* wand = dynamic_cast<MagicWandTool*>(FindToolByKind(MagicWandTool::kKind));
  if (!wand)
    return;
  MagicWandTool::Params params;
  wand->GetParams(&params);
  params.tolerance.fill(tolerance);
  wand->SetParams(&params);
}
