#include "shell/core/OptionPageValues.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "platform/Registry.h"

namespace {

using shell::OptionPage;
using shell::OptionPageValues;

struct Sent {
  int notice;
  int argument;
  bool operator==(const Sent&) const = default;
};

class OptionPages : public ::testing::Test {
 protected:
  shell::OptionsEffects Effects() {
    return {.notify = [this](int notice, int argument) { sent.push_back({notice, argument}); },
            .applyWandTolerance = [this] { ++wandApplied; }};
  }
  AppSettings settings{"Software", "Corvane Japan", "Snapdeck Suite", "", ""};
  std::vector<Sent> sent;
  int wandApplied = 0;
};

TEST_F(OptionPages, APageNeverShownOrLeftAsItWasStoresAndSendsNothing) {
  OptionPageValues unseen(OptionPage::Display);
  unseen.Set(&AppSettings::thumbnailDisplay, 1);
  EXPECT_FALSE(unseen.Apply(settings, Effects()));

  OptionPageValues unchanged(OptionPage::Slideshow);
  unchanged.Read(settings);
  EXPECT_FALSE(unchanged.Apply(settings, Effects()));
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(settings.IsDirty());
  EXPECT_EQ(settings.thumbnailDisplay, 0u);
}

TEST_F(OptionPages, TheDownloadNoticeAsksForReconnectionWhenThePortOrTheSpeedChanged) {
  struct Case {
    const char* name;
    uint32_t port, speed, naming;
    int argument;
  };
  const Case cases[] = {
      {"name only", 0, 0, 1, 0},
      {"speed", 0, 3, 0, 1},
      {"port", 2, 0, 0, 1},
      {"port and name", 2, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.comPort = settings.baudRate = settings.nameSetting = 0;
    sent.clear();
    OptionPageValues page(OptionPage::Download);
    page.Read(settings);
    page.Set(&AppSettings::comPort, c.port);
    page.Set(&AppSettings::baudRate, c.speed);
    page.Set(&AppSettings::nameSetting, c.naming);
    EXPECT_TRUE(page.Apply(settings, Effects()));
    EXPECT_EQ(sent, (std::vector<Sent>{{shell::kDownloadOptionsChanged, c.argument}}));
    EXPECT_EQ(settings.comPort, c.port);
    EXPECT_EQ(settings.baudRate, c.speed);
    EXPECT_EQ(settings.nameSetting, c.naming);
  }
}

TEST_F(OptionPages, ANewDeviceForThePortsSlotIsStoredAndAsksForReconnection) {
  std::vector<std::pair<int, std::string>> mapped;
  shell::OptionsEffects effects = Effects();
  effects.mapPort = [&](int slot, const std::string& device) {
    mapped.emplace_back(slot, device);
    return true;
  };
  settings.comPort = 1;
  OptionPageValues page(OptionPage::Download);
  page.Read(settings);
  page.SetPortDevice("/dev/serial/by-id/usb-Corvane_Adapter-if00-port0");
  EXPECT_TRUE(page.Apply(settings, effects));
  EXPECT_EQ(mapped, (std::vector<std::pair<int, std::string>>{{1, "/dev/serial/by-id/usb-Corvane_Adapter-if00-port0"}}));
  EXPECT_EQ(sent, (std::vector<Sent>{{shell::kDownloadOptionsChanged, 1}}));
}

TEST_F(OptionPages, EachPageSendsItsOwnNoticeAndMarksTheSettingsChanged) {
  struct Case {
    OptionPage page;
    shell::OptionField field;
    uint32_t value;
    std::vector<Sent> sent;
  };
  const Case cases[] = {
      {OptionPage::Display, &AppSettings::imageWindowSize, 0, {{shell::kDisplayOptionsChanged, 0}}},
      {OptionPage::Wallpaper, &AppSettings::wallpaperColor, 2, {{shell::kWallpaperOptionsChanged, 0}}},
      {OptionPage::Slideshow, &AppSettings::slideInterval, 30, {{shell::kSlideshowOptionsChanged, 0}}},
      {OptionPage::Jpeg, &AppSettings::jpegCompression, 0, {{shell::kJpegOptionsChanged, 0}}},
      {OptionPage::Wand, &AppSettings::wandTolerance, 200, {}},
  };
  for (const Case& c : cases) {
    AppSettings fresh{"Software", "Corvane Japan", "Snapdeck Suite", "", ""};
    sent.clear();
    OptionPageValues page(c.page);
    page.Read(fresh);
    page.Set(c.field, c.value);
    EXPECT_TRUE(page.Apply(fresh, Effects()));
    EXPECT_EQ(fresh.*c.field, c.value);
    EXPECT_TRUE(fresh.IsDirty());
    EXPECT_EQ(sent, c.sent);
  }
}

TEST_F(OptionPages, TheWandToleranceGoesToTheToolAtOnce) {
  OptionPageValues page(OptionPage::Wand);
  page.Read(settings);
  page.Set(&AppSettings::wandTolerance, 255);
  EXPECT_TRUE(page.Apply(settings, Effects()));
  EXPECT_EQ(wandApplied, 1);
}

TEST_F(OptionPages, AWandOnlyChangeIsSavedAtExit) {
  TempFolder home;
  setenv("SNAPDECK_USER_HIVE", (home / "user.reg").c_str(), 1);
  platform::RegistryResetForTests();
  {
    AppSettings running{"Software", "Corvane Japan", "Snapdeck Suite", "", ""};
    running.Load();
    OptionPageValues page(OptionPage::Wand);
    page.Read(running);
    page.Set(&AppSettings::wandTolerance, 77);
    ASSERT_TRUE(page.Apply(running, Effects()));
    running.Save();
  }
  platform::RegistryResetForTests();
  AppSettings next{"Software", "Corvane Japan", "Snapdeck Suite", "", ""};
  next.Load();
  EXPECT_EQ(next.wandTolerance, 77u);
  unsetenv("SNAPDECK_USER_HIVE");
  platform::RegistryResetForTests();
}

TEST_F(OptionPages, LowJpegCompressionMakesNewFilesUseQuality75) {
  for (const auto& [level, quality] : {std::pair{0u, 95}, {1u, 85}, {2u, 75}}) {
    settings.jpegCompression = level == 1 ? 0 : 1;
    OptionPageValues page(OptionPage::Jpeg);
    page.Read(settings);
    page.Set(&AppSettings::jpegCompression, level);
    EXPECT_TRUE(page.Apply(settings, Effects()));
    EXPECT_EQ(SDXJPEGImageDocFile::GetDefaultQuality(), quality) << level;
  }
}

TEST(TypedOptions, TheIntervalStopsAtTheSlidersEndAndOkRefusesWhatIsOutOfRange) {
  struct Case {
    const char* typed;
    uint32_t slider;
    bool accepted;
  };
  const Case cases[] = {{"75", 60, false}, {"2", 2, false}, {"3", 3, true},   {"60", 60, true},
                        {" 12", 12, true}, {"", 0, false},  {"-4", 0, false}, {"9x", 9, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(shell::TypedSlideInterval(c.typed), c.slider) << c.typed;
    EXPECT_EQ(shell::IsSlideIntervalInRange(shell::TypedNumber(c.typed)), c.accepted) << c.typed;
  }
}

TEST(TypedOptions, TheWandToleranceIsHeldBetween0And255) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"300", 255}, {"-5", 0}, {"128", 128}, {"255", 255}, {"99999999999", 255}, {"abc", 0}};
  for (const auto& [typed, value] : cases)
    EXPECT_EQ(shell::TypedWandTolerance(typed), value) << typed;
}

}  // namespace
