#include "browser/core/Wallpaper.h"

#include <filesystem>
#include <memory>

#include "browser/core/PictureCatalog.h"
#include "browser/core/PictureFileWrite.h"
#include "browser/core/PictureRewrite.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "imagecore/image/ConvertedView.h"
#include "imagecore/pixels/MedianCut.h"
#include "imagecore/pixels/StandardPalettes.h"
#include "platform/DesktopBackground.h"
#include "platform/Registry.h"
#include "platform/UserFolders.h"

namespace browser {
namespace {

constexpr int32_t kCannotWrite = 7;
constexpr int32_t kWallpaperDither = 2;
constexpr char kBitmapName[] = "CorvaneWallPaper.BMP";

platform::BackgroundPlacement PlacementOf(uint32_t position) {
  switch (static_cast<WallpaperPosition>(position)) {
    case WallpaperPosition::kTile:
      return platform::BackgroundPlacement::Tile;
    case WallpaperPosition::kFitToWindow:
      return platform::BackgroundPlacement::Stretch;
    case WallpaperPosition::kCenter:
      break;
  }
  return platform::BackgroundPlacement::Centre;
}

// The palette the wallpaper is reduced to; null keeps the picture's colours.
std::unique_ptr<Palette> WallpaperPalette(Image& picture, uint32_t colors) {
  switch (static_cast<WallpaperColors>(colors)) {
    case WallpaperColors::kOriginal:
      return nullptr;
    case WallpaperColors::kCustom256: {
      Palette* palette = nullptr;
      BuildMedianCutPalette(&palette, picture, 256);
      return std::unique_ptr<Palette>(palette);
    }
    case WallpaperColors::kSystem16:
      break;
  }
  return imagecore::StandardPalette(kVgaPalette);
}

}  // namespace

std::string WallpaperBitmapPath() {
  const std::string data = platform::DataHomeFolder();
  return data.empty() ? data : data + "/snapdeck/" + kBitmapName;
}

int32_t WriteWallpaperBitmap(SDXImageDocFile& file, uint32_t colors, const std::string& path) {
  const std::unique_ptr<Image> picture = ReadWholePicture(file, nullptr);
  if (!picture)
    return kCannotWrite;
  const std::unique_ptr<Palette> palette = WallpaperPalette(*picture, colors);
  const bool reduce = static_cast<WallpaperColors>(colors) != WallpaperColors::kOriginal;
  if (reduce && !palette)
    return kCannotWrite;
  ConvertedView view;
  if (view.Attach(*picture, reduce ? kImagePalette : picture->Type(), reduce ? palette.get() : picture->GetPalette(),
                  kWallpaperDither) != kStatusOk)
    return kCannotWrite;
  const std::unique_ptr<SDXImageDocFile> bitmap(
      static_cast<SDXImageDocFile*>(SDXBMPImageDocFile::CreateSDXBMPImageDocFile()));
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (!bitmap || !bitmap->SetImageInfo(&view) || error)
    return kCannotWrite;
  // The bitmap is ours: a link in its place is replaced, never written through.
  if (std::filesystem::is_symlink(path, error) && !std::filesystem::remove(path, error))
    return kCannotWrite;
  return WritePictureFile(*bitmap, view, path, true);
}

std::vector<std::string> ApplyWallpaper(const std::string& path, uint32_t position) {
  platform::RegKey desktop{};
  if (platform::RegCreateKey(platform::HKEY_CURRENT_USER, "Control Panel\\Desktop", &desktop) == 0) {
    const auto where = static_cast<WallpaperPosition>(position);
    platform::RegSetString(desktop, "TileWallpaper", where == WallpaperPosition::kTile ? "1" : "0");
    platform::RegSetString(desktop, "WallpaperStyle", where == WallpaperPosition::kFitToWindow ? "2" : "0");
    platform::RegSetString(desktop, "Wallpaper", path.c_str());
    platform::RegCloseKey(desktop);
  }
  return platform::SetDesktopBackground(path, PlacementOf(position));
}

bool MakeWallpaper(PictureCatalog& catalog, ImageKey key, uint32_t colors, uint32_t position) {
  const std::unique_ptr<SDXImageDocFile> file = CloneOf(static_cast<SDXImageDocFile*>(catalog.ImageDocFile(key)));
  const std::string path = WallpaperBitmapPath();
  if (!file || path.empty() || WriteWallpaperBitmap(*file, colors, path) != 0)
    return false;
  ApplyWallpaper(path, position);
  return true;
}

}  // namespace browser
