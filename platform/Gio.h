#pragma once
// GIO and GLib, loaded when first needed: processes that never trash a file,
// ask for the desktop's folders nor set its background do not pay their
// start-up. The headers give
// the types only; the platform does not link the libraries.

#include <gio/gio.h>
#include <string>

namespace platform {

// The GIO and GLib functions the platform calls.
struct GioFunctions {
  decltype(&g_vfs_get_local) vfsGetLocal;
  decltype(&g_vfs_get_file_for_path) vfsGetFileForPath;
  decltype(&g_file_trash) fileTrash;
  decltype(&g_io_error_quark) ioErrorQuark;
  decltype(&g_error_free) errorFree;
  decltype(&g_object_unref) objectUnref;
  decltype(&g_get_user_special_dir) getUserSpecialDir;
  decltype(&g_settings_schema_source_get_default) settingsSchemaSourceGetDefault;
  decltype(&g_settings_schema_source_lookup) settingsSchemaSourceLookup;
  decltype(&g_settings_schema_has_key) settingsSchemaHasKey;
  decltype(&g_settings_schema_unref) settingsSchemaUnref;
  decltype(&g_settings_new_full) settingsNewFull;
  decltype(&g_settings_set_string) settingsSetString;
  decltype(&g_settings_sync) settingsSync;
  decltype(&g_dbus_address_escape_value) dbusAddressEscapeValue;
  decltype(&g_dbus_connection_new_for_address_sync) dbusConnectionNewForAddressSync;
  decltype(&g_dbus_connection_call_sync) dbusConnectionCallSync;
  decltype(&g_dbus_connection_close_sync) dbusConnectionCloseSync;
  decltype(&g_variant_new) variantNew;
  decltype(&g_variant_n_children) variantNChildren;
  decltype(&g_variant_get_child) variantGetChild;
  decltype(&g_variant_unref) variantUnref;
  decltype(&g_utf8_validate) utf8Validate;
  decltype(&g_free) free;
};

// The functions, loaded once for the process on the first call; null when GIO
// cannot be loaded, and then `error`, when given, receives the reason.
const GioFunctions* Gio(std::string* error = nullptr);

}  // namespace platform
