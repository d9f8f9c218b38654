// Where the program finds res/: the working directory, or else the folder the platform keeps the data in.
#pragma once

// When the working directory has no res/ folder (on Windows a shortcut or another program may
// have started the game from elsewhere), makes the platform's data folder, the running exe's
// own there, the working directory. Where the launcher sees to it, this does nothing.
void UseProgramFolderForData();
