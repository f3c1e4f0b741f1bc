// A window of another program that takes dropped files, as a file manager
// does: drop_window X Y WIDTH HEIGHT shows it there and tells on its output
// "ready" once it is shown, "over" once a drag over it has its answer, then the
// "drop" when it is let go, the text/uri-list of the drop as it came, one
// "uri <line>" per line, and
// "dropped" ("no data" when the list could not be read); it then ends, or
// after a minute without a drop.

#include <wx/wx.h>
#include <wx/dnd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

class UriListTarget : public wxDropTarget {
 public:
  UriListTarget() : data_(new wxCustomDataObject(wxDataFormat("text/uri-list"))) { SetDataObject(data_); }

  // Told at the second move: the drag's source has then had the answer to
  // the first, so a release drops.
  wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override {
    if (++moves_ == 2)
      Say("over");
    return wxDragCopy;
  }

  bool OnDrop(wxCoord, wxCoord) override {
    Say("drop");
    return true;
  }

  wxDragResult OnData(wxCoord, wxCoord, wxDragResult result) override {
    if (!GetData()) {
      Say("no data");
      return wxDragNone;
    }
    const std::string list(static_cast<const char*>(data_->GetData()), data_->GetSize());
    size_t start = 0;
    while (start < list.size()) {
      size_t end = list.find('\n', start);
      if (end == std::string::npos)
        end = list.size();
      std::string line = list.substr(start, end - start);
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      // A list may end in a zero byte.
      if (!line.empty() && line != std::string(1, '\0'))
        Say("uri " + line);
      start = end + 1;
    }
    Say("dropped");
    wxTheApp->CallAfter([] { wxTheApp->GetTopWindow()->Close(true); });
    return result;
  }

 private:
  wxCustomDataObject* data_;  // owned by the target
  int moves_ = 0;
};

class DropWindowApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc != 5)
      return false;
    const int x = std::atoi(argv[1].c_str()), y = std::atoi(argv[2].c_str());
    const int width = std::atoi(argv[3].c_str()), height = std::atoi(argv[4].c_str());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drop window", wxPoint(x, y), wxSize(width, height),
                              wxBORDER_NONE | wxFRAME_NO_TASKBAR);
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(*wxGREEN);
    panel->SetDropTarget(new UriListTarget);
    frame->Show();
    // Told once the window is on the screen.
    frame->Bind(wxEVT_IDLE, [frame](wxIdleEvent&) {
      static bool told = false;
      if (!told && frame->IsShownOnScreen()) {
        told = true;
        Say("ready");
      }
    });
    // A test that never drops does not leave it behind.
    lifetime_.SetOwner(this);
    Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxTheApp->GetTopWindow()->Close(true); });
    lifetime_.StartOnce(60000);
    return true;
  }

 private:
  wxTimer lifetime_;
};

}  // namespace

wxIMPLEMENT_APP(DropWindowApp);
