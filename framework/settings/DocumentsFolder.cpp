#include "framework/settings/DocumentsFolder.h"

#include <glib.h>

namespace settings {

std::string UserDocumentsFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  return folder ? folder : "";
}

}  // namespace settings
