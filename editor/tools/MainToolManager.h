#pragma once
// The program's tool manager: the selection tools, free rotate and pan. Free
// rotation, chosen while a selection tool is active, hands back to that tool
// when it ends.

#include <cstdint>

#include "editor/tools/ToolManager.h"

class MainToolManager : public ToolManager {
 public:
  bool CreateTools() override;
  void SetActiveTool(ImageTool* tool) override;
  void ReleaseTool(ImageTool* tool) override;

  // Every tolerance of the magic wand, below and above each channel.
  void ApplyWandTolerance(uint16_t tolerance);

 private:
  ImageTool* remembered_ = nullptr;  // a selection tool, owned by the base
};
