// Gives back the resident pages of read-only font file mappings (see font_pages.h).
#include "font_pages.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace core {

namespace {
bool is_font_file(const char* path) {
  size_t n = std::strlen(path);
  for (const char* extension : {".ttf", ".ttc", ".otf", ".TTF", ".TTC", ".OTF"})
    if (n > 4 && std::strcmp(path + n - 4, extension) == 0) return true;
  return false;
}
}  // namespace

void release_font_pages() {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return;
  char line[4096];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long begin = 0, end = 0;
    char permissions[8] = {};
    int pathAt = 0;
    if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &begin, &end, permissions, &pathAt) < 3 ||
        pathAt == 0)
      continue;
    char* path = line + pathAt;
    path[std::strcspn(path, "\n")] = '\0';
    // Only mappings nobody can write to: their pages always equal the file's, so dropping them
    // loses nothing.
    if (permissions[1] != '-' || !is_font_file(path)) continue;
    // The address comes from /proc as a number: a cast is the only way to name it.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);  // NOLINT(performance-no-int-to-ptr)
  }
  std::fclose(maps);
}

}  // namespace core
