// GBK to UTF-8 through glibc iconv, with U+FFFD for bytes that are not GBK.
#include "gbk.h"

#include "platform.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace core {

namespace {
bool is_ascii(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p >= 0x80) return false;
  return true;
}
}  // namespace

std::string gbk_to_utf8(const char* text) {
  if (!text) return std::string();
  if (is_ascii(text)) return std::string(text);

  // One converter for the whole run: opening one costs far more than a conversion.
  // iconv's failure value is (iconv_t)-1, an integer cast to a pointer by its definition.
  static iconv_t converter = [] {
    iconv_t c = iconv_open("UTF-8", "CP936");
    return c != (iconv_t)-1 ? c : iconv_open("UTF-8", "GBK");  // NOLINT(performance-no-int-to-ptr)
  }();
  std::string out;
  size_t inLeft = std::strlen(text);
  char* in = const_cast<char*>(text);
  // No converter at all: keep the ASCII, mark the rest.
  if (converter == (iconv_t)-1) {  // NOLINT(performance-no-int-to-ptr)
    for (; *in; ++in) out += (static_cast<unsigned char>(*in) < 0x80) ? std::string(1, *in) : "\xEF\xBF\xBD";
    return out;
  }
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (result == (size_t)-1 && errno != E2BIG) {
      // An invalid or cut-off sequence: replace one byte and carry on after it.
      out += "\xEF\xBF\xBD";
      ++in;
      --inLeft;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}
}  // namespace core

std::string platform::gbk_to_utf8(const std::string& gbk) { return core::gbk_to_utf8(gbk.c_str()); }
