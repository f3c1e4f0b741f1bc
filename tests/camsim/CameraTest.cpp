// The simulated camera against byte sequences written down by hand.

#include "tools/camsim/Camera.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "SimHost.h"

namespace {

using camsim::Camera;
using camsim::CameraOptions;
using camsim::Event;
using camsim::Fault;
using camsim::FaultRule;
using camsim::From;
using camsim::ItemKind;
using camsim_test::Bytes;
using camsim_test::SimHost;

// Sends raw bytes to a simulated camera through SimHost and compares what comes back byte for
// byte, so the wire format is checked without the library. The packets have a four-byte header
// with the length in bytes 2 and 3, then the content, then the 16-bit sum of the content, low byte
// first. The fixture starts a default camera for each test, and tests that need other options
// start another in its place. The count given to Exchange is the number of answer bytes expected,
// with 0 for silence.
constexpr uint8_t ACK = 0x06, NAK = 0x15, DC1 = 0x11, CAN = 0x18;

// Write register 0 (compression) = 3.
const Bytes kWriteCompression3 = {0x1B, 0x43, 0x06, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00};
// Write register 0 = 5, beyond its maximum of 4.
const Bytes kWriteCompression5 = {0x1B, 0x43, 0x06, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00};
// Read register 16 (battery), and the camera's answer for 100.
const Bytes kReadBattery = {0x1B, 0x43, 0x02, 0x00, 0x01, 0x10, 0x11, 0x00};
// Type 3 marks the last packet and the next byte is its number, 0. The length is 4, the value 0x64
// is 100, and the sum of the four content bytes is again 0x64.
const Bytes kBattery100 = {0x03, 0x00, 0x04, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x00};
// Session speed change: register 17 = 5 (115200), subtype 'S'.
const Bytes kSpeed115200 = {0x1B, 0x53, 0x06, 0x00, 0x00, 0x11, 0x05, 0x00, 0x00, 0x00, 0x16, 0x00};
// Actions 2 (take a picture) and 4 (power off), argument 0.
const Bytes kTakePicture = {0x1B, 0x43, 0x03, 0x00, 0x02, 0x02, 0x00, 0x04, 0x00};
// The sum covers the content only: 02 + 04 + 00 = 06.
const Bytes kPowerOff = {0x1B, 0x43, 0x03, 0x00, 0x02, 0x04, 0x00, 0x06, 0x00};
// Read data register 48 (maker).
const Bytes kReadMaker = {0x1B, 0x43, 0x02, 0x00, 0x04, 0x30, 0x34, 0x00};

Bytes Twice(const Bytes& b) {
  Bytes two = b;
  two.insert(two.end(), b.begin(), b.end());
  return two;
}

class CameraTest : public ::testing::Test {
 protected:
  // Tests call this again to replace the default camera from SetUp. It returns void because
  // ASSERT_TRUE can only be used in such a function.
  void Start(CameraOptions options = {}) {
    camera_ = std::make_unique<Camera>(options);
    ASSERT_TRUE(camera_->Start());
    host_ = std::make_unique<SimHost>(*camera_);
  }
  void SetUp() override { Start(); }

  // A camera that sends an unacknowledged answer once more after `ms`, with
  // 100 in its battery register.
  void StartResendingOnce(int ms) {
    CameraOptions options;
    options.resendMs = ms;
    options.resends = 1;
    Start(options);
    camera_->SetRegister(16, 100);
  }

  // Declared before host_, which is built on it: members are destroyed in reverse order, so the
  // host goes first.
  std::unique_ptr<Camera> camera_;
  std::unique_ptr<SimHost> host_;
};

TEST_F(CameraTest, AnswersTheProbeWithNakAndIgnoresStrayBytes) {
  EXPECT_EQ(host_->Exchange({0x00}, 1), Bytes{NAK});
  // The letter, ACK and CAN mean nothing while no answer is waiting for them, so they get no NAK
  // either.
  EXPECT_EQ(host_->Exchange({0x41, 0x06, 0x18}, 0), Bytes{});
}

TEST_F(CameraTest, RegisterWriteAndReadFollowTheWireFormat) {
  EXPECT_EQ(host_->Exchange(kWriteCompression3, 1), Bytes{ACK});
  EXPECT_EQ(camera_->Register(0), 3u);
  camera_->SetRegister(16, 100);
  EXPECT_EQ(host_->Exchange(kReadBattery, kBattery100.size()), kBattery100);
  // The ACK ends the exchange; without it the camera would regard its answer as not received.
  EXPECT_EQ(host_->Exchange({ACK}, 0), Bytes{});
}

TEST_F(CameraTest, RefusesBadCommandsWithNak) {
  Bytes badSum = kWriteCompression3;
  // Byte 10 is the low byte of the sum, which turns from 3 into 2.
  badSum[10] ^= 0x01;
  // The sum is right (01 + 5C = 5D), so the register number alone causes the NAK. The next packet
  // likewise has a right sum and only its subtype 0x58 is unknown.
  const Bytes readRegister92 = {0x1B, 0x43, 0x02, 0x00, 0x01, 0x5C, 0x5D, 0x00};
  const Bytes unknownSubtype = {0x1B, 0x58, 0x02, 0x00, 0x01, 0x10, 0x11, 0x00};
  for (const Bytes& command : {kWriteCompression5, badSum, readRegister92, unknownSubtype})
    EXPECT_EQ(host_->Exchange(command, 1), Bytes{NAK});
  // Neither the value over the maximum nor the one with the bad sum was stored.
  EXPECT_EQ(camera_->Register(0), 0u);
}

TEST_F(CameraTest, SpeedChangeTakesEffectAfterTheAck) {
  EXPECT_EQ(host_->Exchange(kSpeed115200, 1), Bytes{ACK});
  EXPECT_EQ(camera_->Baud(), 115200u);
  // Still at 19200, the host's probe reaches the camera garbled.
  EXPECT_EQ(host_->Exchange({0x00}, 0), Bytes{});
  ASSERT_TRUE(host_->SetBaud(115200));
  EXPECT_EQ(camera_->HostBaud(), 115200u);
  EXPECT_EQ(host_->Exchange({0x00}, 1), Bytes{NAK});
  EXPECT_EQ(camera_->HostBauds(), (std::vector<uint32_t>{19200, 115200}));
  // Items 0 and 1 are the speed packet and its ACK; the probe sent at the wrong speed comes third.
  EXPECT_EQ(camera_->GetTranscript().Items()[2].kind, ItemKind::Garbled);
}

TEST_F(CameraTest, RefusedSpeedGetsNakAndTheSpeedStays) {
  CameraOptions options;
  // Bit n refuses speed n, so this refuses speed 5, which is 115200.
  options.refusedSpeeds = 1u << 5;
  Start(options);
  EXPECT_EQ(host_->Exchange(kSpeed115200, 1), Bytes{NAK});
  EXPECT_EQ(camera_->Baud(), 19200u);
  EXPECT_EQ(host_->Exchange({0x00}, 1), Bytes{NAK});  // the probe still gets through at 19200
}

TEST_F(CameraTest, ActionIsAcknowledgedThenEndsWithReadyAgain) {
  // The ACK accepts the command; the 0x05 comes by itself when the action is over.
  EXPECT_EQ(host_->Exchange(kTakePicture, 2), (Bytes{ACK, 0x05}));
  EXPECT_FALSE(camera_->IsBusy());
}

TEST_F(CameraTest, BusyCameraRefusesCommandsWithDc1) {
  CameraOptions options;
  options.actionBusyMs = camsim::kBusyForever;
  Start(options);
  EXPECT_EQ(host_->Exchange(kTakePicture, 1), Bytes{ACK});
  EXPECT_TRUE(camera_->IsBusy());
  EXPECT_EQ(host_->Exchange(kReadBattery, 1), Bytes{DC1});
  // The probe is answered even while commands are refused.
  EXPECT_EQ(host_->Exchange({0x00}, 1), Bytes{NAK});
  camera_->EndBusyNow();
  EXPECT_EQ(host_->Answer(1), Bytes{0x05});
  EXPECT_EQ(host_->Exchange(kReadBattery, 10), kBattery100);
}

TEST_F(CameraTest, SwitchedOffCameraIgnoresAllButTheProbeThatWakesIt) {
  // The speed is raised first, so that the check for 19200 below shows a real return to it.
  EXPECT_EQ(host_->Exchange(kSpeed115200, 1), Bytes{ACK});
  camera_->SwitchOff();
  EXPECT_EQ(host_->Answer(1), Bytes{0xFF});
  EXPECT_FALSE(camera_->IsOn());
  EXPECT_EQ(camera_->Baud(), 19200u);  // it wakes at the starting speed
  EXPECT_EQ(host_->Exchange(kReadBattery, 0), Bytes{});
  // The host never left 19200, so the woken camera can read this probe.
  EXPECT_EQ(host_->Exchange({0x00}, 1), Bytes{NAK});
  EXPECT_TRUE(camera_->IsOn());
  EXPECT_EQ(host_->Exchange(kReadBattery, kBattery100.size()), kBattery100);
}

TEST_F(CameraTest, PowerOffActionSwitchesOffWhenItsBusyPeriodEnds) {
  // The 0xFF of switching off comes where other actions end with 0x05.
  EXPECT_EQ(host_->Exchange(kPowerOff, 2), (Bytes{ACK, 0xFF}));
  EXPECT_FALSE(camera_->IsOn());
}

TEST_F(CameraTest, UnacknowledgedAnswerGoesAgain) {
  StartResendingOnce(400);
  // NAK: at once; no ACK at all: once after a while; CAN: nothing more.
  EXPECT_EQ(host_->Exchange(kReadBattery, 10), kBattery100);
  EXPECT_EQ(host_->Exchange({NAK}, 10), kBattery100);
  // Nothing is sent by the host here: this is the one timed repeat, after 400 ms. The NAK that
  // follows is still answered, so repeats on request are not limited by that count.
  EXPECT_EQ(host_->Answer(10), kBattery100);
  EXPECT_EQ(host_->Exchange({NAK}, 10), kBattery100);
  EXPECT_EQ(host_->Exchange({CAN}, 0), Bytes{});
  // CAN has dropped the answer, so this NAK finds nothing to repeat.
  EXPECT_EQ(host_->Exchange({NAK}, 0), Bytes{});
}

TEST_F(CameraTest, DataReadGoesInNumberedPacketsEachAcknowledged) {
  camera_->SetData(48, {'A', 'B', 'C', 'D', 'E'});
  camera_->SetRegister(77, 2);  // data block size
  // A block size of 2 splits the five bytes into 2 + 2 + 1. Type 2 means more follows and type 3
  // is the last; the second byte counts 0, 1, 2. The sum here is 0x41 + 0x42 = 0x83.
  EXPECT_EQ(host_->Exchange(kReadMaker, 8), (Bytes{0x02, 0x00, 0x02, 0x00, 'A', 'B', 0x83, 0x00}));
  EXPECT_EQ(host_->Exchange({ACK}, 8), (Bytes{0x02, 0x01, 0x02, 0x00, 'C', 'D', 0x87, 0x00}));
  EXPECT_EQ(host_->Exchange({ACK}, 7), (Bytes{0x03, 0x02, 0x01, 0x00, 'E', 0x45, 0x00}));
  EXPECT_EQ(host_->Exchange({ACK}, 0), Bytes{});
}

TEST_F(CameraTest, DataWriteCollectsTheCommandAndItsDataPackets) {
  // Register 22 (id): "XY" in the command, "Z" in a data packet, "!" in the last.
  EXPECT_EQ(host_->Exchange({0x1B, 0x43, 0x04, 0x00, 0x03, 0x16, 'X', 'Y', 0xCA, 0x00}, 1), Bytes{ACK});
  // The numbering of the data packets starts at 0; the command itself is not counted.
  EXPECT_EQ(host_->Exchange({0x02, 0x00, 0x01, 0x00, 'Z', 0x5A, 0x00}, 1), Bytes{ACK});
  // A repeated packet is acknowledged, since the host may have missed the first ACK, but its
  // content is not added twice: the result below has one Z.
  EXPECT_EQ(host_->Exchange({0x02, 0x00, 0x01, 0x00, 'Z', 0x5A, 0x00}, 1), Bytes{ACK});  // sent again
  // Packet 5 comes where 1 is due. It is refused and dropped, and the collection goes on with the
  // right one.
  EXPECT_EQ(host_->Exchange({0x03, 0x05, 0x01, 0x00, '!', 0x21, 0x00}, 1), Bytes{NAK});  // out of turn
  EXPECT_EQ(host_->Exchange({0x03, 0x01, 0x01, 0x00, '!', 0x21, 0x00}, 1), Bytes{ACK});
  EXPECT_EQ(camera_->Data(22), (Bytes{'X', 'Y', 'Z', '!'}));
}

TEST_F(CameraTest, PacedCameraSendsTheSameBytes) {
  CameraOptions options;
  options.pace = true;
  Start(options);
  Bytes text(100);
  // Multiples of 7 modulo 256 do not repeat within 100 bytes, so a lost or swapped byte would
  // show.
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<uint8_t>(i * 7);
  camera_->SetData(48, text);
  // 4 header bytes, 100 of content and 2 of sum.
  const Bytes got = host_->Exchange(kReadMaker, 106);
  ASSERT_EQ(got.size(), 106u);
  EXPECT_EQ(Bytes(got.begin() + 4, got.end() - 2), text);
}

TEST_F(CameraTest, HostCanCloseAndReopenThePort) {
  host_->Close();
  // Closing the port on the host's side is not an unplugging: the camera is still there and
  // answers.
  ASSERT_TRUE(host_->Open());
  EXPECT_EQ(host_->Exchange({0x00}, 1), Bytes{NAK});
}

TEST_F(CameraTest, TranscriptHoldsTheLineAsPackets) {
  camera_->SetRegister(16, 100);
  host_->Exchange({0x00}, 1);
  host_->Exchange(kReadBattery, 10);
  host_->Exchange({ACK}, 0);
  const std::vector<camsim::LineItem> expected = {
      {From::Host, ItemKind::Byte, {0x00}},   {From::Camera, ItemKind::Byte, {NAK}},
      {From::Host, ItemKind::Packet, kReadBattery}, {From::Camera, ItemKind::Packet, kBattery100},
      {From::Host, ItemKind::Byte, {ACK}},
  };
  const camsim::Transcript transcript = camera_->GetTranscript();
  EXPECT_EQ(transcript.Items(), expected) << transcript.Format();
  EXPECT_EQ(transcript.SingleBytes(From::Host), (Bytes{0x00, ACK}));
  // rfind with position 0 can match only at the start, so this checks how the text begins and
  // leaves the rest open.
  EXPECT_EQ(transcript.Format().rfind("host   byte 00\ncamera byte 15\nhost   packet 1B 43 02 00 01 10 11 00\n", 0), 0u);
}

// Each fault on the camera's answer to a register read, as the host sees it.
TEST_F(CameraTest, FaultsOnTheAnswerChangeWhatReachesTheHost) {
  Bytes dropped = kBattery100;
  // Takes out the second byte, the packet number; the rest moves up and the answer is one byte
  // short.
  dropped.erase(dropped.begin() + 1);
  Bytes corrupt = kBattery100;
  // Only the last byte, the high byte of the sum, changes: 00 becomes FF.
  corrupt.back() ^= 0xFF;
  // param is the byte sent instead for Fault::Reply, and -1 where the fault is given none. The
  // oversized header announces 0x0847 = 2119 bytes of content and nothing follows it.
  struct Case { Fault fault; int param; Bytes expected; };
  const Case cases[] = {
      {Fault::Silence, -1, {}},
      {Fault::Reply, DC1, {DC1}},
      {Fault::Reply, 0x42, {0x42}},
      {Fault::DropOut, -1, dropped},
      {Fault::Corrupt, -1, corrupt},
      {Fault::Duplicate, -1, Twice(kBattery100)},
      {Fault::OversizedHeader, -1, {0x03, 0x00, 0x47, 0x08}},
      {Fault::SwitchOff, -1, {0xFF}},
  };
  for (const Case& c : cases) {
    // A new camera for each case, so that no rule or log entry is left from the one before.
    Start();
    camera_->SetRegister(16, 100);
    camera_->AddFault({c.fault, Event::RegisterRead, 16, 0, 1, 1.0, c.param});
    EXPECT_EQ(host_->Exchange(kReadBattery, c.expected.size()), c.expected) << camsim::FaultName(c.fault);
    // Drops an answer that is still waiting for its ACK.
    host_->Send({CAN});
    ASSERT_EQ(camera_->FaultLog().size(), 1u);
    EXPECT_EQ(camera_->FaultLog()[0].fault, c.fault);
  }
}

TEST_F(CameraTest, NoiseGoesBeforeTheAnswer) {
  camera_->SetRegister(16, 100);
  // Here the parameter is the number of noise bytes, and -1 leaves the register open.
  camera_->AddFault({Fault::Noise, Event::RegisterRead, -1, 0, 1, 1.0, 3});
  const Bytes got = host_->Exchange(kReadBattery, 13);
  ASSERT_EQ(got.size(), 13u);
  // What the noise consists of is not checked, only that the whole answer follows it.
  EXPECT_EQ(Bytes(got.begin() + 3, got.end()), kBattery100);
}

TEST_F(CameraTest, ByteLostOnTheWayLeavesTheCameraWaitingForTheRest) {
  CameraOptions options;
  options.partialPacketMs = 30;
  Start(options);
  camera_->SetRegister(16, 100);
  // The parameter is the position of the lost byte, counted from 0: 7 is the last of the packet's
  // eight.
  camera_->AddFault({Fault::DropIn, Event::RegisterRead, -1, 0, 1, 1.0, 7});
  EXPECT_EQ(host_->Exchange(kReadBattery, 0), Bytes{});
  // Waits at most 1000 times 5 ms. Sent too early, the first byte of the next command would be
  // taken for the missing one.
  for (int i = 0; i < 1000 && camera_->GetTranscript().Items().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // until the camera gives up on the packet
  EXPECT_EQ(host_->Exchange(kReadBattery, 10), kBattery100);
  const camsim::LineItem shortened = {From::Host, ItemKind::Partial, Bytes(kReadBattery.begin(), kReadBattery.end() - 1)};
  EXPECT_EQ(camera_->GetTranscript().Items()[0], shortened);
}

TEST_F(CameraTest, UnplugHangsUpTheHostsPort) {
  camera_->AddFault({Fault::Unplug, Event::Probe});
  host_->Exchange({0x00}, 0);
  // The read fails outright, which sets a vanished device apart from a silent one.
  EXPECT_EQ(host_->LastRead(), -1);
  EXPECT_TRUE(camera_->IsUnplugged());
  host_->Close();
  EXPECT_FALSE(host_->Open());  // the device is gone; its number stays taken while the camera lives
}

TEST_F(CameraTest, RulesSkipAndCountTheirEvents) {
  // Replies to the 2nd and 3rd write are replaced; the 5th packet switches the camera off.
  camera_->AddFault({Fault::Reply, Event::RegisterWrite, 0, 1, 2, 1.0, NAK});
  // Skipping four packets makes the fifth the one that switches the camera off.
  camera_->AddFault({Fault::SwitchOff, Event::AnyPacket, -1, 4});
  const Bytes expected[] = {{ACK}, {NAK}, {NAK}, {ACK}, {0xFF}};
  for (const Bytes& e : expected)
    EXPECT_EQ(host_->Exchange(kWriteCompression3, e.size()), e);
}

TEST_F(CameraTest, FaultsOnTheCamerasOwnMessages) {
  StartResendingOnce(30);
  camera_->AddFault({Fault::Silence, Event::BusyEnd});
  camera_->AddFault({Fault::Corrupt, Event::Resend});
  // The busy period ends without a word.
  EXPECT_EQ(host_->Exchange(kTakePicture, 1), Bytes{ACK});
  EXPECT_FALSE(camera_->IsBusy());
  // The answer nobody acknowledged goes again, corrupted.
  Bytes expected = kBattery100;
  // The first copy arrives intact; the flip below touches only the last byte of the second.
  expected.insert(expected.end(), kBattery100.begin(), kBattery100.end());
  expected.back() ^= 0xFF;
  EXPECT_EQ(host_->Exchange(kReadBattery, 20), expected);
}

TEST(CameraPersonality, EchoSendsEveryByteBackAndSilentNothing) {
  CameraOptions echo;
  echo.personality = camsim::Personality::Echo;
  Camera echoing(echo);
  ASSERT_TRUE(echoing.Start());
  SimHost toEcho(echoing);
  EXPECT_EQ(toEcho.Exchange({0x00, 0x1B, 0xFF}, 3), (Bytes{0x00, 0x1B, 0xFF}));

  CameraOptions silent;
  silent.personality = camsim::Personality::Silent;
  Camera quiet(silent);
  ASSERT_TRUE(quiet.Start());
  SimHost toQuiet(quiet);
  EXPECT_EQ(toQuiet.Exchange({0x00}, 0), Bytes{});
  // The silent camera still records what it receives, so a test can count the probes sent to it.
  EXPECT_EQ(quiet.GetTranscript().SingleBytes(From::Host), Bytes{0x00});
}

}  // namespace
