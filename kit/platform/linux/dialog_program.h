// The file dialog of a program on PATH (zenity, kdialog), for desktops where no portal answers.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "kit/platform/linux/chooser_answer.h"

namespace kit {

// The dialog program to run, as a full path: zenity or kdialog from $PATH, kdialog first on
// KDE; "" when neither is there. A few looks at the file system, no more.
std::string FindDialogProgram();
// The program's arguments (the first its path) for one picture file titled `ask.title`.
std::vector<std::string> DialogArguments(const std::string& program, const ChooserAsk& ask);
// Runs `program`'s dialog as a child process and waits for its answer, the picked path on its
// standard output, or for `stopping` (then the child is ended).
ChooserAnswer RunDialogProgram(const std::string& program, const ChooserAsk& ask, const std::atomic<bool>& stopping);

}  // namespace kit
