#pragma once
// The image application: its file formats, the tiled memory manager with
// its spill file, the editor's image commands and tool manager, the list of
// recently applied filters and the zoom steps.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/drawing/ZoomSteps.h"
#include "framework/hooks/AppHooks.h"
#include "framework/hooks/EditorServices.h"
#include "framework/app/FrameworkApp.h"

// The application serves the editor while it lives.
class ImageApp : public FrameworkApp, public EditorServices {
 public:
  ImageApp();
  ~ImageApp() override;

  // The formats, tiled memory, commands, tool manager and zoom steps in this
  // order; false at the first failure.
  bool LateInitialize() override;
  // Tiled memory first, then the tool manager, the commands and the filter history.
  int OnAppExit() override;
  // JPEG, TIFF and BMP.
  bool RegisterFileFormats() override;
  const char* GetRegistryCompany() const override { return "Vistrel Works"; }
  SDXAppFrameWindow* CreateMainFrame() override;

  virtual bool CreateImageCommands();
  virtual void DestroyImageCommands();
  ImageCommand* FindImageCommand(uint32_t commandId, int32_t* alternate, int32_t* nameId) override;
  CommandRegistry* GetCommandRegistry() const { return commandRegistry_.get(); }
  virtual bool CreateToolManager();
  virtual void DestroyToolManager();
  ToolManagerHook* GetToolManager() const { return toolManager_.get(); }
  // The fifteen ratios 8:1 to 1:8; doubling off in mode 0, on in mode 1,
  // zooming about the centre.
  virtual bool SetUpZoomSteps();
  ZoomSteps& Zoom() { return zoomSteps_; }

  // Physical memory, from which the tiled memory budget comes.
  virtual uint64_t PhysicalMemoryBytes() const;
  // The spill file's folder.
  virtual std::string SpillFolder() const;
  bool StartTiledMemory();
  bool TiledMemoryRunning() const { return tmmRunning_; }

  // Recently applied filters, oldest first.
  bool CreateFilterHistory(int16_t maximum);
  void DestroyFilterHistory();
  // Drops the oldest entry beyond the room.
  void AddFilterToHistory(uint32_t commandId, int32_t nameId, std::vector<uint8_t> params) override;
  // Null when the index is out of range.
  const FilterHistoryEntry* GetFilterHistoryEntry(int index) const override;
  int GetFilterHistoryCount() const override;
  void PromoteFilterHistoryEntry(int index) override;

  // The second colour.
  RgbColour FillColour() const override { return secondColour; }
  // An ImageClipboard that holds a picture, or a bitmap of another program.
  bool ClipboardHoldsImage() override;
  // A new ImageClipboard takes the copy and becomes the owner.
  int32_t CopyToClipboard(Image& image) override;
  // The current owner's picture; without one, another program's bitmap read
  // by a new ImageClipboard, which becomes the owner.
  int32_t PasteFromClipboard(std::unique_ptr<TiledImage>& image) override;

  RgbColour firstColour{0, 0, 0};
  RgbColour secondColour{255, 255, 255};

 protected:
  // What CreateImageCommands and CreateToolManager made.
  void SetCommandRegistry(std::unique_ptr<CommandRegistry> registry) { commandRegistry_ = std::move(registry); }
  void SetToolManager(std::unique_ptr<ToolManagerHook> tools) { toolManager_ = std::move(tools); }

 private:
  std::unique_ptr<CommandRegistry> commandRegistry_;
  std::unique_ptr<ToolManagerHook> toolManager_;
  ZoomSteps zoomSteps_;
  std::unique_ptr<std::vector<FilterHistoryEntry>> filterHistory_;
  int16_t filterHistoryMaximum_ = 0;
  bool tmmRunning_ = false;
};
