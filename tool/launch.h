// How d88cut behaves in the console it was started in. Started from
// Explorer on Windows (an image dropped on the program, or a double-click)
// it has a console window of its own, which closes the moment it ends and
// whose current directory is no place the user chose: it then writes the
// files beside the first image and waits for Enter before it ends.
#pragma once

#include "console.h"

namespace d88cut {

struct Launch {
  bool waitForEnter = false;           // say what was done, then wait for Enter
  bool filesBesideFirstImage = false;  // write in the first image's folder (a folder named first holds it)
};

// From the console's facts and whether the user named a folder (-d): a
// console window of its own is one this program alone is attached to, with
// a window, that standard input and output both are. From a shell, a
// script or a pipe, or started without a window, nothing changes.
Launch decideLaunch(const console::ConsoleFacts& facts, bool folderGiven);

}  // namespace d88cut
