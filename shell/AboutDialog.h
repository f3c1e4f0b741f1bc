#pragma once
// The About box and the start-up splash: one window showing the program's
// picture at its own size. The About box adds the version and OK under it;
// the splash is the bare picture, which closes 5 seconds after it was first
// drawn once the main window shows (looking again every half second), or
// at a click while the main window shows.

#include <wx/dialog.h>

#include <functional>
#include <memory>

#include "shell/SplashClock.h"

class AboutDialog : public wxDialog {
 public:
  enum class Mode { About, Splash };
  static constexpr int kSplashFirstClose = 5000;
  static constexpr int kSplashRetry = 500;

  // `mainWindow` answers the main window, or null while there is none; the
  // About box does not ask.
  AboutDialog(Mode mode, std::unique_ptr<SplashClock> clock = MakeTimerClock(),
              std::function<wxWindow*()> mainWindow = {});
  ~AboutDialog() override;

  Mode GetMode() const { return mode_; }
  // The picture's size; empty when the picture could not be read.
  wxSize PictureSize() const;
  // Stops the timer; the splash goes.
  void CloseSplashWindow();

 private:
  void OnPicturePaint();
  void OnTimer();
  void OnClick();
  // The main window, shown on the screen; null otherwise.
  wxWindow* VisibleMainWindow() const;

  Mode mode_;
  std::unique_ptr<SplashClock> clock_;
  std::function<wxWindow*()> mainWindow_;
  bool firstPaint_ = true;
  class PictureWindow* picture_ = nullptr;
};
