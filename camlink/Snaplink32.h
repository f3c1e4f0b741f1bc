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
                           int inQueue, int outQueue);
SNAPLINK32_API int ComClose(int port);
SNAPLINK32_API int ComReadTimed(int port, char* buffer, int count, int ticks);
SNAPLINK32_API int ComReadBufToQuiet(int port, char* buffer, int size, int flag);
SNAPLINK32_API int ComWrite(int port, const char* buffer, int count);
SNAPLINK32_API int ComPutc(int port, int ch);
SNAPLINK32_API int ComSetBaud(int port, int baud);
SNAPLINK32_API int ComSetFlow(int port, int mode);  // 0 hardware, 1 XON/XOFF, 2 none
SNAPLINK32_API int ComGetHandle(int port);           // -1 while no port is open
SNAPLINK32_API int ComSleepMS(int port, int milliseconds);

// Link.
SNAPLINK32_API int Cam_reset_dll(void);
SNAPLINK32_API int Cam_set_port(int port);           // 0 searches COM1..COM4: the port, or -1
SNAPLINK32_API int Cam_set_speed(int speedIndex);    // 1..6: 9600 to 230400
SNAPLINK32_API int Cam_session_enabled(int enable);  // 1 opens, 0 closes
SNAPLINK32_API int Cam_get_state(void);
SNAPLINK32_API int Cam_ready(void);
SNAPLINK32_API int Cam_error(void);
SNAPLINK32_API int Cam_setup_callback(CamProgressCallback callback, intptr_t user);
SNAPLINK32_API int Cam_get_com_handle(void);

// The plain register and action functions, one table a family; each row is
// one exported function. A getter answers the register's value or -1; the
// others answer a CamLinkError code.

// X(name, register): int name(void).
#define SNAPLINK32_REGISTER_GETTERS(X)                                                                  \
  X(Cam_get_compression, 0) X(Cam_get_resolution, 1) X(Cam_get_time_value, 2) X(Cam_get_exposure, 3)   \
  X(Cam_get_sharpness, 5) X(Cam_get_color_mode, 6) X(Cam_get_flash_mode, 7) X(Cam_get_ygain, 8)         \
  X(Cam_get_cgain, 9) X(Cam_get_picture_count, 10) X(Cam_get_remaining_count, 11)                       \
  X(Cam_get_battery_status, 16) X(Cam_get_tone_curve, 19) X(Cam_get_light_source, 20)                   \
  X(Cam_get_free_mem, 28) X(Cam_get_diag_long, 32) X(Cam_get_focus, 33) X(Cam_get_lcd, 34)              \
  X(Cam_get_lcd_brightness, 35) X(Cam_get_lcd_contrast, 36) X(Cam_get_lcd_power_down, 38)               \
  X(Cam_get_lcd_picture_number, 40) X(Cam_get_lcd_date_format, 41) X(Cam_get_audio, 42)                \
  X(Cam_get_last_setting, 50) X(Cam_get_memory_select, 51) X(Cam_get_lcd_disp_language, 53)             \
  X(Cam_get_opf_count, 55) X(Cam_get_lcd_select_count, 59) X(Cam_get_memory_status, 65)                 \
  X(Cam_get_beep_mode, 68) X(Cam_get_metering_mode, 70) X(Cam_get_special_function, 72)                 \
  X(Cam_get_datablock_size, 77) X(Cam_get_packet_delay, 78) X(Cam_get_session_time, 82)                 \
  X(Cam_get_folder_number, 83) X(Cam_get_iso_speed_ratings, 85) X(Cam_get_digital_zoom, 86)             \
  X(Cam_get_lcd_disp_direction, 89)

// X(name, register): int name(int value), the value range-tested as 32 bits.
#define SNAPLINK32_REGISTER_SETTERS(X)                                                                  \
  X(Cam_set_compression, 0) X(Cam_set_resolution, 1) X(Cam_set_time, 2) X(Cam_set_color_mode, 6)       \
  X(Cam_set_flash_mode, 7) X(Cam_set_ygain, 8) X(Cam_set_cgain, 9) X(Cam_set_tone_curve, 19)           \
  X(Cam_set_light_source, 20) X(Cam_set_timer_led, 30) X(Cam_set_diag_long, 32) X(Cam_set_focus, 33)   \
  X(Cam_set_lcd_date_format, 41) X(Cam_set_audio, 42) X(Cam_set_last_setting, 50)                       \
  X(Cam_set_memory_select, 51) X(Cam_format_memory_card, 52) X(Cam_set_lcd_disp_language, 53)          \
  X(Cam_set_beep_mode, 68) X(Cam_set_metering_mode, 70) X(Cam_set_special_function, 72)                \
  X(Cam_set_default_params, 76) X(Cam_set_datablock_size, 77) X(Cam_set_packet_delay, 78)              \
  X(Cam_set_session_time, 82) X(Cam_set_lcd_disp_direction, 89)

// X(name, register): int name(int value), the value taken as 16 bits and
// sign-extended, so that values above 32767 fail the range test.
#define SNAPLINK32_REGISTER_SETTERS_16(X)                                                  \
  X(Cam_set_sharpness, 5) X(Cam_set_lcd_brightness, 35) X(Cam_set_lcd_contrast, 36)     \
  X(Cam_set_lcd_power_down, 38) X(Cam_set_iso_speed_ratings, 85) X(Cam_set_digital_zoom, 86)

// X(getter, setter, first register, second register):
// int getter(short* first, short* second), int setter(int first, int second),
// both registers in turn as 16-bit values, stopping at the first failure.
#define SNAPLINK32_REGISTER_PAIRS(X)             \
  X(Cam_get_pwr_down, Cam_set_pwr_down, 23, 24) \
  X(Cam_get_lcd_power_down_2, Cam_set_lcd_power_down_2, 54, 38)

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
#define SNAPLINK32_TEXT_GETTERS(X) \
  X(Cam_get_maker, 48) X(Cam_get_cam_type, 27) X(Cam_get_id, 22) X(Cam_get_serial_no, 25) X(Cam_get_version, 26)

// X(name, register): int name(const char* text), under 32 characters.
#define SNAPLINK32_TEXT_SETTERS(X) X(Cam_set_id, 22) X(Cam_set_lcd_string, 37) X(Cam_set_folder_name, 84)

// X(name, register, record type): int name(type* record).
#define SNAPLINK32_RECORD_GETTERS(X)                                                                       \
  X(Cam_get_memory_info, 67, CamMemoryInfo) X(Cam_get_function_available, 45, CamFunctionTable)           \
  X(Cam_get_current_setting, 46, CamWords8) X(Cam_get_current_setting_2, 73, CamWords10)                  \
  X(Cam_get_take_picture_info, 87, CamWords8) X(Cam_get_lcd_select_pictures, 60, CamWords10)              \
  X(Cam_get_diag_info, 49, CamWords12) X(Cam_get_diag_lcd_info, 80, CamWords8)                            \
  X(Cam_get_diag_camera_info, 81, CamWords8) X(Cam_get_diag_awb_info, 61, CamWords12)                     \
  X(Cam_get_diag_lens_info, 88, CamWords8) X(Cam_get_color_bal, 21, CamColorBalance)

// X(name, register, record type): int name(const type* record).
#define SNAPLINK32_RECORD_SETTERS(X)                                                                 \
  X(Cam_set_take_picture_info, 87, CamWords8) X(Cam_set_diag_awb_info, 61, CamWords12)              \
  X(Cam_set_color_bal, 21, CamColorBalance)

// X(getter, setter, register): records of two words,
// int getter(int* first, int* second), int setter(int first, int second).
#define SNAPLINK32_WORD_PAIRS(X)                                   \
  X(Cam_get_exposure_bias, Cam_set_exposure_bias, 69)             \
  X(Cam_get_focal_length, Cam_set_focal_length, 71)

#define SNAPLINK32_DECLARE_GETTER(name, reg) SNAPLINK32_API int name(void);
#define SNAPLINK32_DECLARE_SETTER(name, reg) SNAPLINK32_API int name(int value);
#define SNAPLINK32_DECLARE_PAIR(getter, setter, first, second) \
  SNAPLINK32_API int getter(short* a, short* b);               \
  SNAPLINK32_API int setter(int a, int b);
#define SNAPLINK32_DECLARE_ACTION(name, code, deadline) SNAPLINK32_API int name(void);
#define SNAPLINK32_DECLARE_ARGUMENT_ACTION(name, code, deadline) SNAPLINK32_API int name(int argument);

SNAPLINK32_REGISTER_GETTERS(SNAPLINK32_DECLARE_GETTER)
SNAPLINK32_REGISTER_SETTERS(SNAPLINK32_DECLARE_SETTER)
SNAPLINK32_REGISTER_SETTERS_16(SNAPLINK32_DECLARE_SETTER)
SNAPLINK32_REGISTER_PAIRS(SNAPLINK32_DECLARE_PAIR)
SNAPLINK32_PLAIN_ACTIONS(SNAPLINK32_DECLARE_ACTION)
SNAPLINK32_ARGUMENT_ACTIONS(SNAPLINK32_DECLARE_ARGUMENT_ACTION)

#define SNAPLINK32_DECLARE_TEXT_GETTER(name, reg) SNAPLINK32_API int name(char* text);
#define SNAPLINK32_DECLARE_TEXT_SETTER(name, reg) SNAPLINK32_API int name(const char* text);
#define SNAPLINK32_DECLARE_RECORD_GETTER(name, reg, type) SNAPLINK32_API int name(type* record);
#define SNAPLINK32_DECLARE_RECORD_SETTER(name, reg, type) SNAPLINK32_API int name(const type* record);
#define SNAPLINK32_DECLARE_WORD_PAIR(getter, setter, reg) \
  SNAPLINK32_API int getter(int* first, int* second);     \
  SNAPLINK32_API int setter(int first, int second);

SNAPLINK32_TEXT_GETTERS(SNAPLINK32_DECLARE_TEXT_GETTER)
SNAPLINK32_TEXT_SETTERS(SNAPLINK32_DECLARE_TEXT_SETTER)
SNAPLINK32_RECORD_GETTERS(SNAPLINK32_DECLARE_RECORD_GETTER)
SNAPLINK32_RECORD_SETTERS(SNAPLINK32_DECLARE_RECORD_SETTER)
SNAPLINK32_WORD_PAIRS(SNAPLINK32_DECLARE_WORD_PAIR)

// Register 3; exposures of 1 to 61 are refused with kCamBadArgument.
SNAPLINK32_API int Cam_set_exposure(int value);
// Action 3 with 0 or 1; any other argument is refused with kCamBadArgument.
SNAPLINK32_API int Cam_store_pic(int argument);
// Reads the picture count (failure: -1), then action 1, busy for 800 ms a
// picture and 10 seconds more.
SNAPLINK32_API int Cam_erase_all(void);

// Action 8 with the mode; modes 3, 5 and 6 first write the number to
// register 40 (failure: -1).
SNAPLINK32_API int Cam_control_lcd(int mode, int number);

// The camera clock as local broken-down time: seconds, minutes, hours, day of
// the month, month 0..11, years since 1900, weekday, day of the year,
// daylight flag. A value that is no valid time answers kCamUnexpectedReply.
SNAPLINK32_API int Cam_get_time(int* fields);

// Register 31: one packet of at most `capacity` bytes; more is refused with
// kCamBadPacket (what fitted is stored).
SNAPLINK32_API int Cam_get_diag_buffer(void* buffer, int capacity);
SNAPLINK32_API int Cam_set_diag_buffer(const void* bytes, int count);

// Per picture, numbered from 1 in the current folder. Each selects the
// picture (register 4) first; a failed selection answers -1. A transfer that
// a reconnect interrupts starts over from the selection, at most four times;
// then it fails with kCamSwitchedOff.
SNAPLINK32_API int Cam_get_picture_size(int picture);    // the size, or -1
SNAPLINK32_API int Cam_get_thumbnail_size(int picture);  // the size, or -1
SNAPLINK32_API int Cam_get_protect_mode(int picture);    // register 39, or -1
SNAPLINK32_API int Cam_get_audio_size(int picture);      // the decoded size, or -1

// The picture's (thumbnail's) bytes into `buffer`, which holds `capacity`
// bytes: the size read before. A size of 0 answers kCamSizeZero; a size that
// differs from the capacity, or data longer or shorter than the size,
// kCamBadPacket. Nothing is written past the capacity. Progress is reported.
SNAPLINK32_API int Cam_get_picture_buffer(void* buffer, int picture, int capacity);
SNAPLINK32_API int Cam_get_thumbnail_buffer(void* buffer, int picture, int capacity);

// The picture's (thumbnail's) bytes appended to the file `fd` at its
// position; a restart truncates what the earlier try wrote. A short write
// answers kCamShortFileWrite; a file that cannot go back, kCamRefused.
SNAPLINK32_API int Cam_get_picture_file(int fd, int picture);
SNAPLINK32_API int Cam_get_thumbnail_file(int fd, int picture);

// The picture's sound as a playable 8-bit WAVE file in `buffer`: `capacity`
// must hold the decoded size (Cam_get_audio_size). No sound answers
// kCamSizeZero; an audio record whose sizes do not agree, or that does not
// fit, kCamBadPacket.
SNAPLINK32_API int Cam_get_audio_buffer(void* buffer, int picture, int capacity);
// The picture and its sound in one progress run.
SNAPLINK32_API int Cam_get_picture_audio_buffer(void* picture, int pictureCapacity, void* audio, int audioCapacity,
                                                int number);

// Text register 79 (64 bytes as the text getters), as the camera names it:
// the bytes are not checked as a file name.
SNAPLINK32_API int Cam_get_picture_file_name(char* text, int picture);
SNAPLINK32_API int Cam_get_picture_info(int picture, CamPictureInfo* info);
SNAPLINK32_API int Cam_get_picture_info_tag(int picture, CamPictureInfoTag* tag);
SNAPLINK32_API int Cam_erase_select(int picture);
SNAPLINK32_API int Cam_protect_picture(int on, int picture);
SNAPLINK32_API int Cam_record_audio(int picture);

// Folders, numbered from 1 inside the current folder (register 83 selects).
SNAPLINK32_API int Cam_get_folder_name(char* text, int folder);
SNAPLINK32_API int Cam_get_folder_info(int folder, CamFolderInfo* info);
SNAPLINK32_API int Cam_erase_folder(int folder);

// OPF pictures (register 56 selects).
SNAPLINK32_API int Cam_get_opf_info(int opf, CamOpfInfo* info);
SNAPLINK32_API int Cam_erase_opf(int opf);

// Uploads of at most 2 MiB (kCamUploadTooLarge above). Picture data goes to
// register 29 after the upload guard in register 32; Cam_write_loaded_data
// then stores it. Progress is reported.
SNAPLINK32_API int Cam_load_picture_data(const void* bytes, int count);
SNAPLINK32_API int Cam_load_opf_data(const void* bytes, int count);
// The whole file `fd` to register 29; Cam_load_file_data writes `guard` to
// register 32 first.
SNAPLINK32_API int Cam_load_firmware(int fd);
SNAPLINK32_API int Cam_load_file_data(int fd, int guard);

// Push mode: 0 opens `port` at 19200 without a handshake; 1 closes it; 2
// answers kCamNakToWrite when a NAK waits on the line.
SNAPLINK32_API int Cam_push_comm_open(int port, int mode);

// Kept for other programs; they do nothing.
SNAPLINK32_API int Cam_get_raw_file(int a, int b);  // 0
SNAPLINK32_API void Cam_set_debug(int on);
SNAPLINK32_API void Cam_setup_monitor(int on);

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
