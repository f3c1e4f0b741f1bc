#include "framework/clipboard/ClipboardOwner.h"

#include <wx/app.h>
#include <wx/clipbrd.h>

#include "framework/app/FrameworkApp.h"

namespace {
ClipboardOwner* g_current = nullptr;  // interface thread only
}  // namespace

ClipboardOwner::~ClipboardOwner() {
  if (g_current == this)
    g_current = nullptr;
}

ClipboardOwner* ClipboardOwner::Current() { return g_current; }

void ClipboardOwner::TakeOwnership() {
  if (FrameworkApp* app = FrameworkApp::Instance())
    app->SetClipboardOwner(this, false);
  g_current = this;
  Announce();
}

bool ClipboardOwner::Render(const std::string&, std::vector<uint8_t>&) { return false; }

bool EmptyClipboardOfMainWindow() {
  if (!wxTheApp || !wxTheApp->GetTopWindow() || !wxTheClipboard->Open())
    return false;
  wxTheClipboard->Clear();
  wxTheClipboard->Close();
  return true;
}
