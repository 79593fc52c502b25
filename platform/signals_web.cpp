// Signals in the page: none reaches it, and a page that is closed takes
// its memory, the temporaries with it.
#include "signals.h"

namespace platform {

void handleSignals() {}

void beginTemporary(const char* /*path*/) {}

bool ending() { return false; }

void endTemporary() {}

}  // namespace platform
