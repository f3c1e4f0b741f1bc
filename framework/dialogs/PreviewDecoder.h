#pragma once
// Makes the preview thumbnail of a picture file for the Open dialog on the
// preview worker's thread. Start hands the file over; `finished` runs on the
// interface thread after a run has ended (with or without a thumbnail), so
// the dialog repaints. While a run goes the file belongs to the worker:
// nothing else may touch it until Running answers false or Stop returned.

#include <functional>
#include <memory>

class SDXImageDocFile;

namespace framework {

class PreviewDecoder {
 public:
  virtual ~PreviewDecoder() = default;
  // False when nothing was started (another run goes, or the file's
  // description cannot be read).
  virtual bool Start(SDXImageDocFile* file) = 0;
  // Cancels a run and waits until its thread has left.
  virtual void Stop() = 0;
  virtual bool Running() const = 0;
};

std::unique_ptr<PreviewDecoder> MakePreviewDecoder(std::function<void()> finished);

}  // namespace framework
