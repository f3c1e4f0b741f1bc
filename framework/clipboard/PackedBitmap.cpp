#include "framework/clipboard/PackedBitmap.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <cstring>

#include "imagecore/image/DibImage.h"
#include "platform/GlobalMemory.h"

namespace framework {

namespace {

void PutLittle(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool RenderBmp(Image& image, std::vector<uint8_t>& bytes) {
  DibImage dib;
  if (dib.CopyFrom(image, nullptr) != kStatusOk)
    return false;
  platform::GlobalHandle handle = dib.DetachHandle();
  if (!handle)
    return false;
  const size_t size = platform::GlobalSize(handle);
  const auto* block = static_cast<const uint8_t*>(platform::GlobalLock(handle));
  bool made = false;
  if (block && size >= sizeof(BitmapInfoHeader) && size + kBitmapFileHeaderSize <= UINT32_MAX) {
    BitmapInfoHeader header;
    std::memcpy(&header, block, sizeof header);
    const uint32_t colours = header.bitCount <= 8 ? (header.clrUsed ? header.clrUsed : 1u << header.bitCount) : 0;
    const uint32_t offset = static_cast<uint32_t>(kBitmapFileHeaderSize + header.size + colours * 4);
    bytes.assign(kBitmapFileHeaderSize + size, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLittle(&bytes[2], static_cast<uint32_t>(bytes.size()), 4);
    PutLittle(&bytes[10], offset, 4);
    std::memcpy(bytes.data() + kBitmapFileHeaderSize, block, size);
    made = offset <= bytes.size();
  }
  platform::GlobalUnlock(handle);
  platform::GlobalFree(handle);
  return made;
}

bool RenderPng(const std::vector<uint8_t>& bmp, std::vector<uint8_t>& bytes) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
    wxImage::AddHandler(new wxBMPHandler);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream in(bmp.data(), bmp.size());
  wxImage picture;
  if (!picture.LoadFile(in, wxBITMAP_TYPE_BMP))
    return false;
  wxMemoryOutputStream out;
  if (!picture.SaveFile(out, wxBITMAP_TYPE_PNG))
    return false;
  bytes.resize(out.GetSize());
  out.CopyTo(bytes.data(), bytes.size());
  return true;
}

}  // namespace framework
