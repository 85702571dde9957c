// The start-up folder: at boot the shell starts the program of every shortcut
// in it, in the order of their names, as the platform's shell does. A
// shortcut that cannot be read or whose program cannot start is passed over.
#pragma once

void RunStartupFolder();
