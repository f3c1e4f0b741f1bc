#include "platform/UserFolders.h"

#include <glib.h>

namespace platform {

std::string DocumentsFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  return folder ? folder : std::string();
}

}  // namespace platform
