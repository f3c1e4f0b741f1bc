/*
 * Checks how the application's settings are loaded from a registry key, changed and saved again.
 * Load fills the fields and lists from stored values or defaults and clears the dirty flag. Save
 * writes the two folders each time, but the other values only when the settings are dirty. The
 * detail lists are texts of column names separated by @, from which tables of column ids are
 * built. Loading also sets the JPEG writer's default quality, which is shared by the whole
 * process, so the fixture puts it back.
 */
#include "framework/settings/AppSettings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SettingsTesting.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "platform/UserFolders.h"

namespace {

// The three names given to the AppSettings constructor, joined by backslashes.
constexpr const char* kKey = "Software\\Corvane Japan\\Snapdeck Suite";

class AppSettingsTest : public UserHiveTest {
 protected:
  void TearDown() override {
    SDXJPEGImageDocFile::SetDefaultQuality(savedQuality_);
    UserHiveTest::TearDown();
  }

  AppSettings settings_{"Software", "Corvane Japan", "Snapdeck Suite", nullptr, nullptr};
  // Asked of the platform, since the folder differs between machines and users.
  const std::string pictures_ = platform::PicturesFolder();

 private:
  // Read while the fixture is constructed, before a test body can call Load and change it.
  int16_t savedQuality_ = SDXJPEGImageDocFile::GetDefaultQuality();
};

std::string Text(const TextString& text) { return text.Text(); }

TEST_F(AppSettingsTest, AFirstStartLoadsEveryDefaultAndMakesTheKey) {
  settings_.Load();
  EXPECT_TRUE(KeyExists(kKey));
  EXPECT_FALSE(settings_.IsDirty());
  const std::vector<uint32_t> values = {
      settings_.thumbnailSize,    settings_.thumbnailDisplay,  settings_.thumbnailSort,    settings_.imageWindowSize,
      settings_.nameSetting,      settings_.wallpaperSize,     settings_.wallpaperColor,   settings_.wallpaperPosition,
      settings_.jpegCompression,  settings_.baudRate,          settings_.comPort,          settings_.slideInterval,
      settings_.slideTransition,  settings_.slideShowLooping,  settings_.slideShowAdvance, settings_.includeSubFolders,
      settings_.wandTolerance};
  // Same order as the fields above: the 5 is the slide interval and the closing 32 the wand
  // tolerance.
  EXPECT_EQ(values, (std::vector<uint32_t>{1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 5, 1, 0, 0, 0, 32}));
  EXPECT_EQ(SDXJPEGImageDocFile::GetDefaultQuality(), 85);

  TextString text;
  settings_.GetLastFolder(text);
  EXPECT_EQ(Text(text), pictures_);
  settings_.GetDownloadFolder(text);
  EXPECT_EQ(Text(text), pictures_);
  settings_.GetDiskDetails(text);
  EXPECT_EQ(Text(text), "Name@Size@Created Date@Comment@");
  settings_.GetCameraDetails(text);
  EXPECT_EQ(Text(text), "Name@Size@Created Date@");
  // Ids follow the order of the names in the list: Name is 10, Size 3, Created Date 5 and Comment
  // 9.
  EXPECT_EQ(settings_.DiskColumns(), (std::vector<int32_t>{10, 3, 5, 9}));
  EXPECT_EQ(settings_.CameraColumns(), (std::vector<int32_t>{10, 3, 5}));
}

TEST_F(AppSettingsTest, StoredValuesAreLoaded) {
  SetDword(kKey, "Com Port", 3);
  SetDword(kKey, "Baud Rate", 4);
  SetDword(kKey, "Wand Tolerance", 60);
  SetString(kKey, "Download Folder", "/home/someone/Pictures");
  SetString(kKey, "Camera Details", "Protection@Image@");
  settings_.Load();
  EXPECT_EQ(settings_.comPort, 3u);
  EXPECT_EQ(settings_.baudRate, 4u);
  EXPECT_EQ(settings_.wandTolerance, 60u);
  TextString text;
  settings_.GetDownloadFolder(text);
  EXPECT_EQ(Text(text), "/home/someone/Pictures");
  EXPECT_EQ(settings_.CameraColumns(), (std::vector<int32_t>{17, 18}));
  EXPECT_FALSE(settings_.IsDirty());
}

// Level 7 has no quality of its own. The field keeps the 7 as stored, while the writer gets 85,
// the same as for level 1.
TEST_F(AppSettingsTest, JpegCompressionSetsTheWritersDefaultQuality) {
  const struct {
    uint32_t level;
    int16_t quality;
  } cases[] = {{0, 95}, {1, 85}, {2, 75}, {7, 85}};
  for (const auto& c : cases) {
    SetDword(kKey, "JPEG Compression", c.level);
    settings_.Load();
    EXPECT_EQ(settings_.jpegCompression, c.level);
    EXPECT_EQ(SDXJPEGImageDocFile::GetDefaultQuality(), c.quality) << "level " << c.level;
  }
}

TEST_F(AppSettingsTest, BadStoredValuesReadAsTheirDefaults) {
  SetString(kKey, "ThumbNail Size", "4");
  // The length is given because the value holds a zero byte, at which a plain C string would end.
  SetValue(kKey, "Slide Interval", platform::kRegBinary, std::string("\x09\0", 2));
  SetDword(kKey, "Last Folder", 12);
  // This many characters leave no room for the terminating zero, so the value is too long by one
  // byte.
  SetString(kKey, "Download Folder", std::string(RegistrySection::kMaxStringBytes, 'x'));
  settings_.Load();
  EXPECT_EQ(settings_.thumbnailSize, 1u);
  EXPECT_EQ(settings_.slideInterval, 5u);
  TextString text;
  settings_.GetLastFolder(text);
  EXPECT_EQ(Text(text), pictures_);
  settings_.GetDownloadFolder(text);
  EXPECT_NE(Text(text).front(), 'x');
}

TEST_F(AppSettingsTest, ALastFolderNamingMyComputerGivesThePicturesFolder) {
  // The name is matched without regard to case, and the pictures folder takes its place.
  for (const char* stored : {"My Computer", "my computer", "MY COMPUTER"}) {
    SetString(kKey, "Last Folder", stored);
    settings_.Load();
    TextString text;
    settings_.GetLastFolder(text);
    EXPECT_EQ(Text(text), pictures_) << stored;
  }
}

TEST_F(AppSettingsTest, TheFoldersAreWrittenOnEverySave) {
  settings_.Load();
  settings_.Save();
  auto last = ReadValue(kKey, "Last Folder");
  ASSERT_TRUE(last);
  // The stored bytes include the terminating zero.
  EXPECT_EQ(last->bytes, pictures_ + '\0');
  EXPECT_TRUE(ReadValue(kKey, "Download Folder"));
  // A default that was only loaded is not written, as the settings are not dirty.
  EXPECT_FALSE(ReadValue(kKey, "ThumbNail Size"));
}

TEST_F(AppSettingsTest, OnlyFoldersAreWrittenWhenNothingElseChanged) {
  settings_.Load();
  settings_.SetLastFolder("/data/pictures");
  // A folder setter leaves the flag alone, because Save writes the folders without it.
  EXPECT_FALSE(settings_.IsDirty());
  settings_.Save();
  auto last = ReadValue(kKey, "Last Folder");
  ASSERT_TRUE(last);
  // The path has 14 characters; the length 15 takes in the literal's terminating zero.
  EXPECT_EQ(last->bytes, std::string("/data/pictures", 15));
  EXPECT_TRUE(ReadValue(kKey, "Download Folder"));
  for (const char* name : {"ThumbNail Size", "JPEG Compression", "Com Port", "Disk Details"})
    EXPECT_FALSE(ReadValue(kKey, name)) << name;
}

TEST_F(AppSettingsTest, ChangedSettingsAreWrittenAndReadBack) {
  settings_.Load();
  settings_.comPort = 2;
  settings_.slideInterval = 10;
  // The fields are assigned directly, which cannot set the flag, so the caller has to mark the
  // change.
  settings_.MarkDirty();
  settings_.SetDiskDetails("Format@Name@");
  settings_.Save();
  EXPECT_FALSE(settings_.IsDirty());
  // One flag covers all these values, so the ones that did not change are written as well.
  for (const char* name : {"ThumbNail Size", "Wallpaper Position", "JPEG Compression", "Wand Tolerance"})
    EXPECT_TRUE(ReadValue(kKey, name)) << name;

  // A second object shows that the values come from the registry and not from the first one's
  // memory.
  AppSettings again("Software", "Corvane Japan", "Snapdeck Suite", nullptr, nullptr);
  again.Load();
  EXPECT_EQ(again.comPort, 2u);
  EXPECT_EQ(again.slideInterval, 10u);
  EXPECT_EQ(again.DiskColumns(), (std::vector<int32_t>{0, 10}));
}

TEST_F(AppSettingsTest, SettersOfListsAndCompressionMarkTheSettingsChanged) {
  settings_.Load();
  settings_.SetJpegCompression(0);
  EXPECT_TRUE(settings_.IsDirty());
  // Loading again clears the flag, so the next check can only be met by SetCameraDetails.
  settings_.Load();
  settings_.SetCameraDetails("Name@");
  EXPECT_TRUE(settings_.IsDirty());
}

TEST_F(AppSettingsTest, AFolderLongerThanAPathIsRefusedWhole) {
  settings_.Load();
  ASSERT_TRUE(settings_.SetDownloadFolder("/kept"));
  // A refused folder changes nothing: the path is not cut to fit, and the earlier one stays.
  EXPECT_FALSE(settings_.SetDownloadFolder(std::string(RegistrySection::kMaxStringBytes, 'x').c_str()));
  TextString text;
  settings_.GetDownloadFolder(text);
  EXPECT_EQ(Text(text), "/kept");
  // One character below the limit leaves just the byte for the terminating zero, so this is the
  // longest path that survives a save and a load.
  const std::string longest(RegistrySection::kMaxStringBytes - 1, 'y');
  EXPECT_TRUE(settings_.SetDownloadFolder(longest.c_str()));
  settings_.Save();
  settings_.Load();
  settings_.GetDownloadFolder(text);
  EXPECT_EQ(Text(text), longest);
}

TEST_F(AppSettingsTest, ColumnTablesFollowTheirLists) {
  // Unknown and empty names are skipped, case is ignored and the last name needs no separator. The
  // two lists know different columns: Protection gives an id only for the camera and is skipped
  // for the disk.
  const struct {
    bool disk;
    const char* list;
    std::vector<int32_t> ids;
  } cases[] = {
      {true, "Name@No Such Column@Size@", {10, 3}},
      {true, "name@SIZE@", {10, 3}},
      {true, "Name@@Size", {10, 3}},
      {true, "Protection@Image@", {18}},
      {false, "Protection@Format@Image@", {17, 18}},
      {true, "", {}},
  };
  settings_.Load();
  for (const auto& c : cases) {
    if (c.disk) {
      settings_.SetDiskDetails(c.list);
      EXPECT_EQ(settings_.DiskColumns(), c.ids) << c.list;
    } else {
      settings_.SetCameraDetails(c.list);
      EXPECT_EQ(settings_.CameraColumns(), c.ids) << c.list;
    }
  }
}

TEST_F(AppSettingsTest, ColumnTablesStopAtTheirCapacity) {
  std::string list;
  for (int i = 0; i < 30; ++i)
    list += "Name@";
  settings_.Load();
  settings_.SetDiskDetails(list.c_str());
  settings_.SetCameraDetails(list.c_str());
  // Thirty names are given, but the disk table holds 25 ids and the camera table 15; the rest are
  // left out. Repeated names are kept.
  EXPECT_EQ(settings_.DiskColumns(), std::vector<int32_t>(25, 10));
  EXPECT_EQ(settings_.CameraColumns(), std::vector<int32_t>(15, 10));
}

TEST_F(AppSettingsTest, RemovingAColumnKeepsTheOthers) {
  // Removal edits the text and the ids follow from it. Unlike the table lookup it minds case, so
  // id 3 takes out Size but leaves size. In the disk list Image stays even when its id 18 is
  // given, and Format stays in the camera list, where it is not a column.
  const struct {
    bool disk;
    const char* list;
    int32_t id;
    const char* result;
    std::vector<int32_t> ids;
  } cases[] = {
      {true, "Name@Size@Created Date@Comment@", 3, "Name@Created Date@Comment@", {10, 5, 9}},
      {true, "Name@Size", 3, "Name@", {10}},
      {true, "Name@@Size@", 10, "@Size@", {3}},
      {true, "Name@size@", 3, "Name@size@", {10, 3}},
      {true, "Image@Name@@", 18, "Image@Name@", {18, 10}},
      {false, "Image@Name@", 18, "Name@", {10}},
      {false, "Name@Format@", 0, "Name@Format@", {10}},
  };
  settings_.Load();
  for (const auto& c : cases) {
    TextString text;
    if (c.disk) {
      settings_.SetDiskDetails(c.list);
      settings_.RemoveDiskDetailsColumn(c.id);
      settings_.GetDiskDetails(text);
      EXPECT_EQ(settings_.DiskColumns(), c.ids) << c.list;
    } else {
      settings_.SetCameraDetails(c.list);
      settings_.RemoveCameraDetailsColumn(c.id);
      settings_.GetCameraDetails(text);
      EXPECT_EQ(settings_.CameraColumns(), c.ids) << c.list;
    }
    EXPECT_EQ(Text(text), c.result) << c.list << " without " << c.id;
  }
}

// Id 3 is Size, which the list does not hold, so whatever disappears is due to the bounds alone.
// The name of 32 characters is dropped whole. Name@ takes 5 characters and nine dates 9 * 13 =
// 117, together 122; a tenth would make 135, over the 127 allowed, so it is left out instead of
// being cut.
TEST_F(AppSettingsTest, RemovalKeepsTheListBoundsWithoutCuttingANameInTwo) {
  const std::string longName(32, 'n');
  std::string list = "Name@" + longName + "@";
  for (int i = 0; i < 12; ++i)
    list += "Created Date@";  // 13 characters each
  settings_.Load();
  settings_.SetDiskDetails(list.c_str());
  settings_.RemoveDiskDetailsColumn(3);
  TextString text;
  settings_.GetDiskDetails(text);
  std::string expected = "Name@";
  for (int i = 0; i < 9; ++i)
    expected += "Created Date@";
  EXPECT_EQ(Text(text), expected);
  EXPECT_LE(text.Length(), 127);
}

}  // namespace
