// The user's language on POSIX systems: the locale's variables, read as the
// C library and GNU gettext read them for LC_MESSAGES, without setting a
// locale.
#include <cstdlib>

#include "language.h"

namespace platform {

Language userLanguage() {
  return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"),
                          std::getenv("LANGUAGE"));
}

}  // namespace platform
