#pragma once
// What the picture model of an image document asks of the document around
// it: its views, its tools and its modified flag. The image window's
// document fills it; every answer has a default that does nothing.

#include "imagecore/base/Progress.h"
#include "imagecore/base/ShortRect.h"

class ImageDocumentHost {
 public:
  virtual ~ImageDocumentHost() = default;

  // The active tool finishes or drops its unfinished work: the picture is
  // about to change.
  virtual void NotifyImageChanging() {}
  virtual void RedrawViews() {}
  // The picture's size changed.
  virtual void UpdateViewLayouts() {}
  // The part of the picture the first view shows, in its coordinates;
  // empty without a view.
  virtual ShortRect VisibleImageRect() { return {}; }
  // A floating result came: the rectangle selection tool becomes active
  // unless a selection tool is.
  virtual void ActivateSelectionTool() {}
  virtual void SetModified(bool) {}
  // Where long operations report.
  virtual ProgressSink* Progress() { return ProgressSink::Current(); }
};
