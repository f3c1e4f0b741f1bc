// Register writes, register reads and actions under the camera's faults:
// what each outcome of their retry tables gives, what goes on the line,
// reconnection after the camera switched itself off, and busy periods.

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "LinkTestSupport.h"

namespace {

using camlink_test::LinkTest;
using camsim::Event;
using camsim::Fault;
using camsim::FaultRule;
using camsim::From;
using Bytes = std::vector<uint8_t>;

// Sends single commands to a simulated camera whose fault rules spoil chosen events, and checks
// the result code, Cam_error, the link state and how often the command went out. A test opens the
// session first and adds its faults afterwards, so that the opening itself succeeds. The helpers
// count command and session packets in the settled transcript, where repeats and reconnects show
// up. The later tests follow a call through reconnection, and through the busy period that an
// action starts and the camera ends with 0x05.
constexpr uint8_t ACK = 0x06, NAK = 0x15, DC1 = 0x11, CAN = 0x18;

// Every time the event happens.
FaultRule Always(Fault fault, Event on, int number = -1, int param = -1) {
  // The two zeros keep the rule in force for the whole test, while the rules spelled out in later
  // tests strike once. A number of -1 matches any register, and for Fault::Reply the parameter is
  // the byte answered.
  return {fault, on, number, 0, 0, 1.0, param};
}

// Host packets that carry the command `command` (and, when given, its register or action).
int CommandsSent(const camsim::Camera& camera, uint8_t command, int number = -1) {
  int count = 0;
  for (const Bytes& p : camlink_test::SettledTranscript(camera).Packets(From::Host)) {
    // The size check keeps p[4] and p[5] inside the packet. Each repeat is a packet of its own and
    // is counted again.
    if (p[0] == 0x1B && p[1] == 'C' && p.size() > 6 && p[4] == command && (number < 0 || p[5] == number))
      ++count;
  }
  return count;
}

int SessionOpens(const camsim::Camera& camera) {
  // Counts the first opening too, so a result of 2 means one reconnect. Session packets with a
  // zero at index 6 are left out.
  int count = 0;
  for (const Bytes& p : camlink_test::SettledTranscript(camera).Packets(From::Host))
    count += p[1] == 'S' && p[6] != 0;
  return count;
}

// sends includes the first attempt: 4 is one attempt and three repeats, 5 is one attempt and one
// more after each of four reconnects.
struct Outcome {
  const char* what;
  std::vector<FaultRule> faults;
  int code;
  int sends;
  int state;
};

TEST_F(LinkTest, RegisterWriteOutcomes) {
  // A write tells its failures apart: NAK, DC1, silence and a stray byte each have their own code,
  // though all of them use up the same four attempts.
  const Outcome cases[] = {
      {"acknowledged", {}, kCamOk, 1, kCamStateReady},
      {"refused", {Always(Fault::Reply, Event::RegisterWrite, 0, NAK)}, kCamNakToWrite, 4, kCamStateError},
      {"busy", {Always(Fault::Reply, Event::RegisterWrite, 0, DC1)}, kCamRefusedForNow, 4, kCamStateError},
      {"silent", {Always(Fault::Silence, Event::RegisterWrite, 0)}, kCamNoAnswer, 4, kCamStateError},
      // An unexpected reply keeps the state.
      {"garbage", {Always(Fault::Reply, Event::RegisterWrite, 0, 0x42)}, kCamUnexpectedReply, 4, kCamStateReady},
      {"switched off", {Always(Fault::SwitchOff, Event::RegisterWrite, 0)}, kCamSwitchedOff, 5, kCamStateOff},
  };
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.what);
    Cam_reset_dll();
    camsim::Camera& camera = OpenSession();
    for (const FaultRule& rule : c.faults)
      camera.AddFault(rule);
    EXPECT_EQ(Cam_set_compression(3), c.code);
    EXPECT_EQ(Cam_error(), c.code);
    EXPECT_EQ(Cam_get_state(), c.state);
    EXPECT_EQ(CommandsSent(camera, 0, 0), c.sends);
  }
}

TEST_F(LinkTest, RegisterReadOutcomes) {
  // In contrast to a write, the failures share kCamRetriesUsedUp unless the camera switched off. A
  // damaged answer is asked for again with NAK, so the command itself goes out once; after a
  // refusal, silence or garbage the whole command is sent again. Both Corrupt rules are needed,
  // since the answer to a NAK would otherwise arrive intact.
  const Outcome cases[] = {
      {"answered", {}, kCamOk, 1, kCamStateReady},
      {"bad checksum", {Always(Fault::Corrupt, Event::RegisterRead), Always(Fault::Corrupt, Event::HostNak)},
       kCamRetriesUsedUp, 1, kCamStateError},
      // n inverted to 251: the check must not look past the ten bytes that came.
      {"length past the answer",
       {Always(Fault::Corrupt, Event::RegisterRead, 10, 2), Always(Fault::Corrupt, Event::HostNak, -1, 2)},
       kCamRetriesUsedUp, 1, kCamStateError},
      {"refused", {Always(Fault::Reply, Event::RegisterRead, 10, DC1)}, kCamRetriesUsedUp, 4, kCamStateError},
      {"silent", {Always(Fault::Silence, Event::RegisterRead, 10)}, kCamRetriesUsedUp, 4, kCamStateError},
      {"garbage", {Always(Fault::Reply, Event::RegisterRead, 10, 0x42)}, kCamRetriesUsedUp, 4, kCamStateError},
      {"oversized header", {Always(Fault::OversizedHeader, Event::RegisterRead, 10)}, kCamRetriesUsedUp, 4,
       kCamStateError},
      {"switched off", {Always(Fault::SwitchOff, Event::RegisterRead, 10)}, kCamSwitchedOff, 5, kCamStateOff},
  };
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.what);
    Cam_reset_dll();
    camsim::Camera& camera = OpenSession();
    camera.SetRegister(10, 7);
    for (const FaultRule& rule : c.faults)
      camera.AddFault(rule);
    // The return value is -1 for every failure, so the cause can be read only from Cam_error.
    EXPECT_EQ(Cam_get_picture_count(), c.code == kCamOk ? 7 : -1);
    EXPECT_EQ(Cam_error(), c.code);
    EXPECT_EQ(Cam_get_state(), c.state);
    EXPECT_EQ(CommandsSent(camera, 1, 10), c.sends);
  }
}

TEST_F(LinkTest, BadChecksumFourTimesEndsWithNakNakNakCan) {
  camsim::Camera& camera = OpenSession();
  camera.AddFault(Always(Fault::Corrupt, Event::RegisterRead));
  camera.AddFault(Always(Fault::Corrupt, Event::HostNak));
  EXPECT_EQ(Cam_get_battery_status(), -1);
  EXPECT_EQ(Cam_error(), kCamRetriesUsedUp);
  // The probe and the session's ACK of the ready register come first.
  EXPECT_EQ(camlink_test::SettledTranscript(camera).SingleBytes(From::Host), (Bytes{0x00, ACK, NAK, NAK, NAK, CAN}));
}

TEST_F(LinkTest, OneBadAnswerIsMendedByANak) {
  camsim::Camera& camera = OpenSession();
  camera.SetRegister(16, 55);
  // Strikes the first answer only and leaves the one that follows the NAK whole, so the value
  // arrives without an error.
  camera.AddFault({Fault::DropOut, Event::RegisterRead, 16});
  EXPECT_EQ(Cam_get_battery_status(), 55);
  EXPECT_EQ(Cam_error(), kCamOk);
}

TEST_F(LinkTest, ValuesOutsideTheRegistersRange) {
  camsim::Camera& camera = OpenSession();
  const size_t before = camlink_test::SettledTranscript(camera).Items().size();
  EXPECT_EQ(Cam_set_compression(5), kCamBadArgument);
  EXPECT_EQ(Cam_set_compression(-1), kCamBadArgument);
  EXPECT_EQ(camlink_test::SettledTranscript(camera).Items().size(), before);  // nothing went on the line
  // The answer is well formed, so the range check after the read is what turns 101 into an error.
  camera.SetRegister(16, 101);  // battery 0..100
  EXPECT_EQ(Cam_get_battery_status(), -1);
  EXPECT_EQ(Cam_error(), kCamUnexpectedReply);
  EXPECT_EQ(Cam_set_compression(4), kCamOk);
  EXPECT_EQ(Cam_get_compression(), 4);
}

TEST_F(LinkTest, ActionOutcomes) {
  // NAK and silence end in the same code here, unlike for a register write.
  const Outcome cases[] = {
      {"acknowledged", {}, kCamOk, 1, kCamStateBusy},
      {"refused", {Always(Fault::Reply, Event::Action, 2, NAK)}, kCamNoAck, 4, kCamStateError},
      {"silent", {Always(Fault::Silence, Event::Action, 2)}, kCamNoAck, 4, kCamStateError},
      {"switched off", {Always(Fault::SwitchOff, Event::Action, 2)}, kCamSwitchedOff, 5, kCamStateOff},
  };
  camsim::CameraOptions neverReady;
  // Without an end to the busy period, the state after a successful action is still busy when it
  // is read.
  neverReady.actionBusyMs = camsim::kBusyForever;
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.what);
    Cam_reset_dll();
    camsim::Camera& camera = OpenSession(neverReady);
    for (const FaultRule& rule : c.faults)
      camera.AddFault(rule);
    EXPECT_EQ(Cam_take_pic(), c.code);
    EXPECT_EQ(Cam_get_state(), c.state);
    EXPECT_EQ(CommandsSent(camera, 2, 2), c.sends);
  }
}

TEST_F(LinkTest, SwitchedOffCameraIsReconnectedAndTheCommandRepeated) {
  camsim::Camera& camera = OpenSession();
  camera.SetRegister(10, 9);
  camera.AddFault({Fault::SwitchOff, Event::RegisterRead, 10});
  EXPECT_EQ(Cam_get_picture_count(), 9);
  EXPECT_EQ(Cam_get_state(), kCamStateReady);
  // The command that was lost and its repeat after the reconnect.
  EXPECT_EQ(CommandsSent(camera, 1, 10), 2);
  EXPECT_EQ(SessionOpens(camera), 2);
  // The reconnect must bring back the session's speed as well as the session.
  EXPECT_EQ(camera.Baud(), 115200u);

  // Found by the next command's look at the line.
  camera.SwitchOff();
  EXPECT_EQ(Cam_get_picture_count(), 9);
  // The transcript runs on from the first half of the test, so this is one opening more than
  // before.
  EXPECT_EQ(SessionOpens(camera), 3);
}

TEST_F(LinkTest, AtMostFourReconnectsInOneCall) {
  camsim::Camera& camera = OpenSession();
  camera.AddFault(Always(Fault::SwitchOff, Event::RegisterRead, 10));
  EXPECT_EQ(Cam_get_picture_count(), -1);
  EXPECT_EQ(Cam_error(), kCamSwitchedOff);
  EXPECT_EQ(SessionOpens(camera), 1 + 4);
  EXPECT_EQ(CommandsSent(camera, 1, 10), 1 + 4);
}

TEST_F(LinkTest, LostAcknowledgementDoesNotEndTheSession) {
  camsim::CameraOptions resending;
  resending.resendMs = 50;
  resending.resends = 1;
  camsim::Camera& camera = OpenSession(resending);
  camera.SetRegister(10, 4);
  // Added once the session is open, so the ACK that gets lost is the one for the register value.
  camera.AddFault({Fault::DropIn, Event::HostAck, -1, 0, 1});
  EXPECT_EQ(Cam_get_picture_count(), 4);
  // The camera sends its answer again; the next command finds it on the line.
  for (int i = 0; i < 400 && camera.GetTranscript().Packets(From::Camera).size() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(camera.GetTranscript().Packets(From::Camera).size(), 3u)  // ready, value, value again
      << camera.GetTranscript().Format();
  EXPECT_EQ(Cam_get_picture_count(), 4);
  EXPECT_EQ(Cam_get_state(), kCamStateReady);
}

TEST_F(LinkTest, CommandWaitsForTheEndOfAnAction) {
  camsim::Camera& camera = OpenSession();
  camera.SetRegister(10, 2);
  EXPECT_EQ(Cam_take_pic(), kCamOk);
  EXPECT_EQ(Cam_get_picture_count(), 2);
  EXPECT_EQ(Cam_get_state(), kCamStateReady);
  // One opening shows that the command waited for the action and did not reconnect to get through.
  EXPECT_EQ(SessionOpens(camera), 1);
}

TEST_F(LinkTest, BusyStateIsPolledAtMostEveryTwoSeconds) {
  clock_.SetFast(false);  // only Advance moves the clock far
  camsim::CameraOptions neverReady;
  neverReady.actionBusyMs = camsim::kBusyForever;
  camsim::Camera& camera = OpenSession(neverReady);
  EXPECT_EQ(Cam_take_pic(), kCamOk);
  // This look at the line starts the interval that the next call falls into.
  EXPECT_EQ(Cam_get_state(), kCamStateBusy);  // polled: nothing yet
  camera.EndBusyNow();
  // Waits up to two seconds of real time for the 0x05 to be sent. Otherwise the busy state below
  // could mean a late byte and not the polling interval.
  for (int i = 0; i < 400 && camera.GetTranscript().SingleBytes(From::Camera).back() != 0x05; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(Cam_get_state(), kCamStateBusy);  // too soon to look again
  // One millisecond past the interval of 2000.
  clock_.Advance(2001);
  EXPECT_EQ(Cam_get_state(), kCamStateReady);
}

TEST_F(LinkTest, BusyDeadlinePassingReconnects) {
  camsim::Camera& camera = OpenSession();
  camera.SetRegister(10, 5);
  // With no 0x05, waiting can end only at the deadline; the second session opening below comes
  // from that.
  camera.AddFault({Fault::Silence, Event::BusyEnd});  // the action ends without 0x05
  EXPECT_EQ(Cam_take_pic(), kCamOk);
  EXPECT_EQ(Cam_get_picture_count(), 5);
  EXPECT_EQ(Cam_get_state(), kCamStateReady);
  EXPECT_EQ(SessionOpens(camera), 2);
}

TEST_F(LinkTest, CameraThatSwitchesOffWhileBusyIsReconnected) {
  camsim::Camera& camera = OpenSession();
  camera.SetRegister(10, 6);
  camera.AddFault({Fault::SwitchOff, Event::BusyEnd});
  EXPECT_EQ(Cam_take_pic(), kCamOk);
  EXPECT_EQ(Cam_get_picture_count(), 6);
  EXPECT_EQ(SessionOpens(camera), 2);
}

TEST_F(LinkTest, UnpluggedCameraFailsWithoutHanging) {
  camsim::Camera& camera = OpenSession();
  camera.AddFault({Fault::Unplug, Event::RegisterRead, 10});
  EXPECT_EQ(Cam_get_picture_count(), -1);
  // Only failure is required here, not a particular code. The second call starts on a line that is
  // already gone and must return as well.
  EXPECT_NE(Cam_error(), kCamOk);
  EXPECT_EQ(Cam_get_picture_count(), -1);
  EXPECT_NE(Cam_error(), kCamOk);
  EXPECT_NE(Cam_get_state(), kCamStateReady);
}

}  // namespace
