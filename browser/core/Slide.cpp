#include "browser/core/Slide.h"

#include <algorithm>
#include <new>

#include "browser/core/SlideCanvas.h"
#include "fileformats/ReadNewImage.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/image/GlobalMemoryImage.h"

namespace browser {

namespace {

bool IsImageFile(const SDXDocumentFile& file) {
  return (file.GetFormatId() & kFileFormatMaskAny) == kFileFormatMaskImages;
}

// The picture reduced to fit the screen with its ratio kept; null when it
// fits already or the reduction cannot be made.
std::unique_ptr<Image> ReducedToScreen(Image& picture, int16_t screenWidth, int16_t screenHeight) {
  const int64_t w = picture.Width();
  const int64_t h = picture.Height();
  if (w <= screenWidth && h <= screenHeight)
    return nullptr;
  int64_t width = screenWidth;
  int64_t height = screenHeight;
  if (screenHeight * w > screenWidth * h)
    height = screenWidth * h / w;
  else
    width = screenHeight * w / h;
  auto reduced = std::unique_ptr<GlobalMemoryImage>(new (std::nothrow) GlobalMemoryImage);
  if (!reduced ||
      reduced->Create(picture.Type(), static_cast<int16_t>(std::max<int64_t>(width, 1)),
                      static_cast<int16_t>(std::max<int64_t>(height, 1)), picture.GetPalette()) != kStatusOk ||
      CopyImage(*reduced, picture, 0, false, nullptr, kScaleBilinear) != kStatusOk)
    return nullptr;
  return reduced;
}

}  // namespace

Slide::Slide(std::unique_ptr<SDXDocumentFile> file) : file_(std::move(file)) {}

Slide::~Slide() = default;

ImageStatus Slide::Load(int16_t screenWidth, int16_t screenHeight) {
  if (picture_)
    return kStatusOk;
  if (!file_ || !IsImageFile(*file_))
    return kStatusBadArgument;
  auto& file = static_cast<SDXImageDocFile&>(*file_);
  std::unique_ptr<Image> picture = ReadNewImage(file, nullptr);
  if (!picture)
    return file.GetLastError() == kImageErrorNoMemory ? kStatusNoMemory : kStatusImageError;
  if (auto reduced = ReducedToScreen(*picture, screenWidth, screenHeight))
    picture = std::move(reduced);
  picture_ = std::move(picture);
  return kStatusOk;
}

void Slide::Unload() { picture_.reset(); }

ImageStatus Slide::Show(const SlideStage& stage, int32_t transitionType, ShortRect& shown) {
  if (const ImageStatus loaded = Load(static_cast<int16_t>(stage.screen.right - stage.screen.left),
                                           static_cast<int16_t>(stage.screen.bottom - stage.screen.top)))
    return loaded;
  if (!stage.canvas)
    return kStatusBadArgument;
  SlideCanvas& canvas = *stage.canvas;
  const ShortRect own(0, 0, picture_->Width(), picture_->Height());
  ShortRect picture = own;
  picture.CenterOn(&stage.screen);
  ShortRect previous = stage.previousPicture.IsEmpty() ? own : stage.previousPicture;
  previous.CenterOn(&stage.screen);
  ShortRect area;
  area.Union(picture, previous);

  std::unique_ptr<SDXTransition> transition(SDXTransition::CreateSDXTransition(transitionType));
  ShortRect step(0, 0, static_cast<int16_t>(area.right - area.left),
                 static_cast<int16_t>(area.bottom - area.top));
  if (transition)
    transition->Begin(&step);
  do {
    step.Offset(area.left, area.top);
    ShortRect visible = step;
    if (visible.IntersectWith(area) && visible.IntersectWith(stage.screen)) {
      ShortRect inside = visible;
      const bool drawsPicture = inside.IntersectWith(picture);
      if (!drawsPicture || !(inside == visible))
        canvas.FillBackground(visible, stage.background);
      if (drawsPicture) {
        ShortRect source = inside;
        source.Offset(static_cast<int16_t>(-picture.left), static_cast<int16_t>(-picture.top));
        canvas.DrawPicture(*picture_, source, inside);
      }
      canvas.StepDrawn();
    }
    step.Offset(static_cast<int16_t>(-area.left), static_cast<int16_t>(-area.top));
  } while (transition && transition->Step(&step));
  canvas.SlideDrawn();
  shown = own;
  return kStatusOk;
}

}  // namespace browser
