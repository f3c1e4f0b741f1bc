#pragma once
// The user's session bus, for the desktop's own services. Only a bus that is
// already running is used (none is launched), and a call never starts the
// service it names: a desktop that is not running is left alone.

#include <memory>

#include "platform/Gio.h"

namespace platform {

// One method of a service on the bus.
struct BusMethod {
  const char* service;
  const char* object;
  const char* interface;
  const char* member;
};

struct VariantRelease {
  void operator()(GVariant* variant) const;
};
using VariantPtr = std::unique_ptr<GVariant, VariantRelease>;

class SessionBus {
 public:
  // The bus at DBUS_SESSION_BUS_ADDRESS, else at $XDG_RUNTIME_DIR/bus when
  // that socket exists; null when there is none or it refuses us.
  static std::unique_ptr<SessionBus> Connect(const GioFunctions& gio);
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // Calls `method` with `parameters` (a tuple; a floating one is taken). The
  // reply, checked against `replyType` (a type string); null when the service
  // is not on the bus, answers an error or answers something else.
  VariantPtr Call(const BusMethod& method, GVariant* parameters, const char* replyType) const;

  const GioFunctions& Functions() const { return gio_; }

 private:
  SessionBus(const GioFunctions& gio, GDBusConnection* connection) : gio_(gio), connection_(connection) {}

  const GioFunctions& gio_;
  GDBusConnection* connection_;  // owned
};

}  // namespace platform
