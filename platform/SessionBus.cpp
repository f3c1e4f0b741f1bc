#include "platform/SessionBus.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform {
namespace {

// A desktop service that does not answer within this is taken as absent; the
// command waits on it.
constexpr int kCallTimeoutMs = 3000;

std::string SessionBusAddress(const GioFunctions& gio) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An address that asks for a bus to be launched names none that runs.
  if (address && *address)
    return std::string_view(address).find("autolaunch:") == std::string_view::npos ? address : "";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime)
    return {};
  const std::string socket = std::string(runtime) + "/bus";
  struct stat info {};
  if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
    return {};
  gchar* escaped = gio.dbusAddressEscapeValue(socket.c_str());
  const std::string unixAddress = std::string("unix:path=") + escaped;
  gio.free(escaped);
  return unixAddress;
}

}  // namespace

void VariantRelease::operator()(GVariant* variant) const {
  if (const GioFunctions* gio = Gio())
    gio->variantUnref(variant);
}

std::unique_ptr<SessionBus> SessionBus::Connect(const GioFunctions& gio) {
  const std::string address = SessionBusAddress(gio);
  if (address.empty())
    return nullptr;
  GError* error = nullptr;
  GDBusConnection* connection = gio.dbusConnectionNewForAddressSync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!connection) {
    if (error)
      gio.errorFree(error);
    return nullptr;
  }
  return std::unique_ptr<SessionBus>(new SessionBus(gio, connection));
}

SessionBus::~SessionBus() {
  gio_.dbusConnectionCloseSync(connection_, nullptr, nullptr);
  gio_.objectUnref(connection_);
}

VariantPtr SessionBus::Call(const BusMethod& method, GVariant* parameters, const char* replyType) const {
  GError* error = nullptr;
  GVariant* reply = gio_.dbusConnectionCallSync(connection_, method.service, method.object, method.interface,
                                                method.member, parameters,
                                                reinterpret_cast<const GVariantType*>(replyType),
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
  if (error)
    gio_.errorFree(error);
  return VariantPtr(reply);
}

}  // namespace platform
