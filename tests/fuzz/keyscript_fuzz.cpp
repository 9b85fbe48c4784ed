// The trace tool's key script on any text: it parses or says why not, and what it accepts is
// well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<trace::KeySpan> spans;
  std::string error;
  bool ok = trace::parseKeyScript(text, spans, error);
  if (!ok && error.empty()) std::abort();
  if (ok) {
    for (const trace::KeySpan& span : spans) {
      if (span.first < 1 || span.last < span.first || span.keys.empty()) std::abort();
      trace::keyHeldInFrame(spans, span.first, span.keys[0]);
    }
  }
  return 0;
}
