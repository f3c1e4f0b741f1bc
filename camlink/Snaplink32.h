#pragma once
// The camera link library, libSnaplink32.so: the Com functions of the serial
// port and the Cam_ functions that speak the camera's protocol over it.
//
// The library holds one camera on one port in global state and serves one
// caller at a time. A Cam_ function that fetches one value returns it, or -1
// with the reason in Cam_error; every other Cam_ function returns a
// CamLinkError code. The Com functions answer -1 on any failure.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SNAPLINK32_API __attribute__((visibility("default")))

// No exported function lets an exception out.
#ifdef __cplusplus
#define SNAPLINK32_NOEXCEPT noexcept
#else
#define SNAPLINK32_NOEXCEPT
#endif

enum CamLinkError {
  kCamOk = 0,
  kCamUploadTooLarge = 1,
  kCamBadArgument = 2,
  kCamNoPort = 3,
  kCamShortFileWrite = 5,
  kCamCloseFailed = 7,
  kCamNoAck = 8,
  kCamRetriesUsedUp = 10,
  kCamSessionOpenFailed = 11,
  kCamNoAnswer = 12,
  kCamUnexpectedReply = 13,
  kCamNakToWrite = 14,
  kCamRefusedForNow = 15,
  kCamBadPacket = 16,
  kCamPortReadFailed = 17,
  kCamSizeZero = 18,
  kCamStoppedByCallback = 19,
  kCamSwitchedOff = 20,
  kCamRefused = 255,
};

enum CamLinkState {
  kCamStateClosed = 0,
  kCamStateReady = 1,
  kCamStateOff = 2,
  kCamStateError = 3,  // the next command reconnects first
  kCamStateBusy = 4,   // the camera runs an action until its deadline
};

// Called during data transfers with the caller's value, 0 and the percent
// done (0..100); answering 0 stops the transfer with kCamStoppedByCallback.
typedef int (*CamProgressCallback)(intptr_t user, int reserved, int percent);

// Records as the Cam_ functions deliver them; every word is in host order.
// The reads zero-fill the record first, so that a camera's shorter record
// leaves the missing words 0; a longer one is refused with kCamBadPacket.

typedef struct CamMemoryInfo {  // register 67
  uint32_t cardState;           // 0 no memory card, 2 write-protected, else usable
  char text1[32];
  char text2[32];
  uint32_t words[5];
} CamMemoryInfo;

typedef struct CamFunctionTable {  // register 45
  uint32_t flags[8];               // flags[1]: the LCD brightness can be set
} CamFunctionTable;

typedef struct CamPictureInfo {  // register 47
  uint32_t fileSize;
  uint32_t reserved1;
  uint32_t reserved2;
  uint32_t quality;
  uint32_t protect;         // non-zero: protected
  uint32_t time;            // camera clock seconds
  uint32_t sequenceNumber;  // within its sequence or panorama
  uint32_t mode;            // 256 sequence; 4097..4100 panorama in direction 1..4; else single
} CamPictureInfo;

typedef struct CamPictureInfoTag {  // register 74
  uint32_t head[5];
  uint8_t bytes[20];
  uint32_t tail[9];  // tail[6]: the flash fired
} CamPictureInfoTag;

typedef struct CamWords8 { uint32_t words[8]; } CamWords8;
typedef struct CamWords10 { uint32_t words[10]; } CamWords10;
typedef struct CamWords12 { uint32_t words[12]; } CamWords12;

typedef struct CamFolderInfo {  // register 91; the camera sends 16 bytes
  char name[8];                 // not zero-terminated when it fills all 8
  uint32_t zero;
  uint32_t words[2];
} CamFolderInfo;

typedef struct CamOpfInfo {  // register 57; the camera sends 72 bytes packed
  uint8_t first[12];
  uint8_t second[8];
  uint16_t numbers[3];
  uint8_t text[40];
  uint32_t word;
  uint16_t lastNumber;
} CamOpfInfo;

typedef struct CamColorBalance {  // register 21
  uint8_t bytes[768];
} CamColorBalance;

// Serial port. The port argument names the open port; only ComOpen, ComClose
// and ComReadBufToQuiet check it. Time-outs are in ticks of 10 ms.
SNAPLINK32_API int ComOpen(const char* name, int port, int baud, int byteSize, int unused1, int unused2,
                           int inQueue, int outQueue) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int ComClose(int port) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int ComReadTimed(int port, char* buffer, int count, int ticks) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int ComReadBufToQuiet(int port, char* buffer, int size, int flag) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int ComWrite(int port, const char* buffer, int count) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int ComPutc(int port, int ch) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int ComSetBaud(int port, int baud) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int ComSetFlow(int port, int mode) SNAPLINK32_NOEXCEPT;  // 0 hardware, 1 XON/XOFF, 2 none
SNAPLINK32_API int ComGetHandle(int port) SNAPLINK32_NOEXCEPT;           // -1 while no port is open
SNAPLINK32_API int ComSleepMS(int port, int milliseconds) SNAPLINK32_NOEXCEPT;

// Link.
SNAPLINK32_API int Cam_reset_dll(void) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_set_port(int port) SNAPLINK32_NOEXCEPT;           // 0 searches COM1..COM4: the port, or -1
SNAPLINK32_API int Cam_set_speed(int speedIndex) SNAPLINK32_NOEXCEPT;    // 1..6: 9600 to 230400
SNAPLINK32_API int Cam_session_enabled(int enable) SNAPLINK32_NOEXCEPT;  // 1 opens, 0 closes
SNAPLINK32_API int Cam_get_state(void) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_ready(void) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_error(void) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_setup_callback(CamProgressCallback callback, intptr_t user) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_get_com_handle(void) SNAPLINK32_NOEXCEPT;

// The plain register and action functions, one table a family; each row is
// one exported function. A getter answers the register's value or -1; the
// others answer a CamLinkError code. The registers are the link's CamRegister
// names (camlink/CamProtocol.h).

// X(name, register): int name(void).
#define SNAPLINK32_REGISTER_GETTERS(X)                                                                   \
  X(Cam_get_compression, kRegCompression) X(Cam_get_resolution, kRegResolution)                          \
  X(Cam_get_time_value, kRegClock) X(Cam_get_exposure, kRegExposure) X(Cam_get_sharpness, kRegSharpness) \
  X(Cam_get_color_mode, kRegColorMode) X(Cam_get_flash_mode, kRegFlashMode) X(Cam_get_ygain, kRegYGain)  \
  X(Cam_get_cgain, kRegCGain) X(Cam_get_picture_count, kRegPictureCount)                                 \
  X(Cam_get_remaining_count, kRegRemainingShots) X(Cam_get_battery_status, kRegBatteryLevel)             \
  X(Cam_get_tone_curve, kRegToneCurve) X(Cam_get_light_source, kRegLightSource)                          \
  X(Cam_get_free_mem, kRegFreeMemory) X(Cam_get_diag_long, kRegDiagWord) X(Cam_get_focus, kRegFocus)     \
  X(Cam_get_lcd, kRegLcdState) X(Cam_get_lcd_brightness, kRegLcdBrightness)                              \
  X(Cam_get_lcd_contrast, kRegLcdContrast) X(Cam_get_lcd_power_down, kRegLcdPowerDown)                   \
  X(Cam_get_lcd_picture_number, kRegLcdPicture) X(Cam_get_lcd_date_format, kRegLcdDateFormat)            \
  X(Cam_get_audio, kRegAudioSetting) X(Cam_get_last_setting, kRegLastSetting)                            \
  X(Cam_get_memory_select, kRegMemorySelect) X(Cam_get_lcd_disp_language, kRegLcdLanguage)               \
  X(Cam_get_opf_count, kRegOpfCount) X(Cam_get_lcd_select_count, kRegLcdSelectCount)                     \
  X(Cam_get_memory_status, kRegMemoryStatus) X(Cam_get_beep_mode, kRegBeepMode)                          \
  X(Cam_get_metering_mode, kRegMeteringMode) X(Cam_get_special_function, kRegSpecialFunction)            \
  X(Cam_get_datablock_size, kRegDataBlockSize) X(Cam_get_packet_delay, kRegPacketDelay)                  \
  X(Cam_get_session_time, kRegSessionTime) X(Cam_get_folder_number, kRegFolderNumber)                    \
  X(Cam_get_iso_speed_ratings, kRegIsoSpeed) X(Cam_get_digital_zoom, kRegDigitalZoom)                    \
  X(Cam_get_lcd_disp_direction, kRegLcdDirection)

// X(name, register): int name(int value), the value range-tested as 32 bits.
#define SNAPLINK32_REGISTER_SETTERS(X)                                                                      \
  X(Cam_set_compression, kRegCompression) X(Cam_set_resolution, kRegResolution) X(Cam_set_time, kRegClock)  \
  X(Cam_set_color_mode, kRegColorMode) X(Cam_set_flash_mode, kRegFlashMode) X(Cam_set_ygain, kRegYGain)     \
  X(Cam_set_cgain, kRegCGain) X(Cam_set_tone_curve, kRegToneCurve) X(Cam_set_light_source, kRegLightSource) \
  X(Cam_set_timer_led, kRegTimerLed) X(Cam_set_diag_long, kRegDiagWord) X(Cam_set_focus, kRegFocus)         \
  X(Cam_set_lcd_date_format, kRegLcdDateFormat) X(Cam_set_audio, kRegAudioSetting)                          \
  X(Cam_set_last_setting, kRegLastSetting) X(Cam_set_memory_select, kRegMemorySelect)                       \
  X(Cam_format_memory_card, kRegFormatCard) X(Cam_set_lcd_disp_language, kRegLcdLanguage)                   \
  X(Cam_set_beep_mode, kRegBeepMode) X(Cam_set_metering_mode, kRegMeteringMode)                             \
  X(Cam_set_special_function, kRegSpecialFunction) X(Cam_set_default_params, kRegDefaultParameters)         \
  X(Cam_set_datablock_size, kRegDataBlockSize) X(Cam_set_packet_delay, kRegPacketDelay)                     \
  X(Cam_set_session_time, kRegSessionTime) X(Cam_set_lcd_disp_direction, kRegLcdDirection)

// X(name, register): int name(int value), the value taken as 16 bits and
// sign-extended, so that values above 32767 fail the range test.
#define SNAPLINK32_REGISTER_SETTERS_16(X)                                              \
  X(Cam_set_sharpness, kRegSharpness) X(Cam_set_lcd_brightness, kRegLcdBrightness)     \
  X(Cam_set_lcd_contrast, kRegLcdContrast) X(Cam_set_lcd_power_down, kRegLcdPowerDown) \
  X(Cam_set_iso_speed_ratings, kRegIsoSpeed) X(Cam_set_digital_zoom, kRegDigitalZoom)

// X(getter, setter, first register, second register):
// int getter(short* first, short* second), int setter(int first, int second),
// both registers in turn as 16-bit values, stopping at the first failure.
#define SNAPLINK32_REGISTER_PAIRS(X)                                                         \
  X(Cam_get_pwr_down, Cam_set_pwr_down, kRegPowerDownConnected, kRegPowerDownNormal)         \
  X(Cam_get_lcd_power_down_2, Cam_set_lcd_power_down_2, kRegLcdPowerDown2, kRegLcdPowerDown)

// X(name, action code, busy deadline in ms): int name(void).
#define SNAPLINK32_PLAIN_ACTIONS(X)                                                  \
  X(Cam_erase_last, 0, 30000) X(Cam_take_pic, 2, 30000) X(Cam_pwr_off, 4, 30000)   \
  X(Cam_take_preview, 5, 30000) X(Cam_write_loaded_data, 11, 30000)

// X(name, action code, busy deadline in ms): int name(int argument).
#define SNAPLINK32_ARGUMENT_ACTIONS(X) X(Cam_execute_diag, 6, 40000) X(Cam_diag_lcd_disp, 12, 30000)

// X(name, register): int name(char* text). The text goes into the caller's
// buffer, which must take 64 bytes: at most 63 bytes of it and a zero. A
// longer text is cut there and answers kCamBadPacket; an empty answer,
// kCamRefusedForNow.
#define SNAPLINK32_TEXT_GETTERS(X)                                                           \
  X(Cam_get_maker, kRegMaker) X(Cam_get_cam_type, kRegModelCode) X(Cam_get_id, kRegCameraId) \
  X(Cam_get_serial_no, kRegSerialNumber) X(Cam_get_version, kRegVersion)

// X(name, register): int name(const char* text), under 32 characters.
#define SNAPLINK32_TEXT_SETTERS(X)                                                                        \
  X(Cam_set_id, kRegCameraId) X(Cam_set_lcd_string, kRegLcdString) X(Cam_set_folder_name, kRegFolderName)

// X(name, register, record type): int name(type* record).
#define SNAPLINK32_RECORD_GETTERS(X)                                                                  \
  X(Cam_get_memory_info, kRegMemoryInfo, CamMemoryInfo)                                               \
  X(Cam_get_function_available, kRegFunctionTable, CamFunctionTable)                                  \
  X(Cam_get_current_setting, kRegCurrentSetting, CamWords8)                                           \
  X(Cam_get_current_setting_2, kRegCurrentSetting2, CamWords10)                                       \
  X(Cam_get_take_picture_info, kRegTakePictureInfo, CamWords8)                                        \
  X(Cam_get_lcd_select_pictures, kRegLcdSelectedPictures, CamWords10)                                 \
  X(Cam_get_diag_info, kRegDiagInfo, CamWords12) X(Cam_get_diag_lcd_info, kRegDiagLcdInfo, CamWords8) \
  X(Cam_get_diag_camera_info, kRegDiagCameraInfo, CamWords8)                                          \
  X(Cam_get_diag_awb_info, kRegDiagWhiteBalance, CamWords12)                                          \
  X(Cam_get_diag_lens_info, kRegDiagLensInfo, CamWords8)                                              \
  X(Cam_get_color_bal, kRegColorBalance, CamColorBalance)

// X(name, register, record type): int name(const type* record).
#define SNAPLINK32_RECORD_SETTERS(X)                           \
  X(Cam_set_take_picture_info, kRegTakePictureInfo, CamWords8) \
  X(Cam_set_diag_awb_info, kRegDiagWhiteBalance, CamWords12)   \
  X(Cam_set_color_bal, kRegColorBalance, CamColorBalance)

// X(getter, setter, register): records of two words,
// int getter(int* first, int* second), int setter(int first, int second).
#define SNAPLINK32_WORD_PAIRS(X)                                    \
  X(Cam_get_exposure_bias, Cam_set_exposure_bias, kRegExposureBias) \
  X(Cam_get_focal_length, Cam_set_focal_length, kRegFocalLength)

#define SNAPLINK32_DECLARE_GETTER(name, reg) SNAPLINK32_API int name(void) SNAPLINK32_NOEXCEPT;
#define SNAPLINK32_DECLARE_SETTER(name, reg) SNAPLINK32_API int name(int value) SNAPLINK32_NOEXCEPT;
#define SNAPLINK32_DECLARE_PAIR(getter, setter, first, second) \
  SNAPLINK32_API int getter(short* a, short* b) SNAPLINK32_NOEXCEPT;               \
  SNAPLINK32_API int setter(int a, int b) SNAPLINK32_NOEXCEPT;
#define SNAPLINK32_DECLARE_ACTION(name, code, deadline) SNAPLINK32_API int name(void) SNAPLINK32_NOEXCEPT;
#define SNAPLINK32_DECLARE_ARGUMENT_ACTION(name, code, deadline) SNAPLINK32_API int name(int argument) SNAPLINK32_NOEXCEPT;

SNAPLINK32_REGISTER_GETTERS(SNAPLINK32_DECLARE_GETTER)
SNAPLINK32_REGISTER_SETTERS(SNAPLINK32_DECLARE_SETTER)
SNAPLINK32_REGISTER_SETTERS_16(SNAPLINK32_DECLARE_SETTER)
SNAPLINK32_REGISTER_PAIRS(SNAPLINK32_DECLARE_PAIR)
SNAPLINK32_PLAIN_ACTIONS(SNAPLINK32_DECLARE_ACTION)
SNAPLINK32_ARGUMENT_ACTIONS(SNAPLINK32_DECLARE_ARGUMENT_ACTION)

#define SNAPLINK32_DECLARE_TEXT_GETTER(name, reg) SNAPLINK32_API int name(char* text) SNAPLINK32_NOEXCEPT;
#define SNAPLINK32_DECLARE_TEXT_SETTER(name, reg) SNAPLINK32_API int name(const char* text) SNAPLINK32_NOEXCEPT;
#define SNAPLINK32_DECLARE_RECORD_GETTER(name, reg, type) SNAPLINK32_API int name(type* record) SNAPLINK32_NOEXCEPT;
#define SNAPLINK32_DECLARE_RECORD_SETTER(name, reg, type) SNAPLINK32_API int name(const type* record) SNAPLINK32_NOEXCEPT;
#define SNAPLINK32_DECLARE_WORD_PAIR(getter, setter, reg) \
  SNAPLINK32_API int getter(int* first, int* second) SNAPLINK32_NOEXCEPT;     \
  SNAPLINK32_API int setter(int first, int second) SNAPLINK32_NOEXCEPT;

SNAPLINK32_TEXT_GETTERS(SNAPLINK32_DECLARE_TEXT_GETTER)
SNAPLINK32_TEXT_SETTERS(SNAPLINK32_DECLARE_TEXT_SETTER)
SNAPLINK32_RECORD_GETTERS(SNAPLINK32_DECLARE_RECORD_GETTER)
SNAPLINK32_RECORD_SETTERS(SNAPLINK32_DECLARE_RECORD_SETTER)
SNAPLINK32_WORD_PAIRS(SNAPLINK32_DECLARE_WORD_PAIR)

// Register 3; exposures of 1 to 61 are refused with kCamBadArgument.
SNAPLINK32_API int Cam_set_exposure(int value) SNAPLINK32_NOEXCEPT;
// Action 3 with 0 or 1; any other argument is refused with kCamBadArgument.
SNAPLINK32_API int Cam_store_pic(int argument) SNAPLINK32_NOEXCEPT;
// Reads the picture count (failure: -1), then action 1, busy for 800 ms a
// picture and 10 seconds more.
SNAPLINK32_API int Cam_erase_all(void) SNAPLINK32_NOEXCEPT;

// Action 8 with the mode; modes 3, 5 and 6 first write the number to
// register 40 (failure: -1).
SNAPLINK32_API int Cam_control_lcd(int mode, int number) SNAPLINK32_NOEXCEPT;

// The camera clock as local broken-down time: seconds, minutes, hours, day of
// the month, month 0..11, years since 1900, weekday, day of the year,
// daylight flag. A value that is no valid time answers kCamUnexpectedReply.
SNAPLINK32_API int Cam_get_time(int* fields) SNAPLINK32_NOEXCEPT;

// Register 31: one packet of at most `capacity` bytes; more is refused with
// kCamBadPacket (what fitted is stored).
SNAPLINK32_API int Cam_get_diag_buffer(void* buffer, int capacity) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_set_diag_buffer(const void* bytes, int count) SNAPLINK32_NOEXCEPT;

// Per picture, numbered from 1 in the current folder. Each selects the
// picture (register 4) first; a failed selection answers -1. A transfer that
// a reconnect interrupts starts over from the selection, at most four times;
// then it fails with kCamSwitchedOff.
SNAPLINK32_API int Cam_get_picture_size(int picture) SNAPLINK32_NOEXCEPT;    // the size, or -1
SNAPLINK32_API int Cam_get_thumbnail_size(int picture) SNAPLINK32_NOEXCEPT;  // the size, or -1
SNAPLINK32_API int Cam_get_protect_mode(int picture) SNAPLINK32_NOEXCEPT;    // register 39, or -1
SNAPLINK32_API int Cam_get_audio_size(int picture) SNAPLINK32_NOEXCEPT;      // the decoded size, or -1

// The picture's (thumbnail's) bytes into `buffer`, which holds `capacity`
// bytes: the size read before. A size of 0 answers kCamSizeZero; a size that
// differs from the capacity, or data longer or shorter than the size,
// kCamBadPacket. Nothing is written past the capacity. Progress is reported.
SNAPLINK32_API int Cam_get_picture_buffer(void* buffer, int picture, int capacity) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_get_thumbnail_buffer(void* buffer, int picture, int capacity) SNAPLINK32_NOEXCEPT;

// The picture's (thumbnail's) bytes appended to the file `fd` at its
// position; a restart truncates what the earlier try wrote. A short write
// answers kCamShortFileWrite; a file that cannot go back, kCamRefused.
SNAPLINK32_API int Cam_get_picture_file(int fd, int picture) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_get_thumbnail_file(int fd, int picture) SNAPLINK32_NOEXCEPT;

// The picture's sound as a playable 8-bit WAVE file in `buffer`: `capacity`
// must hold the decoded size (Cam_get_audio_size). No sound answers
// kCamSizeZero; an audio record whose sizes do not agree, or that does not
// fit, kCamBadPacket.
SNAPLINK32_API int Cam_get_audio_buffer(void* buffer, int picture, int capacity) SNAPLINK32_NOEXCEPT;
// The picture and its sound in one progress run.
SNAPLINK32_API int Cam_get_picture_audio_buffer(void* picture, int pictureCapacity, void* audio, int audioCapacity,
                                                int number) SNAPLINK32_NOEXCEPT;

// Text register 79 (64 bytes as the text getters), as the camera names it:
// the bytes are not checked as a file name.
SNAPLINK32_API int Cam_get_picture_file_name(char* text, int picture) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_get_picture_info(int picture, CamPictureInfo* info) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_get_picture_info_tag(int picture, CamPictureInfoTag* tag) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_erase_select(int picture) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_protect_picture(int on, int picture) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_record_audio(int picture) SNAPLINK32_NOEXCEPT;

// Folders, numbered from 1 inside the current folder (register 83 selects).
SNAPLINK32_API int Cam_get_folder_name(char* text, int folder) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_get_folder_info(int folder, CamFolderInfo* info) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_erase_folder(int folder) SNAPLINK32_NOEXCEPT;

// OPF pictures (register 56 selects).
SNAPLINK32_API int Cam_get_opf_info(int opf, CamOpfInfo* info) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_erase_opf(int opf) SNAPLINK32_NOEXCEPT;

// Uploads of at most 2 MiB (kCamUploadTooLarge above). Picture data goes to
// register 29 after the upload guard in register 32; Cam_write_loaded_data
// then stores it. Progress is reported.
SNAPLINK32_API int Cam_load_picture_data(const void* bytes, int count) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_load_opf_data(const void* bytes, int count) SNAPLINK32_NOEXCEPT;
// The whole file `fd` to register 29; Cam_load_file_data writes `guard` to
// register 32 first.
SNAPLINK32_API int Cam_load_firmware(int fd) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API int Cam_load_file_data(int fd, int guard) SNAPLINK32_NOEXCEPT;

// Push mode: 0 opens `port` at 19200 without a handshake; 1 closes it; 2
// answers kCamNakToWrite when a NAK waits on the line.
SNAPLINK32_API int Cam_push_comm_open(int port, int mode) SNAPLINK32_NOEXCEPT;

// Kept for other programs; they do nothing.
SNAPLINK32_API int Cam_get_raw_file(int a, int b) SNAPLINK32_NOEXCEPT;  // 0
SNAPLINK32_API void Cam_set_debug(int on) SNAPLINK32_NOEXCEPT;
SNAPLINK32_API void Cam_setup_monitor(int on) SNAPLINK32_NOEXCEPT;

#ifdef __cplusplus
}  // extern "C"

// Every exported name, for binding by name and for checking the export list.
#define SNAPLINK32_FIXED_EXPORTS(X)                                                                    \
  X(ComOpen) X(ComClose) X(ComReadTimed) X(ComReadBufToQuiet) X(ComWrite) X(ComPutc) X(ComSetBaud)   \
  X(ComSetFlow) X(ComGetHandle) X(ComSleepMS)                                                          \
  X(Cam_reset_dll) X(Cam_set_port) X(Cam_set_speed) X(Cam_session_enabled) X(Cam_get_state)          \
  X(Cam_ready) X(Cam_error) X(Cam_setup_callback) X(Cam_get_com_handle) X(Cam_set_exposure)          \
  X(Cam_store_pic) X(Cam_erase_all) X(Cam_control_lcd) X(Cam_get_time) X(Cam_get_diag_buffer)         \
  X(Cam_set_diag_buffer) X(Cam_get_picture_size) X(Cam_get_thumbnail_size) X(Cam_get_protect_mode)    \
  X(Cam_get_audio_size) X(Cam_get_picture_buffer) X(Cam_get_thumbnail_buffer) X(Cam_get_picture_file) \
  X(Cam_get_thumbnail_file) X(Cam_get_audio_buffer) X(Cam_get_picture_audio_buffer)                   \
  X(Cam_get_picture_file_name) X(Cam_get_picture_info) X(Cam_get_picture_info_tag) X(Cam_erase_select) \
  X(Cam_protect_picture) X(Cam_record_audio) X(Cam_get_folder_name) X(Cam_get_folder_info)             \
  X(Cam_erase_folder) X(Cam_get_opf_info) X(Cam_erase_opf) X(Cam_load_picture_data)                   \
  X(Cam_load_opf_data) X(Cam_load_firmware) X(Cam_load_file_data) X(Cam_push_comm_open)               \
  X(Cam_get_raw_file) X(Cam_set_debug) X(Cam_setup_monitor)

// Applies X(name) to every exported name.
#define SNAPLINK32_ROW2(name, a) SNAPLINK32_EACH_(name)
#define SNAPLINK32_ROW3(name, a, b) SNAPLINK32_EACH_(name)
#define SNAPLINK32_PAIR_ROW(getter, setter, a, b) SNAPLINK32_EACH_(getter) SNAPLINK32_EACH_(setter)
#define SNAPLINK32_PAIR_ROW1(getter, setter, a) SNAPLINK32_EACH_(getter) SNAPLINK32_EACH_(setter)
#define SNAPLINK32_ALL_EXPORTS                                                \
  SNAPLINK32_FIXED_EXPORTS(SNAPLINK32_EACH_)                                  \
  SNAPLINK32_REGISTER_GETTERS(SNAPLINK32_ROW2)                                \
  SNAPLINK32_REGISTER_SETTERS(SNAPLINK32_ROW2)                                \
  SNAPLINK32_REGISTER_SETTERS_16(SNAPLINK32_ROW2)                             \
  SNAPLINK32_REGISTER_PAIRS(SNAPLINK32_PAIR_ROW)                              \
  SNAPLINK32_PLAIN_ACTIONS(SNAPLINK32_ROW3)                                   \
  SNAPLINK32_ARGUMENT_ACTIONS(SNAPLINK32_ROW3)                                \
  SNAPLINK32_TEXT_GETTERS(SNAPLINK32_ROW2)                                    \
  SNAPLINK32_TEXT_SETTERS(SNAPLINK32_ROW2)                                    \
  SNAPLINK32_RECORD_GETTERS(SNAPLINK32_ROW3)                                  \
  SNAPLINK32_RECORD_SETTERS(SNAPLINK32_ROW3)                                  \
  SNAPLINK32_WORD_PAIRS(SNAPLINK32_PAIR_ROW1)

static_assert(sizeof(CamMemoryInfo) == 88 && sizeof(CamPictureInfo) == 32 && sizeof(CamPictureInfoTag) == 76);
static_assert(sizeof(CamFolderInfo) == 20 && offsetof(CamFolderInfo, words) == 12);
static_assert(sizeof(CamOpfInfo) == 76 && offsetof(CamOpfInfo, text) == 26 && offsetof(CamOpfInfo, word) == 68 &&
              offsetof(CamOpfInfo, lastNumber) == 72);

namespace snaplink32 {

// name##Fn: the type of a pointer to each exported function.
#define SNAPLINK32_EACH_(name) using name##Fn = decltype(&::name);
SNAPLINK32_ALL_EXPORTS
#undef SNAPLINK32_EACH_

#define SNAPLINK32_EACH_(name) #name,
inline constexpr const char* kExportNames[] = {SNAPLINK32_ALL_EXPORTS};
#undef SNAPLINK32_EACH_

}  // namespace snaplink32
#endif
