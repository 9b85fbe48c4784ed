// The backends listed in platform/core/backends.cpp are chosen by name; a name that is not
// listed (the template's, a test's own backend) chooses nothing.
#include "headless.h"

TEST(Backends, ChosenByTheirRegisteredNames) {
  struct Case {
    const char* name;
    bool known;
  } cases[] = {{"sdl", true},       {"headless", true},  {"SDL", false},  {"", false},
               {"template", false}, {"stand-in", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    platform::use_backend("headless");
    EXPECT_EQ(platform::use_backend(c.name), c.known);
    // An unknown name leaves the backend in use as it was.
    EXPECT_STREQ(platform::backend_name(), c.known ? c.name : "headless");
  }
  platform::use_backend("headless");
}
