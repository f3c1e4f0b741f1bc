/*
 * Carries out register writes, register reads and actions over the shared g_link. Writes and
 * actions build one packet and hand it to link_send_until_ack, which resends it until a reply
 * function is satisfied; reads run their own loop, because the answer is a data packet that may
 * have to be asked for again. The link_set_register, link_get_register and link_action layer runs
 * these exchanges through link_run_command and stores the outcome with link_set_error.
 */
#include "camlink/Transfers.h"

#include "camlink/CamPacket.h"
#include "camlink/CamProtocol.h"
#include "camlink/Link.h"
#include "platform/Ticks.h"

namespace camlink {
namespace {

constexpr int kSends = 4;
constexpr int kReadTries = 4;
constexpr int kRegisterReplyTicks = 50;
constexpr size_t kRegisterReplySize = kPacketOverhead + 4;
// Without this limit the narrowing in link_action could wrap: 4294967296 ms would become 0.
constexpr uint64_t kMaxDeadlineMs = 0x7FFFFFFF;

// Lowest byte first: 0x01020304 goes out as 04 03 02 01.
void PutU32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Each byte is widened before its shift, so a top byte of 0x80 or more never lands in the sign bit
// of an int.
uint32_t GetU32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}

// Code of the reply byte to a register write.
int WriteReplyCode(int reply) {
  switch (reply) {
    case kAck: return kCamOk;
    case -1: return kCamNoAnswer;
    case kNak: return kCamNakToWrite;
    case kDc1: return kCamRefusedForNow;  // also a failure of the port read, which is 17 too
    case kSwitchedOff: return kCamSwitchedOff;
    default: return kCamUnexpectedReply;
  }
}

// Builds a command packet afresh and sends it until the camera takes it.
int SendCommand(const uint8_t* data, size_t n, uint8_t subtype, int (*reply)(int)) {
  g_link.txSeq = 0;
  // Must hold the packet overhead plus the longest command, the 6 bytes of a register write.
  uint8_t packet[16];
  const size_t length = link_build_packet(data, n, packet, subtype, 0, g_link.txSeq);
  return link_send_until_ack(packet, length, 1, reply);
}

}  // namespace

int link_send_until_ack(const uint8_t* packet, size_t length, int replyTries, int (*reply)(int)) {
  link_pause_after_reply();
  if (link_check_off())
    return kCamSwitchedOff;
  int code = kCamNoAck;
  for (int send = 0; send < kSends; ++send) {
    if (link_send_packet(packet, length) != 1) {
      // A failed send also replaces the code of an earlier reply: a NAK followed by three failed
      // sends gives kCamNoAck.
      link_count_retry(code = kCamNoAck);
      continue;
    }
    code = reply(link_read_byte(replyTries));
    if (code == kCamSwitchedOff)
      g_link.state = kCamStateOff;
    if (code == kCamOk || code == kCamSwitchedOff)
      return code;
  }
  return code;
}

int link_data_reply_code(int reply) {
  if (reply == kAck)
    return kCamOk;
  return reply == kSwitchedOff ? kCamSwitchedOff : kCamNoAck;
}

int link_write_register(uint32_t value, int reg, uint8_t subtype) {
  uint8_t data[6] = {kCmdWriteRegister, static_cast<uint8_t>(reg)};
  PutU32(data + 2, value);
  return SendCommand(data, sizeof data, subtype, WriteReplyCode);
}

int link_send_action(int code, int argument) {
  const uint8_t data[3] = {kCmdAction, static_cast<uint8_t>(code), static_cast<uint8_t>(argument)};
  return SendCommand(data, sizeof data, kSubtypeCommand, link_data_reply_code);
}

int link_read_register(uint32_t* value, int reg) {
  *value = 0xFFFFFFFFu;
  link_pause_after_reply();
  const uint8_t command[2] = {kCmdReadRegister, static_cast<uint8_t>(reg)};
  g_link.txSeq = 0;
  uint8_t packet[8];
  const size_t length = link_build_packet(command, sizeof command, packet, kSubtypeCommand, 0, g_link.txSeq);
  // Command sends and NAKs draw on the same four tries. With four damaged full-size replies, the
  // command goes out once, three NAKs ask for repeats, and the fourth bad reply ends in CAN and
  // kCamRetriesUsedUp.
  int tries = 0;
  while (tries < kReadTries) {
    if (link_check_off())
      return kCamSwitchedOff;
    ++tries;
    if (link_send_packet(packet, length) != 1) {
      link_count_retry(kCamNoAck);
      continue;
    }
    // After a NAK the loop only reads again; leaving it by break sends the whole command again if
    // tries remain.
    for (;;) {
      uint8_t reply[kRegisterReplySize];
      const int got = ComReadTimed(g_link.port, reinterpret_cast<char*>(reply), sizeof reply, kRegisterReplyTicks);
      if (got != static_cast<int>(sizeof reply)) {
        // A camera that is off answers with fewer bytes than a full reply, so its first byte is
        // tested before the short read counts as a retry.
        if (got > 0 && reply[0] == kSwitchedOff) {
          g_link.state = kCamStateOff;
          return kCamSwitchedOff;
        }
        link_count_retry(kCamRetriesUsedUp);
        break;  // send the command again
      }
      g_link.rxSeq = 0;
      PacketView view;
      if (link_check_packet(reply, sizeof reply, g_link.rxSeq, &view) == kCamOk && view.type == kTypeLastData &&
          view.n == 4) {
        link_send_ack();
        *value = GetU32(view.data);
        return kCamOk;
      }
      // A refusal is no damaged packet, so the command is repeated instead of sending a NAK.
      if (reply[0] == kDc1 || reply[0] == kNak)
        break;
      link_count_retry(kCamRetriesUsedUp);
      if (tries == kReadTries)
        return link_send_control(kCan) == kCamSwitchedOff ? kCamSwitchedOff : kCamRetriesUsedUp;
      ++tries;
      if (link_send_control(kNak) == kCamSwitchedOff)
        return kCamSwitchedOff;
    }
  }
  return kCamRetriesUsedUp;
}

int link_set_register(int reg, uint32_t value) {
  if (!InRange(reg, value))
    return link_set_error(kCamBadArgument);
  return link_set_error(
      link_run_command([&] { return link_write_register(value, reg, kSubtypeCommand); }, false));
}

int64_t link_get_register(int reg, bool interruptible) {
  g_link.reconnected = false;
  uint32_t value = 0;
  const int code = link_run_command([&] { return link_read_register(&value, reg); }, interruptible);
  // Returned before link_set_error, so this function leaves the error register alone on an
  // interrupt.
  if (code == kInterrupted)
    return kInterrupted;
  if (code != kCamOk) {
    link_set_error(code);
    return -1;
  }
  if (!InRange(reg, value)) {
    link_set_error(kCamUnexpectedReply);
    return -1;
  }
  link_set_error(kCamOk);
  // The 64-bit result keeps a register value of 0xFFFFFFFF (4294967295) apart from the -1 of a
  // failure.
  return value;
}

int link_action(int code, int argument, uint64_t deadlineMs) {
  const int result = link_set_error(link_run_command([&] { return link_send_action(code, argument); }, false));
  // The busy period starts only once the camera has acknowledged, so time spent on retries is not
  // taken from it.
  if (result == kCamOk) {
    g_link.state = kCamStateBusy;
    g_link.busyStart = platform::TickCount();
    g_link.busyDuration = static_cast<uint32_t>(deadlineMs < kMaxDeadlineMs ? deadlineMs : kMaxDeadlineMs);
    g_link.polledWhileBusy = false;
  }
  return result;
}

}  // namespace camlink
