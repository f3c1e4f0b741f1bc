#include "framework/app/WxPresenters.h"

#include <wx/wx.h>

#include <wx/textdlg.h>

#include "imagecore/base/AppHelpers.h"
#include "platform/Debug.h"
#include "platform/MessageBox.h"

namespace framework {

namespace {

long ButtonStyle(unsigned style) {
  switch (style & 0xF) {
    case platform::kMbOkCancel:
    case platform::kMbRetryCancel: return wxOK | wxCANCEL;
    case platform::kMbYesNoCancel: return wxYES_NO | wxCANCEL;
    case platform::kMbYesNo: return wxYES_NO;
    default: return wxOK;
  }
}

long IconStyle(unsigned style) {
  switch (style & 0xF0) {
    case platform::kMbIconError: return wxICON_ERROR;
    case platform::kMbIconQuestion: return wxICON_QUESTION;
    case platform::kMbIconWarning: return wxICON_WARNING;
    case platform::kMbIconInformation: return wxICON_INFORMATION;
    default: return 0;
  }
}

int ShowBox(const char* text, const char* caption, unsigned style, void* owner) {
  wxMessageDialog box(static_cast<wxWindow*>(owner) ? static_cast<wxWindow*>(owner) : wxTheApp->GetTopWindow(),
                      wxString::FromUTF8(text), wxString::FromUTF8(caption), ButtonStyle(style) | IconStyle(style));
  const bool retry = (style & 0xF) == platform::kMbRetryCancel;
  if (retry)
    box.SetOKCancelLabels("&Retry", "Cancel");
  switch (box.ShowModal()) {
    case wxID_OK: return retry ? platform::kIdRetry : platform::kIdOk;
    case wxID_YES: return platform::kIdYes;
    case wxID_NO: return platform::kIdNo;
    case wxID_CANCEL: return platform::kIdCancel;
    default: return platform::kIdOk;
  }
}

std::optional<std::string> Prompt(const char* text, const char* caption, const char* initial, void* owner) {
  wxTextEntryDialog box(static_cast<wxWindow*>(owner), wxString::FromUTF8(text), wxString::FromUTF8(caption),
                        wxString::FromUTF8(initial));
  if (box.ShowModal() != wxID_OK)
    return std::nullopt;
  return std::string(box.GetValue().utf8_str());
}

wxStockCursor StockCursor(imagecore::CursorShape shape) {
  using imagecore::CursorShape;
  switch (shape) {
    case CursorShape::Wait: return wxCURSOR_WAIT;
    case CursorShape::Cross: return wxCURSOR_CROSS;
    case CursorShape::IBeam: return wxCURSOR_IBEAM;
    case CursorShape::SizeNeSw: return wxCURSOR_SIZENESW;
    case CursorShape::SizeNS: return wxCURSOR_SIZENS;
    case CursorShape::SizeNwSe: return wxCURSOR_SIZENWSE;
    case CursorShape::SizeWE: return wxCURSOR_SIZEWE;
    case CursorShape::SizeAll: return wxCURSOR_SIZING;
    default: return wxCURSOR_ARROW;
  }
}

// The toolkit's own checks go to the debug output, never to a dialog that
// stops the program (an empty clipboard entry trips one).
void ReportToolkitAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg) {
  platform::DebugOut("toolkit check %s:%d %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
                     cond.utf8_str().data(), msg.utf8_str().data());
}

}  // namespace

void InstallWxPresenters() {
  wxSetAssertHandler(ReportToolkitAssert);
  platform::SetMessageBoxPresenter(ShowBox);
  platform::SetPromptPresenter(Prompt);
  imagecore::SetWindowEnableHook([](void* window, bool enable) {
    if (window)
      static_cast<wxWindow*>(window)->Enable(enable);
  });
  imagecore::SetCursorHook([](const imagecore::CursorDescription& cursor, bool) {
    wxSetCursor(wxCursor(StockCursor(cursor.shape)));
  });
}

}  // namespace framework
