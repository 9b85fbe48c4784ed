// The backends register themselves from their own files, which nothing else refers to: both
// must be in the program (the platform library is linked whole) and be chosen by name.
#include "headless.h"

TEST(Backends, ChosenByTheirRegisteredNames) {
  struct Case {
    const char* name;
    bool known;
  } cases[] = {{"sdl", true}, {"headless", true},  {"SDL", false},
               {"", false},   {"template", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    platform::use_backend("headless");
    EXPECT_EQ(platform::use_backend(c.name), c.known);
    // An unknown name leaves the backend in use as it was.
    EXPECT_STREQ(platform::backend_name(), c.known ? c.name : "headless");
  }
  platform::use_backend("headless");
}
