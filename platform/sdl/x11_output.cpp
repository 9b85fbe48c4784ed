// Xlib's own request buffer; see x11_output.h. Apart, since Xlib's internal header defines many
// short macro names.
#include "x11_output.h"

#include <X11/Xlibint.h>

namespace x11 {
bool output_held(Display* display) { return display->bufptr != display->buffer; }
}  // namespace x11
