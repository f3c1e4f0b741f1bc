#include "framework/drawing/EmbeddedPicture.h"

#include <wx/mstream.h>

wxImage LoadEmbeddedPicture(const unsigned char* bytes, size_t size) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream data(bytes, size);
  return wxImage(data, wxBITMAP_TYPE_PNG);
}
