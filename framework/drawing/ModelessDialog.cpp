#include "framework/drawing/ModelessDialog.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include "framework/drawing/IdleClient.h"

ModelessDialog::~ModelessDialog() { DestroyWindow(); }

bool ModelessDialog::Create(wxWindow* parent) {
  owner_ = parent ? wxGetTopLevelParent(parent) : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  if (owner_ && owner_->IsEnabled()) {
    owner_->Disable();
    ownerDisabled_ = true;
  }
  window_ = new wxDialog(owner_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  if (!BuildControls(*window_)) {
    DestroyWindow();
    return false;
  }
  BindCancelRoutes();
  return true;
}

void ModelessDialog::BindCancelRoutes() {
  window_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { cancelled_ = true; }, wxID_CANCEL);
  window_->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
  window_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    cancelled_ = true;
    if (event.CanVeto())
      event.Veto();
  });
  window_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
      case WXK_ESCAPE: cancelled_ = true; break;
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER: break;
      default: event.Skip(); break;
    }
  });
}

void ModelessDialog::DestroyWindow() {
  ReenableOwner();
  if (!window_)
    return;
  // Closing now would only set the flag: the window goes without a close event.
  window_->Destroy();
  window_ = nullptr;
  // Idle steps were held back while the dialog pumped.
  wxWakeUpIdle();
}

void ModelessDialog::ReenableOwner() {
  if (ownerDisabled_ && owner_)
    owner_->Enable();
  ownerDisabled_ = false;
}

void ModelessDialog::PumpMessages() {
  if (!wxTheApp)
    return;
  IdleClient::Block noIdleSteps;
  wxTheApp->Yield(true);
}

int ModelessDialog::IsCancelled() {
  PumpMessages();
  return cancelled_ ? 1 : 0;
}

void ModelessDialog::SetText(int, const char*) {}

void ModelessDialog::SetLevelPercent(int, int) { PumpMessages(); }

void ModelessDialog::SetPercent(int) { PumpMessages(); }

void ModelessDialog::SetIndeterminate(int) {}

void ModelessDialog::Pulse(int) { PumpMessages(); }

bool ModelessDialog::BuildControls(wxDialog&) { return true; }
