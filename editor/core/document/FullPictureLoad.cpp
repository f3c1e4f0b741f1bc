#include "editor/core/document/FullPictureLoad.h"

#include <cstring>
#include <new>

#include "fileformats/ImageError.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/tmm/TiledImage.h"

// The image the thread reads the file into: it keeps no pixels, it queues
// every written band for the interface thread.
class FullPictureLoad::BandRelay final : public Image {
 public:
  BandRelay(FullPictureLoad& load, const Image& shape) : Image(shape), load_(load) {}

  ImageStatus WriteRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format, int,
                        bool) override {
    return static_cast<ImageStatus>(load_.QueueRows(buffer, stride, rect, format == 0 ? format_ : format));
  }

 private:
  FullPictureLoad& load_;
};

FullPictureLoad::FullPictureLoad(std::unique_ptr<SDXImageDocFile> file, framework::Schedule schedule,
                                 Finished finished, size_t mostQueuedBytes)
    : file_(std::move(file)),
      finished_(std::move(finished)),
      mostQueuedBytes_(mostQueuedBytes),
      handOff_(std::move(schedule)),
      bandsCame_(handOff_.Poster([this] { TakeBands(); })) {}

FullPictureLoad::~FullPictureLoad() { Stop(); }

int32_t FullPictureLoad::Start() {
  if (const int32_t status = file_->ReadInfo(nullptr); status != kStatusOk)
    return status;
  picture_.reset(new (std::nothrow) TiledImage);
  if (!picture_)
    return kStatusNoMemory;
  if (const ImageStatus status = picture_->Create(static_cast<ImageType>(file_->GetColorKind()), file_->GetWidth(),
                                                  file_->GetHeight(), file_->GetPalette());
      status != kStatusOk)
    return status;
  relay_.reset(new (std::nothrow) BandRelay(*this, *picture_));
  if (!relay_)
    return kStatusNoMemory;
  thread_ = std::thread(&FullPictureLoad::Run, this);
  return kStatusOk;
}

void FullPictureLoad::Stop() {
  cancel_.Cancel();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

void FullPictureLoad::Run() {
  auto end = std::make_unique<Band>();
  end->end = true;
  end->status = file_->ReadImage(*relay_, &cancel_);
  if (end->status != kStatusOk) {
    const char* reason = file_->GetErrorReason();
    end->reason = reason ? reason : "";
  }
  QueueBand(std::move(end), 0);
}

int32_t FullPictureLoad::QueueRows(const uint8_t* rows, int32_t stride, const ShortRect& rect, uint32_t format) {
  const int32_t count = rect.bottom - rect.top;
  if (count <= 0 || rect.right <= rect.left)
    return kStatusOk;
  const size_t rowBytes = static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(ChannelCount(format));
  if (rowBytes == 0 || stride < 0 || static_cast<size_t>(stride) < rowBytes)
    return kStatusBadArgument;
  auto band = std::make_unique<Band>();
  band->rect = rect;
  band->format = format;
  band->stride = static_cast<int32_t>(rowBytes);
  band->bytes.reset(new (std::nothrow) uint8_t[rowBytes * static_cast<size_t>(count)]);
  if (!band->bytes)
    return kStatusNoMemory;
  for (int32_t row = 0; row < count; ++row)
    std::memcpy(band->bytes.get() + rowBytes * static_cast<size_t>(row), rows + static_cast<ptrdiff_t>(row) * stride,
                rowBytes);
  return QueueBand(std::move(band), rowBytes * static_cast<size_t>(count)) ? kStatusOk : kStatusImageError;
}

bool FullPictureLoad::QueueBand(std::unique_ptr<Band> band, size_t bytes) {
  bool wasEmpty = false;
  {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return stopping_ || bytes == 0 || queuedBytes_ < mostQueuedBytes_; });
    if (stopping_)
      return false;
    queuedBytes_ += bytes;
    wasEmpty = bands_.empty();
    bands_.push_back(std::move(band));
  }
  // One wake for a burst: the interface thread takes all that came.
  if (wasEmpty)
    bandsCame_();
  return true;
}

void FullPictureLoad::TakeBands() {
  std::deque<std::unique_ptr<Band>> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(bands_);
    queuedBytes_ = 0;
  }
  room_.notify_all();
  for (const std::unique_ptr<Band>& band : taken) {
    if (band->end)
      return Finish(band->status, std::move(band->reason));
    if (picture_->WriteRect(band->bytes.get(), band->stride, band->rect, band->format, 1, false) != kStatusOk)
      return Finish(kStatusNoMemory, ImageErrorText(kImageErrorNoMemory));
  }
}

void FullPictureLoad::Finish(int32_t status, std::string reason) {
  Stop();
  Outcome outcome{.status = status, .reason = std::move(reason), .picture = nullptr};
  if (status == kStatusOk)
    outcome.picture = std::move(picture_);
  // `finished` may destroy this object: it runs from a local copy, last.
  const Finished finished = std::move(finished_);
  finished(std::move(outcome));
}
