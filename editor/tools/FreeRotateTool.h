#pragma once
// Turns the selection, or the whole picture, by any angle. The tool shows
// the selection's box with a horizontal and a vertical arm from its centre
// and six handles; dragging a corner handle turns the box about the opposite
// corner, an arm about the centre. Each release shows the turned picture as
// a floating piece made afresh from the unturned one with the whole angle;
// a click inside the box, or any change of the picture from elsewhere, makes
// the turn final. Angles are tenths of a degree, clockwise on the screen.

#include <array>
#include <cstdint>

#include "editor/tools/ImageTool.h"
#include "imagecore/base/ShortRect.h"

class ImageDocumentModel;

class FreeRotateTool : public ImageTool {
 public:
  static constexpr uint32_t kKind = 0x10000000;
  // The box's corners from the top left clockwise, the ends of the arms,
  // the centre.
  enum Point { kTopLeft, kTopRight, kBottomRight, kBottomLeft, kArmRight, kArmUp, kCentre, kPoints };
  using Shape = std::array<ShortPoint, kPoints>;

  FreeRotateTool();

  bool SetCursor(SDXImageView& view, ShortPoint point, int keys) override;
  bool ButtonDown(SDXImageView& view, ShortPoint point, int keys) override;
  void ButtonUp(SDXImageView& view, ShortPoint point, int keys) override;
  void DoubleClick(SDXImageView&, ShortPoint, int) override {}
  void MouseMove(SDXImageView& view, ShortPoint point, int keys) override;
  // Finishes a shown turn.
  void BeforeImageChange(SDXImageView* view) override;
  void ToggleOverlay() override;
  // Shows the box of the working picture's selection (all of it without one).
  void Activate(SDXImageView* view) override;
  void SetView(SDXImageView* view) override;
  void ViewDeactivated(SDXImageView* view) override;
  void ViewDestroyed(SDXImageView* view) override;

  const Shape& CurrentShape() const { return shape_; }
  int16_t TotalAngle() const { return total_; }

 private:
  // What lies under a client point: a handle (its point), the inside or
  // nothing.
  struct Hit {
    enum Kind { kOutside, kInside, kHandle } kind = kOutside;
    int handle = 0;
  };
  Hit HitTest(ShortPoint client) const;
  void DrawOutline() const;
  void Reset();
  ImageDocumentModel* Model() const;
  // The turned picture as a floating piece, in place of the last one.
  void MakePreview();
  // Makes the turn final.
  void Commit();

  bool dragging_ = false;
  bool outlineShown_ = false;
  bool handlesShown_ = false;
  bool previewShown_ = false;
  bool hadMask_ = false;
  int cursor_ = 0;
  ShortPoint lastAccepted_;
  ShortPoint pivot_;
  ShortRect bounds_;
  Shape shape_{};
  Shape start_{};
  int16_t startAngle_ = 0;
  int16_t lastStep_ = 0;
  int16_t total_ = 0;
};
