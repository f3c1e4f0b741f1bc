/*
 * Supplies the disk server with two wx-based functions, one that asks for a folder and one that
 * paints the icon; the server calls them through the hooks set here.
 */
#include "diskserver/gui/DiskServerDialogs.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "diskserver/DiskCatalogServer.h"
#include "diskserver/gui/CollectionNewDialog.h"

extern const unsigned char kDiskServerIcon[];
extern const size_t kDiskServerIconSize;

namespace {

int32_t DrawIcon(ServerIconSurface surface) {
  if (!wxTheApp)
    return 0;
  // The PNG decoder is registered only if absent, and wxImage then owns it.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream bytes(kDiskServerIcon, kDiskServerIconSize);
  const wxImage icon(bytes, wxBITMAP_TYPE_PNG);
  if (!icon.IsOk())
    return 0;
  auto* dc = static_cast<wxDC*>(surface);
  const wxSize area = dc->GetSize();
  // Centres the icon: a 32-pixel icon in a 48-pixel area starts at 8.
  dc->DrawBitmap(wxBitmap(icon), (area.x - icon.GetWidth()) / 2, (area.y - icon.GetHeight()) / 2, true);
  return 1;
}

bool AskForFolder(int32_t flags, std::string& folder) {
  if (!wxTheApp)
    return false;
  CollectionNewDialog dialog(wxTheApp->GetTopWindow(), flags);
  return dialog.ChooseFolder(folder);
}

}  // namespace

void InstallDiskServerDialogs(DiskCatalogServer& server) {
  server.SetFolderChooser(AskForFolder);
  server.SetIconPainter(DrawIcon);
}
