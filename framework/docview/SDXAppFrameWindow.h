#pragma once
// The main window: a document/view parent frame with a toolbar and a status
// bar of four panes. Its left column is a splitter whose two panes the
// browser fills (drive tree above, camera tree below); its right side is a
// tab container in which every document frame is a page. When it closes it
// first asks the documents to save their changes; only once they agreed does
// it save its placement under "Settings"/"WindowPos", and never before it was
// painted once.

#include <wx/bookctrl.h>
#include <wx/docview.h>

#include <cstdint>
#include <functional>
#include <map>

class wxNotebook;
class wxSplitterWindow;

class SDXAppFrameWindow : public wxDocParentFrame {
 public:
  SDXAppFrameWindow(wxDocManager* manager, const wxString& title);
  ~SDXAppFrameWindow() override;

  // Lays out the splitter and the pages, then the toolbar and the status
  // bar; false when any of them cannot be made.
  bool Build();
  // 0 on success, -1 on failure.
  virtual int CreateToolBar();
  virtual int CreateStatusBar();

  // Menus per document kind: while a page of the kind is selected the frame
  // shows the kind's menus, otherwise its own (kind 0). The maker builds a
  // new bar each time; its items' keys are the accelerators.
  using MenuMaker = std::function<wxMenuBar*()>;
  void SetKindMenus(uint32_t kind, MenuMaker make);
  // The kind whose menus are shown; 0 for the frame's own.
  uint32_t ShownMenuKind() const { return shownMenuKind_; }

  // Pane 0 says what is happening now and is drawn at once (the text often
  // comes before blocking work); the other panes show a state and are drawn
  // with the next paint, so a text set while new windows wait for their
  // place never draws the frame before its layout.
  void SetPaneText(int pane, const char* text);
  void SetPaneTextId(int pane, unsigned id);

  wxNotebook* Pages() const { return pages_; }
  wxSplitterWindow* LeftColumn() const { return leftColumn_; }
  wxSplitterWindow* MainSplitter() const { return mainSplitter_; }
  bool NotYetPainted() const { return notYetPainted_; }
  void MarkPainted() { notYetPainted_ = false; }

 protected:
  void OnClose(wxCloseEvent& event);
  // Writes what the frame remembers of its layout; runs after the documents
  // agreed to close.
  virtual void SavePlacement();
  void OnPageChanged(wxBookCtrlEvent& event);
  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

 private:
  // Shows the selected page's kind's menus when they are not shown yet.
  void UpdateMenus();

  std::map<uint32_t, MenuMaker> menuMakers_;
  uint32_t shownMenuKind_ = ~0u;  // none shown yet
  wxSplitterWindow* mainSplitter_ = nullptr;
  wxSplitterWindow* leftColumn_ = nullptr;
  wxNotebook* pages_ = nullptr;
  bool notYetPainted_ = true;
};
