// One task a process on a file, so that scripts can time whole runs beside
// other programs doing the same work (start-up included on both sides):
//
//   bench_task open FILE                  read the picture into a new image
//   bench_task thumbnail FILE [OUT]       the 160 x 160 thumbnail of a JPEG;
//                                         with OUT, saved there as JPEG at
//                                         quality 75
//   bench_task rotate FILE OUT QUALITY    open, turn a quarter clockwise, save
//                                         as JPEG (4:2:2) at QUALITY
//   bench_task sheetturn FILE OUT QUALITY the sheet's quarter turn: decode
//                                         through the turn into one picture,
//                                         then save as rotate does
//   bench_task encode FILE OUT QUALITY    open, save as JPEG (4:2:2) at QUALITY;
//                                         a FILE ending in .ppm (binary, 8
//                                         bits) is read into the image in one
//                                         go, as cjpeg reads it, by this
//                                         program's own plain reader
//   bench_task exif FOLDER                read the information and properties
//                                         of every file in the folder
//   bench_task scale FILE OUT W H         open, scale bilinearly to W x H, save
//                                         as BMP
//   bench_task turn FILE OUT TENTHS       open, turn by tenths of a degree
//                                         (bilinear, in the turned picture's
//                                         bounding box), save as BMP
//   bench_task grey FILE OUT              open, copy as grey, save as BMP
//   bench_task convert FILE OUT KIND DITHER
//                                         open, copy as KIND (bilevel, or cube:
//                                         the 6 x 6 x 6 colour-cube palette)
//                                         with DITHER (none, diffusion,
//                                         ordered), save as BMP
//   bench_task tiff FILE OUT COMPRESSION ROWS
//                                         open an RGB picture, write it through
//                                         the TIFF module with COMPRESSION
//                                         (none, lzw, lzw:2 for LZW with the
//                                         horizontal predictor, packbits) in
//                                         strips of ROWS rows
//   bench_task wand FILE X Y TOLERANCE    open, put the picture in tiled memory
//                                         (the editor's working image), select
//                                         with the magic wand from (X, Y),
//                                         TOLERANCE below and above in every
//                                         channel
//   bench_task filter FILE OUT NAME       open, filter with NAME (blur: the
//                                         seven Gaussian taps; sharpen: the
//                                         seven-tap unsharp mask at amount
//                                         100; edge: Sobel |gx| + |gy| times
//                                         gain 5; brightness-contrast: +20
//                                         and +30 % about 128), save as BMP
//   bench_task command FILE OUT NAME      the image document's way: open into
//                                         the picture model (tiled memory), run
//                                         the editor's command NAME (rotate: a
//                                         quarter clockwise; flip: left to
//                                         right; half: resize to half each way;
//                                         colors256: 256 colours of a median-cut
//                                         palette with error diffusion;
//                                         instantfix), save through the model
//                                         (OUT .jpg: quality 92, 4:2:2; else BMP)
//   bench_task undo FILE STEPS            open into the picture model with a
//                                         512 MB tiled-memory budget, brighten
//                                         the whole picture STEPS times, undo
//                                         them one by one, each followed by a
//                                         read of a 1920 x 1080 screenful; prints
//                                         the peak resident size, the slowest
//                                         undo and the slowest read after one
//
// FILE is any format the file-format registry reads. Exit status 0 on
// success, 1 on a failed task, 2 on bad arguments.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "TiffStrips.h"
#include "TmmRunning.h"

#include "editor/core/filters/EdgeFilter.h"
#include "editor/core/filters/FilterChain.h"
#include "editor/core/filters/SeparableFilter.h"
#include "editor/core/filters/TableFilter.h"
#include "editor/core/filters/UnsharpMaskFilter.h"
#include "editor/core/masks/MagicWandRegion.h"
#include "browser/core/PictureRewrite.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/ReadNewImage.h"
#include "fileformats/RegisterFileFormats.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "framework/drawing/ShortPoint.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/image/FilterView.h"
#include "imagecore/image/RotatedView.h"
#include "editor/core/commands/RegisterImageCommands.h"
#include "editor/core/commands/adjust/FilterCommands.h"
#include "editor/core/commands/geometry/ResizeCommand.h"
#include "editor/core/document/ImageDocumentHost.h"
#include "editor/core/document/ImageDocumentModel.h"
#include "framework/hooks/CommandNumbers.h"
#include "framework/hooks/EditorServices.h"
#include "imagecore/image/TransformViews.h"
#include "imagecore/pixels/StandardPalettes.h"
#include "imagecore/tmm/TiledImage.h"

namespace {

// The image-file object that reads `disk`, or null.
std::unique_ptr<SDXImageDocFile> FileFor(DiskFile& disk) {
  SDXDocumentFile* object = CreateImageDocFileForFile(disk, 0xFFFFFFFF, true, true);
  auto* file = dynamic_cast<SDXImageDocFile*>(object);
  if (!file) {
    delete object;
    return nullptr;
  }
  file->SetFile(&disk);
  return std::unique_ptr<SDXImageDocFile>(file);
}

std::unique_ptr<GlobalMemoryImage> Open(const char* path) {
  DiskFile disk{PathName(path)};
  std::unique_ptr<SDXImageDocFile> file = FileFor(disk);
  return file ? ReadNewImage(*file, nullptr) : nullptr;
}

bool SaveJpeg(Image& image, const char* path, int quality) {
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  DiskFile disk{PathName(path)};
  file.SetFile(&disk);
  file.SetAnyQuality(static_cast<int16_t>(quality));
  return file.WriteImage(image, nullptr) == 0;
}

bool SaveBmp(Image& image, const char* path) {
  SDXBMPImageDocFile file;
  DiskFile disk{PathName(path)};
  file.SetFile(&disk);
  return file.SetImageInfo(&image) == 1 && file.WriteImage(image, nullptr) == 0;
}

// The source copied into a new image of the type and size, saved as BMP.
bool CopySaved(Image& source, ImageType type, int width, int height, const char* out) {
  GlobalMemoryImage target;
  return target.CreateUnfilled(type, static_cast<int16_t>(width), static_cast<int16_t>(height),
                               nullptr) == kStatusOk &&
         CopyImage(target, source, 0, false, nullptr, kScaleBilinear) == kStatusOk &&
         SaveBmp(target, out);
}

bool Scale(const char* path, const char* out, int width, int height) {
  std::unique_ptr<GlobalMemoryImage> image = Open(path);
  return image && CopySaved(*image, image->Type(), width, height, out);
}

bool Turn(const char* path, const char* out, int tenths) {
  std::unique_ptr<GlobalMemoryImage> image = Open(path);
  RotatedView view;
  return image && view.Attach(*image, tenths) == kStatusOk &&
         CopySaved(view, view.Type(), view.Width(), view.Height(), out);
}

bool Grey(const char* path, const char* out) {
  std::unique_ptr<GlobalMemoryImage> image = Open(path);
  return image && CopySaved(*image, kImageGrey, image->Width(), image->Height(), out);
}

bool Convert(const char* path, const char* out, const std::string& kind,
             const std::string& dither) {
  const std::map<std::string, int32_t> dithers = {
      {"none", kDitherNone}, {"diffusion", kDitherDiffusion}, {"ordered", kDitherOrdered}};
  if ((kind != "bilevel" && kind != "cube") || !dithers.count(dither))
    return false;
  std::unique_ptr<GlobalMemoryImage> image = Open(path);
  const std::unique_ptr<Palette> cube = imagecore::StandardPalette(kCubePalette);
  GlobalMemoryImage target;
  return image && cube &&
         target.CreateUnfilled(kind == "cube" ? kImagePalette : kImageBilevel, image->Width(),
                               image->Height(), cube.get()) == kStatusOk &&
         CopyImage(target, *image, 0, false, nullptr, kScaleBilinear, dithers.at(dither)) ==
             kStatusOk &&
         SaveBmp(target, out);
}

bool Thumbnail(const char* path, const char* out) {
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  DiskFile disk{PathName(path)};
  file.SetFile(&disk);
  std::unique_ptr<Image> thumbnail = file.ReadReducedThumbnail(160, 160, nullptr);
  return thumbnail && (!out || SaveJpeg(*thumbnail, out, 75));
}

bool Rotate(const char* path, const char* out, int quality) {
  std::unique_ptr<GlobalMemoryImage> image = Open(path);
  RotateRightView view;
  GlobalMemoryImage turned;
  return image && view.Attach(*image) == kStatusOk &&
         turned.CreateUnfilled(view.Type(), view.Width(), view.Height(), view.GetPalette()) ==
             kStatusOk &&
         CopyImage(turned, view, 0, false, nullptr, kScaleBilinear) == kStatusOk &&
         SaveJpeg(turned, out, quality);
}

bool SheetTurn(const char* path, const char* out, int quality) {
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  DiskFile disk{PathName(path)};
  file.SetFile(&disk);
  const TmmRunning tmm(1024 * 1024);
  const std::unique_ptr<Image> turned = browser::ReadTurnedPicture(file, browser::PictureTurn::Clockwise, nullptr);
  return turned && SaveJpeg(*turned, out, quality);
}

// A binary PPM of 8-bit samples read straight into a new image.
std::unique_ptr<GlobalMemoryImage> OpenPpm(const char* path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  int width = 0;
  int height = 0;
  int maxval = 0;
  if (!file || std::fscanf(file.get(), "P6 %d %d %d", &width, &height, &maxval) != 3 ||
      maxval != 255 || width < 1 || width > 32767 || height < 1 || height > 32767 ||
      std::fgetc(file.get()) == EOF)
    return nullptr;
  auto image = std::make_unique<GlobalMemoryImage>();
  if (image->CreateUnfilled(kImageRgb, int16_t(width), int16_t(height), nullptr) != kStatusOk)
    return nullptr;
  const size_t bytes = size_t(width) * size_t(height) * 3;
  const bool read = std::fread(platform::GlobalLock(image->Block()), 1, bytes, file.get()) == bytes;
  platform::GlobalUnlock(image->Block());
  if (!read)
    return nullptr;
  return image;
}

bool Encode(const char* path, const char* out, int quality) {
  const std::string name = path;
  std::unique_ptr<GlobalMemoryImage> image =
      name.ends_with(".ppm") ? OpenPpm(path) : Open(path);
  return image && SaveJpeg(*image, out, quality);
}

bool Tiff(const char* path, const char* out, const std::string& compression, int rows) {
  // tiffcp's names: compression and predictor
  const std::map<std::string, std::pair<uint16_t, uint16_t>> kinds = {
      {"none", {1, 1}}, {"lzw", {5, 1}}, {"lzw:2", {5, 2}}, {"packbits", {32773, 1}}};
  const auto kind = kinds.find(compression);
  if (kind == kinds.end() || rows < 1)
    return false;
  std::unique_ptr<GlobalMemoryImage> image = Open(path);
  if (!image || image->Type() != kImageRgb)
    return false;
  const int16_t width = image->Width();
  const TiffStripLayout layout{uint32_t(width), uint32_t(image->Height()), kind->second.first,
                               kind->second.second, uint32_t(rows)};
  return WriteTiffStrips(out, layout, [&](uint32_t first, uint32_t count, uint8_t* strip) {
    const ShortRect band(0, int16_t(first), width, int16_t(first + count));
    return image->ReadRect(strip, width * 3, band, kFormatThreeChannels, 1) == kStatusOk;
  });
}

bool Wand(const char* path, int x, int y, int tolerance) {
  const TmmRunning tmm(1024 * 1024);
  std::unique_ptr<GlobalMemoryImage> picture = Open(path);
  TiledImage image;
  if (!tmm.ok() || !picture || image.CopyFrom(*picture, nullptr) != kStatusOk)
    return false;
  picture.reset();
  ShortPoint seed{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  PtrArray seeds;
  seeds.Append(&seed);
  const auto t = static_cast<uint16_t>(tolerance);
  MagicWandRegion wand;
  wand.SetTolerance({t, t, t, t, t, t});
  return wand.RenderSeeds(image, seeds) == kStatusOk;
}

std::unique_ptr<ImageFilter> MakeFilter(const std::string& name) {
  if (name == "blur")
    return std::make_unique<GaussianBlurFilter>();
  if (name == "sharpen")
    return std::make_unique<UnsharpMask7Filter>();
  if (name == "edge")
    return std::make_unique<EdgeFilter>();
  if (name != "brightness-contrast")
    return nullptr;
  auto chain = std::make_unique<FilterChain>();
  if (chain->Add(std::make_unique<BrightnessTableFilter>(20, 100)) != kStatusOk ||
      chain->Add(std::make_unique<ContrastTableFilter>(30, 128)) != kStatusOk)
    return nullptr;
  return chain;
}

bool Filter(const char* path, const char* out, const std::string& name) {
  std::unique_ptr<ImageFilter> filter = MakeFilter(name);
  std::unique_ptr<GlobalMemoryImage> image = filter ? Open(path) : nullptr;
  FilterView view;
  return image && view.Attach(*image, *filter) == kStatusOk &&
         CopySaved(view, view.Type(), view.Width(), view.Height(), out);
}

// The editor's commands by id for the picture model; nothing else.
class CommandServices : public EditorServices {
 public:
  CommandServices() {
    ok_ = RegisterImageCommands(registry_);
    SetEditorServices(this);
  }
  ~CommandServices() override {
    SetEditorServices(nullptr);
    registry_.DeleteCommands();
  }
  bool ok() const { return ok_; }
  ImageCommand* FindImageCommand(uint32_t id, int32_t* alternate, int32_t* nameId) override {
    return registry_.Find(id, alternate, nameId);
  }
  void AddFilterToHistory(uint32_t, int32_t, std::vector<uint8_t>) override {}
  const FilterHistoryEntry* GetFilterHistoryEntry(int) const override { return nullptr; }
  int GetFilterHistoryCount() const override { return 0; }
  void PromoteFilterHistoryEntry(int) override {}
  RgbColour FillColour() const override { return {0, 0, 0}; }
  bool ClipboardHoldsImage() override { return false; }
  int32_t CopyToClipboard(Image&) override { return kStatusBadArgument; }
  int32_t PasteFromClipboard(std::unique_ptr<TiledImage>&) override { return kStatusBadArgument; }

 private:
  ImageCommandRegistry registry_;
  bool ok_ = false;
};

bool OpenModel(const char* path, ImageDocumentModel& model) {
  DiskFile disk{PathName(path)};
  std::unique_ptr<SDXImageDocFile> file = FileFor(disk);
  return file && model.Load(*file);
}

bool Command(const char* path, const char* out, const std::string& name) {
  const TmmRunning tmm(1024 * 1024);
  CommandServices services;
  ImageDocumentHost host;
  ImageDocumentModel model(host);
  if (!tmm.ok() || !services.ok() || !OpenModel(path, model))
    return false;
  const Image& picture = *model.GetBaseImage();
  const ResizeParams half{static_cast<int16_t>(picture.Width() / 2), static_cast<int16_t>(picture.Height() / 2), 1};
  const std::map<std::string, std::pair<int32_t, const void*>> commands = {
      {"rotate", {commands::kRotateRight, nullptr}},   {"flip", {commands::kFlipHorizontal, nullptr}},
      {"half", {commands::kResize, &half}},            {"colors256", {commands::kCustomPalette, nullptr}},
      {"instantfix", {commands::kInstantFix, nullptr}},
  };
  const auto command = commands.find(name);
  if (command == commands.end() || !model.ApplyCommand(command->second.first, command->second.second, false) ||
      !model.CanUndo())
    return false;
  const bool jpeg = std::string(out).ends_with(".jpg");
  std::unique_ptr<SDXDocumentFile> object(jpeg ? SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile()
                                               : new SDXBMPImageDocFile);
  auto& file = static_cast<SDXImageDocFile&>(*object);
  if (jpeg)
    static_cast<SDXJPEGImageDocFile&>(file).SetAnyQuality(92);
  DiskFile disk{PathName(out)};
  file.SetFile(&disk);
  return model.Save(file) == 0;
}

bool Undo(const char* path, int steps) {
  const TmmRunning tmm(512 * 1024);
  CommandServices services;
  ImageDocumentHost host;
  ImageDocumentModel model(host);
  if (!tmm.ok() || !services.ok() || !OpenModel(path, model))
    return false;
  const LevelParams brighter{5};
  for (int i = 0; i < steps; ++i)
    if (!model.ApplyCommand(commands::kBrightness, &brighter, false))
      return false;
  const ShortRect screen(0, 0, 1920, 1080);
  std::vector<uint8_t> pixels(size_t{1920} * 1080 * 3);
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  double slowestUndo = 0;
  double slowestRead = 0;
  for (int i = 0; i < steps; ++i) {
    const auto start = Clock::now();
    model.Undo();
    const auto undone = Clock::now();
    if (model.GetBaseImage()->ReadRect(pixels.data(), 1920 * 3, screen, kFormatThreeChannels, 1) != kStatusOk)
      return false;
    slowestUndo = std::max(slowestUndo, ms(undone - start));
    slowestRead = std::max(slowestRead, ms(Clock::now() - undone));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident %ld MB, slowest undo %.2f ms, slowest screenful read after one %.1f ms\n",
              usage.ru_maxrss / 1024, slowestUndo, slowestRead);
  return !model.CanUndo();
}

bool Exif(const char* folder) {
  size_t values = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    DiskFile disk{PathName(entry.path().c_str())};
    std::unique_ptr<SDXImageDocFile> file = FileFor(disk);
    if (!file || file->ReadInfo(nullptr) != 0)
      return false;
    if (const TagList* properties = file->GetPropertySet())
      for (const TagEntry* tag = properties->First(); tag; tag = tag->Next())
        values += tag->Count();
  }
  return values > 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string task = argc > 1 ? argv[1] : "";
  RegisterFileFormats();
  bool done;
  if (task == "open" && argc == 3)
    done = Open(argv[2]) != nullptr;
  else if (task == "thumbnail" && (argc == 3 || argc == 4))
    done = Thumbnail(argv[2], argc == 4 ? argv[3] : nullptr);
  else if (task == "rotate" && argc == 5)
    done = Rotate(argv[2], argv[3], std::atoi(argv[4]));
  else if (task == "sheetturn" && argc == 5)
    done = SheetTurn(argv[2], argv[3], std::atoi(argv[4]));
  else if (task == "encode" && argc == 5)
    done = Encode(argv[2], argv[3], std::atoi(argv[4]));
  else if (task == "exif" && argc == 3)
    done = Exif(argv[2]);
  else if (task == "scale" && argc == 6)
    done = Scale(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  else if (task == "turn" && argc == 5)
    done = Turn(argv[2], argv[3], std::atoi(argv[4]));
  else if (task == "grey" && argc == 4)
    done = Grey(argv[2], argv[3]);
  else if (task == "convert" && argc == 6)
    done = Convert(argv[2], argv[3], argv[4], argv[5]);
  else if (task == "filter" && argc == 5)
    done = Filter(argv[2], argv[3], argv[4]);
  else if (task == "tiff" && argc == 6)
    done = Tiff(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  else if (task == "command" && argc == 5)
    done = Command(argv[2], argv[3], argv[4]);
  else if (task == "undo" && argc == 4)
    done = Undo(argv[2], std::atoi(argv[3]));
  else if (task == "wand" && argc == 6)
    done = Wand(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  else {
    std::fprintf(stderr,
                 "usage: bench_task open FILE | thumbnail FILE [OUT] | rotate|sheetturn|encode FILE OUT QUALITY | "
                 "exif FOLDER | scale FILE OUT W H | turn FILE OUT TENTHS | grey FILE OUT | "
                 "convert FILE OUT bilevel|cube none|diffusion|ordered | "
                 "tiff FILE OUT none|lzw|lzw:2|packbits ROWS | wand FILE X Y TOLERANCE | "
                 "filter FILE OUT blur|sharpen|edge|brightness-contrast | "
                 "command FILE OUT rotate|flip|half|colors256|instantfix | undo FILE STEPS\n");
    return 2;
  }
  if (!done)
    std::fprintf(stderr, "bench_task %s failed\n", task.c_str());
  return done ? 0 : 1;
}
