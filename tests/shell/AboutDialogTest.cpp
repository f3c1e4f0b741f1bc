// The About box and the splash as the screen shows them; the splash's timer
// is a clock the test fires by hand.

#include "shell/AboutDialog.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/mstream.h>

#include <gtest/gtest.h>

#include "ScreenTesting.h"
#include "shell/ShellStrings.h"

extern const unsigned char kSplashPicture[];
extern const size_t kSplashPictureSize;

namespace {

// The splash owns its clock; what the clock was asked stays with the test.
struct ClockState {
  std::vector<int> started;
  std::function<void()> fire;
  bool IsRunning() const { return fire != nullptr; }
  void Fire() {
    auto due = std::move(fire);
    fire = nullptr;
    due();
  }
};

class HandClock : public SplashClock {
 public:
  explicit HandClock(ClockState& state) : state_(state) {}
  void Start(int milliseconds, std::function<void()> fire) override {
    state_.started.push_back(milliseconds);
    state_.fire = std::move(fire);
  }
  void Stop() override { state_.fire = nullptr; }
  bool IsRunning() const override { return state_.IsRunning(); }

 private:
  ClockState& state_;
};

wxImage SplashPicture() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream data(kSplashPicture, kSplashPictureSize);
  return wxImage(data, wxBITMAP_TYPE_PNG);
}

// Pixels of the picture that the screen shows differently, of every fourth.
int DifferingPixels(const std::vector<uint8_t>& shot, int shotWidth, wxPoint at, const wxImage& picture) {
  int differing = 0;
  for (int y = 0; y < picture.GetHeight(); y += 4)
    for (int x = 0; x < picture.GetWidth(); x += 4) {
      const uint8_t* shown = &shot[(size_t(y + at.y) * shotWidth + (x + at.x)) * 3];
      differing += std::abs(shown[0] - picture.GetRed(x, y)) > 8 || std::abs(shown[1] - picture.GetGreen(x, y)) > 8 ||
                   std::abs(shown[2] - picture.GetBlue(x, y)) > 8;
    }
  return differing;
}

wxWindow* PictureOf(wxWindow& dialog) {
  for (wxWindow* child : dialog.GetChildren())
    if (!dynamic_cast<wxButton*>(child) && child->GetSize() == SplashPicture().GetSize())
      return child;
  return nullptr;
}

TEST(AboutBox, ShowsTheWholePictureAtItsSizeWithOkUnderItsRightCorner) {
  shell::InstallShellStrings();
  auto* about = new AboutDialog(AboutDialog::Mode::About);
  about->Show();
  wxWindow* picture = PictureOf(*about);
  ASSERT_NE(picture, nullptr);
  const wxImage expected = SplashPicture();
  ASSERT_TRUE(screentest::PumpUntil([&] {
    const wxSize client = about->GetClientSize();
    return DifferingPixels(screentest::Screenshot(about, client.x, client.y), client.x, picture->GetPosition(),
                           expected) == 0;
  }));
  const wxRect shown = picture->GetRect();
  const wxRect ok = about->FindWindow(wxID_OK)->GetRect();
  EXPECT_EQ(ok.GetRight(), shown.GetRight());
  EXPECT_GT(ok.GetTop(), shown.GetBottom());
  EXPECT_EQ(about->GetTitle(), "About Snapdeck Suite");
  about->Destroy();
  screentest::Pump(20);
}

class Splash : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = new wxFrame(nullptr, wxID_ANY, "main");
    splash_ = new AboutDialog(AboutDialog::Mode::Splash, std::make_unique<HandClock>(clock_),
                              [this] { return main_.get(); });
    splash_->Show();
    ASSERT_TRUE(screentest::PumpUntil([&] { return !clock_.started.empty(); }));
  }
  void TearDown() override {
    if (splash_)
      splash_->Destroy();
    if (main_)
      main_->Destroy();
    screentest::Pump(20);
  }
  void Click() {
    wxWindow* picture = PictureOf(*splash_);
    ASSERT_NE(picture, nullptr);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(picture);
    picture->GetEventHandler()->ProcessEvent(click);
    screentest::Pump(20);
  }
  void ShowMain() {
    main_->Show();
    ASSERT_TRUE(screentest::PumpUntil([&] { return main_->IsShownOnScreen(); }));
  }

  wxWeakRef<wxFrame> main_;
  wxWeakRef<AboutDialog> splash_;
  ClockState clock_;
};

TEST_F(Splash, ShowsThePictureAloneAndStartsItsFiveSecondsAtTheFirstPaint) {
  EXPECT_EQ(clock_.started, std::vector<int>{AboutDialog::kSplashFirstClose});
  EXPECT_EQ(splash_->GetClientSize(), SplashPicture().GetSize());
  EXPECT_FALSE(splash_->FindWindow(wxID_OK));
  const wxSize client = splash_->GetClientSize();
  EXPECT_EQ(DifferingPixels(screentest::Screenshot(splash_, client.x, client.y), client.x, {0, 0}, SplashPicture()),
            0);
}

TEST_F(Splash, AClickBeforeTheMainWindowShowsIsIgnored) {
  Click();
  EXPECT_TRUE(splash_);
  EXPECT_TRUE(clock_.IsRunning());
}

TEST_F(Splash, StaysWhileTheMainWindowIsHiddenAndClosesAtTheNextLookOnceItShows) {
  clock_.Fire();
  screentest::Pump(20);
  ASSERT_TRUE(splash_);
  EXPECT_EQ(clock_.started, (std::vector<int>{AboutDialog::kSplashFirstClose, AboutDialog::kSplashRetry}));
  clock_.Fire();
  screentest::Pump(20);
  ASSERT_TRUE(splash_);
  ShowMain();
  clock_.Fire();
  EXPECT_TRUE(screentest::PumpUntil([&] { return !splash_; }));
}

TEST_F(Splash, ClosesAtFiveSecondsWhenTheMainWindowShowsByThen) {
  ShowMain();
  clock_.Fire();
  EXPECT_TRUE(screentest::PumpUntil([&] { return !splash_; }));
  EXPECT_EQ(clock_.started, std::vector<int>{AboutDialog::kSplashFirstClose});
}

TEST_F(Splash, AClickWhileTheMainWindowShowsClosesIt) {
  ShowMain();
  Click();
  EXPECT_TRUE(screentest::PumpUntil([&] { return !splash_; }));
  EXPECT_FALSE(clock_.IsRunning());
}

}  // namespace
