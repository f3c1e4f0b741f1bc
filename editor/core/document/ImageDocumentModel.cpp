#include "editor/core/document/ImageDocumentModel.h"

#include <algorithm>
#include <new>
#include <vector>

#include "editor/core/commands/ImageCommand.h"
#include "editor/core/document/ImageDocumentHost.h"
#include "editor/core/image/OverlayImage.h"
#include "editor/core/masks/MaskRenderer.h"
#include "fileformats/SDXImageDocFile.h"
#include "framework/hooks/EditorServices.h"
#include "imagecore/base/TextString.h"
#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/image/CropView.h"
#include "imagecore/tmm/TiledImage.h"
#include "platform/GlobalMemory.h"
#include "platform/MessageBox.h"

namespace {

// The camera's type text, which a resized picture no longer matches.
constexpr PropertyKey kPropCameraType = 0x160207;
constexpr uint16_t kImageFileFormats = 0x0001;
constexpr int kInvertBand = 8;

void SayNoMemory(const char* what) {
  const std::string text = std::string("There is not enough memory to ") + what + ".";
  platform::ShowMessageBox(text.c_str(), nullptr, platform::kMbOk | platform::kMbIconError);
}

// A locked global-memory block for the length of an operation.
class LockedBlock {
 public:
  explicit LockedBlock(size_t bytes) : handle_(platform::GlobalAlloc(bytes)) {
    if (handle_)
      bytes_ = static_cast<uint8_t*>(platform::GlobalLock(handle_));
  }
  ~LockedBlock() {
    if (bytes_)
      platform::GlobalUnlock(handle_);
    if (handle_)
      platform::GlobalFree(handle_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  uint8_t* Bytes() const { return bytes_; }

 private:
  platform::GlobalHandle handle_;
  uint8_t* bytes_ = nullptr;
};

}  // namespace

ImageDocumentModel::ImageDocumentModel(ImageDocumentHost& host) : host_(host) {
  undo_.Push(std::make_unique<ItemListUndoEntry>());
}

ImageDocumentModel::~ImageDocumentModel() = default;

ItemListUndoEntry* ImageDocumentModel::Current() const {
  return static_cast<ItemListUndoEntry*>(undo_.Current());
}

bool ImageDocumentModel::Load(SDXImageDocFile& file) {
  if (file.ReadInfo(nullptr) != 0)
    return false;
  std::unique_ptr<TiledImage> image(new (std::nothrow) TiledImage);
  if (!image || image->Create(static_cast<ImageType>(file.GetColorKind()), file.GetWidth(), file.GetHeight(),
                              file.GetPalette()) != kStatusOk)
    return false;
  if (file.ReadImage(*image, host_.Progress()) != 0)
    return false;
  std::unique_ptr<TagList> properties = CopyProperties(file);
  if (!properties || !TakeLoadedPicture(std::move(image)))
    return false;
  properties_ = std::move(properties);
  return true;
}

bool ImageDocumentModel::LoadProvisional(SDXImageDocFile& file, std::unique_ptr<Image> reduced) {
  if (!reduced || file.ReadInfo(nullptr) != 0)
    return false;
  std::unique_ptr<TagList> properties = CopyProperties(file);
  if (!properties)
    return false;
  properties_ = std::move(properties);
  provisional_ = std::move(reduced);
  loadedWidth_ = file.GetWidth();
  loadedHeight_ = file.GetHeight();
  return true;
}

bool ImageDocumentModel::CompleteLoad(std::unique_ptr<Image> picture) {
  if (!provisional_ || !picture || picture->Width() != loadedWidth_ || picture->Height() != loadedHeight_ ||
      !TakeLoadedPicture(std::move(picture)))
    return false;
  provisional_.reset();
  return true;
}

void ImageDocumentModel::DropProvisional() {
  if (!provisional_)
    return;
  provisional_.reset();
  properties_.reset();
  loadedWidth_ = loadedHeight_ = 0;
}

bool ImageDocumentModel::TakeLoadedPicture(std::unique_ptr<Image> picture) {
  const int16_t width = picture->Width();
  const int16_t height = picture->Height();
  if (!AddItem(std::make_unique<FloatingBitmapItem>(std::move(picture)), false))
    return false;
  loadedWidth_ = width;
  loadedHeight_ = height;
  return true;
}

std::unique_ptr<TagList> ImageDocumentModel::CopyProperties(SDXImageDocFile& file) {
  return std::unique_ptr<TagList>(file.GetPropertySet() ? new (std::nothrow) TagList(*file.GetPropertySet())
                                                        : new (std::nothrow) TagList);
}

int16_t ImageDocumentModel::PictureWidth() const {
  const Image* base = GetBaseImage();
  return base ? base->Width() : provisional_ ? loadedWidth_ : 0;
}

int16_t ImageDocumentModel::PictureHeight() const {
  const Image* base = GetBaseImage();
  return base ? base->Height() : provisional_ ? loadedHeight_ : 0;
}

bool ImageDocumentModel::InitNew(std::unique_ptr<Image> image) {
  return image && AddItem(std::make_unique<FloatingBitmapItem>(std::move(image)), true);
}

int32_t ImageDocumentModel::Save(SDXImageDocFile& file) {
  if (PropertyGroup(file.GetFormatId()) != kImageFileFormats)
    return kStatusBadArgument;
  host_.NotifyImageChanging();
  if (HasFloatingSelection()) {
    MergeFloatingItem();
    ResetItemShape(GetBaseImage());
  }
  Image* base = GetBaseImage();
  if (!base)
    return kStatusBadArgument;
  file.MakeThumbnail(*base, 0);
  int32_t kind = base->Type();
  file.MapColorKind(base->Type(), kind);
  ConvertedView view;
  if (const ImageStatus status = view.Attach(*base, static_cast<ImageType>(kind), base->GetPalette(), kDitherNone))
    return status;
  if (!file.SetImageInfo(&view))
    return kStatusBadArgument;
  TagList* properties = properties_ ? new (std::nothrow) TagList(*properties_) : nullptr;
  if (properties && (base->Width() != loadedWidth_ || base->Height() != loadedHeight_)) {
    TagEntry* cameraType = properties->Find(kPropCameraType);
    properties->Remove(cameraType);
    delete cameraType;
  }
  file.SetPropertySet(properties);

  ProgressScope progress(host_.Progress());
  progress.SetRange(0, 1);
  TextString name;
  file.GetFileName(name);
  TextString text;
  text.Format("Saving %s", name.Text());
  progress.SetText(text.Text());
  const int32_t result = file.WriteImage(view, host_.Progress());
  if (result == 0) {
    host_.SetModified(false);
    undo_.ClearRedo();
    undo_.ClearUndo();
  }
  return result;
}

int ImageDocumentModel::ApplyCommand(int32_t commandId, const void* params, bool remember) {
  EditorServices* app = GetEditorServices();
  if (!app)
    return 0;
  int32_t alternate = 0;
  int32_t nameId = -1;
  ImageCommand* command = app->FindImageCommand(static_cast<uint32_t>(commandId), &alternate, &nameId);
  if (!command)
    return 0;
  host_.NotifyImageChanging();
  if (!alternate)
    RunCommand(*command, commandId, nameId, params, remember);
  return 1;
}

void ImageDocumentModel::RunCommand(ImageCommand& command, int32_t commandId, int32_t nameId, const void* params,
                                    bool remember) {
  command.Reset();
  UndoListPin pin(undo_);
  const bool snapshot = command.Flags() & ImageCommand::kSnapshot;
  if (snapshot && !TakeSnapshot())
    return;
  Image* source = snapshot ? GetPreviousWorkingImage() : GetWorkingImage();
  if (!source) {
    if (snapshot)
      DropSnapshot();
    return;
  }
  Image* destination = GetWorkingImage();
  if (params)
    command.SetParams(params);
  command.SetInteractive(params ? 0 : 1);

  // A copy of a picture that changed before the command runs, as its source.
  std::unique_ptr<Image> sourceCopy;
  const auto takeCopyAsSource = [&] {
    sourceCopy.reset(destination->Clone());
    source = sourceCopy.get();
  };
  if (command.Flags() & ImageCommand::kSelectionAware) {
    if (HasFloatingSelection()) {
      if (MergeFloatingItem() != kStatusOk)
        return Abandon(snapshot, "merge the floating piece");
      destination = GetWorkingImage();
      // The state before holds the picture without the merged piece.
      takeCopyAsSource();
    } else if (destination->HasMask()) {
      MaskRenderer::ClearMask(*destination);
      ResetItemShape(destination);
    }
  }
  if ((command.Flags() & ImageCommand::kLiftFirst) && destination->HasMask() && !HasFloatingSelection()) {
    if (!LiftSelection(true))
      return Abandon(snapshot, "lift the selection");
    destination = GetWorkingImage();
    takeCopyAsSource();
  }
  std::unique_ptr<TiledImage> newDestination;
  if (command.SecondFlags() & ImageCommand::kNewDestination) {
    newDestination.reset(new (std::nothrow) TiledImage);
    destination = newDestination.get();
  }
  if (!source || !destination)
    return Abandon(snapshot, "run the command");

  const bool floating = HasFloatingSelection();
  command.SetSource(source, nullptr);
  command.SetFlags(static_cast<uint16_t>((command.Flags() & ~ImageCommand::kFloatingSelection) |
                                         (floating ? ImageCommand::kFloatingSelection : 0)));
  command.SetDestination(destination, nullptr);
  command.SetProgressSink(host_.Progress());
  if (command.Execute() != kStatusOk) {
    if (snapshot)
      DropSnapshot();
    return;
  }

  host_.SetModified(true);
  const uint16_t flags = command.Flags();
  const uint16_t second = command.SecondFlags();
  if ((second & ImageCommand::kResultFloats) && newDestination) {
    ShortRect rect(0, 0, newDestination->Width(), newDestination->Height());
    const ShortRect visible = host_.VisibleImageRect();
    if (!visible.IsEmpty())
      rect.CenterOn(&visible);
    else
      rect.Offset(visible.left, visible.top);
    auto item = std::make_unique<FloatingBitmapItem>(std::move(newDestination));
    item->rect = rect;
    AddItem(std::move(item), false);
    host_.ActivateSelectionTool();
  }
  if (second & ImageCommand::kSizeChanged) {
    if (!floating) {
      host_.UpdateViewLayouts();
    } else if (FloatingBitmapItem* item = FindItemByImage(destination)) {
      ShortRect rect(0, 0, destination->Width(), destination->Height());
      rect.CenterOn(&item->rect);
      SetItemRect(destination, rect);
    }
  }
  const uint16_t discard = ImageCommand::kDiscardResult | ImageCommand::kResultDiscarded;
  if ((second & discard) == discard)
    RemoveItem(FindItemByImage(destination));
  else if ((flags & ImageCommand::kResetShape) && (flags & ImageCommand::kMaskChanged))
    ResetItemShape(destination);
  if (command.TurnsPicture() && destination == GetBaseImage())
    PictureTurned();
  host_.RedrawViews();

  if (remember && (flags & ImageCommand::kRemember) && !(flags & ImageCommand::kNeverRemember)) {
    std::vector<uint8_t> block(command.ParamSize());
    if (!block.empty())
      command.GetParams(block.data());
    GetEditorServices()->AddFilterToHistory(static_cast<uint32_t>(commandId), nameId, std::move(block));
  }
}

bool ImageDocumentModel::CommandState(int32_t commandId, bool& enabled) {
  EditorServices* app = GetEditorServices();
  ImageCommand* command = app ? app->FindImageCommand(static_cast<uint32_t>(commandId), nullptr, nullptr) : nullptr;
  if (!command)
    return false;
  enabled = command->IsEnabled(GetWorkingImage(), HasFloatingSelection());
  return true;
}

void ImageDocumentModel::RepeatHistoryCommand(int16_t n) {
  EditorServices* app = GetEditorServices();
  const int count = app ? app->GetFilterHistoryCount() : 0;
  if (n < 1 || n > count)
    return;
  const int index = count - n;
  const FilterHistoryEntry* entry = app->GetFilterHistoryEntry(index);
  if (!entry)
    return;
  // The entry may move while the command runs: its block is copied first.
  const std::vector<uint8_t> params = entry->params;
  const int32_t commandId = static_cast<int32_t>(entry->commandId);
  ApplyCommand(commandId, params.empty() ? nullptr : params.data(), false);
  app->PromoteFilterHistoryEntry(index);
}

bool ImageDocumentModel::HistoryCommandState(int16_t n, int32_t& nameId, bool& enabled) {
  EditorServices* app = GetEditorServices();
  const int count = app ? app->GetFilterHistoryCount() : 0;
  const FilterHistoryEntry* entry = n >= 1 && n <= count ? app->GetFilterHistoryEntry(count - n) : nullptr;
  if (!entry)
    return false;
  nameId = entry->nameId;
  if (!CommandState(static_cast<int32_t>(entry->commandId), enabled))
    enabled = false;
  return true;
}

Image* ImageDocumentModel::GetBaseImage() const {
  const ItemListUndoEntry* entry = Current();
  FloatingItem* item = entry ? entry->NextItemOfKind(nullptr, FloatingItem::kBitmap) : nullptr;
  return item ? static_cast<FloatingBitmapItem*>(item)->GetImage() : nullptr;
}

FloatingBitmapItem* ImageDocumentModel::GetWorkingItem() const {
  const ItemListUndoEntry* entry = Current();
  FloatingItem* last = nullptr;
  for (FloatingItem* item = entry ? entry->NextItemOfKind(nullptr, FloatingItem::kBitmap) : nullptr; item;
       item = entry->NextItemOfKind(item, FloatingItem::kBitmap))
    last = item;
  return static_cast<FloatingBitmapItem*>(last);
}

Image* ImageDocumentModel::GetWorkingImage() const {
  const FloatingBitmapItem* item = GetWorkingItem();
  return item ? item->GetImage() : nullptr;
}

Image* ImageDocumentModel::GetPreviousWorkingImage() const {
  const FloatingBitmapItem* working = GetWorkingItem();
  const auto* previous = static_cast<const ItemListUndoEntry*>(undo_.Previous());
  if (!working || !previous)
    return nullptr;
  FloatingItem* item = previous->FindItemById(working->Id());
  return item && item->GetKind() == FloatingItem::kBitmap ? static_cast<FloatingBitmapItem*>(item)->GetImage()
                                                          : nullptr;
}

bool ImageDocumentModel::HasFloatingSelection() const { return GetWorkingImage() != GetBaseImage(); }

bool ImageDocumentModel::TakeSnapshot() {
  if (undo_.PushSnapshot())
    return true;
  SayNoMemory("keep an undo step; the picture was not changed");
  return false;
}

void ImageDocumentModel::DropSnapshot() {
  StepUndo();
  undo_.ClearRedo();
}

void ImageDocumentModel::Abandon(bool snapshot, const char* what) {
  SayNoMemory(what);
  if (snapshot)
    DropSnapshot();
}

FloatingItem* ImageDocumentModel::AddItem(std::unique_ptr<FloatingItem> item, bool markModified) {
  ItemListUndoEntry* entry = Current();
  FloatingItem* added = entry ? entry->AddItem(std::move(item)) : nullptr;
  if (added && markModified)
    host_.SetModified(true);
  host_.RedrawViews();
  return added;
}

std::unique_ptr<FloatingItem> ImageDocumentModel::RemoveItem(FloatingItem* item) {
  ItemListUndoEntry* entry = Current();
  std::unique_ptr<FloatingItem> removed = entry ? entry->RemoveItem(item) : nullptr;
  host_.RedrawViews();
  return removed;
}

FloatingBitmapItem* ImageDocumentModel::FindItemByImage(const Image* image) const {
  const ItemListUndoEntry* entry = Current();
  for (FloatingItem* item = entry ? entry->NextItemOfKind(nullptr, FloatingItem::kBitmap) : nullptr; item;
       item = entry->NextItemOfKind(item, FloatingItem::kBitmap))
    if (static_cast<FloatingBitmapItem*>(item)->GetImage() == image)
      return static_cast<FloatingBitmapItem*>(item);
  return nullptr;
}

ShortRect ImageDocumentModel::GetItemRect(const Image* image) const {
  const FloatingBitmapItem* item = FindItemByImage(image);
  return item ? item->rect : ShortRect(0, 0, 0, 0);
}

void ImageDocumentModel::SetItemRect(const Image* image, const ShortRect& rect) {
  FloatingBitmapItem* item = FindItemByImage(image);
  if (!item)
    return;
  item->rect = rect;
  host_.SetModified(true);
  host_.RedrawViews();
}

void ImageDocumentModel::OffsetItem(const Image* image, int16_t dx, int16_t dy) {
  ShortRect rect = GetItemRect(image);
  rect.Offset(dx, dy);
  SetItemRect(image, rect);
}

void ImageDocumentModel::ResetItemShape(const Image* image) {
  FloatingBitmapItem* item = FindItemByImage(image);
  if (!item)
    return;
  item->ResetShape();
  host_.RedrawViews();
}

bool ImageDocumentModel::LiftSelection(bool fill) {
  Image* image = GetWorkingImage();
  if (!image)
    return false;
  std::unique_ptr<TiledImage> lifted(new (std::nothrow) TiledImage);
  if (!lifted || (!image->HasMask() && MaskRenderer::SelectAll(*image) != kStatusOk))
    return false;
  ShortRect bounds;
  image->GetMaskBounds(bounds);
  CropView crop;
  if (crop.Attach(*image, bounds) != kStatusOk || lifted->CopyFrom(crop, nullptr) != kStatusOk)
    return false;
  // The crop told its source's bounds.
  lifted->SetMaskBoundsValid(false);
  lifted->SetHasMask(true);
  auto item = std::make_unique<FloatingBitmapItem>(std::move(lifted));
  item->rect = bounds;
  // The piece floats before the picture under it changes.
  if (!AddItem(std::move(item), true))
    return false;
  if (fill) {
    const RgbColour colour = GetEditorServices() ? GetEditorServices()->FillColour() : RgbColour{255, 255, 255};
    const uint8_t rgb[3] = {colour.red, colour.green, colour.blue};
    image->FillRectColor(rgb, bounds, imagecore::ColorBits(image->Format()), true);
  }
  MaskRenderer::ClearMask(*image);
  ResetItemShape(image);
  return true;
}

ImageStatus ImageDocumentModel::MergeFloatingItem() {
  Image* base = GetBaseImage();
  Image* working = GetWorkingImage();
  if (!working || working == base)
    return kStatusOk;
  FloatingBitmapItem* item = FindItemByImage(working);
  const ShortRect rect = item->rect;
  OverlayImage overlay;
  if (const ImageStatus status = overlay.SetImages(*base, *working, rect.left, rect.top))
    return status;
  ShortRect clipped;
  if (!clipped.Intersect(rect, base->Bounds())) {
    // Nothing of it can ever show in the picture.
    RemoveItem(item);
    return kStatusOk;
  }
  const ImageStatus status = CopyImageRect(*base, clipped, overlay, clipped, imagecore::ColorBits(overlay.Format()),
                                           true, nullptr, kScaleBilinear);
  if (status == kStatusOk)
    RemoveItem(item);
  return status;
}

void ImageDocumentModel::Undo() {
  host_.NotifyImageChanging();
  StepUndo();
}

void ImageDocumentModel::Redo() {
  host_.NotifyImageChanging();
  Step(false);
}

void ImageDocumentModel::StepUndo() { Step(true); }

void ImageDocumentModel::Step(bool back) {
  const FloatingBitmapItem* noted = GetWorkingItem();
  const int32_t id = noted ? noted->Id() : -1;
  const int16_t width = noted ? noted->GetImage()->Width() : 0;
  const int16_t height = noted ? noted->GetImage()->Height() : 0;
  if (!(back ? undo_.StepBack() : undo_.StepForward()))
    return;
  const FloatingItem* found = Current()->FindItemById(id);
  const Image* image = found && found->GetKind() == FloatingItem::kBitmap
                           ? static_cast<const FloatingBitmapItem*>(found)->GetImage()
                           : nullptr;
  if (!image || image->Width() != width || image->Height() != height)
    host_.UpdateViewLayouts();
  host_.RedrawViews();
}

bool ImageDocumentModel::CanErase() const {
  const ItemListUndoEntry* entry = Current();
  for (int16_t i = 0; entry && i < entry->Count(); ++i)
    if (entry->GetItem(i)->erase)
      return true;
  return false;
}

void ImageDocumentModel::Erase() {
  if (!TakeSnapshot())
    return;
  ItemListUndoEntry* entry = Current();
  for (int16_t i = entry->Count(); i-- > 0;)
    if (entry->GetItem(i)->erase)
      entry->RemoveItem(entry->GetItem(i));
}

void ImageDocumentModel::Invert() {
  Image* image = GetWorkingImage();
  if (!image)
    return;
  const int32_t stride = int32_t{image->Width()} * 3;
  LockedBlock buffer(size_t(stride) * kInvertBand);
  if (!buffer.Bytes()) {
    SayNoMemory("make the negative");
    return;
  }
  if (!TakeSnapshot())
    return;
  image = GetWorkingImage();
  ConvertedView rgb;
  ImageStatus status = rgb.Attach(*image, kImageRgb, nullptr, kDitherNone);
  for (int top = 0; status == kStatusOk && top < image->Height(); top += kInvertBand) {
    const ShortRect band(0, static_cast<int16_t>(top), image->Width(),
                         static_cast<int16_t>(std::min<int>(top + kInvertBand, image->Height())));
    const size_t bytes = size_t(stride) * (band.bottom - band.top);
    status = rgb.ReadRect(buffer.Bytes(), stride, band, kFormatThreeChannels, 1);
    if (status != kStatusOk)
      break;
    for (size_t i = 0; i < bytes; ++i)
      buffer.Bytes()[i] = static_cast<uint8_t>(255 - buffer.Bytes()[i]);
    status = rgb.WriteRect(buffer.Bytes(), stride, band, kFormatThreeChannels, 1, false);
  }
  if (status != kStatusOk) {
    DropSnapshot();
    platform::ShowMessageBox("The negative could not be made.", nullptr, platform::kMbOk | platform::kMbIconError);
    return;
  }
  host_.SetModified(true);
  host_.RedrawViews();
}

void ImageDocumentModel::PictureTurned() {
  if (!properties_ || !properties_->Find(kPropOrientation))
    return;
  const uint16_t upright = 1;
  properties_->SetValue(kPropOrientation, kTagShort, 1, &upright);
}

void ImageDocumentModel::StoreComment(const std::string& comment) {
  if (!properties_)
    return;
  properties_->SetValue(kPropUserComment, kTagAscii, static_cast<uint32_t>(comment.size() + 1), comment.c_str());
  host_.SetModified(true);
}
