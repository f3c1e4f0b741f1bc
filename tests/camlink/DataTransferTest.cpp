// Data reads and writes in numbered packets: progress, cancel, the split of
// writes on the line, packets that go again, and reads that never write past
// their destination.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TransferTestSupport.h"

namespace {

using camlink_test::AddPicture;
using camlink_test::Bytes;
using camlink_test::CommandCount;
using camlink_test::GuardedBuffer;
using camlink_test::LinkTest;
using camlink_test::ProgressLog;
using camsim::Event;
using camsim::Fault;
using camsim::From;

// Transfers pictures, texts, records and diagnostic data between the Cam functions and a simulated
// camera, and compares result codes, the bytes at both ends and the packets on the line. A test
// opens a session, prepares the camera's content, makes the call and then looks at the guarded
// buffer, the progress log or the settled transcript. Most tables call Cam_reset_dll and open a
// new session for each row, so that packets and faults of one row do not count in the next. These
// two codes pick the data commands out of the transcript.
constexpr uint8_t kReadData = 4, kWriteData = 3;

TEST_F(LinkTest, ReadOfThreePacketsReportsEachPacketsShare) {
  camsim::Camera& camera = OpenSession();
  const Bytes jpeg = AddPicture(camera, 5000);  // packets of 2048, 2048 and 904
  GuardedBuffer buffer(5000);
  ProgressLog log;
  ASSERT_EQ(Cam_get_picture_buffer(buffer.data(), 1, 5000), kCamOk);
  EXPECT_EQ(buffer.Content(), jpeg);
  EXPECT_TRUE(buffer.GuardIntact());
  // Percentages are rounded down: 2048 of 5000 is 40.96 and gives 40, 4096 gives 81. The leading 0
  // is a call made before data is read.
  EXPECT_EQ(log.percents, (std::vector<int>{0, 40, 81, 100}));
  EXPECT_EQ(Cam_error(), kCamOk);
}

TEST_F(LinkTest, CallbackThatAnswersZeroStopsTheRead) {
  // stopAt is the zero-based call that answers zero. Stopping at call 0 comes before the data
  // command is sent; stopping at call 1 keeps the first packet's 2048 bytes.
  struct Case { int stopAt; size_t bytesRead; int dataCommands; };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 2048, 1}, Case{3, 5000, 1}}) {
    SCOPED_TRACE(c.stopAt);
    Cam_reset_dll();
    camsim::Camera& camera = OpenSession();
    const Bytes jpeg = AddPicture(camera, 5000);
    GuardedBuffer buffer(5000);
    {
      ProgressLog log(c.stopAt);
      // The last call (100) cannot stop what is done.
      EXPECT_EQ(Cam_get_picture_buffer(buffer.data(), 1, 5000), c.stopAt == 3 ? kCamOk : kCamStoppedByCallback);
    }
    EXPECT_EQ(CommandCount(camera, kReadData, 14), c.dataCommands);
    EXPECT_EQ(Bytes(buffer.bytes.begin(), buffer.bytes.begin() + c.bytesRead),
              Bytes(jpeg.begin(), jpeg.begin() + c.bytesRead));
    // For the full read this index is 5000, the first guard byte behind the destination.
    EXPECT_EQ(buffer.bytes[c.bytesRead], 0xA5);  // nothing past what came
    // The link goes on with the next command.
    EXPECT_EQ(Cam_get_battery_status(), 100);
  }
}

// The host's packets of a data write: type, byte 1, data length.
std::vector<std::tuple<int, int, size_t>> WritePackets(const camsim::Camera& camera) {
  std::vector<std::tuple<int, int, size_t>> out;
  // Carried from packet to packet, because only a command packet names its command; the packets
  // that continue it are recognised by what came before.
  bool inWrite = false;
  for (const Bytes& p : camlink_test::SettledTranscript(camera).Packets(From::Host)) {
    const bool command = p[0] == 0x1B;
    if (command)
      inWrite = p.size() > 6 && p[4] == kWriteData;
    // Six bytes of each packet are not data, so a packet of 2054 bytes counts as 2048.
    if (inWrite)
      out.emplace_back(p[0], p[1], p.size() - 6);
  }
  return out;
}

TEST_F(LinkTest, WritesSplitIntoPacketsOfAtMost2048) {
  using P = std::tuple<int, int, size_t>;
  // The first packet's data opens with two bytes for command and register, so 5000 bytes go as
  // 2046, 2048 and 906. Progress counts the caller's bytes alone: 2046 of 2048 is 99 percent, 2046
  // of 5000 is 40. Unlike a read, a write makes no call at 0.
  struct Case { size_t count; std::vector<P> packets; std::vector<int> percents; };
  const Case cases[] = {
      {2046, {P{0x1B, 'C', 2048}}, {100}},
      {2047, {P{0x1B, 'C', 2049}}, {100}},  // a first chunk under 2048 goes whole
      {2048, {P{0x1B, 'C', 2048}, P{0x03, 0, 2}}, {99, 100}},
      {5000, {P{0x1B, 'C', 2048}, P{0x02, 0, 2048}, P{0x03, 1, 906}}, {40, 81, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Cam_reset_dll();
    camsim::Camera& camera = OpenSession();
    Bytes bytes(c.count);
    // i * 13 alone repeats every 256 bytes. The added i / 256 shifts each block, so bytes 2048
    // apart differ by 8 and a swapped or doubled packet shows.
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
    {
      ProgressLog log;
      ASSERT_EQ(Cam_set_diag_buffer(bytes.data(), static_cast<int>(bytes.size())), kCamOk);
      EXPECT_EQ(log.percents, c.percents);
    }
    EXPECT_EQ(WritePackets(camera), c.packets);
    EXPECT_EQ(camera.Data(31), bytes);
  }
}

TEST_F(LinkTest, WriteCallbackThatAnswersZeroStopsBeforeTheNextPacket) {
  camsim::Camera& camera = OpenSession();
  const Bytes bytes(5000, 0x42);
  {
    ProgressLog log(0);
    EXPECT_EQ(Cam_set_diag_buffer(bytes.data(), 5000), kCamStoppedByCallback);
    // The first call comes when the first packet is already out, so 40 percent has gone and the
    // other two packets are held back.
    EXPECT_EQ(log.percents, std::vector<int>{40});
  }
  EXPECT_EQ(WritePackets(camera).size(), 1u);
}

TEST_F(LinkTest, RejectedPacketsGoAgain) {
  struct Case { const char* what; camsim::FaultRule fault; };
  const Case cases[] = {
      // The second data packet from the camera arrives corrupted: the host
      // answers NAK. (The first ACK is the size read's.)
      {"read", {Fault::Corrupt, Event::HostAck, -1, 1, 1, 1.0, 100}},
      // The camera refuses a data packet of the host's with NAK.
      {"write", {Fault::Reply, Event::HostData, -1, 0, 1, 1.0, 0x15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cam_reset_dll();
    camsim::Camera& camera = OpenSession();
    const Bytes jpeg = AddPicture(camera, 5000);
    // Added after the session is open, so that the ACK sent while opening does not use up the
    // rule's count.
    camera.AddFault(c.fault);
    const Bytes bytes(5000, 0x37);
    GuardedBuffer buffer(5000);
    if (std::string(c.what) == "read") {
      ASSERT_EQ(Cam_get_picture_buffer(buffer.data(), 1, 5000), kCamOk);
      EXPECT_EQ(buffer.Content(), jpeg);
      EXPECT_EQ(camlink_test::SettledTranscript(camera).SingleBytes(From::Host),
                // probe; ready and size reads; first packet; NAK, the second again; last
                (Bytes{0x00, 0x06, 0x06, 0x06, 0x15, 0x06, 0x06}));
    } else {
      ASSERT_EQ(Cam_set_diag_buffer(bytes.data(), 5000), kCamOk);
      EXPECT_EQ(camera.Data(31), bytes);
      const auto packets = WritePackets(camera);
      // Three packets carry 5000 bytes; the refused one sent twice makes four.
      ASSERT_EQ(packets.size(), 4u);
      EXPECT_EQ(packets[1], packets[2]);  // the same packet again
    }
    // Proves that the fault took place; without it the transfer would succeed with nothing to
    // repeat.
    EXPECT_EQ(camera.FaultLog().size(), 1u);
  }
}

TEST_F(LinkTest, ReadsNeverWritePastTheirDestination) {
  // The picture holds 5000 bytes in every row. Only the announced size and the caller's capacity
  // change, and a size that is zero or differs from the capacity ends the call before the data
  // command.
  struct Case { const char* what; int announced; int capacity; int code; bool dataRead; };
  const Case cases[] = {
      {"more data than announced", 4990, 4990, kCamBadPacket, true},
      {"less data than announced", 5010, 5010, kCamBadPacket, true},
      {"size differs from the capacity", 5000, 4000, kCamBadPacket, false},
      {"size 0", 0, 5000, kCamSizeZero, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cam_reset_dll();
    camsim::Camera& camera = OpenSession();
    const Bytes jpeg = AddPicture(camera, 5000);
    camera.EditContent([&](camsim::CameraContent& content) {
      content.GetFolder(content.CurrentFolder()).pictures[0].announcedSize = c.announced;
    });
    GuardedBuffer buffer(static_cast<size_t>(c.capacity));
    EXPECT_EQ(Cam_get_picture_buffer(buffer.data(), 1, c.capacity), c.code);
    EXPECT_EQ(Cam_error(), c.code);
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_EQ(CommandCount(camera, kReadData, 14), c.dataRead ? 1 : 0);
    // A failed read still leaves what fitted: 4990 bytes in the first row, all 5000 in the second.
    const size_t stored = std::min<size_t>(c.capacity, jpeg.size());
    if (c.dataRead) {
      EXPECT_EQ(Bytes(buffer.bytes.begin(), buffer.bytes.begin() + stored), Bytes(jpeg.begin(), jpeg.begin() + stored));
    }
  }
}

TEST_F(LinkTest, TextReadsStayWithinTheCallersBuffer) {
  const std::string longText(2000, 'M');
  // The caller's 64 bytes hold 63 characters and the zero. A longer answer is cut to 63 and
  // reported as an error, yet the text is still terminated.
  struct Case { const char* what; Bytes answer; std::string text; int code; };
  const Case cases[] = {
      {"terminated", {'L', 'U', 0, 'x'}, "LU", kCamOk},
      {"without a terminator", {'L', 'U', '-', '2'}, "LU-2", kCamOk},
      {"2000 bytes", Bytes(longText.begin(), longText.end()), std::string(63, 'M'), kCamBadPacket},
      {"63 bytes", Bytes(63, 'Q'), std::string(63, 'Q'), kCamOk},
      {"64 bytes", Bytes(64, 'Q'), std::string(63, 'Q'), kCamBadPacket},
      {"empty", {}, "", kCamRefusedForNow},
  };
  // One session serves all the rows, so each row also shows that the one before it left the link
  // usable.
  camsim::Camera& camera = OpenSession();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera.SetData(27, c.answer);
    GuardedBuffer buffer(64);
    EXPECT_EQ(Cam_get_cam_type(reinterpret_cast<char*>(buffer.data())), c.code);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), c.text);
    EXPECT_TRUE(buffer.GuardIntact());
  }
  // A text that does not fit one packet: the rest is left to the next command's drain.
  camera.SetRegister(77, 16);
  camera.SetData(27, Bytes(40, 'Z'));
  char text[64];
  EXPECT_EQ(Cam_get_cam_type(text), kCamRefused);
  EXPECT_EQ(Cam_get_battery_status(), 100);
}

TEST_F(LinkTest, TextWritesTakeUnderThirtyTwoCharacters) {
  camsim::Camera& camera = OpenSession();
  const std::string name31(31, 'n');
  EXPECT_EQ(Cam_set_id(name31.c_str()), kCamOk);
  EXPECT_EQ(camera.Data(22), Bytes(name31.begin(), name31.end()));  // without the zero
  const size_t before = camlink_test::SettledTranscript(camera).Items().size();
  EXPECT_EQ(Cam_set_id(std::string(32, 'n').c_str()), kCamBadArgument);
  EXPECT_EQ(Cam_set_lcd_string(nullptr), kCamBadArgument);
  // An unchanged transcript shows that too long and null texts are refused before anything is
  // sent.
  EXPECT_EQ(camlink_test::SettledTranscript(camera).Items().size(), before);
  EXPECT_EQ(Cam_set_lcd_string("HELLO"), kCamOk);
  EXPECT_EQ(camera.Data(37), (Bytes{'H', 'E', 'L', 'L', 'O'}));
}

TEST_F(LinkTest, RecordsAreZeroFilledAndNeverOverrun) {
  camsim::Camera& camera = OpenSession();
  CamFunctionTable table;
  struct Case { size_t words; int code; uint32_t word2; };
  // Words are four bytes, low byte first: the second is {2, 3, 0, 0}, or 0x0302, and the eighth is
  // 0x0308. Nine words are more than the record takes, and the flags checked then read zero.
  for (const Case& c : {Case{3, kCamOk, 0x0302}, Case{8, kCamOk, 0x0302}, Case{9, kCamBadPacket, 0}}) {
    Bytes answer;
    for (size_t i = 0; i < c.words; ++i)
      answer.insert(answer.end(), {static_cast<uint8_t>(i + 1), 3, 0, 0});
    camera.SetData(45, answer);
    // The fill makes the zeros checked below the work of the call and not of chance.
    std::memset(&table, 0xEE, sizeof table);
    EXPECT_EQ(Cam_get_function_available(&table), c.code) << c.words;
    EXPECT_EQ(table.flags[1], c.word2) << c.words;
    EXPECT_EQ(table.flags[7], c.words == 8 ? 0x0308u : 0u) << c.words;
  }
}

}  // namespace
