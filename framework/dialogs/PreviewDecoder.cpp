#include "framework/dialogs/PreviewDecoder.h"

#include <wx/app.h>

#include "fileformats/SDXImageDocFile.h"

namespace framework {

namespace {

// Decodes on the interface thread when asked, then reports once the event
// loop runs again, as a background decode would.
class InlinePreviewDecoder : public PreviewDecoder {
 public:
  explicit InlinePreviewDecoder(std::function<void()> finished)
      : finished_(std::move(finished)), alive_(std::make_shared<bool>(true)) {}
  ~InlinePreviewDecoder() override { *alive_ = false; }

  bool Start(SDXImageDocFile* file) override {
    if (!file || file->ReadFullImageAsThumbnail(nullptr) != 0)
      return false;
    std::weak_ptr<bool> alive = alive_;
    wxTheApp->CallAfter([alive, finished = finished_] {
      if (auto flag = alive.lock(); flag && *flag)
        finished();
    });
    return true;
  }
  void Stop() override {}

 private:
  std::function<void()> finished_;
  std::shared_ptr<bool> alive_;
};

}  // namespace

std::unique_ptr<PreviewDecoder> MakePreviewDecoder(std::function<void()> finished) {
  return std::make_unique<InlinePreviewDecoder>(std::move(finished));
}

}  // namespace framework
