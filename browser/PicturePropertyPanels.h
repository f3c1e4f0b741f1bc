#pragma once
// The drawn parts of the picture properties window: the thumbnail in a
// raised frame, the mode line's icons with the series number after them,
// and the protect mark. The icons are our own drawings.

#include <wx/panel.h>

#include "browser/core/CatalogPictureProperties.h"

class Image;

class ThumbnailPanel : public wxPanel {
 public:
  // `thumbnail` may be null (nothing is drawn); it must outlive the panel.
  ThumbnailPanel(wxWindow* parent, int id, Image* thumbnail, const wxSize& size);

 private:
  void OnPaint(wxPaintEvent& event);
  wxBitmap bitmap_;
};

class ModeLinePanel : public wxPanel {
 public:
  ModeLinePanel(wxWindow* parent, int id, browser::ModeLine line);

  const browser::ModeLine& Line() const { return line_; }
  // Draws one icon in the 16 x 16 cell at `x`.
  static void DrawIcon(wxDC& dc, int32_t icon, int x);

 private:
  void OnPaint(wxPaintEvent& event);
  browser::ModeLine line_;
};
