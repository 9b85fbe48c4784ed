#include "text.h"

#include <iconv.h>

#include <cstdint>

namespace learn {

namespace {
// What cannot be converted is left out; the texts here are short.
std::string convert(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (reinterpret_cast<std::intptr_t>(cd) == -1) return text;
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outAt = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &in, &inLeft, &outAt, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    if (r == static_cast<size_t>(-1) && outLeft == sizeof buffer) {
      // A byte that does not convert: skip it.
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}
}  // namespace

std::string gbkToUtf8(const std::string& gbk) { return convert("UTF-8", "GB18030", gbk); }
std::string utf8ToGbk(const std::string& utf8) { return convert("GB18030", "UTF-8", utf8); }
std::string canvasText(const char* translated) { return utf8ToGbk(translated); }

}  // namespace learn
