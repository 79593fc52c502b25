// How d88cut and d88info behave in the console they were started in.
// Started from Explorer on Windows (images dropped on the program, or a
// double-click) a program has a console window of its own, which closes
// the moment it ends and whose current directory is no place the user
// chose: it then waits for Enter before it ends, says what to do when it
// was given nothing, and d88cut writes the files beside the first image.
#pragma once

#include "console.h"

namespace d88cut {

struct Launch {
  bool waitForEnter = false;           // say what was done, then wait for Enter
  bool filesBesideFirstImage = false;  // write in the first image's folder (a folder named first holds it)
  bool sayWhatToDo = false;            // a double-click: say how to give the program images, and no more
};

// From the console's facts, whether the program was given any argument,
// and whether the user named a folder (-d): a console window of its own is
// one this program alone is attached to, with a window, that standard
// input and output both are. From a shell, a script or a pipe, or started
// without a window, nothing changes.
Launch decideLaunch(const console::ConsoleFacts& facts, bool anyArgument, bool folderGiven);

}  // namespace d88cut
