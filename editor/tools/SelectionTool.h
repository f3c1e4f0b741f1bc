#pragma once
// The base of the selection tools. A tool collects a shape in picture
// coordinates while the user drags, shows it inverted, and on release has the
// shape rendered into the working picture's mask; a press inside the
// selection drags the selection instead, which floats once released (Ctrl
// copies it). Every finished gesture is one undo step.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/tools/ImageTool.h"
#include "imagecore/base/ShortRect.h"

class ImageDocumentModel;

class SelectionTool : public ImageTool {
 public:
  bool SetCursor(SDXImageView& view, ShortPoint point, int keys) override;
  void DoubleClick(SDXImageView& view, ShortPoint point, int keys) override;
  void BeforeImageChange(SDXImageView* view) override;
  void ToggleOverlay() override;
  void Activate(SDXImageView* view) override;
  void SetView(SDXImageView* view) override;
  void ViewDeactivated(SDXImageView* view) override;
  void ViewDestroyed(SDXImageView* view) override;

 protected:
  SelectionTool(int32_t commandId, uint32_t kind, int defaultCursor);

  // The tool's shape, inverted: drawn twice it is gone.
  virtual void DrawShape() = 0;

  // The pointer in picture coordinates.
  void UpdatePointer(ShortPoint point);
  // Drops the floating selection into the picture, or clears the mask.
  void Deselect();
  bool IsInSelection(ShortPoint point) const;
  // The selection's outline moved by end - start, kept with 8 screen pixels
  // inside the picture: `end` is corrected to the kept place.
  void DrawMovedOutline(ShortPoint start, ShortPoint& end);
  // Lifts the selection (a copy leaves the source) and moves it.
  void MoveSelection(ShortPoint start, ShortPoint end, bool copy);
  // Starts a drag at the pointer: true when it is a press in the selection.
  void BeginDrag(ShortPoint point);
  enum class DragEnd { kNone, kMoved, kShape };
  // Ends a drag, the shape taken off the screen; a move is finished here.
  DragEnd EndDrag(ShortPoint point, int keys);
  // A new undo step with the old selection dropped: the working picture,
  // null when the step cannot be had.
  Image* StartNewSelection();
  // A new undo step, the old selection dropped, then the polygon rendered
  // into the working picture (none for fewer than 3 points).
  void SelectPolygon(const std::vector<ShortPoint>& points);
  // A new undo step with the selection dropped.
  void ClearSelection();
  // The shared cursor choice and redraw of a moving drag.
  void TrackPointer(ShortPoint point, int keys);
  void ChooseCursor(int keys, bool move);
  // A segment between two picture points.
  void DrawSegment(ShortPoint from, ShortPoint to) const;
  // The open path through the points.
  void DrawPath(const std::vector<ShortPoint>& points) const;
  ImageDocumentModel* Model() const;
  // The release lies within 2 pixels of the point.
  bool IsClickAt(ShortPoint point) const;

  bool dragging_ = false;
  bool shapeShown_ = false;
  bool moving_ = false;
  int defaultCursor_;
  int cursor_;
  ShortPoint pointer_;
  ShortPoint lastPosition_;
  ShortPoint dragStart_;
  ShortPoint dragEnd_;
};

// A point list that stops growing at the renderer's limit.
inline constexpr size_t kMaxShapePoints = 32767;
