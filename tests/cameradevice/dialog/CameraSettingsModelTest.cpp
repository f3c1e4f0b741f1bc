// The camera settings dialog's model against simulated cameras: what it
// reads, which controls take input by camera type, what OK writes.

#include "cameradevice/dialog/CameraSettingsModel.h"

#include "CameraSettingsTesting.h"
#include "fileformats/PropertyDates.h"

namespace {

using camerasettings::CameraSettingsModel;
using camerasettings::ControlStates;
using camerasettings_test::GiveSettings;
using camerasettings_test::StandInHost;
using camlink_test::Command;
using camlink_test::HostCommands;
using photodevice_test::PhotoDeviceTest;
namespace ids = camerasettings;

class CameraSettingsModelTest : public PhotoDeviceTest {
 protected:
  // A connected camera of `type` with the test settings, and an open model.
  camsim::Camera& OpenOn(int type) {
    camsim::Camera& camera = Connected(type);
    GiveSettings(camera);
    // The host says it is connected, so Open checks the connection that Connected made. With false
    // here it would connect by itself.
    host_.appConnected = true;
    EXPECT_TRUE(model_.Open());
    commandsAtOpen_ = HostCommands(camera).size();
    return camera;
  }

  // Register and data writes the host sent since the model opened.
  std::vector<Command> WritesSinceOpen(const camsim::Camera& camera) {
    std::vector<Command> writes;
    const std::vector<Command> all = HostCommands(camera);
    for (size_t i = commandsAtOpen_; i < all.size(); ++i) {
      // Commands 0 and 3 are the writes. A register write keeps its value, as {0, 23, 600}, while
      // a data write such as the id gets -1, so an expected list can name it without its bytes.
      if (all[i].command == 0 || all[i].command == 3)
        writes.push_back({all[i].command, all[i].number, all[i].command == 0 ? all[i].value : -1});
    }
    return writes;
  }

  // The host takes the device pointer once, here, and the model is built on the host, so the order
  // of these members matters. A test that replaces device_ needs a host and a model of its own, as
  // host_ keeps the old pointer.
  StandInHost host_{device_.get()};
  CameraSettingsModel model_{host_};
  size_t commandsAtOpen_ = 0;
};

TEST_F(CameraSettingsModelTest, OpeningReadsTheCamerasSettings) {
  OpenOn(4);
  EXPECT_EQ(model_.cameraId, "CAMSIM");
  EXPECT_EQ(model_.brightness, 5);
  EXPECT_EQ(model_.dateFormat, 1);
  // One slider step is 30 s: 120 / 30 gives position 4, and 60 / 30 gives 2 for the LCD below.
  EXPECT_EQ(model_.normalPowerDown.position, 4);
  EXPECT_EQ(model_.normalPowerDown.text, "120");
  // 900 s is past the slider's end: the slider stops there, the text shows all.
  EXPECT_EQ(model_.connectedPowerDown.position, 20);
  EXPECT_EQ(model_.connectedPowerDown.text, "900");
  EXPECT_EQ(model_.lcdPowerDown.position, 2);
  EXPECT_EQ(model_.lcdPowerDown.text, "60");
  EXPECT_EQ(model_.quality, ids::kQualityHq2);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_FALSE(model_.Changed());
}

TEST_F(CameraSettingsModelTest, ControlsTakeInputByCameraType) {
  const struct {
    int type;
    ControlStates shown;
  } cases[] = {
      {2, {.cameraIdReadOnly = true, .dateFormat = true, .normalPowerDown = true, .connectedPowerDown = true}},
      {3, {.brightness = true, .dateFormat = true, .normalPowerDown = true, .connectedPowerDown = true,
           .lcdPowerDown = true, .quality = true}},
      {4, {.brightness = true, .dateFormat = true, .normalPowerDown = true, .connectedPowerDown = true,
           .lcdPowerDown = true, .quality = true}},
      {5, {.cameraIdReadOnly = true, .options = false}},
      {9, {.brightness = true, .dateFormat = true, .normalPowerDown = true, .connectedPowerDown = true,
           .lcdPowerDown = true}},
      {12, {.brightness = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    device_ = std::make_unique<PhotoDevice>();
    StandInHost host(device_.get());
    Connected(c.type);
    host.appConnected = true;
    CameraSettingsModel model(host);
    ASSERT_TRUE(model.Open());
    EXPECT_EQ(model.States(true), c.shown);
    // Hidden options take no input.
    const ControlStates hidden = {.cameraIdReadOnly = c.shown.cameraIdReadOnly, .options = c.shown.options};
    EXPECT_EQ(model.States(false), hidden);
    // The device is released first and the library reset after it. The local host still holds the
    // old pointer, so neither it nor the model may be used from here to the end of the pass.
    device_.reset();
    Cam_reset_dll();
  }
}

TEST_F(CameraSettingsModelTest, OkWithoutAChangeWritesNothing) {
  camsim::Camera& camera = OpenOn(4);
  EXPECT_TRUE(model_.Ok());
  EXPECT_TRUE(WritesSinceOpen(camera).empty());
  EXPECT_EQ(host_.settingsChanged, 0);
}

// Changing two values causes all seven to be written, also those left alone. Connected power-down
// goes out as 600 though the camera had 900, because the value comes from the slider, which
// stopped at position 20: 20 * 30 = 600.
TEST_F(CameraSettingsModelTest, OkWritesEveryValueInOrderAfterAChange) {
  camsim::Camera& camera = OpenOn(4);
  model_.MoveSlider(ids::kIdNormalPowerDown, 3);
  EXPECT_EQ(model_.normalPowerDown.text, "90");
  model_.SelectQuality(ids::kQualityHq1);
  ASSERT_TRUE(model_.Ok());
  const std::vector<Command> expected = {
      {3, 22, -1},   // id
      {0, 35, 5},    // brightness
      {0, 41, 1},    // date format
      {0, 23, 600},  // power-down while connected: the slider's end
      {0, 24, 90},   // power-down in normal use
      {0, 38, 60},   // LCD power-down
      {0, 0, 3},     // compression: HQ1
  };
  EXPECT_EQ(WritesSinceOpen(camera), expected);
  EXPECT_EQ(host_.settingsChanged, 1);
}

TEST_F(CameraSettingsModelTest, ChangedIdAloneCountsAsAChange) {
  camsim::Camera& camera = OpenOn(4);
  model_.SetCameraIdText("HOLIDAY");
  ASSERT_TRUE(model_.Ok());
  const std::vector<Command> writes = WritesSinceOpen(camera);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes[0], (Command{3, 22, -1}));
  const std::vector<uint8_t> id = camera.Data(22);
  EXPECT_EQ(std::string(id.begin(), std::find(id.begin(), id.end(), 0)), "HOLIDAY");
}

TEST_F(CameraSettingsModelTest, EmptyIdKeepsTheDialogOpenAndWritesNothing) {
  camsim::Camera& camera = OpenOn(4);
  model_.SetCameraIdText("");
  // A slider moves too, so there is a change that could be written; the empty id has to stop Ok
  // before the first write.
  model_.MoveSlider(ids::kIdBrightness, 2);
  EXPECT_FALSE(model_.Ok());
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, "Please enter a name for the camera device.");
  EXPECT_TRUE(WritesSinceOpen(camera).empty());
}

TEST_F(CameraSettingsModelTest, LostConnectionOnOkWritesNothingAndSaysSo) {
  camsim::Camera& camera = OpenOn(4);
  model_.MoveSlider(ids::kIdBrightness, 2);
  // A result of 0 from the host's connection check makes Ok drop the changes: it shows a message,
  // writes nothing and still returns true, unlike with an empty id.
  host_.connectionGood = 0;
  EXPECT_TRUE(model_.Ok());
  EXPECT_TRUE(WritesSinceOpen(camera).empty());
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text.rfind("Can not connect to the camera", 0), 0u);
}

TEST_F(CameraSettingsModelTest, DefaultsWriteTheQualityAtOnce) {
  camsim::Camera& camera = OpenOn(3);
  model_.Defaults();
  camlink_test::Settle(camera);
  // Defaults sends HQ1 as value 3 without waiting for Ok; the camera held 2 before. The other
  // defaults are checked in the model alone.
  EXPECT_EQ(camera.Register(0), 3u);
  EXPECT_EQ(model_.quality, ids::kQualityHq1);
  EXPECT_EQ(model_.brightness, 4);
  EXPECT_EQ(model_.dateFormat, 2);
  for (const auto* slider : {&model_.normalPowerDown, &model_.connectedPowerDown, &model_.lcdPowerDown}) {
    EXPECT_EQ(slider->position, 6);
    EXPECT_EQ(slider->text, "180");
  }
  EXPECT_TRUE(model_.Changed());
}

TEST_F(CameraSettingsModelTest, SetToPcTimeWritesTheClockAtOnceAndIsNoChange) {
  camsim::Camera& camera = OpenOn(4);
  const time_t now = time(nullptr);
  // The clock starts two hours ahead, far outside the 5 s tolerance below, so the test fails if
  // SetToPcTime writes nothing.
  camera.SetRegister(photodevice_test::kRegClock, static_cast<uint32_t>(cameradevice::CameraClockFor(now) + 7200));
  model_.SystemTimeChanged();  // an offset within 5 s is not used, so nothing is read again
  model_.SetToPcTime();
  camlink_test::Settle(camera);
  EXPECT_NEAR(camera.Register(photodevice_test::kRegClock), cameradevice::CameraClockFor(time(nullptr)), 5);
  const size_t writes = WritesSinceOpen(camera).size();
  EXPECT_EQ(writes, 1u);
  // Ok adds no write to the one for the clock, so setting the time does not mark the settings as
  // changed.
  EXPECT_TRUE(model_.Ok());
  EXPECT_EQ(WritesSinceOpen(camera).size(), writes);
}

TEST_F(CameraSettingsModelTest, ClockShowsTheCamerasTimeWhenItIsOffByMoreThanFiveSeconds) {
  const struct {
    int64_t offset;
    bool shown;
  } cases[] = {{0, false}, {3, false}, {60, true}, {7200, true}, {-7200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    device_ = std::make_unique<PhotoDevice>();
    StandInHost host(device_.get());
    camsim::Camera& camera = Connected(4);
    const time_t now = time(nullptr);
    camera.SetRegister(photodevice_test::kRegClock,
                       static_cast<uint32_t>(cameradevice::CameraClockFor(now) + c.offset));
    host.appConnected = true;
    CameraSettingsModel model(host);
    ASSERT_TRUE(model.Open());
    // Tick gets its time as an argument, so 1000 s pass without waiting. For an offset of 60 the
    // model has to show now + 1060, for an offset of 3 just now + 1000.
    const time_t later = now + 1000;
    model.Tick(later);
    // The camera was read in the same second as `now` or the next.
    std::vector<std::string> times;
    // If the model read the camera a second after `now`, it found an offset one smaller, such as
    // 59 for 60. Both times are accepted; when no offset is shown, the two are equal.
    for (int64_t drift : {0, -1}) {
      const time_t shown = later + (c.shown ? c.offset + drift : 0);
      tm local{};
      localtime_r(&shown, &local);
      char text[kLocaleTextSize];
      times.emplace_back(FormatLocaleTime(text, sizeof text, local, 0));
      if (drift == 0) {
        EXPECT_EQ(model.dateText, FormatLocaleDate(text, sizeof text, local, kLocaleShortDate));
      }
    }
    EXPECT_TRUE(model.timeText == times[0] || model.timeText == times[1]) << model.timeText;
    device_.reset();
    Cam_reset_dll();
  }
}

TEST_F(CameraSettingsModelTest, OpeningConnectsWhenNeededAndReportsAFailure) {
  // No camera anywhere: the connection fails and the dialog does not open.
  EXPECT_FALSE(model_.Open());
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_NE(host_.errors[0], kPhotoOk);
  EXPECT_EQ(host_.statusTexts, (std::vector<std::string>{"Connecting to camera...", ""}));
  EXPECT_TRUE(host_.connectedCalls.empty());
  // With a camera the connection is made and recorded.
  AddTypedCamera(1);
  settings_.comPort = 1;
  settings_.baudRate = 2;
  host_.errors.clear();
  ASSERT_TRUE(model_.Open());
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(host_.connectedCalls, std::vector<int>{1});
  EXPECT_EQ(device_->IsConnected(), 1);
  // Connected already: the connection is checked, not made again.
  CameraSettingsModel again(host_);
  // The earlier texts are cleared so that the list shows what this second model does. The first
  // successful Open marked the shared host as connected, which is why `again` takes the path with
  // the check.
  host_.statusTexts.clear();
  ASSERT_TRUE(again.Open());
  EXPECT_TRUE(host_.statusTexts.empty());
  EXPECT_EQ(host_.connectionChecks, 1);
}

}  // namespace
