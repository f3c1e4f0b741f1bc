#pragma once
// The exchanges every camera command is made of: register write, register
// read and action, with their retry tables; and the range-tested, reconnecting
// register and action commands built on them.

#include <cstddef>
#include <cstdint>

namespace camlink {

// The preamble, then up to four sends of a built packet, each followed by a
// reply byte (`replyTries` reads of 500 ms) that `reply` turns into a code:
// 0 acknowledged, 20 switched off, else the last code (8 when a send failed).
int link_send_until_ack(const uint8_t* packet, size_t length, int replyTries, int (*reply)(int));

// The code of a reply byte to an action or a data packet: 0 for ACK, 20 for
// 0xFF, else 8.
int link_data_reply_code(int reply);

// One register write: 0 when acknowledged, else the last try's code.
int link_write_register(uint32_t value, int reg, uint8_t subtype);

// One register read: 0 with the value, else 10 or 20.
int link_read_register(uint32_t* value, int reg);

// One action: 0 when acknowledged, else 8 or 20.
int link_send_action(int code, int argument);

// Range test, readiness, then the write with reconnect and repeat; the code.
int link_set_register(int reg, uint32_t value);

// Readiness, the read with reconnect and repeat, then the range test: the
// value, or -1 with the code in the error register, or kInterrupted when an
// interruptible read met a reconnect.
int64_t link_get_register(int reg, bool interruptible);

// Readiness, the action with reconnect and repeat; on success the link is
// busy until `deadlineMs` from now (clamped to 2^31 - 1 ms).
int link_action(int code, int argument, uint64_t deadlineMs);

}  // namespace camlink
