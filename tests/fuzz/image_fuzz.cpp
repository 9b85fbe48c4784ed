// loadimage on any file content: it loads a picture or leaves the image as it was, and a loaded
// picture can be drawn.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics.h"
#include "platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::use_backend("headless");
  initgraph(64, 64);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/glossavo-image-fuzz-" + std::to_string(getpid()) + ".png";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  IMAGE image(3, 2);
  int result = loadimage(&image, path.c_str());
  if (result != 0 && (image.getwidth() != 3 || image.getheight() != 2)) std::abort();  // must be kept
  if (result == 0) {
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(GetImageHDC(nullptr), 0, 0, 64, 64, GetImageHDC(&image), 0, 0, image.getwidth(),
               image.getheight(), blend);
  }
  return 0;
}
