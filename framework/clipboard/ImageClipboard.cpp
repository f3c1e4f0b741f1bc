#include "framework/clipboard/ImageClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <map>
#include <new>

#include "framework/app/FrameworkApp.h"
#include "framework/clipboard/PackedBitmap.h"
#include "framework/clipboard/PastedBitmap.h"
#include "imagecore/tmm/TiledImage.h"

// The data put on the clipboard: rendered through the owner the first time a
// format is asked for and kept, so it stays readable after the owner let go.
class ImageDataObject : public wxDataObject {
 public:
  explicit ImageDataObject(ImageClipboard* owner) : owner_(owner) {}
  ~ImageDataObject() override {
    if (owner_)
      owner_->DataObjectGone(this);
  }

  // Renders every format now and forgets the owner.
  void RenderAllAndDetach() {
    Rendered(framework::kBmpFormat);
    Rendered(framework::kPngFormat);
    owner_ = nullptr;
  }

  wxDataFormat GetPreferredFormat(Direction) const override { return wxDataFormat(framework::kBmpFormat); }
  size_t GetFormatCount(Direction dir) const override { return dir == Get ? 2 : 0; }
  void GetAllFormats(wxDataFormat* formats, Direction dir) const override {
    if (dir != Get)
      return;
    formats[0] = wxDataFormat(framework::kBmpFormat);
    formats[1] = wxDataFormat(framework::kPngFormat);
  }
  size_t GetDataSize(const wxDataFormat& format) const override { return Rendered(Name(format)).size(); }
  bool GetDataHere(const wxDataFormat& format, void* buffer) const override {
    const std::vector<uint8_t>& data = Rendered(Name(format));
    if (data.empty())
      return false;
    std::copy(data.begin(), data.end(), static_cast<uint8_t*>(buffer));
    return true;
  }
  bool SetData(const wxDataFormat&, size_t, const void*) override { return false; }

 private:
  static std::string Name(const wxDataFormat& format) { return std::string(format.GetId().utf8_str()); }
  const std::vector<uint8_t>& Rendered(const std::string& format) const {
    auto found = cache_.find(format);
    if (found != cache_.end())
      return found->second;
    std::vector<uint8_t>& data = cache_[format];
    if (owner_)
      owner_->Render(format, data);
    return data;
  }

  ImageClipboard* owner_;
  mutable std::map<std::string, std::vector<uint8_t>> cache_;
};

ImageClipboard::ImageClipboard() { hasData_ = true; }

ImageClipboard::~ImageClipboard() { Release(); }

void ImageClipboard::Release() {
  if (announced_) {
    announced_->RenderAllAndDetach();
    announced_ = nullptr;
  }
  held_.reset();
}

void ImageClipboard::DataObjectGone(ImageDataObject* object) {
  if (object != announced_)
    return;
  announced_ = nullptr;
  if (FrameworkApp* app = FrameworkApp::Instance())
    app->ClipboardTakenElsewhere(this);
}

void ImageClipboard::Announce() {
  if (!held_ || !wxTheApp || !wxTheApp->GetTopWindow() || !wxTheClipboard->Open())
    return;
  auto* object = new ImageDataObject(this);
  if (wxTheClipboard->SetData(object))
    announced_ = object;
  wxTheClipboard->Close();
}

bool ImageClipboard::Render(const std::string& format, std::vector<uint8_t>& data) {
  if (!held_)
    return false;
  std::vector<uint8_t> bmp;
  if (!framework::RenderBmp(*held_, bmp))
    return false;
  if (format == framework::kBmpFormat) {
    data = std::move(bmp);
    return true;
  }
  return format == framework::kPngFormat && framework::RenderPng(bmp, data);
}

namespace {

// A new copy of the image; null with the status when it cannot be made.
std::unique_ptr<TiledImage> CopyOf(Image& image, int& status) {
  std::unique_ptr<TiledImage> copy(new (std::nothrow) TiledImage);
  status = copy ? copy->CopyFrom(image, nullptr) : kStatusNoMemory;
  if (status != kStatusOk)
    copy.reset();
  return copy;
}

}  // namespace

int ImageClipboard::SetImage(Image& image) {
  held_.reset();
  int status = kStatusOk;
  held_ = CopyOf(image, status);
  if (!held_)
    return status;
  TakeOwnership();
  return kStatusOk;
}

std::unique_ptr<TiledImage> ImageClipboard::CopyHeldImage() const {
  int status = kStatusOk;
  return held_ ? CopyOf(*held_, status) : nullptr;
}

int ImageClipboard::Paste() {
  int result = kStatusBadArgument;
  const wxDataFormat format(framework::kBmpFormat);
  if (!wxTheApp || !wxTheApp->GetTopWindow() || !wxTheClipboard->Open())
    return result;
  wxCustomDataObject data(format);
  if (wxTheClipboard->IsSupported(format) && wxTheClipboard->GetData(data)) {
    std::unique_ptr<TiledImage> image(new (std::nothrow) TiledImage);
    result = image ? framework::ReadPastedBmp(static_cast<const uint8_t*>(data.GetData()), data.GetSize(), *image)
                   : kStatusNoMemory;
    if (result == kStatusOk)
      held_ = std::move(image);
  }
  wxTheClipboard->Close();
  if (result == kStatusOk) {
    if (FrameworkApp* app = FrameworkApp::Instance())
      app->SetClipboardOwner(this, true);
  }
  return result;
}

bool IsDibOnClipboard() {
  if (!wxTheClipboard->Open())
    return false;
  const bool available = wxTheClipboard->IsSupported(wxDataFormat(framework::kBmpFormat));
  wxTheClipboard->Close();
  return available;
}
