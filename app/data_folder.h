// Where the program finds res/: the working directory, or on Windows the program's own folder.
#pragma once

// On Windows, when the working directory has no res/ folder (a shortcut or another program started
// the game from elsewhere), makes the folder of the running exe the working directory. Elsewhere
// the launcher sees to it and this does nothing.
void UseProgramFolderForData();
