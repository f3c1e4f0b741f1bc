#pragma once
// Makes the preview thumbnail of a picture file for the Open dialog. Start
// hands the file over; `finished` runs on the interface thread once the file
// holds its thumbnail (or the decode failed), so the dialog repaints. Stop
// ends a decode before the file is deleted or replaced.

#include <functional>
#include <memory>

class SDXImageDocFile;

namespace framework {

class PreviewDecoder {
 public:
  virtual ~PreviewDecoder() = default;
  // False when nothing was started.
  virtual bool Start(SDXImageDocFile* file) = 0;
  virtual void Stop() = 0;
};

// The decoder the Open dialog uses.
std::unique_ptr<PreviewDecoder> MakePreviewDecoder(std::function<void()> finished);

}  // namespace framework
