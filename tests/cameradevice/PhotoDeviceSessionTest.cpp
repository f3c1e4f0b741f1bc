// The photo device's session against simulated cameras: speeds and ports
// from the options, the checks a camera must pass, the type, the clock.

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "PhotoDeviceTesting.h"

namespace {

using camlink_test::SettledTranscript;
using photodevice_test::PhotoDeviceTest;
using photodevice_test::Text;
namespace reg = photodevice_test;

// The speed codes the host's session opens asked for, in order.
std::vector<int> SpeedsAsked(const camsim::Camera& camera) {
  // Byte 6 of such a packet is the code; packets with zero there are passed over. A code equal to
  // the last one noted adds nothing, so requests for 2, 5, 5, 4 give {2, 5, 4}, while a code asked
  // for again after a different one would be listed twice.
  std::vector<int> speeds;
  for (const auto& p : SettledTranscript(camera).Packets(camsim::From::Host)) {
    // A refused speed change goes again before the link gives up.
    if (p.size() == 12 && p[0] == 0x1B && p[1] == 'S' && p[6] != 0 && (speeds.empty() || speeds.back() != p[6]))
      speeds.push_back(p[6]);
  }
  return speeds;
}

TEST_F(PhotoDeviceTest, AutomaticSpeedKeepsTheFastestCodeThatWorksAndWritesIt) {
  camsim::CameraOptions options;
  // Bit n refuses speed code n.
  options.refusedSpeeds = 1u << 1 | 1u << 3 | 1u << 5 | 1u << 6;  // only codes 2 and 4 work
  camsim::Camera& camera = AddTypedCamera(1, 4, options);
  // Speed code 0 in the options asks for the automatic search; port 1 is given, so only the speed
  // is looked for.
  ASSERT_EQ(ConnectWith(1, 0), kPhotoOk);
  // Code 2 is accepted first, then the search jumps up to 5, is refused, and steps down to 4,
  // which works. Codes 1, 3 and 6 are not asked for at all.
  EXPECT_EQ(SpeedsAsked(camera), (std::vector<int>{2, 5, 4}));
  EXPECT_EQ(camera.Baud(), 57600u);
  EXPECT_EQ(settings_.baudRate, 4u);
  EXPECT_TRUE(settings_.IsDirty());
  EXPECT_EQ(device_->IsConnected(), 1);
  // Codes 4 and above let the camera settle for 5 s first.
  EXPECT_NE(std::find(waits_.begin(), waits_.end(), 5000u), waits_.end());
}

TEST_F(PhotoDeviceTest, GivenSpeedIsTriedAloneAndNotWritten) {
  camsim::CameraOptions options;
  // The one code the options name is the one refused, so a fallback to another speed would show up
  // as a second entry in the list or as a connected device.
  options.refusedSpeeds = 1u << 5;
  camsim::Camera& camera = AddTypedCamera(1, 4, options);
  EXPECT_NE(ConnectWith(1, 5), kPhotoOk);
  EXPECT_EQ(SpeedsAsked(camera), (std::vector<int>{5}));
  EXPECT_EQ(device_->IsConnected(), 0);
  EXPECT_FALSE(settings_.IsDirty());
}

TEST_F(PhotoDeviceTest, PortSearchWritesTheFoundPort) {
  AddTypedCamera(3);
  // Port 0 in the options starts the search. The speed code 2 is given, so the changed port alone
  // makes the settings dirty.
  ASSERT_EQ(ConnectWith(0, 2), kPhotoOk);
  EXPECT_EQ(settings_.comPort, 3u);
  EXPECT_TRUE(settings_.IsDirty());
}

TEST_F(PhotoDeviceTest, NamedPortIsNotWritten) {
  AddTypedCamera(2);
  // Both the port and the speed are named here, which leaves the connection nothing to write back
  // to the options.
  ASSERT_EQ(ConnectWith(2, 2), kPhotoOk);
  EXPECT_EQ(settings_.comPort, 2u);
  EXPECT_FALSE(settings_.IsDirty());
}

// Builds an 88-byte memory record that is zero except for the card state in its first four bytes,
// lowest byte first: state 2 gives 02 00 00 00.
std::vector<uint8_t> MemoryInfoWithCardState(uint32_t state) {
  std::vector<uint8_t> record(88, 0);
  for (int b = 0; b < 4; ++b)
    record[b] = static_cast<uint8_t>(state >> (8 * b));
  return record;
}

struct CheckCase {
  const char* name;
  // An empty vector means the register has no data, which is a different case from Text(""), whose
  // single zero byte is an answer with no letters in it. Both let the connection through.
  std::vector<uint8_t> maker;
  uint32_t battery;
  uint32_t cardState;
  const char* model;
  int32_t status;
  int32_t type;  // after the attempt; the device starts at 0
};

TEST_F(PhotoDeviceTest, ConnectionChecksRefuseUnfitCameras) {
  // Each row after the first changes one answer of a camera that passes. The battery rows sit on
  // both sides of the limit: 5 is refused and 6 accepted, while 0 passes as mains power. A refused
  // camera leaves the type at 0, so the type is not taken over before the checks are done.
  const CheckCase cases[] = {
      {"the maker's camera", Text("CORVANE"), 100, 1, "LU-210", kPhotoOk, 4},
      {"maker in other letter case", Text("Corvane"), 100, 1, "LU-210", kPhotoNotMaker, 0},
      {"another maker", Text("NIKKOR"), 100, 1, "LU-210", kPhotoNotMaker, 0},
      {"maker word with more after it", Text("CORVANE JAPAN"), 100, 1, "LU-210", kPhotoOk, 4},
      {"empty maker text", Text(""), 100, 1, "LU-210", kPhotoOk, 4},
      {"no maker answer", {}, 100, 1, "LU-210", kPhotoOk, 4},
      {"battery 5", Text("CORVANE"), 5, 1, "LU-210", kPhotoLowBattery, 0},
      {"battery 1", Text("CORVANE"), 1, 1, "LU-210", kPhotoLowBattery, 0},
      {"battery 0 (mains)", Text("CORVANE"), 0, 1, "LU-210", kPhotoOk, 4},
      {"battery 6", Text("CORVANE"), 6, 1, "LU-210", kPhotoOk, 4},
      {"no memory card", Text("CORVANE"), 100, 0, "LU-210", kPhotoNoCard, 0},
      {"write-protected card", Text("CORVANE"), 100, 2, "LU-210", kPhotoOk, 4},
      {"unknown model code", Text("CORVANE"), 100, 1, "QX-9", kPhotoOk, 0},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row needs a fresh device, because an unknown model code keeps the type found earlier;
    // with a shared device the last row would report 4 and not 0.
    device_ = std::make_unique<PhotoDevice>();
    camsim::Camera& camera = AddTypedCamera(1);
    camera.SetData(reg::kRegMaker, c.maker);
    camera.SetRegister(reg::kRegBatteryLevel, c.battery);
    camera.SetData(reg::kRegMemoryInfo, MemoryInfoWithCardState(c.cardState));
    camera.SetData(reg::kRegModelCode, Text(c.model));
    EXPECT_EQ(ConnectWith(1, 2), c.status);
    EXPECT_EQ(device_->IsConnected(), c.status == kPhotoOk ? 1 : 0);
    EXPECT_EQ(device_->GetCameraType(), c.type);
    if (c.status == kPhotoOk) {
      EXPECT_EQ(device_->IsCardProtected(), c.cardState == 2);
    }
    // The device goes before the reset, since destroying a connected device still sends its camera
    // back to the starting speed and needs the link for that.
    device_.reset();
    Cam_reset_dll();
  }
}

TEST_F(PhotoDeviceTest, UnknownModelKeepsTheTypeDetectedBefore) {
  camsim::Camera& camera = AddTypedCamera(1, 9);
  ASSERT_EQ(ConnectWith(1, 2), kPhotoOk);
  EXPECT_EQ(device_->GetCameraType(), 9);
  // The same camera now answers with a code that matches no type. Reconnect reads it again, and
  // the 9 from the first connection has to survive, along with the folder support that is asked
  // about afterwards.
  camera.SetData(reg::kRegModelCode, Text("QX-9"));
  ASSERT_EQ(device_->Reconnect(), kPhotoOk);
  EXPECT_EQ(device_->GetCameraType(), 9);
  EXPECT_TRUE(device_->HasFolders());
}

// Daylight saving pinned for the clock tests.
class CameraClockTest : public PhotoDeviceTest {
 protected:
  void SetUp() override {
    // The value is copied into a string before setenv replaces it, because the pointer from getenv
    // need not stay valid after that call.
    const char* tz = getenv("TZ");
    if (tz)
      oldTz_ = tz;
    // Kept apart from the text, so that an unset TZ is removed again at the end and not turned
    // into an empty one.
    hadTz_ = tz != nullptr;
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    // Makes the C library take in the changed TZ before the base set-up and the tests work with
    // local times.
    tzset();
    PhotoDeviceTest::SetUp();
  }
  void TearDown() override {
    // The base goes first, so that the device is destroyed while the pinned zone is still in
    // force; only then is the old zone put back.
    PhotoDeviceTest::TearDown();
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string oldTz_;
  bool hadTz_ = false;
};

TEST_F(CameraClockTest, BiasIncludesDaylightSavingWhenInForce) {
  tm winter{};
  winter.tm_mday = 15;
  // Years count from 1900 and months from 0, so this is 15 January 2026 at midnight. The -1 below
  // leaves it to mktime to find out whether daylight saving applies.
  winter.tm_year = 126;
  winter.tm_isdst = -1;
  // Copied before mktime sees the winter time: mktime writes the daylight saving flag it found
  // back into the structure, and a copy made afterwards would carry the winter flag into July.
  tm summer = winter;
  summer.tm_mon = 6;
  // The bias is the number of seconds local time lies behind UTC: 18000 in January and 14400 in
  // July.
  EXPECT_EQ(cameradevice::LocalTimeBias(mktime(&winter)), 5 * 3600);
  EXPECT_EQ(cameradevice::LocalTimeBias(mktime(&summer)), 4 * 3600);
}

TEST_F(CameraClockTest, AWholeDayEitherWayIsOutOfStep) {
  // A fixed moment makes the limit exact to the second: 86399 seconds either way still counts as
  // in step, 86400 does not.
  const time_t now = 1781000000;  // in daylight saving time
  const struct {
    int64_t offset;
    bool outOfStep;
  } cases[] = {{0, false}, {86399, false}, {-86399, false}, {86400, true}, {-86400, true}};
  for (const auto& c : cases)
    EXPECT_EQ(cameradevice::ClockOutOfStep(cameradevice::CameraClockFor(now) + c.offset, now), c.outOfStep) << c.offset;
}

TEST_F(CameraClockTest, ClockIsSetOnlyWhenADayOrMoreOff) {
  constexpr int64_t kHour = 3600;
  // These offsets stay a minute clear of the 24-hour limit, because the computer's time can move
  // on between setting the register and connecting. At exactly 24 hours ahead, one passing second
  // would bring the camera back into step.
  const struct {
    int64_t offset;
    bool set;
  } cases[] = {{0, false}, {23 * kHour, false}, {-23 * kHour, false}, {24 * kHour - 60, false},
               {24 * kHour + 60, true}, {25 * kHour, true}, {-25 * kHour, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    device_ = std::make_unique<PhotoDevice>();
    // The log is counted row by row, so a box left from an earlier row would spoil the expected 0
    // or 1.
    platform::ClearMessageBoxScript();
    camsim::Camera& camera = AddTypedCamera(1);
    // The value put into the register is kept, because a clock the device leaves alone has to read
    // back exactly the same. A clock that was set gets 5 seconds of leeway, as the computer's time
    // goes on during the test.
    const int64_t shown = cameradevice::CameraClockFor(time(nullptr)) + c.offset;
    camera.SetRegister(reg::kRegClock, static_cast<uint32_t>(shown));
    ASSERT_EQ(ConnectWith(1, 2), kPhotoOk);
    camlink_test::Settle(camera);
    const auto log = platform::MessageBoxLog();
    ASSERT_EQ(log.size(), c.set ? 1u : 0u);
    const int64_t now = camera.Register(reg::kRegClock);
    if (c.set) {
      EXPECT_NE(log[0].text.find("out of sequence"), std::string::npos);
      EXPECT_NEAR(now, cameradevice::CameraClockFor(time(nullptr)), 5);
    } else {
      EXPECT_EQ(now, shown);
    }
    device_.reset();
    Cam_reset_dll();
  }
}

TEST_F(PhotoDeviceTest, ConnectingAgainReopensWithoutTypeOrClock) {
  camsim::Camera& camera = Connected(4);
  // Both changes would be noticed if they were looked at: the new code is type 9, and a clock of 0
  // is far more than a day off. A second Connect must therefore leave type 4, the zero clock and
  // an empty message log, while Reconnect has to act on both.
  camera.SetData(reg::kRegModelCode, Text("LU-600"));
  camera.SetRegister(reg::kRegClock, 0);
  ASSERT_EQ(device_->Connect(), kPhotoOk);
  EXPECT_EQ(device_->GetCameraType(), 4);
  EXPECT_TRUE(platform::MessageBoxLog().empty());
  EXPECT_EQ(camera.Register(reg::kRegClock), 0u);
  // Reconnect runs the first connection's path again.
  ASSERT_EQ(device_->Reconnect(), kPhotoOk);
  EXPECT_EQ(device_->GetCameraType(), 9);
  EXPECT_EQ(platform::MessageBoxLog().size(), 1u);
}

TEST_F(PhotoDeviceTest, DestroyingAConnectedDeviceSendsTheCameraBackToItsStartingSpeed) {
  camsim::Camera& camera = Connected(4);
  // Speed code 5, which Connected uses, is 115200 baud.
  EXPECT_EQ(camera.Baud(), 115200u);
  device_.reset();
  // Lets the simulated camera finish with what the destructor sent before its speed is read.
  camlink_test::Settle(camera);
  EXPECT_EQ(camera.Baud(), 19200u);
}

TEST_F(PhotoDeviceTest, OperationsNeedASession) {
  // The camera is present but Connect is never called, so every refusal below comes from the
  // missing session.
  AddTypedCamera(1);
  int32_t value = 0;
  uint16_t count = 0;
  char text[PhotoDevice::kTextSize] = {};
  EXPECT_EQ(device_->GetPictureCount(&count), kPhotoNotConnected);
  EXPECT_EQ(device_->GetLcdBrightness(&value), kPhotoNotConnected);
  EXPECT_EQ(device_->GetCameraId(text), kPhotoNotConnected);
  EXPECT_EQ(device_->GetCameraTypeText(text), kPhotoNotConnected);
  EXPECT_EQ(device_->GetPictureFileName(0, text), kPhotoNotConnected);
}

TEST_F(PhotoDeviceTest, FailedReadClosesTheSessionExceptOnTypeFiveWhereMinusOneStays) {
  // The same silence is reported differently by type: type 4 passes on the link's status and drops
  // the session, type 5 gives -1 and stays connected.
  const struct {
    int type;
    int32_t status;
    int connected;
  } cases[] = {{4, kCamRetriesUsedUp, 0}, {5, -1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    device_ = std::make_unique<PhotoDevice>();
    camsim::Camera& camera = Connected(c.type);
    // Only reads of register 35, the one the brightness comes from, go unanswered. The connection
    // has been made by then, and the repeated tries fail as well, which is how type 4 arrives at
    // its used-up retries.
    camera.AddFault({.fault = camsim::Fault::Silence, .on = camsim::Event::RegisterRead, .number = 35, .times = 0});
    int32_t brightness = 0;
    EXPECT_EQ(device_->GetLcdBrightness(&brightness), c.status);
    EXPECT_EQ(device_->IsConnected(), c.connected);
    // A failed read pauses before its status is looked at.
    EXPECT_NE(std::find(waits_.begin(), waits_.end(), 100u), waits_.end());
    device_.reset();
    Cam_reset_dll();
  }
}

TEST_F(PhotoDeviceTest, CameraIdIsReadWrittenAndKept) {
  camsim::Camera& camera = Connected(4);
  char id[PhotoDevice::kTextSize] = {};
  ASSERT_EQ(device_->GetCameraId(id), kPhotoOk);
  EXPECT_STREQ(id, "CAMSIM");
  ASSERT_EQ(device_->SetCameraId("HOLIDAY"), kPhotoOk);
  camlink_test::Settle(camera);
  const std::vector<uint8_t> stored = camera.Data(reg::kRegCameraId);
  // The register is compared only up to its first zero, so the terminator and whatever follows it
  // do not count as part of the id.
  EXPECT_EQ(std::string(stored.begin(), std::find(stored.begin(), stored.end(), 0)), "HOLIDAY");
  // The register now holds a single zero byte. That is a valid answer and must empty the buffer,
  // which still holds CAMSIM from the first read.
  camera.SetData(reg::kRegCameraId, Text(""));
  ASSERT_EQ(device_->GetCameraId(id), kPhotoOk);  // a camera without an id
  EXPECT_STREQ(id, "");
}

TEST_F(PhotoDeviceTest, PowerDownTimesGoToTheirRegisters) {
  camsim::Camera& camera = Connected(4);
  // The first argument is the time for normal use and goes to register 24, the second goes to 23.
  // The two values differ, so swapped registers would be caught.
  ASSERT_EQ(device_->SetPowerDown(120, 600), kPhotoOk);
  camlink_test::Settle(camera);
  EXPECT_EQ(camera.Register(24), 120u);  // normal use
  EXPECT_EQ(camera.Register(23), 600u);  // connected to the computer
  int32_t normal = 0, connected = 0;
  // New values go straight into the registers, so that GetPowerDown has to read the camera and
  // cannot pass by returning the 120 and 600 given to SetPowerDown.
  camera.SetRegister(24, 90);
  camera.SetRegister(23, 900);
  ASSERT_EQ(device_->GetPowerDown(&normal, &connected), kPhotoOk);
  EXPECT_EQ(normal, 90);
  EXPECT_EQ(connected, 900);
}

}  // namespace
