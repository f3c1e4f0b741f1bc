#pragma once
// The camera link library, libSnaplink32.so: the Com functions of the serial
// port and the Cam_ functions that speak the camera's protocol over it.
//
// The library holds one camera on one port in global state and serves one
// caller at a time. A Cam_ function that fetches one value returns it, or -1
// with the reason in Cam_error; every other Cam_ function returns a
// CamLinkError code. The Com functions answer -1 on any failure.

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

// Register 3; exposures of 1 to 61 are refused with kCamBadArgument.
SNAPLINK32_API int Cam_set_exposure(int value);
// Action 3 with 0 or 1; any other argument is refused with kCamBadArgument.
SNAPLINK32_API int Cam_store_pic(int argument);
// Reads the picture count (failure: -1), then action 1, busy for 800 ms a
// picture and 10 seconds more.
SNAPLINK32_API int Cam_erase_all(void);

#ifdef __cplusplus
}  // extern "C"

// Every exported name, for binding by name and for checking the export list.
#define SNAPLINK32_FIXED_EXPORTS(X)                                                                    \
  X(ComOpen) X(ComClose) X(ComReadTimed) X(ComReadBufToQuiet) X(ComWrite) X(ComPutc) X(ComSetBaud)   \
  X(ComSetFlow) X(ComGetHandle) X(ComSleepMS)                                                          \
  X(Cam_reset_dll) X(Cam_set_port) X(Cam_set_speed) X(Cam_session_enabled) X(Cam_get_state)          \
  X(Cam_ready) X(Cam_error) X(Cam_setup_callback) X(Cam_get_com_handle) X(Cam_set_exposure)          \
  X(Cam_store_pic) X(Cam_erase_all)

// Applies X(name) to every exported name.
#define SNAPLINK32_ROW2(name, a) SNAPLINK32_EACH_(name)
#define SNAPLINK32_ROW3(name, a, b) SNAPLINK32_EACH_(name)
#define SNAPLINK32_PAIR_ROW(getter, setter, a, b) SNAPLINK32_EACH_(getter) SNAPLINK32_EACH_(setter)
#define SNAPLINK32_ALL_EXPORTS                                                \
  SNAPLINK32_FIXED_EXPORTS(SNAPLINK32_EACH_)                                  \
  SNAPLINK32_REGISTER_GETTERS(SNAPLINK32_ROW2)                                \
  SNAPLINK32_REGISTER_SETTERS(SNAPLINK32_ROW2)                                \
  SNAPLINK32_REGISTER_SETTERS_16(SNAPLINK32_ROW2)                             \
  SNAPLINK32_REGISTER_PAIRS(SNAPLINK32_PAIR_ROW)                              \
  SNAPLINK32_PLAIN_ACTIONS(SNAPLINK32_ROW3)                                   \
  SNAPLINK32_ARGUMENT_ACTIONS(SNAPLINK32_ROW3)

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
