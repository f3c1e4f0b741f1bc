// Finding the camera's port, opening and closing sessions at each speed.

#include <gtest/gtest.h>

#include "LinkTestSupport.h"

namespace {

using camlink_test::LinkTest;
using camsim::From;
using Bytes = std::vector<uint8_t>;

// Takes the library through its session calls, from choosing a speed and a port to opening, using
// and closing the session, against simulated cameras on numbered ports. Some of those ports stay
// silent or echo, and this helper makes the options for them. What the library reports is compared
// with the camera's own baud rate and with the transcript, so a wrong report cannot hide what
// happened on the line.
camsim::CameraOptions Personality(camsim::Personality p) {
  camsim::CameraOptions options;
  options.personality = p;
  return options;
}

// The values of the speed register the host wrote with subtype 'S'.
std::vector<int> SpeedWrites(const camsim::Camera& camera) {
  std::vector<int> values;
  for (const Bytes& p : camlink_test::SettledTranscript(camera).Packets(From::Host)) {
    // Byte 6 is the low byte of the written value, which is enough for speed indexes. The packet
    // 1B 53 06 00 00 11 05 ... gives 5.
    if (p[0] == 0x1B && p[1] == 'S')
      values.push_back(p[6]);
  }
  return values;
}

TEST_F(LinkTest, SessionOpensAndClosesAtEachSpeed) {
  camsim::Camera& camera = AddCamera(1);
  camera.SetRegister(10, 7);
  // Entry 0 is a filler, so that the speed index can be used directly.
  const uint32_t bauds[] = {0, 9600, 19200, 38400, 57600, 115200, 230400};
  for (int index = 1; index <= 6; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Cam_set_speed(index), kCamOk);
    EXPECT_EQ(Cam_set_port(1), 1);
    ASSERT_EQ(Cam_session_enabled(1), kCamOk);
    EXPECT_EQ(Cam_get_state(), kCamStateReady);
    EXPECT_EQ(camera.Baud(), bauds[index]);
    EXPECT_EQ(camera.HostBaud(), bauds[index]);
    // A read at the new speed shows that both ends really changed over.
    EXPECT_EQ(Cam_get_picture_count(), 7);
    EXPECT_EQ(Cam_session_enabled(0), kCamOk);
    EXPECT_EQ(Cam_get_state(), kCamStateClosed);
    EXPECT_EQ(Cam_error(), kCamOk);
    // The same camera serves the next round, whose handshake starts at 19200 again.
    EXPECT_EQ(camera.Baud(), 19200u);
    EXPECT_EQ(Cam_get_com_handle(), -1);
  }
  // Each round writes its own index on opening and 0 on closing.
  EXPECT_EQ(SpeedWrites(camera), (std::vector<int>{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}));
  // Only changes are listed: the session at 19200 adds none. The list ends with 230400, so closing
  // does not move the host back; the 19200 between two speeds comes with the next opening.
  EXPECT_EQ(camera.HostBauds(),
            (std::vector<uint32_t>{19200, 9600, 19200, 38400, 19200, 57600, 19200, 115200, 19200, 230400}));
}

TEST_F(LinkTest, PortSearchPassesMissingSilentAndEchoingPorts) {
  // COM1 is missing.
  camsim::Camera& silent = AddCamera(2, Personality(camsim::Personality::Silent));
  camsim::Camera& echo = AddCamera(3, Personality(camsim::Personality::Echo));
  camsim::Camera& camera = AddCamera(4);
  // Port 0 asks for a search, which here has to get past three useless ports.
  EXPECT_EQ(Cam_set_port(0), 4);
  EXPECT_EQ(Cam_error(), kCamOk);
  EXPECT_EQ(Cam_get_state(), kCamStateClosed);
  // A port gets four probes before the search moves on. An echoed 0x00 counts no more than
  // silence, while the real camera needs only one.
  EXPECT_EQ(camlink_test::SettledTranscript(silent).SingleBytes(From::Host), Bytes(4, 0x00));
  EXPECT_EQ(camlink_test::SettledTranscript(echo).SingleBytes(From::Host), Bytes(4, 0x00));
  EXPECT_EQ(camlink_test::SettledTranscript(camera).SingleBytes(From::Host), Bytes(1, 0x00));
  EXPECT_EQ(Cam_get_com_handle(), -1);  // the port is left closed
  EXPECT_EQ(Cam_session_enabled(1), kCamOk);
}

TEST_F(LinkTest, PortSearchWithoutACameraFindsNone) {
  AddCamera(2, Personality(camsim::Personality::Silent));
  EXPECT_EQ(Cam_set_port(0), -1);
  EXPECT_EQ(Cam_error(), kCamNoPort);
  EXPECT_EQ(Cam_get_state(), kCamStateClosed);
  // A failed search leaves no port to open.
  EXPECT_EQ(Cam_session_enabled(1), kCamNoPort);
}

TEST_F(LinkTest, NamedPortIsTakenWithoutAProbe) {
  camsim::Camera& silent = AddCamera(2, Personality(camsim::Personality::Silent));
  EXPECT_EQ(Cam_set_port(2), 2);
  EXPECT_EQ(Cam_error(), kCamOk);
  EXPECT_TRUE(camlink_test::SettledTranscript(silent).Items().empty());
  // A camera that does not answer the handshake fails the session open.
  EXPECT_EQ(Cam_session_enabled(1), kCamNoAnswer);
  EXPECT_EQ(Cam_get_state(), kCamStateError);
  // The handshake makes the same four attempts as the search.
  EXPECT_EQ(camlink_test::SettledTranscript(silent).SingleBytes(From::Host), Bytes(4, 0x00));
}

TEST_F(LinkTest, BadArgumentsAreRefused) {
  struct Case { int port; int result; int error; };
  // Port 3 is a valid number with nothing behind it, so its error differs from that of 5 and -1.
  for (const Case& c : {Case{5, -1, kCamBadArgument}, Case{-1, -1, kCamBadArgument}, Case{3, -1, kCamNoPort}}) {
    EXPECT_EQ(Cam_set_port(c.port), c.result) << c.port;
    EXPECT_EQ(Cam_error(), c.error) << c.port;
  }
  EXPECT_EQ(Cam_session_enabled(2), kCamBadArgument);
  for (int index : {0, 7, -1})
    EXPECT_EQ(Cam_set_speed(index), kCamBadArgument) << index;
}

TEST_F(LinkTest, SpeedOutsideTheTableMeansTheStartingSpeed) {
  camsim::Camera& camera = AddCamera(1);
  EXPECT_EQ(Cam_set_speed(5), kCamOk);
  // The refused index does not leave the earlier 5 in force: the session below opens at 19200 and
  // writes 0.
  EXPECT_EQ(Cam_set_speed(7), kCamBadArgument);
  EXPECT_EQ(Cam_set_port(1), 1);
  EXPECT_EQ(Cam_session_enabled(1), kCamOk);
  EXPECT_EQ(camera.Baud(), 19200u);
  EXPECT_EQ(SpeedWrites(camera), std::vector<int>{0});
}

TEST_F(LinkTest, PortSearchIsRefusedDuringASession) {
  camsim::Camera& camera = OpenSession();
  camera.SetRegister(10, 3);
  EXPECT_EQ(Cam_set_port(0), kCamRefused);
  EXPECT_EQ(Cam_error(), kCamRefused);
  // The refusal leaves the open session working.
  EXPECT_EQ(Cam_get_picture_count(), 3);
  EXPECT_EQ(Cam_get_state(), kCamStateReady);
}

TEST_F(LinkTest, CommandOpensTheSessionWhenAPortIsKnown) {
  camsim::Camera& camera = AddCamera(1);
  camera.SetRegister(10, 12);
  EXPECT_EQ(Cam_set_speed(3), kCamOk);
  EXPECT_EQ(Cam_set_port(1), 1);
  // No session was opened explicitly; the getter does it first, at the speed chosen above.
  EXPECT_EQ(Cam_get_picture_count(), 12);
  EXPECT_EQ(Cam_get_state(), kCamStateReady);
  EXPECT_EQ(camera.Baud(), 38400u);
}

TEST_F(LinkTest, ResetClosesThePortAndForgetsTheLink) {
  OpenSession();
  EXPECT_GE(Cam_get_com_handle(), 0);
  EXPECT_EQ(Cam_reset_dll(), kCamOk);
  EXPECT_EQ(Cam_get_com_handle(), -1);
  EXPECT_EQ(Cam_get_state(), kCamStateClosed);
  EXPECT_EQ(Cam_error(), kCamOk);
  // The port number is gone as well, so Cam_set_port is needed before the next session.
  EXPECT_EQ(Cam_session_enabled(1), kCamNoPort);
}

TEST_F(LinkTest, ClosingWhileTheCameraIsOffStillClosesThePort) {
  camsim::Camera& camera = OpenSession();
  // From here the camera cannot answer the closing exchange, yet the close has to succeed.
  camera.SwitchOff();
  EXPECT_EQ(Cam_session_enabled(0), kCamOk);
  EXPECT_EQ(Cam_get_state(), kCamStateClosed);
  EXPECT_EQ(Cam_get_com_handle(), -1);
}

}  // namespace
