// Who is told when the layer ends the process by itself (a close request, SIGTERM, SIGINT): a
// recording, which writes its last line then. Kept apart so that a signal handler can read it.
#include <csignal>

#include "backend.h"
#include "platform.h"

namespace {
// Set before the window opens and read by a signal handler: a plain pointer store.
void (*volatile gEndingHook)(platform::Ending) = nullptr;
}  // namespace

namespace platform {
EndingHook set_ending_hook(EndingHook hook) {
  EndingHook before = gEndingHook;
  gEndingHook = hook;
  return before;
}
}  // namespace platform

namespace core {
void process_ending(bool fromSignal) {
  void (*hook)(platform::Ending) = gEndingHook;
  if (hook) hook(fromSignal ? platform::Ending::signal : platform::Ending::close);
}
}  // namespace core
