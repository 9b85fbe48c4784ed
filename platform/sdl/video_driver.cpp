// Choosing between SDL's Wayland and X11 drivers. Native Wayland is sharper under fractional
// scaling than XWayland, but SDL draws a Wayland window's title bar only through libdecor and a
// decoration plugin: without them the window would have no frame to move or close it by.
#include <dirent.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop.h"

namespace desktop {

namespace {
bool has_plugin(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    size_t n = std::strlen(entry->d_name);
    if (n > 3 && std::strcmp(entry->d_name + n - 3, ".so") == 0) found = true;
  }
  closedir(dir);
  return found;
}

bool libdecor_with_plugin() {
  void* library = dlopen("libdecor-0.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return false;
  // libdecor looks for its plugins in LIBDECOR_PLUGIN_DIR when set, else in libdecor/plugins-1
  // beside the library itself.
  std::string folder;
  if (const char* own = std::getenv("LIBDECOR_PLUGIN_DIR")) {
    folder = own;
  } else {
    Dl_info where{};
    void* symbol = dlsym(library, "libdecor_new");
    if (symbol && dladdr(symbol, &where) && where.dli_fname) {
      folder = where.dli_fname;
      folder = folder.substr(0, folder.rfind('/') + 1) + "libdecor/plugins-1";
    }
  }
  dlclose(library);
  return !folder.empty() && has_plugin(folder);
}
}  // namespace

bool prefer_wayland() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display && *display && libdecor_with_plugin();
}
}  // namespace desktop
