// The one decision about the console a program runs in.
#include "launch.h"

namespace d88cut {

Launch decideLaunch(const console::ConsoleFacts& facts, bool anyArgument, bool folderGiven) {
  const bool ownWindow = facts.processes == 1 && facts.window && facts.input && facts.output;
  return {ownWindow, ownWindow && !folderGiven, ownWindow && !anyArgument};
}

}  // namespace d88cut
