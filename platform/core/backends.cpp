// The backends the program can choose from, and the clock they and the core keep time by.
#include <cstring>
#include <ctime>

#include "backend.h"

namespace core {

namespace {
// Every backend built in, the default first. A new backend adds its table here.
const Backend* const kBackends[] = {&kSdlBackend, &kHeadlessBackend};

const Backend* gInUse = kBackends[0];
}  // namespace

const Backend& backend() { return *gInUse; }

const Backend* find_backend(const char* name) {
  if (!name) return nullptr;
  for (const Backend* b : kBackends)
    if (std::strcmp(b->name, name) == 0) return b;
  return nullptr;
}

void set_backend(const Backend& backend) { gInUse = &backend; }

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
}  // namespace core
