#pragma once
// A mouse tool of the image window. The image view hands its mouse events to
// the active tool with points in its client coordinates and the key flags
// (kKeyFlagControl, kKeyFlagShift); tools work in picture coordinates and
// draw their feedback on the view's surface in inverting mode, so drawing a
// shape twice removes it.

#include <cstdint>

#include "framework/drawing/ShortPoint.h"

class Image;
class SDXImageView;

class ImageTool {
 public:
  // High 16 bits of a kind: the tool's group.
  static constexpr uint32_t kGroupMask = 0xFFFF0000;
  static constexpr uint32_t kSelectionGroup = 0x20000;

  explicit ImageTool(int32_t commandId) : commandId_(commandId) {}
  ImageTool(const ImageTool&) = delete;
  ImageTool& operator=(const ImageTool&) = delete;
  virtual ~ImageTool() = default;

  uint32_t GetKind() const { return kind_; }
  uint32_t GetGroup() const { return kind_ & kGroupMask; }
  int32_t GetCommandId() const { return commandId_; }
  virtual bool IsEnabledFor(const Image*) const { return true; }

  // The parameter block: its size, a copy out (its size) and in.
  virtual uint16_t ParamSize() const { return 0; }
  virtual uint16_t GetParams(void*) const { return 0; }
  virtual void SetParams(const void*) {}

  // Sets the view's cursor for the point; false leaves the arrow to the view.
  virtual bool SetCursor(SDXImageView&, ShortPoint, int /*keys*/) { return false; }
  // True asks the view to capture the mouse.
  virtual bool ButtonDown(SDXImageView& view, ShortPoint point, int keys) = 0;
  virtual void ButtonUp(SDXImageView& view, ShortPoint point, int keys) = 0;
  virtual void DoubleClick(SDXImageView& view, ShortPoint point, int keys) = 0;
  virtual void MouseMove(SDXImageView& view, ShortPoint point, int keys) = 0;

  // The picture is about to change elsewhere (undo, redo, save, a command):
  // the tool finishes or drops its unfinished work.
  virtual void BeforeImageChange(SDXImageView*) {}
  // Draws the tool's feedback again on a freshly painted surface.
  virtual void ToggleOverlay() {}
  virtual void Activate(SDXImageView* view);
  virtual void Deactivate();
  bool IsActive() const { return active_; }
  virtual void SetView(SDXImageView* view) { view_ = view; }
  virtual void ViewDeactivated(SDXImageView*) {}
  virtual void ViewDestroyed(SDXImageView* view);

  SDXImageView* View() const { return view_; }

 protected:
  void SetKind(uint32_t kind) { kind_ = kind; }
  // The manager's release of this tool.
  void ReleaseSelf();

  SDXImageView* view_ = nullptr;  // borrowed

 private:
  friend class ToolManager;
  int32_t commandId_;
  uint32_t kind_ = 0;
  bool active_ = false;
};
