// The one decision about the console d88cut runs in.
#include "launch.h"

namespace d88cut {

Launch decideLaunch(const console::ConsoleFacts& facts, bool folderGiven) {
  const bool ownWindow = facts.processes == 1 && facts.window && facts.input && facts.output;
  return {ownWindow, ownWindow && !folderGiven};
}

}  // namespace d88cut
