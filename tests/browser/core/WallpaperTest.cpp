// Wallpaper: the bitmap written in the chosen colours into the user's data
// folder, the placement kept in the registry and handed to the desktop.

#include "browser/core/Wallpaper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "PictureFilesTesting.h"
#include "TempFolder.h"
#include "imagecore/pixels/Palette.h"
#include "platform/DesktopBackground.h"

namespace {

// GSettings and the registry choose their files once for the process: one
// folder serves every test of it.
const TempFolder& Settings() {
  static const TempFolder folder;
  return folder;
}

class WallpaperTest : public browser_test::PictureFilesTest {
 protected:
  void SetUp() override {
    PictureFilesTest::SetUp();
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    setenv("SNAPDECK_USER_HIVE", (Settings() / "user.reg").c_str(), 1);
    // GSettings keeps its values in a key file of the test's own, never the
    // desktop's.
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    setenv("XDG_CONFIG_HOME", (Settings() / "config").c_str(), 1);
    // No session bus: the desktops' services of the user's session stay untouched.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Settings() / "no-bus").c_str(), 1);
    browser_test::WritePicture(picture_, kFileFormatExifJpeg, *image_);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("SNAPDECK_USER_HIVE");
    unsetenv("GSETTINGS_BACKEND");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    PictureFilesTest::TearDown();
  }

  TempFolder home_;
  const std::string picture_ = home_ / "beach.jpg";
  std::unique_ptr<GlobalMemoryImage> image_ = jpegtest::MakeImage(kImageRgb, 64, 48);
};

TEST_F(WallpaperTest, TheBitmapTakesTheChosenColours) {
  const std::string path = browser::WallpaperBitmapPath();
  EXPECT_EQ(path, home_ / "data/snapdeck/CorvaneWallPaper.BMP");
  struct Case {
    browser::WallpaperColors colors;
    int32_t kind;
    int most;  // palette entries at most
  };
  for (const Case& c : {Case{browser::WallpaperColors::kOriginal, kImageRgb, 0},
                        Case{browser::WallpaperColors::kCustom256, kImagePalette, 256},
                        Case{browser::WallpaperColors::kSystem16, kImagePalette, 16}}) {
    const auto source = browser_test::OpenPicture(picture_);
    ASSERT_EQ(0, browser::WriteWallpaperBitmap(*source, static_cast<uint32_t>(c.colors), path));
    const auto bitmap = browser_test::OpenPicture(path);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetFormatId(), kFileFormatBmp);
    EXPECT_EQ(bitmap->GetWidth(), 64);
    EXPECT_EQ(bitmap->GetColorKind(), c.kind);
    if (c.most) {
      ASSERT_TRUE(bitmap->GetPalette());
      EXPECT_LE(bitmap->GetPalette()->Count(), c.most);
      EXPECT_GT(bitmap->GetPalette()->Count(), 2);
    }
  }
  EXPECT_EQ(FolderListing(home_ / "data/snapdeck"), "CorvaneWallPaper.BMP");
}

TEST_F(WallpaperTest, TheCommandWritesTheCatalogsPicture) {
  browser_test::FilePictureCatalog catalog(browser_test::FilePictureCatalog::Files({picture_, home_ / "gone.jpg"}));
  EXPECT_FALSE(browser::MakeWallpaper(catalog, catalog.KeyOf(1), 0, 1));
  EXPECT_FALSE(std::filesystem::exists(browser::WallpaperBitmapPath()));
  EXPECT_TRUE(browser::MakeWallpaper(catalog, catalog.KeyOf(0), 2, 1));
  EXPECT_EQ(browser_test::OpenPicture(browser::WallpaperBitmapPath())->GetColorKind(), kImagePalette);
  EXPECT_NE(ReadWholeFile(Settings() / "user.reg").find("CorvaneWallPaper.BMP"), std::string::npos);
}

TEST_F(WallpaperTest, ALinkInTheBitmapsPlaceIsNotWrittenThrough) {
  const std::string path = browser::WallpaperBitmapPath();
  std::filesystem::create_directories(home_ / "data/snapdeck");
  WriteWholeFile(home_ / "unrelated.txt", "keep me");
  std::filesystem::create_symlink(home_ / "unrelated.txt", path);
  const auto source = browser_test::OpenPicture(picture_);
  ASSERT_EQ(0, browser::WriteWallpaperBitmap(*source, 0, path));
  EXPECT_EQ(ReadWholeFile(home_ / "unrelated.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_TRUE(browser_test::OpenPicture(path));
}

TEST_F(WallpaperTest, ThePlacementGoesToTheRegistryAndTheDesktop) {
  const std::string path = home_ / "data/my wallpaper.BMP";
  struct Case {
    browser::WallpaperPosition position;
    const char* tile;
    const char* style;
    const char* options;
  };
  for (const Case& c : {Case{browser::WallpaperPosition::kTile, "1", "0", "wallpaper"},
                        Case{browser::WallpaperPosition::kCenter, "0", "0", "centered"},
                        Case{browser::WallpaperPosition::kFitToWindow, "0", "2", "stretched"}}) {
    const std::vector<std::string> schemas = browser::ApplyWallpaper(path, static_cast<uint32_t>(c.position));
    const std::string hive = ReadWholeFile(Settings() / "user.reg");
    EXPECT_NE(hive.find("\"TileWallpaper\"=\"" + std::string(c.tile) + "\""), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"WallpaperStyle\"=\"" + std::string(c.style) + "\""), std::string::npos) << hive;
    if (!std::filesystem::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.background.gschema.xml"))
      continue;
    EXPECT_NE(std::find(schemas.begin(), schemas.end(), "org.gnome.desktop.background"), schemas.end());
    const std::string keys = ReadWholeFile(Settings() / "config/glib-2.0/settings/keyfile");
    EXPECT_NE(keys.find("picture-uri='file://" + home_.Path() + "/data/my%20wallpaper.BMP'"), std::string::npos)
        << keys;
    EXPECT_NE(keys.find("picture-options='" + std::string(c.options) + "'"), std::string::npos) << keys;
  }
  EXPECT_EQ(platform::FileUri("/a b/é%.bmp"), "file:///a%20b/%C3%A9%25.bmp");
}

}  // namespace
