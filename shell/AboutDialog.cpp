#include "shell/AboutDialog.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/frame.h>

#include "shell/ShellStrings.h"

extern const unsigned char kSplashPicture[];
extern const size_t kSplashPictureSize;

namespace {

constexpr int kMargin = 10;

class TimerClock : public SplashClock {
 public:
  TimerClock() { timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Fire(); }); }
  void Start(int milliseconds, std::function<void()> fire) override {
    fire_ = std::move(fire);
    timer_.StartOnce(milliseconds);
  }
  void Stop() override { timer_.Stop(); }
  bool IsRunning() const override { return timer_.IsRunning(); }

 private:
  void Fire() {
    if (auto fire = fire_)
      fire();
  }
  wxTimer timer_;
  std::function<void()> fire_;
};

wxBitmap LoadSplashPicture() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream data(kSplashPicture, kSplashPictureSize);
  const wxImage image(data, wxBITMAP_TYPE_PNG);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

long StyleOf(AboutDialog::Mode mode) {
  return mode == AboutDialog::Mode::Splash ? wxBORDER_SIMPLE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR
                                           : wxDEFAULT_DIALOG_STYLE;
}

}  // namespace

std::unique_ptr<SplashClock> MakeTimerClock() { return std::make_unique<TimerClock>(); }

// The picture at 1:1; it reports its paints and clicks to the dialog.
class PictureWindow : public wxWindow {
 public:
  PictureWindow(wxWindow* parent, wxBitmap picture, std::function<void()> painted, std::function<void()> clicked)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, picture.IsOk() ? picture.GetSize() : wxSize(1, 1)),
        picture_(std::move(picture)) {
    SetMinSize(GetSize());
    Bind(wxEVT_PAINT, [this, painted](wxPaintEvent&) {
      wxPaintDC dc(this);
      if (picture_.IsOk())
        dc.DrawBitmap(picture_, 0, 0);
      painted();
    });
    Bind(wxEVT_LEFT_DOWN, [clicked](wxMouseEvent& event) {
      event.Skip();
      clicked();
    });
  }
  wxSize PictureSize() const { return picture_.IsOk() ? picture_.GetSize() : wxSize(); }

 private:
  wxBitmap picture_;
};

AboutDialog::AboutDialog(Mode mode, std::unique_ptr<SplashClock> clock, std::function<wxWindow*()> mainWindow)
    : wxDialog(nullptr, wxID_ANY,
               mode == Mode::About ? wxString::FromUTF8(shell::ShellString(shell::kStringAboutCaption)) : wxString(),
               wxDefaultPosition, wxDefaultSize, StyleOf(mode)),
      mode_(mode),
      clock_(std::move(clock)),
      mainWindow_(std::move(mainWindow)) {
  picture_ = new PictureWindow(this, LoadSplashPicture(), [this] { OnPicturePaint(); }, [this] { OnClick(); });
  auto* column = new wxBoxSizer(wxVERTICAL);
  if (mode_ == Mode::Splash) {
    column->Add(picture_);
  } else {
    column->Add(picture_, 0, wxALL, kMargin);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(shell::ShellString(shell::kStringVersion))), 0,
             wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(this, wxID_OK));
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kMargin);
  }
  SetSizerAndFit(column);
  CentreOnScreen();
}

AboutDialog::~AboutDialog() { clock_->Stop(); }

wxSize AboutDialog::PictureSize() const { return picture_->PictureSize(); }

void AboutDialog::CloseSplashWindow() {
  clock_->Stop();
  if (mode_ == Mode::Splash)
    Destroy();
}

wxWindow* AboutDialog::VisibleMainWindow() const {
  wxWindow* main = mainWindow_ ? mainWindow_() : nullptr;
  return main && main != this && main->IsShownOnScreen() ? main : nullptr;
}

void AboutDialog::OnPicturePaint() {
  if (!firstPaint_)
    return;
  firstPaint_ = false;
  clock_->Start(kSplashFirstClose, [this] { OnTimer(); });
}

void AboutDialog::OnTimer() {
  if (mode_ != Mode::Splash)
    return;
  if (VisibleMainWindow())
    Destroy();
  else
    clock_->Start(kSplashRetry, [this] { OnTimer(); });
}

void AboutDialog::OnClick() {
  if (mode_ != Mode::Splash)
    return;
  wxWindow* main = VisibleMainWindow();
  if (!main)
    return;
  clock_->Stop();
  Destroy();
  main->Raise();
}
