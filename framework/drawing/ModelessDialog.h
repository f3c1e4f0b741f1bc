#pragma once
// A dialog that stays open while a long operation runs on the interface
// thread. Its owner is disabled while it exists, so nothing re-enters the
// operation; its controls respond because every report and cancel query
// pumps the waiting events (idle steps held back meanwhile). Cancel, Esc and
// the close box only set the cancelled flag; Enter does nothing.

#include "imagecore/base/Progress.h"

class wxDialog;
class wxWindow;

class ModelessDialog : public imagecore::ProgressDisplay {
 public:
  ModelessDialog() = default;
  ModelessDialog(const ModelessDialog&) = delete;
  ModelessDialog& operator=(const ModelessDialog&) = delete;
  // Destroys the window when there is one.
  ~ModelessDialog() override;

  // Makes the window, hidden, over the top-level window of `parent` (the main
  // window when null), which is disabled when it was enabled. False when the
  // window cannot be made; the owner is then enabled again.
  bool Create(wxWindow* parent);

  // Enables the owner again, then destroys the window.
  void DestroyWindow() override;
  // Pumps, then answers the cancelled flag.
  int IsCancelled() override;
  void SetText(int level, const char* text) override;
  void SetLevelPercent(int level, int percent) override;
  void SetPercent(int percent) override;
  void SetIndeterminate(int level) override;
  void Pulse(int level) override;
  // Enables the owner when this dialog disabled it.
  virtual void ReenableOwner();
  // Handles every event waiting for the interface thread.
  virtual void PumpMessages();

  wxDialog* Window() const { return window_; }
  wxWindow* Owner() const { return owner_; }

 protected:
  // Gives the new window its caption and controls; false when they cannot be made.
  virtual bool BuildControls(wxDialog& window);

 private:
  void BindCancelRoutes();

  wxWindow* owner_ = nullptr;
  wxDialog* window_ = nullptr;
  bool cancelled_ = false;
  bool ownerDisabled_ = false;
};
