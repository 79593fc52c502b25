// The user's language in the page: the one it shows, chosen by the
// browser's language or by the user's switch.
#include "language.h"
#include "web_system_state.h"

namespace platform {

Language userLanguage() { return web::pageLanguage(); }

}  // namespace platform
