#include "camlink/DataTransfers.h"

#include <algorithm>
#include <cstring>

#include "camlink/CamPacket.h"
#include "camlink/CamProtocol.h"
#include "camlink/Link.h"
#include "camlink/Transfers.h"

namespace camlink {
namespace {

constexpr int kTries = 4;
constexpr int kHeadTicks = 50;
constexpr int kDataReplyTries = 5;
constexpr size_t kMaxText = 31;  // a text the camera takes has fewer than 32 characters

// Every packet the library receives lands here.
uint8_t g_receive[kReceiveBufferSize];

// Reports the percent; false when the callback asks to stop.
bool ReportPercent(uint64_t percent) {
  return !g_link.callback || g_link.callback(g_link.callbackUser, 0, static_cast<int>(percent)) != 0;
}

// A data read of one packet, not interruptible: 0 with a packet that holds
// data and is the transfer's only one; 255 when more follows; 15 when it is
// empty; or the failure's code.
int ReadOnePacket(int reg, DataPacket* packet) {
  const int code = link_run_command([&] { return link_read_data_packets(true, reg, packet); }, false);
  if (code != kCamOk)
    return code;
  if (packet->more)
    return kCamRefused;  // the rest is drained by the next command's preamble
  return packet->n == 0 ? kCamRefusedForNow : kCamOk;
}

}  // namespace

int link_read_data_packets(bool first, int reg, DataPacket* packet) {
  uint8_t command[kPacketOverhead + 2];
  size_t commandLength = 0;
  if (first) {
    link_pause_after_reply();
    if (link_check_off())
      return kCamSwitchedOff;
    g_link.txSeq = 0;
    const uint8_t data[2] = {kCmdReadData, static_cast<uint8_t>(reg)};
    commandLength = link_build_packet(data, sizeof data, command, kSubtypeCommand, 0, g_link.txSeq);
    g_link.rxSeq = 0;
  } else {
    link_send_ack();  // for the packet before
  }
  // A later packet is prompted by the ACK; the first by the command, which
  // may go again while none of the transfer's data has come. Each send of
  // the command, each NAK and each packet dropped as a repeat costs one of
  // the four tries.
  const bool mayResend = first;
  bool sendCommand = first;
  int tries = 1;
  const auto anotherTry = [&tries] { return tries < kTries ? (++tries, true) : false; };
  const auto abandon = [] {
    return link_send_control(kCan) == kCamSwitchedOff ? kCamSwitchedOff : kCamRetriesUsedUp;
  };
  for (;;) {
    if (sendCommand) {
      sendCommand = false;
      if (link_send_packet(command, commandLength) != 1) {
        link_count_retry(kCamRetriesUsedUp);
        if (!anotherTry())
          return kCamRetriesUsedUp;
        sendCommand = true;
        continue;
      }
    }
    g_receive[0] = 0;
    const int got = link_receive(g_receive, kHeadTicks);
    bool resend = false;
    if (got > 0) {
      PacketView view;
      const int check = link_check_packet(g_receive, static_cast<size_t>(got), g_link.rxSeq, &view);
      if (check == kCamOk && view.type != kTypeCommand) {
        ++g_link.rxSeq;
        *packet = {view.data, view.n, view.type == kTypeData};
        if (!packet->more)
          link_send_ack();
        return kCamOk;
      }
      if (check == kCamOk) {
        resend = mayResend;  // the camera did not take the command
      } else if (check == kCamUnexpectedReply && !first &&
                 g_receive[1] == static_cast<uint8_t>(g_link.rxSeq - 1)) {
        // The packet before, again: our ACK was lost. Acknowledge and drop it.
        if (!anotherTry())
          return abandon();
        link_send_ack();
        continue;
      }
      if (!resend) {
        link_count_retry(check == kCamOk ? kCamBadPacket : check);
        link_drain();
      }
    } else {
      if (got < 0 && g_receive[0] == kSwitchedOff) {
        g_link.state = kCamStateOff;
        return kCamSwitchedOff;
      }
      link_count_retry(kCamRetriesUsedUp);
      link_drain();
      resend = got == 0 && mayResend;
    }
    if (resend) {
      if (!anotherTry())
        return kCamRetriesUsedUp;
      sendCommand = true;
      continue;
    }
    if (!anotherTry())
      return abandon();
    if (link_send_control(kNak) == kCamSwitchedOff)
      return kCamSwitchedOff;
  }
}

int link_read_data(int reg, uint64_t size, const ProgressRun& progress, DataSink sink) {
  uint64_t position = progress.start;
  uint64_t received = 0;
  uint64_t previous = 0;
  for (bool first = true;; first = false) {
    if (g_link.callback) {
      position += progress.total ? previous * kProgressScale / progress.total : 0;
      if (!ReportPercent(position >> 6))
        return kCamStoppedByCallback;
    }
    DataPacket packet;
    g_link.reconnected = false;
    const int code = link_run_command([&] { return link_read_data_packets(first, reg, &packet); }, true);
    if (code != kCamOk)
      return code;
    const size_t fits = static_cast<size_t>(std::min<uint64_t>(packet.n, size - received));
    if (fits != 0) {
      if (const int failed = sink(packet.data, fits))
        return failed;
    }
    if (fits < packet.n)
      return kCamBadPacket;  // more than the camera announced
    received += packet.n;
    previous = packet.n;
    if (!packet.more)
      break;
  }
  if (received != size)
    return kCamBadPacket;
  if (progress.finishes)
    ReportPercent(100);
  return kCamOk;
}

int link_read_data(int reg, uint8_t* destination, uint64_t size, const ProgressRun& progress) {
  uint64_t at = 0;
  return link_read_data(reg, size, progress, [&](const uint8_t* data, size_t n) {
    std::memcpy(destination + at, data, n);
    at += n;
    return kCamOk;
  });
}

int link_read_string(int reg, uint8_t* buffer, size_t capacity, size_t* n) {
  *n = 0;
  DataPacket packet;
  if (const int code = ReadOnePacket(reg, &packet))
    return code;
  *n = std::min(packet.n, capacity);
  std::memcpy(buffer, packet.data, *n);
  return packet.n > capacity ? kCamBadPacket : kCamOk;
}

int link_read_text(int reg, char* text, size_t capacity) {
  text[0] = '\0';
  DataPacket packet;
  if (const int code = ReadOnePacket(reg, &packet))
    return code;
  const auto* zero = static_cast<const uint8_t*>(std::memchr(packet.data, 0, packet.n));
  const size_t length = zero ? static_cast<size_t>(zero - packet.data) : packet.n;
  const size_t kept = std::min(length, capacity - 1);
  std::memcpy(text, packet.data, kept);
  text[kept] = '\0';
  return kept < length ? kCamBadPacket : kCamOk;
}

int link_read_record(int reg, const RecordLayout& layout, void* record) {
  std::memset(record, 0, layout.hostSize);
  DataPacket packet;
  if (const int code = ReadOnePacket(reg, &packet))
    return code;
  if (packet.n > layout.wireSize)
    return kCamBadPacket;
  DecodeRecord(layout, packet.data, packet.n, record);
  return kCamOk;
}

int link_write_data_packets(const uint8_t* bytes, size_t count, int reg, uint8_t subtype) {
  g_link.txSeq = 0;
  // A first chunk of a whole 2048 bytes leaves room for the command's two bytes.
  size_t chunk = std::min(count, kMaxSendChunk);
  if (chunk == kMaxSendChunk)
    chunk -= 2;
  uint8_t packet[kPacketOverhead + kMaxSendChunk + 2];
  uint8_t* data = packet + kHeaderSize;
  size_t sent = 0;
  for (bool command = true; command || sent < count; command = false) {
    size_t length;
    if (command) {
      data[0] = kCmdWriteData;
      data[1] = static_cast<uint8_t>(reg);
      std::memcpy(data + 2, bytes, chunk);
      length = link_build_packet(data, chunk + 2, packet, subtype, 0, g_link.txSeq);
    } else {
      chunk = std::min(count - sent, kMaxSendChunk);
      const uint8_t type = sent + chunk < count ? kTypeData : kTypeLastData;
      std::memcpy(data, bytes + sent, chunk);
      length = link_build_packet(data, chunk, packet, 0, type, g_link.txSeq);
    }
    if (const int code = link_send_until_ack(packet, length, kDataReplyTries, link_data_reply_code))
      return code;
    sent += chunk;
    const uint64_t value = count ? 1600 - (count - sent) * uint64_t{1600} / count : 1600;
    if (!ReportPercent(value >> 4))
      return kCamStoppedByCallback;
  }
  return kCamOk;
}

int link_write_data(int reg, const uint8_t* bytes, size_t count) {
  return link_run_command([&] { return link_write_data_packets(bytes, count, reg, kSubtypeCommand); }, false);
}

int link_write_string(int reg, const char* text) {
  if (text == nullptr)
    return kCamBadArgument;
  const size_t length = strnlen(text, kMaxText + 1);
  if (length > kMaxText)
    return kCamBadArgument;
  return link_write_data(reg, reinterpret_cast<const uint8_t*>(text), length);
}

int link_write_record(int reg, const RecordLayout& layout, const void* record) {
  uint8_t wire[kMaxSendChunk];
  EncodeRecord(layout, record, wire);
  return link_write_data(reg, wire, layout.wireSize);
}

}  // namespace camlink
