// The user's language on Windows: the language of the user's interface,
// which the environment's LANG does not change.
#include <windows.h>

#include "language.h"

namespace platform {

Language userLanguage() { return languageOfLangId(GetUserDefaultUILanguage()); }

}  // namespace platform
