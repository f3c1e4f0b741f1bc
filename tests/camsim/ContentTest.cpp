// The simulated camera's content on the line: pictures, folders, uploads and
// actions, against byte sequences written down by hand; and its JPEGs.

#include "tools/camsim/Camera.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <string>

#include "SimHost.h"
#include "camlink/CamModels.h"
#include "tools/camsim/PictureMaker.h"

namespace {

using camsim::Camera;
using camsim::CameraContent;
using camsim::Event;
using camsim::Fault;
using camsim_test::Bytes;
using camsim_test::SimHost;

// Both are sent as bare bytes with no header or sum, so tests compare them with one-byte answers.
constexpr uint8_t ACK = 0x06, NAK = 0x15;

// A packet: type, second byte, the data's length, the data, its sum.
Bytes Packet(uint8_t type, uint8_t second, const Bytes& data) {
  // The length goes low byte first, as does the sum at the end. Data 01 0A gives 02 00 in the
  // header and 0B 00 after the data.
  Bytes p = {type, second, static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)};
  p.insert(p.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (uint8_t b : data)
    sum += b;
  // The sum covers the data alone, not the four header bytes, and the two casts keep only its low
  // 16 bits.
  p.push_back(static_cast<uint8_t>(sum));
  p.push_back(static_cast<uint8_t>(sum >> 8));
  return p;
}

// The first data byte picks the operation: 0 writes a register's value, 1 reads it, 2 runs an
// action, 3 writes a data register and 4 reads one.
Bytes Command(const Bytes& data) { return Packet(0x1B, 'C', data); }
Bytes ReadRegister(uint8_t reg) { return Command({1, reg}); }
// The value follows the register number, low byte first: setting register 4 to 2 gives the data 00
// 04 02 00 00 00.
Bytes WriteRegister(uint8_t reg, uint32_t v) {
  return Command({0, reg, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)});
}
// A value answer is ten bytes long: four of header, four of value, two of sum. The value 2 comes
// as 03 00 04 00 02 00 00 00 02 00.
Bytes ValueAnswer(uint32_t v) {
  return Packet(3, 0, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                       static_cast<uint8_t>(v >> 24)});
}

class ContentTest : public ::testing::Test {
 protected:
  // The camera starts first because SimHost opens the camera's device path in its own constructor.
  void SetUp() override {
    camera_ = std::make_unique<Camera>();
    ASSERT_TRUE(camera_->Start());
    host_ = std::make_unique<SimHost>(*camera_);
  }

  // Reads a register's value and acknowledges it, which Exchange leaves to its caller. Any answer
  // that is not ten bytes long becomes 0xDEAD, so a failed read turns up as an odd value in the
  // caller's comparison.
  uint32_t Read(uint8_t reg) {
    const Bytes got = host_->Exchange(ReadRegister(reg), 10);
    host_->Send({ACK});
    // The value is in bytes 4 to 7. The top byte is made unsigned before the shift because a byte
    // promoted to int and shifted by 24 could reach the sign bit.
    return got.size() == 10 ? got[4] | got[5] << 8 | got[6] << 16 | static_cast<uint32_t>(got[7]) << 24 : 0xDEAD;
  }

  // The whole data transfer of a data register, acknowledging each packet.
  Bytes ReadData(uint8_t reg) {
    // Collects data until a packet of type 3, which marks the last one. If the line falls silent,
    // what has come so far is returned, and the caller's comparison fails instead of the loop
    // running on.
    Bytes data;
    host_->Send(Command({4, reg}));
    for (;;) {
      Bytes packet = host_->Answer(4);  // the header and what follows it closely
      if (packet.size() < 4)
        return data;
      const size_t n = packet[2] | packet[3] << 8;
      // A whole packet is n + 6 bytes: header 4, data n, sum 2. Answer may already have taken part
      // or all of the body, so only the remainder is asked for.
      while (packet.size() < n + 6) {
        const Bytes more = host_->Answer(n + 6 - packet.size());
        if (more.empty())
          return data;
        packet.insert(packet.end(), more.begin(), more.end());
      }
      data.insert(data.end(), packet.begin() + 4, packet.begin() + 4 + n);
      // The ACK is sent before the type is looked at, so the last packet is acknowledged too.
      host_->Send({ACK});
      if (packet[0] == 3)
        return data;
    }
  }

  // SimHost keeps a reference to the camera, so the camera is declared first: members are
  // destroyed in reverse order, and the host goes before it.
  std::unique_ptr<Camera> camera_;
  std::unique_ptr<SimHost> host_;
};

TEST_F(ContentTest, PicturesAnswerTheirRegistersAndData) {
  camera_->EditContent([](CameraContent& c) { c.AddPictures(CameraContent::kRoot, 2); });
  // The vector counts from 0 but register 4 counts from 1, so pictures[1] is the one selected
  // below by writing 2.
  const camsim::Picture second = camera_->Content().GetFolder(CameraContent::kRoot).pictures[1];
  // Here the answer is compared byte for byte, header and sum included; the later reads go through
  // Read, which looks only at the length and the value.
  EXPECT_EQ(host_->Exchange(ReadRegister(10), 10), ValueAnswer(2));
  host_->Send({ACK});
  EXPECT_EQ(host_->Exchange(WriteRegister(4, 2), 1), Bytes{ACK});
  EXPECT_EQ(Read(12), second.jpeg.size());
  EXPECT_EQ(Read(13), second.thumbnail.size());
  EXPECT_EQ(ReadData(14), second.jpeg);
  EXPECT_EQ(ReadData(15), second.thumbnail);
  // The name is sent with a closing zero: twelve characters make thirteen bytes.
  EXPECT_EQ(ReadData(79), Bytes({'P', 'I', 'C', '0', '0', '0', '0', '2', '.', 'J', 'P', 'G', 0}));
  const uint32_t t = second.time;
  const uint32_t size = static_cast<uint32_t>(second.jpeg.size());
  // The record is 32 bytes, low byte first: the size at byte 0, a 2 at byte 12 and the time at
  // byte 20. Only two size bytes are spelled out, so the expectation holds for a JPEG below 65536
  // bytes.
  EXPECT_EQ(ReadData(47), (Bytes{uint8_t(size), uint8_t(size >> 8), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0,
                                 0, uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16), uint8_t(t >> 24), 0, 0, 0, 0, 0, 0,
                                 0, 0}));
  // A number the camera does not hold: size 0 and no data.
  EXPECT_EQ(host_->Exchange(WriteRegister(4, 3), 1), Bytes{ACK});
  EXPECT_EQ(Read(12), 0u);
  // The answer is one packet of type 3 with length 0 and sum 0, so the transfer begins and ends
  // with it.
  EXPECT_EQ(host_->Exchange(Command({4, 14}), 6), Packet(3, 0, {}));
}

TEST_F(ContentTest, RegistersSetByHandStandInForTheContent) {
  camera_->EditContent([](CameraContent& c) {
    c.AddPictures(CameraContent::kRoot, 1);
    c.SetDriftingSizes(true);
  });
  // The value set by hand wins over the count of one picture. 70000 does not fit in 16 bits, so
  // the third value byte is tested as well.
  camera_->SetRegister(10, 70000);
  EXPECT_EQ(Read(10), 70000u);
  EXPECT_EQ(host_->Exchange(WriteRegister(4, 1), 1), Bytes{ACK});
  const uint32_t first = Read(12);
  EXPECT_EQ(Read(12), first + 1);  // each read one byte more
}

TEST_F(ContentTest, FoldersAreSelectedByNameAndNumber) {
  camera_->EditContent([](CameraContent& c) {
    // AddFolder returns the new folder's number, which later calls take as the parent or as the
    // place for pictures.
    const int a = c.AddFolder(CameraContent::kRoot, {'A'});
    c.AddPictures(c.AddFolder(a, {'A', '1'}), 3);
    c.AddFolder(CameraContent::kRoot, {'L', 'O', 'N', 'G', 'N', 'A', 'M', 'E'});
  });
  // Reading register 83 counts the folders inside the current one. Writing it picks one of them,
  // counted from 1, for the name and information reads, but does not enter it: folder A is still
  // found from the root afterwards.
  EXPECT_EQ(Read(83), 2u);
  EXPECT_EQ(host_->Exchange(WriteRegister(83, 2), 1), Bytes{ACK});
  EXPECT_EQ(ReadData(84), Bytes({'L', 'O', 'N', 'G', 'N', 'A', 'M', 'E', 0}));
  // Folder information: eight name bytes, no terminator; pictures and folders inside.
  EXPECT_EQ(ReadData(91), Bytes({'L', 'O', 'N', 'G', 'N', 'A', 'M', 'E', 0, 0, 0, 0, 0, 0, 0, 0}));
  // The name goes in the data of a write of register 84; the camera takes no zero.
  EXPECT_EQ(host_->Exchange(Command({3, 84, 'A'}), 1), Bytes{ACK});
  // Writing the name did enter A, which holds the single folder A1.
  EXPECT_EQ(Read(83), 1u);
  EXPECT_EQ(host_->Exchange(Command({3, 84, 'A', '1'}), 1), Bytes{ACK});
  EXPECT_EQ(Read(10), 3u);
  EXPECT_EQ(host_->Exchange(Command({3, 84, 'B'}), 1), Bytes{NAK});  // no such folder here
  // A lone backslash leads back to the root from any depth, here from A1: no pictures and two
  // folders again.
  EXPECT_EQ(host_->Exchange(Command({3, 84, '\\'}), 1), Bytes{ACK});
  EXPECT_EQ(Read(10), 0u);
  EXPECT_EQ(Read(83), 2u);
}

TEST_F(ContentTest, FolderTreesMayLoop) {
  camera_->EditContent([](CameraContent& c) {
    const int a = c.AddFolder(CameraContent::kRoot, {'A'});
    c.LinkFolder(c.AddFolder(a, {'B'}), a);  // A holds B, and B holds A again
  });
  // Four steps down through only two folders show that the link is followed like an ordinary
  // folder. Each of the two holds one folder, so register 83 stays at 1.
  for (const char* name : {"A", "B", "A", "B"}) {
    EXPECT_EQ(host_->Exchange(Command({3, 84, static_cast<uint8_t>(name[0])}), 1), Bytes{ACK}) << name;
    EXPECT_EQ(Read(83), 1u);
  }
}

TEST_F(ContentTest, UploadWithTheGuardBecomesAPicture) {
  // The picture is kept tiny because Command puts all its data in a single packet, which may hold
  // 2118 bytes at most, two of them taken here by the 3 and the 29.
  const Bytes jpeg = camsim::MakeJpeg(8, 8, 3, "uploaded");
  // An upload has three steps in this order: the guard into register 32, the bytes into data
  // register 29, then action 11, which decides by the guard whether a picture is made.
  const auto upload = [&](uint32_t guard) {
    EXPECT_EQ(host_->Exchange(WriteRegister(32, guard), 1), Bytes{ACK});
    Bytes command = {3, 29};
    command.insert(command.end(), jpeg.begin(), jpeg.end());
    EXPECT_EQ(host_->Exchange(Command(command), 1), Bytes{ACK});
    EXPECT_EQ(host_->Exchange(Command({2, 11, 0}), 2), (Bytes{ACK, 0x05}));  // store, busy, ready again
  };
  upload(0x12345678);  // not the guard: the camera keeps the bytes, but no picture
  EXPECT_EQ(Read(10), 0u);
  EXPECT_EQ(camera_->Data(29), jpeg);
  upload(camlink::kUploadGuard);
  EXPECT_EQ(Read(10), 1u);
  EXPECT_EQ(camera_->Content().GetFolder(CameraContent::kRoot).pictures[0].jpeg, jpeg);
}

TEST_F(ContentTest, EraseAllSparesProtectedPictures) {
  camera_->EditContent([](CameraContent& c) {
    c.AddPictures(CameraContent::kRoot, 3);
    c.AddPictures(c.AddFolder(CameraContent::kRoot, {'F'}), 2);
  });
  EXPECT_EQ(host_->Exchange(WriteRegister(4, 2), 1), Bytes{ACK});
  // Action 9 works on the picture selected in register 4, and its parameter 1 sets the protection
  // that register 39 then reports.
  EXPECT_EQ(host_->Exchange(Command({2, 9, 1}), 2), (Bytes{ACK, 0x05}));  // protect
  EXPECT_EQ(Read(39), 1u);
  // The refusal does not show in the answer, which is the same ACK and 0x05 as for the erase that
  // works below. Only the count, still 3, tells.
  EXPECT_EQ(host_->Exchange(Command({2, 7, 0}), 2), (Bytes{ACK, 0x05}));  // erase it: refused
  EXPECT_EQ(Read(10), 3u);
  EXPECT_EQ(host_->Exchange(Command({2, 1, 0}), 2), (Bytes{ACK, 0x05}));  // erase all
  // Of five pictures one is left. Erase all also empties folder F, although the root is the
  // current folder.
  EXPECT_EQ(Read(10), 1u);
  const CameraContent content = camera_->Content();
  // Index 7 is the last digit in PIC00002, so the survivor is the protected picture.
  EXPECT_EQ(content.GetFolder(CameraContent::kRoot).pictures[0].fileName[7], '2');
  EXPECT_TRUE(content.GetFolder(1).pictures.empty());
}

TEST_F(ContentTest, WritesAreKeptPacketByPacketAndALostAckIsAnswered) {
  EXPECT_EQ(host_->Exchange(Command({3, 31, 'a', 'b'}), 1), Bytes{ACK});
  EXPECT_EQ(camera_->Data(31), (Bytes{'a', 'b'}));  // a write of one packet is whole at once
  EXPECT_EQ(host_->Exchange(Command({3, 31, 'x'}), 1), Bytes{ACK});
  // The second byte numbers the packets after the command, from 0. A number seen again is
  // acknowledged but its data is not added twice: the result is x y, not x y y.
  EXPECT_EQ(host_->Exchange(Packet(3, 0, {'y'}), 1), Bytes{ACK});
  EXPECT_EQ(host_->Exchange(Packet(3, 0, {'y'}), 1), Bytes{ACK});  // again: its ACK was lost
  EXPECT_EQ(camera_->Data(31), (Bytes{'x', 'y'}));
  // Type 3 already closed the write, so even the next number in sequence is refused.
  EXPECT_EQ(host_->Exchange(Packet(3, 1, {'z'}), 1), Bytes{NAK});  // nothing follows the last
}

// Width and height of a JPEG as libjpeg reads its header; 0 when it cannot.
std::pair<int, int> JpegSize(const Bytes& jpeg) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  // The error handler has to be in place before jpeg_create_decompress, which can itself report
  // errors.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  std::pair<int, int> size = {0, 0};
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    jpeg_start_decompress(&cinfo);
    // The output width and component count are filled in by jpeg_start_decompress, so the row
    // buffer can be sized only after it.
    std::vector<JSAMPLE> row(cinfo.output_width * cinfo.output_components);
    // The pixels are thrown away, but every row is decoded, so the image data is tested along with
    // the header; jpeg_finish_decompress also needs all rows to have been read.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows[1] = {row.data()};
      jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    size = {static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
  }
  jpeg_destroy_decompress(&cinfo);
  return size;
}

TEST(PictureMaker, JpegsDecodeAndPadToTheirSize) {
  // Zero asks for no padding. The two largest sizes are beyond 65535, the greatest length that a
  // single JPEG marker segment can state.
  for (size_t padTo : {size_t{0}, size_t{5000}, size_t{70000}, size_t{262144}}) {
    const Bytes jpeg = camsim::MakeJpeg(64, 48, 7, "camsim folder A picture 7", padTo);
    if (padTo) {
      EXPECT_EQ(jpeg.size(), padTo);
    }
    EXPECT_EQ(JpegSize(jpeg), (std::pair<int, int>{64, 48})) << padTo;
    // The caption is looked for in the raw bytes, so it must be stored as plain text.
    const std::string text(jpeg.begin(), jpeg.end());
    EXPECT_NE(text.find("camsim folder A picture 7"), std::string::npos);
  }
  const camsim::Picture p = camsim::MakePicture("A", 12);
  EXPECT_EQ(JpegSize(p.thumbnail), (std::pair<int, int>{16, 12}));
  EXPECT_NE(camsim::MakeJpeg(64, 48, 8, "x"), camsim::MakeJpeg(64, 48, 7, "x"));  // marked by their number
}

TEST(PictureMaker, SoundHeaderAndRecordAgree) {
  camsim::Picture p;
  camsim::GiveSound(p, 100);
  // A 44-byte header and the 100 bytes asked for.
  ASSERT_EQ(p.audio.size(), 144u);
  EXPECT_EQ(std::string(p.audio.begin(), p.audio.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(p.audio.begin() + 36, p.audio.begin() + 40), "data");
  // Each of the 100 stored bytes decodes to two samples, hence 200, which still fits in the low
  // byte of the field.
  EXPECT_EQ(p.audio[40], 200);  // samples after decoding
  // 244 is the header plus the 200 decoded samples; 144 is the size as stored.
  EXPECT_EQ(p.audioInfo, (std::array<uint32_t, 3>{244, 144, 0}));
}

}  // namespace
