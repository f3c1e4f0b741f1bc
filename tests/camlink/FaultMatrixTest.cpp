// Transfers under the line's faults: each ends with bytes identical to the
// camera's or with an error code, never with wrong bytes reported as success,
// and never hangs.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "TempFolder.h"
#include "TransferTestSupport.h"

namespace {

using camlink_test::AddPicture;
using camlink_test::Bytes;
using camlink_test::GuardedBuffer;
using camlink_test::LinkTest;
using camsim::Event;
using camsim::Fault;
using camsim::FaultRule;

constexpr int kAll = 0;  // FaultRule::times: every matching event

struct FaultCase {
  const char* what;
  std::vector<FaultRule> faults;
  int code;  // the outcome, -1 when chance decides; 0: the camera's bytes
  int resends = 0;
  // The camera waits this long for the host's answer to a packet, longer
  // than the host waits for a packet body, before it sends again or gives up.
  int resendMs = 2000;
};

// The line in short: who sent what, and how long each packet was.
std::string Outline(const camsim::Camera& camera) {
  std::string out;
  const camsim::Transcript transcript = camlink_test::SettledTranscript(camera);
  for (const camsim::LineItem& item : transcript.Items()) {
    out += item.from == camsim::From::Host ? "host " : "camera ";
    char text[48];
    if (item.kind == camsim::ItemKind::Byte)
      std::snprintf(text, sizeof text, "byte %02X\n", item.bytes[0]);
    else
      std::snprintf(text, sizeof text, "kind %d, %zu bytes from %02X\n", static_cast<int>(item.kind), item.bytes.size(),
                    item.bytes[0]);
    out += text;
  }
  return out;
}

// The host's ACKs of a 5000-byte picture read: the first answers the size
// read; the camera answers the second with packet 2 and the third with
// packet 3. The read command itself is answered with packet 1.
FaultRule AfterAck(Fault fault, int acks, int param = -1, int times = 1, double chance = 1.0) {
  return {fault, Event::HostAck, -1, acks, times, chance, param};
}

class FaultMatrix : public LinkTest {
 protected:
  camsim::Camera& Open(const FaultCase& c) {
    Cam_reset_dll();
    camsim::CameraOptions options;
    options.resends = c.resends;
    options.resendMs = c.resendMs;
    return OpenSession(options);
  }
};

TEST_F(FaultMatrix, PictureReads) {
  const FaultCase cases[] = {
      {"noise before packet 1", {{Fault::Noise, Event::DataRead, 14, 0, 1, 1.0, 12}}, kCamOk},
      {"noise before packet 2", {AfterAck(Fault::Noise, 1, 40)}, kCamOk},
      {"noise before every packet", {AfterAck(Fault::Noise, 0, 8, kAll), {Fault::Noise, Event::DataRead}}, kCamOk},
      {"byte lost from packet 2", {AfterAck(Fault::DropOut, 1, 500)}, kCamOk},
      {"length byte lost from packet 1", {{Fault::DropOut, Event::DataRead, 14, 0, 1, 1.0, 2}}, kCamOk},
      {"packet 3 corrupted", {AfterAck(Fault::Corrupt, 2, 10)}, kCamOk},
      {"packet 3 corrupted every time", {AfterAck(Fault::Corrupt, 2, 10, kAll), {Fault::Corrupt, Event::HostNak, -1, 0, kAll, 1.0, 10}},
       kCamRetriesUsedUp},
      {"packet 2 twice", {AfterAck(Fault::Duplicate, 1)}, kCamOk},
      {"oversized header for packet 2", {AfterAck(Fault::OversizedHeader, 1)}, kCamOk},
      {"read command lost", {{Fault::Silence, Event::DataRead, 14}}, kCamOk},
      {"read command lost every time", {{Fault::Silence, Event::DataRead, 14, 0, kAll}}, kCamRetriesUsedUp},
      {"ACK of packet 1 lost, the camera sends it again", {AfterAck(Fault::Silence, 1)}, kCamOk, 2, 200},
      {"ACK of packet 1 lost, the camera answers the NAK", {AfterAck(Fault::Silence, 1)}, kCamOk},
      {"ACK of packet 1 lost, the camera gives up", {AfterAck(Fault::Silence, 1)}, kCamRetriesUsedUp, 0, 100},
      {"switched off after packet 1", {AfterAck(Fault::SwitchOff, 1)}, kCamOk},
      {"switched off during the size read", {{Fault::SwitchOff, Event::RegisterRead, 12}}, kCamOk},
      {"switched off at every ACK", {AfterAck(Fault::SwitchOff, 1, -1, kAll)}, kCamSwitchedOff},
      {"noise by chance", {AfterAck(Fault::Noise, 0, 6, kAll, 0.5), {Fault::Corrupt, Event::HostNak, -1, 0, kAll, 0.3}},
       -1},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    camsim::Camera& camera = Open(c);
    const Bytes jpeg = AddPicture(camera, 5000);
    for (const FaultRule& rule : c.faults)
      camera.AddFault(rule);
    GuardedBuffer buffer(5000);
    const int code = Cam_get_picture_buffer(buffer.data(), 1, 5000);
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_FALSE(code == kCamOk && buffer.Content() != jpeg) << "wrong bytes reported as success";
    if (c.code >= 0) {
      EXPECT_EQ(code, c.code) << Outline(camera);
    }
    EXPECT_EQ(Cam_error(), code);
    EXPECT_FALSE(camera.FaultLog().empty());
    // Whatever happened, the link serves the next command.
    camera.ClearFaults();
    EXPECT_EQ(Cam_get_battery_status(), 100);
  }
}

TEST_F(FaultMatrix, Writes) {
  const FaultCase cases[] = {
      {"data packet lost", {{Fault::Silence, Event::HostData}}, kCamOk},
      {"the camera's ACK lost", {{Fault::DropOut, Event::HostData, -1, 0, 1, 1.0, 0}}, kCamOk},
      {"byte lost from a data packet", {{Fault::DropIn, Event::HostData, -1, 0, 1, 1.0, 100}}, kCamOk},
      {"noise before an ACK", {{Fault::Noise, Event::HostData, -1, 0, 1, 1.0, 2}}, kCamOk},
      // Each noise byte reads as a refusal: the packet goes again until its sends are used up.
      {"noise before every ACK", {{Fault::Noise, Event::HostData, -1, 0, kAll, 1.0, 5}}, kCamNoAck},
      {"switched off at the last packet", {{Fault::SwitchOff, Event::HostData, -1, 1}}, kCamOk},
      {"data packets refused", {{Fault::Reply, Event::HostData, -1, 0, kAll, 1.0, 0x15}}, kCamNoAck},
  };
  Bytes bytes(5000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 31 + 7);
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    camsim::Camera& camera = Open(c);
    for (const FaultRule& rule : c.faults)
      camera.AddFault(rule);
    const int code = Cam_set_diag_buffer(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(code, c.code) << Outline(camera);
    if (code == kCamOk) {
      EXPECT_EQ(camera.Data(31), bytes);
    }
    EXPECT_FALSE(camera.FaultLog().empty());
  }
}

TEST_F(FaultMatrix, UnpluggingEndsWithAnErrorAndNoHang) {
  struct Case { const char* what; FaultRule fault; };
  const Case cases[] = {
      {"during a read", AfterAck(Fault::Unplug, 1)},
      {"during a write", {Fault::Unplug, Event::HostData}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camsim::Camera& camera = Open({});
    AddPicture(camera, 5000);
    camera.AddFault(c.fault);
    GuardedBuffer buffer(5000);
    const Bytes bytes(5000, 1);
    const int code = std::string(c.what) == "during a read" ? Cam_get_picture_buffer(buffer.data(), 1, 5000)
                                                            : Cam_set_diag_buffer(bytes.data(), 5000);
    EXPECT_NE(code, kCamOk);
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_TRUE(camera.IsUnplugged());
    EXPECT_EQ(Cam_get_battery_status(), -1);  // and after it, no answer
  }
}

TEST_F(FaultMatrix, PacketSentAgainAfterALostAckIsAcknowledgedAndDropped) {
  camsim::Camera& camera = Open({"", {}, 0, 1, 200});
  const Bytes jpeg = AddPicture(camera, 5000);
  camera.AddFault(AfterAck(Fault::Silence, 1));
  GuardedBuffer buffer(5000);
  ASSERT_EQ(Cam_get_picture_buffer(buffer.data(), 1, 5000), kCamOk);
  EXPECT_EQ(buffer.Content(), jpeg);
  const camsim::Transcript transcript = camlink_test::SettledTranscript(camera);
  const std::vector<Bytes> sent = transcript.Packets(camsim::From::Camera);
  ASSERT_EQ(sent.size(), 6u);  // two register answers; packet 1 twice, then 2 and 3
  EXPECT_EQ(sent[2], sent[3]);
  // The ACKs: ready and size reads; packet 1 (lost), packet 1 again, 2, 3. No NAK.
  EXPECT_EQ(transcript.SingleBytes(camsim::From::Host), (Bytes{0x00, 6, 6, 6, 6, 6, 6}));
}

TEST_F(FaultMatrix, RestartedFileReadLeavesNothingOfTheEarlierTry) {
  camsim::Camera& camera = Open({});
  const Bytes jpeg = AddPicture(camera, 5000);
  camera.AddFault(AfterAck(Fault::SwitchOff, 2));  // after two packets went to the file
  const int fd = UnnamedTempFile();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Cam_get_picture_file(fd, 1), kCamOk);
  Bytes got(6000);
  EXPECT_EQ(pread(fd, got.data(), got.size(), 0), 5000);
  got.resize(5000);
  EXPECT_EQ(got, jpeg);
  close(fd);
}

}  // namespace
