#include "framework/dialogs/BrowseForFolder.h"

#include <wx/app.h>
#include <wx/dirdlg.h>

#include "framework/app/FrameworkStrings.h"

namespace framework {

std::string FolderChoiceText(const std::string& folder, int mode) {
  if (mode == kBrowseBareFolder)
    return folder;
  std::string text = folder;
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return (text == "/" ? std::string() : text) + "/*.*";
}

}  // namespace framework

bool BrowseForFolder(std::string& path, int mode) {
  wxWindow* owner = mode == framework::kBrowseBareFolder ? wxGetActiveWindow() : nullptr;
  if (!owner && wxTheApp)
    owner = wxTheApp->GetTopWindow();
  wxDirDialog dialog(owner, wxString::FromUTF8(framework::FrameworkString(framework::kStringSelectDownloadFolder)),
                     wxString::FromUTF8(path), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  const std::string chosen = dialog.GetPath().utf8_str().data();
  const bool mustDiffer = mode == framework::kBrowseStatusLine || mode == framework::kBrowseStatusLineOther;
  if (mustDiffer && chosen == path)
    return false;
  path = framework::FolderChoiceText(chosen, mode);
  return true;
}
