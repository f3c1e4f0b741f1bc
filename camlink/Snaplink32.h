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

// Registers.
SNAPLINK32_API int Cam_get_picture_count(void);
SNAPLINK32_API int Cam_get_battery_status(void);
SNAPLINK32_API int Cam_get_compression(void);
SNAPLINK32_API int Cam_set_compression(int value);

// Actions.
SNAPLINK32_API int Cam_take_pic(void);

#ifdef __cplusplus
}  // extern "C"

// Every exported name, for binding by name and for checking the export list.
#define SNAPLINK32_EXPORTS(X)                                                                          \
  X(ComOpen) X(ComClose) X(ComReadTimed) X(ComReadBufToQuiet) X(ComWrite) X(ComPutc) X(ComSetBaud)   \
  X(ComSetFlow) X(ComGetHandle) X(ComSleepMS)                                                          \
  X(Cam_reset_dll) X(Cam_set_port) X(Cam_set_speed) X(Cam_session_enabled) X(Cam_get_state)          \
  X(Cam_ready) X(Cam_error) X(Cam_setup_callback) X(Cam_get_com_handle)                               \
  X(Cam_get_picture_count) X(Cam_get_battery_status) X(Cam_get_compression) X(Cam_set_compression)   \
  X(Cam_take_pic)

namespace snaplink32 {

#define SNAPLINK32_POINTER_TYPE(name) using name##Fn = decltype(&::name);
SNAPLINK32_EXPORTS(SNAPLINK32_POINTER_TYPE)
#undef SNAPLINK32_POINTER_TYPE

#define SNAPLINK32_NAME(name) #name,
inline constexpr const char* kExportNames[] = {SNAPLINK32_EXPORTS(SNAPLINK32_NAME)};
#undef SNAPLINK32_NAME

}  // namespace snaplink32
#endif
