#include "platform/Gio.h"

#include <mutex>

#include "platform/DynamicLibrary.h"
#include "platform/FaultInjection.h"

namespace platform {
namespace {

constexpr const char* kGioLibrary = "libgio-2.0.so.0";

struct LoadedGio {
  DynamicLibrary library;  // GIO never unloads (NODELETE): closing it at exit is harmless
  GioFunctions functions{};
  bool loaded = false;
  std::string error;
};

template <typename Function>
void Resolve(DynamicLibrary& library, const char* name, Function* function, bool* ok) {
  *function = reinterpret_cast<Function>(library.Symbol(name));
  *ok = *ok && *function;
}

void Load(LoadedGio* gio) {
  if (fault::Armed() && fault::GioRefused()) {
    gio->error = std::string(kGioLibrary) + ": not loaded (test hook)";
    return;
  }
  if (!gio->library.Open(kGioLibrary)) {
    gio->error = gio->library.Error();
    return;
  }
  GioFunctions& f = gio->functions;
  bool ok = true;
  Resolve(gio->library, "g_vfs_get_local", &f.vfsGetLocal, &ok);
  Resolve(gio->library, "g_vfs_get_file_for_path", &f.vfsGetFileForPath, &ok);
  Resolve(gio->library, "g_file_trash", &f.fileTrash, &ok);
  Resolve(gio->library, "g_io_error_quark", &f.ioErrorQuark, &ok);
  Resolve(gio->library, "g_error_free", &f.errorFree, &ok);
  Resolve(gio->library, "g_object_unref", &f.objectUnref, &ok);
  Resolve(gio->library, "g_get_user_special_dir", &f.getUserSpecialDir, &ok);
  Resolve(gio->library, "g_settings_schema_source_get_default", &f.settingsSchemaSourceGetDefault, &ok);
  Resolve(gio->library, "g_settings_schema_source_lookup", &f.settingsSchemaSourceLookup, &ok);
  Resolve(gio->library, "g_settings_schema_has_key", &f.settingsSchemaHasKey, &ok);
  Resolve(gio->library, "g_settings_schema_unref", &f.settingsSchemaUnref, &ok);
  Resolve(gio->library, "g_settings_new_full", &f.settingsNewFull, &ok);
  Resolve(gio->library, "g_settings_set_string", &f.settingsSetString, &ok);
  Resolve(gio->library, "g_settings_sync", &f.settingsSync, &ok);
  Resolve(gio->library, "g_dbus_address_escape_value", &f.dbusAddressEscapeValue, &ok);
  Resolve(gio->library, "g_dbus_connection_new_for_address_sync", &f.dbusConnectionNewForAddressSync, &ok);
  Resolve(gio->library, "g_dbus_connection_call_sync", &f.dbusConnectionCallSync, &ok);
  Resolve(gio->library, "g_dbus_connection_close_sync", &f.dbusConnectionCloseSync, &ok);
  Resolve(gio->library, "g_variant_new", &f.variantNew, &ok);
  Resolve(gio->library, "g_variant_n_children", &f.variantNChildren, &ok);
  Resolve(gio->library, "g_variant_get_child", &f.variantGetChild, &ok);
  Resolve(gio->library, "g_variant_unref", &f.variantUnref, &ok);
  Resolve(gio->library, "g_utf8_validate", &f.utf8Validate, &ok);
  Resolve(gio->library, "g_free", &f.free, &ok);
  gio->loaded = ok;
  if (!ok)
    gio->error = gio->library.Error();
}

}  // namespace

const GioFunctions* Gio(std::string* error) {
  static LoadedGio gio;
  static std::once_flag once;
  std::call_once(once, Load, &gio);
  if (!gio.loaded && error)
    *error = gio.error;
  return gio.loaded ? &gio.functions : nullptr;
}

}  // namespace platform
