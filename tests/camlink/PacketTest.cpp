// Packets on the line, against bytes written down by hand.

#include "camlink/CamPacket.h"
#include "camlink/CamProtocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The sum is kept to 16 bits and the carry is dropped: 76500 - 65536 = 10964.
TEST(Packet, ChecksumIsTheSumOfTheDataBytes) {
  const uint8_t bytes[] = {0xFF, 0xFF, 0x01};
  EXPECT_EQ(camlink::link_checksum(bytes, 3), 0x01FF);
  EXPECT_EQ(camlink::link_checksum(bytes, 0), 0);
  const Bytes many(300, 0xFF);  // 76500 wraps to 0x2AD4
  EXPECT_EQ(camlink::link_checksum(many.data(), many.size()), 0x2AD4);
}

TEST(Packet, BuildsCommandAndDataPackets) {
  struct Case {
    const char* what;
    Bytes data;
    uint8_t subtype, type, seqBefore;
    Bytes expected;
    uint8_t seqAfter;
  };
  // Type 0 makes a command: 0x1B, then the subtype, with the sequence left alone. Any other type
  // here goes first itself, followed by the sequence, which then steps on by one. Length and
  // checksum go low byte first, so the sum 0x01FF ends the last packet as FF 01.
  const Case cases[] = {
      {"empty data packet", {}, 0, 0x03, 7, {0x03, 0x07, 0x00, 0x00, 0x00, 0x00}, 8},
      {"register read command", {0x01, 0x10}, 'C', 0, 7, {0x1B, 0x43, 0x02, 0x00, 0x01, 0x10, 0x11, 0x00}, 7},
      {"speed change command",
       {0x00, 0x11, 0x05, 0x00, 0x00, 0x00},
       'S',
       0,
       0,
       {0x1B, 0x53, 0x06, 0x00, 0x00, 0x11, 0x05, 0x00, 0x00, 0x00, 0x16, 0x00},
       0},
      {"sequence wraps", {0xFF, 0xFF, 0x01}, 0, 0x02, 0xFF, {0x02, 0xFF, 0x03, 0x00, 0xFF, 0xFF, 0x01, 0xFF, 0x01}, 0},
  };
  for (const Case& c : cases) {
    Bytes out(c.data.size() + 6);
    uint8_t seq = c.seqBefore;
    EXPECT_EQ(camlink::link_build_packet(c.data.data(), c.data.size(), out.data(), c.subtype, c.type, seq),
              c.data.size() + 6)
        << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
    EXPECT_EQ(seq, c.seqAfter) << c.what;
  }
}

// The expected sequence is 0 throughout. A packet one ahead gives 13 rather than 16, so a caller
// can tell a packet out of turn from a damaged one. A command's second byte is its subtype and is
// not compared.
TEST(Packet, CheckAcceptsGoodPacketsOnly) {
  // Both long packets carry only zeros as data, so their checksum of 0 is right and the length
  // alone decides between them.
  Bytes longest(2114 + 6, 0);
  longest[0] = 0x03;
  longest[2] = 0x42;
  longest[3] = 0x08;  // 2114 data bytes
  Bytes tooLong(2115 + 6, 0);
  tooLong[0] = 0x03;
  tooLong[2] = 0x43;
  tooLong[3] = 0x08;  // 2115
  struct Case {
    const char* what;
    Bytes packet;
    size_t received;  // 0: the whole packet
    int expected;
  };
  const Case cases[] = {
      {"register value", {0x03, 0x00, 0x04, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x00}, 0, 0},
      {"command ignores the sequence", {0x1B, 0x43, 0x02, 0x00, 0x01, 0x10, 0x11, 0x00}, 0, 0},
      {"longest packet", longest, 0, 0},
      {"bad type", {0x11, 0x00, 0x04, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x00}, 0, 16},
      {"bad checksum", {0x03, 0x00, 0x04, 0x00, 0x64, 0x00, 0x00, 0x00, 0x65, 0x00}, 0, 16},
      {"2115 data bytes", tooLong, 0, 16},
      {"sequence one ahead", {0x02, 0x01, 0x01, 0x00, 0x41, 0x41, 0x00}, 0, 13},
      {"declares more than came", {0x03, 0x00, 0x08, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x00}, 0, 16},
      {"shorter than a header", {0x03, 0x00, 0x00}, 0, 16},
      {"nothing", {}, 0, 16},
  };
  for (const Case& c : cases) {
    camlink::PacketView view;
    const size_t received = c.received ? c.received : c.packet.size();
    EXPECT_EQ(camlink::link_check_packet(c.packet.data(), received, 0, &view), c.expected) << c.what;
    // The type is filled in once a single byte came, even when the packet is refused. The data
    // length is checked for accepted packets only.
    if (!c.packet.empty()) {
      EXPECT_EQ(view.type, c.packet[0]) << c.what;
    }
    if (c.expected == 0) {
      EXPECT_EQ(view.n, c.packet.size() - 6) << c.what;
    }
  }
}

// A port that hands out the given bytes and records what was asked of it.
struct ScriptedPort {
  Bytes line;
  bool fails = false;
  std::vector<std::pair<int, int>> reads;  // count, ticks

  // The reader keeps a pointer to this port, so the port must outlive it. It does not wait: an
  // empty line gives 0 at once, as a time-out would.
  auto Reader() {
    return [this](uint8_t* buffer, int count, int ticks) {
      reads.emplace_back(count, ticks);
      if (fails)
        return -1;
      const int n = std::min<int>(count, static_cast<int>(line.size()));
      std::copy(line.begin(), line.begin() + n, buffer);
      // What was handed out leaves the line, so the body read goes on where the header read
      // stopped.
      line.erase(line.begin(), line.begin() + n);
      return n;
    };
  }
};

// A result above 0 is the packet's whole length, as in 4 + 4 + 2 = 10. Of the others, -1 is a
// failed port, -2 a header cut short, -3 a body cut short and -4 a declared length too large to
// read.
TEST(Packet, ReceiveReadsTheHeaderThenTheBody) {
  struct Case {
    const char* what;
    Bytes line;
    bool fails;
    int expected;
    size_t reads;
  };
  // The receiver takes more than link_check_packet does: 2115 data bytes are read whole, 4 + 2115
  // + 2 = 2121, and the check is what refuses them.
  Bytes full2115 = {0x02, 0x00, 0x43, 0x08};
  full2115.resize(4 + 2115 + 2, 0);
  const Case cases[] = {
      {"whole packet", {0x03, 0x00, 0x04, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x00}, false, 10, 2},
      {"nothing came", {}, false, 0, 1},
      {"port failed", {}, true, -1, 1},
      {"two header bytes", {0x03, 0x00}, false, -2, 1},
      {"header declaring 2119 bytes: body not read", {0x03, 0x00, 0x47, 0x08, 0x00, 0x00}, false, -4, 1},
      {"header declaring 2115 bytes is read", full2115, false, 2121, 2},
      {"three body bytes of six", {0x03, 0x00, 0x04, 0x00, 0x64, 0x00, 0x00}, false, -3, 2},
  };
  for (const Case& c : cases) {
    ScriptedPort port{c.line, c.fails, {}};
    uint8_t buffer[camlink::kReceiveBufferSize];
    EXPECT_EQ(camlink::link_receive_packet(port.Reader(), buffer, 50, 115200), c.expected) << c.what;
    ASSERT_EQ(port.reads.size(), c.reads) << c.what;
    EXPECT_EQ(port.reads[0], (std::pair<int, int>{4, 50})) << c.what;
  }
}

// The wait is 100 ticks plus a share that grows with the bytes and shrinks with the speed: 2118
// bytes add 17 at 115200 and 106 at 19200, while 4 bytes add none.
TEST(Packet, BodyTimeOutScalesWithTheSpeed) {
  struct Case { size_t n; uint32_t baud; int ticks; };
  const Case cases[] = {{2118, 115200, 117}, {2118, 19200, 206}, {4, 19200, 100}, {2118, 230400, 108}, {0, 9600, 100}};
  for (const Case& c : cases)
    EXPECT_EQ(camlink::link_body_ticks(c.n, c.baud), c.ticks) << c.n << " at " << c.baud;
  // Only a header, declaring 0x0846 = 2118 bytes. The body read finds nothing, but its request is
  // logged: 2118 plus 2 for the checksum.
  ScriptedPort port{{0x02, 0x00, 0x46, 0x08}, false, {}};
  uint8_t buffer[camlink::kReceiveBufferSize];
  camlink::link_receive_packet(port.Reader(), buffer, 50, 115200);
  ASSERT_EQ(port.reads.size(), 2u);
  EXPECT_EQ(port.reads[1], (std::pair<int, int>{2120, 117}));
}

}  // namespace
