#pragma once
// The camera's serial protocol: packet layout, single bytes, line speeds,
// commands, actions and the register table. The link library and the camera
// simulator both speak from this header.

#include <array>
#include <cstddef>
#include <cstdint>

namespace camlink {

// Packet: type, subtype or sequence number, n (u16 little-endian), n data
// bytes, the 16-bit sum of the data bytes (little-endian).
inline constexpr uint8_t kTypeCommand = 0x1B;
inline constexpr uint8_t kTypeData = 0x02;      // more data follows
inline constexpr uint8_t kTypeLastData = 0x03;  // also the answer to a register read
inline constexpr uint8_t kSubtypeCommand = 'C';
inline constexpr uint8_t kSubtypeSpeed = 'S';   // the speed change of a session open

inline constexpr size_t kHeaderSize = 4;
inline constexpr size_t kChecksumSize = 2;
inline constexpr size_t kPacketOverhead = kHeaderSize + kChecksumSize;
inline constexpr size_t kMaxReceiveData = 2114;  // the most a received packet may carry
inline constexpr size_t kMaxHeaderData = 2118;   // a header declaring more is refused unread
inline constexpr size_t kReceiveBufferSize = kHeaderSize + kMaxHeaderData + kChecksumSize;
inline constexpr size_t kMaxSendChunk = 2048;    // data bytes in one packet the library sends

// Single bytes on the line.
inline constexpr uint8_t kProbe = 0x00;        // host: is a camera there?
inline constexpr uint8_t kReadyAgain = 0x05;   // camera: the action has ended
inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kDc1 = 0x11;          // camera: refused for now
inline constexpr uint8_t kNak = 0x15;
inline constexpr uint8_t kCan = 0x18;          // host: transfer abandoned
inline constexpr uint8_t kSwitchedOff = 0xFF;  // camera: switched itself off

// First data byte of a command packet.
enum CamCommand : uint8_t {
  kCmdWriteRegister = 0,  // register, value (u32)
  kCmdReadRegister = 1,   // register
  kCmdAction = 2,         // action code, argument
  kCmdWriteData = 3,      // register, first data bytes
  kCmdReadData = 4,       // register
};

// Speed index to bits per second; sessions start at index 0.
inline constexpr std::array<uint32_t, 7> kSpeedTable = {19200, 9600, 19200, 38400, 57600, 115200, 230400};
inline constexpr int kFirstSpeedIndex = 1;
inline constexpr int kLastSpeedIndex = 6;

// The camera's registers. Data, text and record registers carry bytes; the
// others one 32-bit value.
enum CamRegister : int {
  kRegCompression = 0,
  kRegResolution = 1,
  kRegClock = 2,
  kRegExposure = 3,
  kRegSelectedPicture = 4,
  kRegSharpness = 5,
  kRegColorMode = 6,
  kRegFlashMode = 7,
  kRegYGain = 8,
  kRegCGain = 9,
  kRegPictureCount = 10,
  kRegRemainingShots = 11,
  kRegPictureSize = 12,
  kRegThumbnailSize = 13,
  kRegPictureData = 14,
  kRegThumbnailData = 15,
  kRegBatteryLevel = 16,
  kRegSpeed = 17,
  kRegReady = 18,
  kRegToneCurve = 19,
  kRegLightSource = 20,
  kRegColorBalance = 21,
  kRegCameraId = 22,
  kRegPowerDownConnected = 23,
  kRegPowerDownNormal = 24,
  kRegSerialNumber = 25,
  kRegVersion = 26,
  kRegModelCode = 27,
  kRegFreeMemory = 28,
  kRegUpload = 29,
  kRegTimerLed = 30,
  kRegDiagBuffer = 31,
  kRegDiagWord = 32,  // also the upload guard
  kRegFocus = 33,
  kRegLcdState = 34,
  kRegLcdBrightness = 35,
  kRegLcdContrast = 36,
  kRegLcdString = 37,
  kRegLcdPowerDown = 38,
  kRegProtectMode = 39,
  kRegLcdPicture = 40,
  kRegLcdDateFormat = 41,
  kRegAudioSetting = 42,
  kRegAudioInfo = 43,
  kRegAudioData = 44,
  kRegFunctionTable = 45,
  kRegCurrentSetting = 46,
  kRegPictureInfo = 47,
  kRegMaker = 48,
  kRegDiagInfo = 49,
  kRegLastSetting = 50,
  kRegMemorySelect = 51,
  kRegFormatCard = 52,
  kRegLcdLanguage = 53,
  kRegLcdPowerDown2 = 54,
  kRegOpfCount = 55,
  kRegOpfNumber = 56,
  kRegOpfInfo = 57,
  kRegOpfUpload = 58,
  kRegLcdSelectCount = 59,
  kRegLcdSelectedPictures = 60,
  kRegDiagWhiteBalance = 61,
  kRegMemoryStatus = 65,
  kRegMemoryInfo = 67,
  kRegBeepMode = 68,
  kRegExposureBias = 69,
  kRegMeteringMode = 70,
  kRegFocalLength = 71,
  kRegSpecialFunction = 72,
  kRegCurrentSetting2 = 73,
  kRegPictureInfoTag = 74,
  kRegDefaultParameters = 76,
  kRegDataBlockSize = 77,
  kRegPacketDelay = 78,
  kRegFileName = 79,
  kRegDiagLcdInfo = 80,
  kRegDiagCameraInfo = 81,
  kRegSessionTime = 82,
  kRegFolderNumber = 83,
  kRegFolderName = 84,
  kRegIsoSpeed = 85,
  kRegDigitalZoom = 86,
  kRegTakePictureInfo = 87,
  kRegDiagLensInfo = 88,
  kRegLcdDirection = 89,
  kRegFolderInfo = 91,
};

enum CamAction : uint8_t {
  kActionEraseLast = 0,
  kActionEraseAll = 1,
  kActionTakePicture = 2,
  kActionStorePicture = 3,
  kActionPowerOff = 4,
  kActionTakePreview = 5,
  kActionRunDiagnostics = 6,
  kActionEraseSelected = 7,
  kActionLcdControl = 8,
  kActionProtect = 9,
  kActionStoreUploaded = 11,
  kActionDiagLcdDisplay = 12,
  kActionEraseOpf = 13,
  kActionRecordAudio = 14,
  kActionEraseFolder = 16,
};

struct RegisterRange {
  uint32_t min;
  uint32_t max;
};

inline constexpr int kRegisterCount = 92;
inline constexpr uint32_t kMaxI32 = 0x7FFFFFFFu;
inline constexpr uint32_t kMaxU32 = 0xFFFFFFFFu;

// Every register's value range. Data, text and record registers are (0, 0):
// they are never range-tested.
inline constexpr std::array<RegisterRange, kRegisterCount> kRegisterRanges = {{
    {0, 4},          // 0 compression
    {0, 33},         // 1 resolution
    {0, kMaxI32},    // 2 camera clock
    {0, 600000000},  // 3 exposure
    {0, kMaxU32},    // 4 selected picture
    {1, 10},         // 5 sharpness
    {0, 2},          // 6 colour mode
    {0, 4},          // 7 flash mode
    {0, kMaxI32},    // 8 Y gain
    {0, kMaxI32},    // 9 C gain
    {0, kMaxU32},    // 10 number of pictures
    {0, kMaxU32},    // 11 remaining shots
    {0, 10485760},   // 12 picture size
    {0, 10485760},   // 13 thumbnail size
    {0, 0},          // 14 data: picture
    {0, 0},          // 15 data: thumbnail
    {0, 100},        // 16 battery level
    {0, 0},          // 17 line speed index
    {0, 1},          // 18 ready
    {0, 4},          // 19 tone curve
    {0, 255},        // 20 light source
    {0, 0},          // 21 data: colour balance
    {0, 0},          // 22 text: camera id
    {0, 3600},       // 23 power-down time, connected
    {0, 3600},       // 24 power-down time, normal use
    {0, 0},          // 25 text: serial number
    {0, 0},          // 26 text: version
    {0, 0},          // 27 text: model code
    {0, 566231040},  // 28 free picture memory
    {0, 0},          // 29 data: upload
    {0, 2},          // 30 timer LED
    {0, 0},          // 31 data: diagnostic buffer
    {0, kMaxU32},    // 32 diagnostic word
    {0, 3},          // 33 focus
    {0, 6},          // 34 LCD state
    {0, 7},          // 35 LCD brightness
    {0, 7},          // 36 LCD contrast
    {0, 0},          // 37 text: LCD string
    {0, 3600},       // 38 LCD power-down time
    {0, 3},          // 39 protect mode
    {0, kMaxU32},    // 40 LCD picture number
    {0, 4},          // 41 LCD date format
    {0, 2},          // 42 audio setting
    {0, 0},          // 43 record: audio information
    {0, 0},          // 44 data: audio
    {0, 0},          // 45 record: function table
    {0, 0},          // 46 record: current setting
    {0, 0},          // 47 record: picture information
    {0, 0},          // 48 text: maker
    {0, 0},          // 49 record: diagnostic information
    {0, 1},          // 50 last setting
    {0, 2},          // 51 memory select
    {0, 255},        // 52 format memory card
    {0, 10},         // 53 LCD display language
    {0, 600},        // 54 LCD power-down time 2
    {0, 256},        // 55 number of OPF pictures
    {0, 256},        // 56 selected OPF picture
    {0, 0},          // 57 record: OPF information
    {0, 0},          // 58 data: OPF upload
    {0, kMaxU32},    // 59 LCD selection count
    {0, 0},          // 60 record: LCD-selected pictures
    {0, 0},          // 61 record: diagnostic white balance
    {0, 0},          // 62 not used
    {0, 0},          // 63 not used
    {0, 0},          // 64 not used
    {0, kMaxI32},    // 65 memory status
    {0, 0},          // 66 not used
    {0, 0},          // 67 record: memory information
    {0, 2},          // 68 beep mode
    {0, 0},          // 69 record: exposure bias
    {2, 5},          // 70 metering mode
    {0, 0},          // 71 record: focal length
    {0, 256},        // 72 special function
    {0, 0},          // 73 record: current setting 2
    {0, 0},          // 74 record: picture information tag
    {0, 255},        // 75 not used
    {0, 0},          // 76 default parameters
    {0, 4096},       // 77 data block size
    {0, 30000},      // 78 packet delay
    {0, 0},          // 79 text: file name
    {0, 0},          // 80 record: diagnostic LCD information
    {0, 0},          // 81 record: diagnostic camera information
    {6, 120},        // 82 session time
    {0, kMaxU32},    // 83 folder number
    {0, 0},          // 84 text: folder name
    {0, 1600},       // 85 ISO speed ratings
    {0, 3000},       // 86 digital zoom
    {0, 0},          // 87 record: take-picture information
    {0, 0},          // 88 record: diagnostic lens information
    {0, 1},          // 89 LCD display direction
    {0, kMaxU32},    // 90 not used
    {0, 0},          // 91 record: folder information
}};

inline constexpr bool InRange(int reg, uint32_t value) {
  return reg >= 0 && reg < kRegisterCount && value >= kRegisterRanges[reg].min && value <= kRegisterRanges[reg].max;
}

}  // namespace camlink
