#pragma once
// The frame of one document window: a page of the main window's tab
// container holding exactly one view, centred in an edged inner area.
// Pages cannot be sized by the user, so fitting the frame to its content
// computes the wanted content rectangle and leaves it to the view (the image
// view turns it into a zoom).

#include <wx/docview.h>
#include <wx/panel.h>

#include "framework/drawing/IdleClient.h"
#include "imagecore/base/ShortRect.h"

class wxNotebook;

class SDXDocFrameWindow : public wxPanel, public wxDocChildFrameAnyBase, public IdleClient {
 public:
  // Adds itself as a page of the main window's tab container.
  SDXDocFrameWindow(wxDocument* doc, wxView* view, wxNotebook* pages, const wxString& title);
  ~SDXDocFrameWindow() override;

  virtual void SetActiveView(wxView* view, bool notify);
  // The content's width and height within the inner area; the base fills it.
  virtual void GetContentRect(wxRect& rect);
  virtual void GetMinContentRect(wxRect& rect);
  // Asks AdjustContentRect for the wanted content; its answer is kept as the
  // laid-out flag, and an accepted rectangle, cut to the inner area, as
  // WantedContent.
  virtual void FitToContent();
  // The wanted content rectangle within `maximum`; true when it should be
  // taken. The base takes the current one.
  virtual bool AdjustContentRect(const ShortRect& current, const ShortRect& maximum, ShortRect& wanted);
  virtual void UpdateTitle() {}
  // Whether the content still shows what the last fit chose, so a new page
  // size fits again; the base fits once.
  virtual bool FitStillHeld() const { return false; }

  // Centres the view's window in the inner area; fits while not laid out,
  // and again at a new page size while the fit still holds.
  void RecalcLayout();
  // The view's window, which the layout places.
  void SetContent(wxWindow* content) { content_ = content; }
  // Shows another view of the document in the page: the present content is
  // hidden and disabled, the view's window shown, enabled and laid out, and
  // the view becomes the page's active view.
  void SwapContent(wxView* view, wxWindow* content);
  wxWindow* Content() const { return content_; }
  // Takes the page out of the tab container without destroying it, and puts
  // it back (selected) at the end.
  void HidePage();
  void ShowPage();
  bool IsPageShown() const { return PageIndex() != wxNOT_FOUND; }
  // Closes the view (its document asks to save first); false when refused,
  // also when the user may not close the document.
  bool ClosePage();
  // Selects the page and activates its view.
  void ActivateFrame();
  // The tab container selected this page.
  void OnPageSelected();
  // The client area less the edge.
  wxRect InnerArea() const;
  bool IsLaidOut() const { return laidOut_; }
  const ShortRect& WantedContent() const { return wanted_; }

  // The page's tab shows the label (the view sets it to the document's name).
  void SetLabel(const wxString& label) override;
  // Takes the page out of the tab container first.
  bool Destroy() override;
  bool OnIdle() override { return false; }

 protected:
  bool TryBefore(wxEvent& event) override;

 private:
  void OnSize(wxSizeEvent& event);
  void OnPaint(wxPaintEvent& event);
  int PageIndex() const;

  wxNotebook* pages_;
  wxWindow* content_ = nullptr;
  bool laidOut_ = false;
  wxSize fittedSize_;  // the inner area's size at the last fit
  ShortRect wanted_;
};
