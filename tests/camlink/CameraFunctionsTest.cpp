// Folders, records, the clock, sound, LCD control and push mode, against a
// simulated camera; records compared byte for byte with what the camera sent.

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "TransferTestSupport.h"
#include "camlink/AdpcmDecoder.h"

namespace {

using camlink_test::Bytes;
using camlink_test::Command;
using camlink_test::GuardedBuffer;
using camlink_test::HostCommands;
using camlink_test::LinkTest;
using camsim::CameraContent;

Bytes Name(const char* text) { return Bytes(text, text + std::strlen(text)); }

std::string FolderName(int number) {
  char name[64] = "?";
  const int code = Cam_get_folder_name(name, number);
  return code == kCamOk ? std::string(name) : "error " + std::to_string(code);
}

TEST_F(LinkTest, FoldersAreWalkedByNameAndNumber) {
  camsim::Camera& camera = OpenSession();
  camera.EditContent([](CameraContent& c) {
    const int a = c.AddFolder(CameraContent::kRoot, Name("A"));
    const int b = c.AddFolder(CameraContent::kRoot, Name("B"));
    c.AddPictures(c.AddFolder(a, Name("A1")), 2);
    c.AddPictures(c.AddFolder(a, Name("A2")), 1);
    c.AddPictures(b, 3);
  });
  EXPECT_EQ(Cam_set_folder_name("\\"), kCamOk);
  EXPECT_EQ(Cam_get_folder_number(), 2);
  EXPECT_EQ(FolderName(1), "A");
  EXPECT_EQ(FolderName(2), "B");
  EXPECT_EQ(FolderName(3), "error 15");  // no such folder: the camera's answer is empty
  EXPECT_EQ(Cam_set_folder_name("A"), kCamOk);
  EXPECT_EQ(Cam_get_folder_number(), 2);
  EXPECT_EQ(FolderName(2), "A2");
  EXPECT_EQ(Cam_set_folder_name("A1"), kCamOk);
  EXPECT_EQ(Cam_get_folder_number(), 0);
  EXPECT_EQ(Cam_get_picture_count(), 2);
  EXPECT_EQ(Cam_set_folder_name("\\"), kCamOk);
  EXPECT_EQ(Cam_set_folder_name("B"), kCamOk);
  EXPECT_EQ(Cam_get_picture_count(), 3);
  EXPECT_EQ(Cam_set_folder_name("ZZ"), kCamNoAck);  // the camera refuses a name it does not hold
  EXPECT_EQ(Cam_set_folder_name(std::string(32, 'F').c_str()), kCamBadArgument);

  EXPECT_EQ(Cam_set_folder_name("\\"), kCamOk);
  CamFolderInfo info;
  ASSERT_EQ(Cam_get_folder_info(1, &info), kCamOk);
  CamFolderInfo expected{};
  expected.name[0] = 'A';
  expected.words[1] = 2;  // A holds no pictures and two folders
  EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
  EXPECT_EQ(Cam_erase_folder(2), kCamOk);
  EXPECT_EQ(Cam_get_folder_number(), 1);
}

// Every record getter, and the register it reads.
struct RecordCase {
  const char* name;
  int reg;
  size_t size;
  std::function<int(void*)> get;
};

template <typename Record>
std::function<int(void*)> Getter(int (*get)(Record*)) {
  return [get](void* record) { return get(static_cast<Record*>(record)); };
}

TEST_F(LinkTest, RecordsOfWordsAreTheCamerasBytes) {
  const RecordCase cases[] = {
      {"memory info", 67, 88, Getter(Cam_get_memory_info)},
      {"function table", 45, 32, Getter(Cam_get_function_available)},
      {"current setting", 46, 32, Getter(Cam_get_current_setting)},
      {"current setting 2", 73, 40, Getter(Cam_get_current_setting_2)},
      {"take-picture info", 87, 32, Getter(Cam_get_take_picture_info)},
      {"LCD-selected pictures", 60, 40, Getter(Cam_get_lcd_select_pictures)},
      {"diagnostic info", 49, 48, Getter(Cam_get_diag_info)},
      {"diagnostic LCD info", 80, 32, Getter(Cam_get_diag_lcd_info)},
      {"diagnostic camera info", 81, 32, Getter(Cam_get_diag_camera_info)},
      {"diagnostic white balance", 61, 48, Getter(Cam_get_diag_awb_info)},
      {"diagnostic lens info", 88, 32, Getter(Cam_get_diag_lens_info)},
      {"colour balance", 21, 768, Getter(Cam_get_color_bal)},
  };
  camsim::Camera& camera = OpenSession();
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes wire(c.size);
    for (size_t i = 0; i < wire.size(); ++i)
      wire[i] = static_cast<uint8_t>(i * 7 + c.reg);
    camera.SetData(c.reg, wire);
    GuardedBuffer record(c.size);
    EXPECT_EQ(c.get(record.data()), kCamOk);
    EXPECT_EQ(record.Content(), wire);  // words little-endian, as on this host
    EXPECT_TRUE(record.GuardIntact());
  }
}

TEST_F(LinkTest, PackedRecordsAreSpreadToTheirFields) {
  camsim::Camera& camera = OpenSession();
  Bytes wire(72);
  for (size_t i = 0; i < wire.size(); ++i)
    wire[i] = static_cast<uint8_t>(i + 1);
  camera.SetData(57, wire);
  camera.SetData(91, Bytes(wire.begin(), wire.begin() + 16));
  CamOpfInfo opf;
  std::memset(&opf, 0xEE, sizeof opf);
  ASSERT_EQ(Cam_get_opf_info(3, &opf), kCamOk);
  EXPECT_EQ(camera.Register(56), 3u);
  Bytes host(76, 0);  // the wire's fields at 0, 12, 20, 22, 24, 26, 68, 72; the gaps 0
  std::copy(wire.begin(), wire.begin() + 66, host.begin());
  std::copy(wire.begin() + 66, wire.begin() + 70, host.begin() + 68);
  std::copy(wire.begin() + 70, wire.begin() + 72, host.begin() + 72);
  EXPECT_EQ(Bytes(reinterpret_cast<uint8_t*>(&opf), reinterpret_cast<uint8_t*>(&opf) + 76), host);
  EXPECT_EQ(opf.numbers[0], 0x1615);
  EXPECT_EQ(opf.word, 0x46454443u);

  CamFolderInfo folder;
  ASSERT_EQ(Cam_get_folder_info(1, &folder), kCamOk);
  Bytes expected(20, 0);  // the name, a zero word, the two words
  std::copy(wire.begin(), wire.begin() + 8, expected.begin());
  std::copy(wire.begin() + 8, wire.begin() + 16, expected.begin() + 12);
  EXPECT_EQ(Bytes(reinterpret_cast<uint8_t*>(&folder), reinterpret_cast<uint8_t*>(&folder) + 20), expected);
  EXPECT_EQ(Cam_get_opf_info(257, &opf), -1);  // outside the OPF register's range
  EXPECT_EQ(Cam_error(), kCamBadArgument);
}

TEST_F(LinkTest, RecordSettersWriteLittleEndianWords) {
  camsim::Camera& camera = OpenSession();
  CamWords8 take;
  CamWords12 awb;
  CamColorBalance balance;
  for (int i = 0; i < 8; ++i)
    take.words[i] = 0x01020304u * (i + 1);
  for (int i = 0; i < 12; ++i)
    awb.words[i] = 0xA0000000u + i;
  for (int i = 0; i < 768; ++i)
    balance.bytes[i] = static_cast<uint8_t>(255 - i);
  ASSERT_EQ(Cam_set_take_picture_info(&take), kCamOk);
  ASSERT_EQ(Cam_set_diag_awb_info(&awb), kCamOk);
  ASSERT_EQ(Cam_set_color_bal(&balance), kCamOk);
  ASSERT_EQ(Cam_set_exposure_bias(-5, 7), kCamOk);
  ASSERT_EQ(Cam_set_focal_length(350, 10), kCamOk);
  const auto bytesOf = [](const void* p, size_t n) {
    return Bytes(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  };
  EXPECT_EQ(camera.Data(87), bytesOf(&take, sizeof take));
  EXPECT_EQ(camera.Data(61), bytesOf(&awb, sizeof awb));
  EXPECT_EQ(camera.Data(21), bytesOf(&balance, sizeof balance));
  EXPECT_EQ(camera.Data(69), (Bytes{0xFB, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}));
  int first = 0, second = 0;
  EXPECT_EQ(Cam_get_exposure_bias(&first, &second), kCamOk);
  EXPECT_EQ(first, -5);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(Cam_get_focal_length(&first, &second), kCamOk);
  EXPECT_EQ(first, 350);
  EXPECT_EQ(Cam_get_focal_length(nullptr, &second), kCamBadArgument);
  EXPECT_EQ(Cam_get_memory_info(nullptr), kCamBadArgument);
}

TEST_F(LinkTest, TextsOfAFreshCamera) {
  OpenSession();
  struct Case { int (*get)(char*); const char* text; };
  for (const Case& c : {Case{Cam_get_maker, "CORVANE"}, Case{Cam_get_cam_type, "LU-210"}, Case{Cam_get_id, "CAMSIM"},
                        Case{Cam_get_serial_no, "SN0001234"}, Case{Cam_get_version, "1.00"}}) {
    char text[64];
    EXPECT_EQ(c.get(text), kCamOk);
    EXPECT_STREQ(text, c.text);
  }
  EXPECT_EQ(Cam_set_id("MINE"), kCamOk);
  char id[64];
  EXPECT_EQ(Cam_get_id(id), kCamOk);
  EXPECT_STREQ(id, "MINE");  // the camera sends back what it took, without a zero
}

TEST_F(LinkTest, ClockAsLocalBrokenDownTime) {
  camsim::Camera& camera = OpenSession();
  struct Case { uint32_t clock; int code; };
  for (const Case& c : {Case{0, kCamOk}, Case{1000000000, kCamOk}, Case{0x80000000u, kCamUnexpectedReply}}) {
    camera.SetRegister(2, c.clock);
    int fields[9] = {-7, -7, -7, -7, -7, -7, -7, -7, -7};
    EXPECT_EQ(Cam_get_time(fields), c.code) << c.clock;
    if (c.code != kCamOk)
      continue;
    const time_t t = c.clock;
    tm local{};
    localtime_r(&t, &local);
    const int expected[9] = {local.tm_sec,  local.tm_min,  local.tm_hour, local.tm_mday, local.tm_mon,
                             local.tm_year, local.tm_wday, local.tm_yday, local.tm_isdst};
    EXPECT_EQ(std::memcmp(fields, expected, sizeof fields), 0) << c.clock;
  }
  EXPECT_EQ(Cam_set_time(1234567890), kCamOk);
  EXPECT_EQ(Cam_get_time_value(), 1234567890);
  EXPECT_EQ(Cam_get_time(nullptr), kCamBadArgument);
}

TEST_F(LinkTest, LcdControlNamesItsPictureFirstForSomeModes) {
  camsim::Camera& camera = OpenSession();
  EXPECT_EQ(Cam_control_lcd(3, 7), kCamOk);
  EXPECT_EQ(Cam_control_lcd(1, 7), kCamOk);
  EXPECT_EQ(Cam_control_lcd(6, 2), kCamOk);
  EXPECT_EQ(Cam_erase_opf(2), kCamOk);
  EXPECT_EQ(HostCommands(camera), (std::vector<Command>{{0, 40, 7}, {2, 8, 3}, {2, 8, 1}, {0, 40, 2}, {2, 8, 6},
                                                         {0, 56, 2}, {2, 13, 0}}));
}

TEST_F(LinkTest, DiagnosticBufferReadIsBoundedByItsCapacity) {
  camsim::Camera& camera = OpenSession();
  Bytes data(100);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(i);
  camera.SetData(31, data);
  GuardedBuffer small(50), whole(100);
  EXPECT_EQ(Cam_get_diag_buffer(small.data(), 50), kCamBadPacket);
  EXPECT_EQ(small.Content(), Bytes(data.begin(), data.begin() + 50));
  EXPECT_TRUE(small.GuardIntact());
  EXPECT_EQ(Cam_get_diag_buffer(whole.data(), 100), kCamOk);
  EXPECT_EQ(whole.Content(), data);
}

// A picture with a sound of `coded` bytes; the sound as the camera sends it.
Bytes AddSoundPicture(camsim::Camera& camera, uint32_t coded, size_t pictureSize = 0) {
  camsim::Picture p = camsim::MakePicture("root", 1, pictureSize);
  camsim::GiveSound(p, coded);
  const Bytes audio = p.audio;
  camera.EditContent([&](CameraContent& c) { c.AddPicture(CameraContent::kRoot, std::move(p)); });
  return audio;
}

TEST_F(LinkTest, SoundIsDecodedIntoAPlayableWave) {
  camsim::Camera& camera = OpenSession();
  const Bytes audio = AddSoundPicture(camera, 100);
  ASSERT_EQ(Cam_get_audio_size(1), 244);
  Bytes expected = audio;
  expected.resize(244);
  camlink::adpcm_decode_buffer(expected.data(), expected.size());
  GuardedBuffer buffer(244);
  EXPECT_EQ(Cam_get_audio_buffer(buffer.data(), 1, 244), kCamOk);
  EXPECT_EQ(buffer.Content(), expected);
  EXPECT_EQ(Bytes(buffer.bytes.begin(), buffer.bytes.begin() + 4), (Bytes{'R', 'I', 'F', 'F'}));
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST_F(LinkTest, SoundRecordsThatDoNotAgreeAreRefused) {
  struct Case { const char* what; std::array<uint32_t, 3> info; uint32_t sent; int capacity; int code; };
  const Case cases[] = {
      {"no sound", {0, 0, 0}, 0, 244, kCamSizeZero},
      {"coded size off by one", {244, 145, 0}, 145, 244, kCamBadPacket},
      {"decoded size past the buffer", {400, 222, 0}, 222, 244, kCamBadPacket},
      {"under the header", {40, 44, 0}, 44, 40, kCamBadPacket},
      {"less sent than announced", {244, 144, 0}, 100, 244, kCamBadPacket},
      {"uncoded", {144, 144, 1}, 144, 144, kCamOk},
      {"uncoded with a short coded size", {144, 100, 1}, 100, 144, kCamBadPacket},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cam_reset_dll();
    camsim::Camera& camera = OpenSession();
    Bytes audio = AddSoundPicture(camera, 100);
    audio.resize(c.sent);
    camera.EditContent([&](CameraContent& content) {
      content.GetFolder(CameraContent::kRoot).pictures[0].audioInfo = c.info;
      content.GetFolder(CameraContent::kRoot).pictures[0].audio = audio;
    });
    GuardedBuffer buffer(static_cast<size_t>(c.capacity));
    EXPECT_EQ(Cam_get_audio_buffer(buffer.data(), 1, c.capacity), c.code);
    EXPECT_TRUE(buffer.GuardIntact());
    if (c.code == kCamOk) {
      EXPECT_EQ(buffer.Content(), audio);  // uncoded sound is not decoded
    }
  }
}

TEST_F(LinkTest, PictureAndSoundInOneProgressRun) {
  camsim::Camera& camera = OpenSession();
  const Bytes audio = AddSoundPicture(camera, 100, 5000);
  const Bytes jpeg = camera.Content().GetFolder(CameraContent::kRoot).pictures[0].jpeg;
  GuardedBuffer picture(5000), sound(244);
  camlink_test::ProgressLog log;
  ASSERT_EQ(Cam_get_picture_audio_buffer(picture.data(), 5000, sound.data(), 244, 1), kCamOk);
  EXPECT_EQ(picture.Content(), jpeg);
  EXPECT_EQ(Bytes(sound.bytes.begin(), sound.bytes.begin() + 44), Bytes(audio.begin(), audio.begin() + 44));
  // 5144 bytes in all: the picture's packets, then the sound from 5000 / 5144.
  EXPECT_EQ(log.percents, (std::vector<int>{0, 39, 79, 97, 100}));
}

TEST_F(LinkTest, PushModeOpensWithoutAHandshake) {
  camsim::Camera& camera = AddCamera(1);
  EXPECT_EQ(Cam_push_comm_open(1, 2), kCamOk);  // not ready: nothing is read
  EXPECT_EQ(Cam_push_comm_open(1, 0), kCamOk);
  EXPECT_EQ(Cam_get_state(), kCamStateReady);
  EXPECT_TRUE(camlink_test::SettledTranscript(camera).Items().empty());
  ASSERT_EQ(ComPutc(1, 0x00), 1);  // the camera answers the probe with NAK
  camlink_test::Settle(camera);
  Cam_set_speed(9);  // leaves 2 in the error register
  EXPECT_EQ(Cam_push_comm_open(1, 2), kCamNakToWrite);
  EXPECT_EQ(Cam_push_comm_open(1, 2), kCamOk);
  EXPECT_EQ(Cam_push_comm_open(1, 1), kCamOk);
  EXPECT_EQ(Cam_get_state(), kCamStateClosed);
  EXPECT_EQ(Cam_error(), kCamBadArgument);  // modes 1 and 2 leave it alone
  EXPECT_EQ(Cam_push_comm_open(1, 7), kCamBadArgument);
  EXPECT_EQ(Cam_push_comm_open(2, 0), kCamNoPort);  // COM2 is missing
  EXPECT_EQ(Cam_get_state(), kCamStateClosed);
}

}  // namespace
