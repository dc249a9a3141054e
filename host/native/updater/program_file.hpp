#pragma once
// The running program's own file, the update's download file, and how a verified update takes
// the program's place. The two systems differ in that last step:
// - Linux: the update is the program file itself. It is downloaded into a temporary file in the
//   program's folder and renamed over the program, so the replacement is one atomic step of the
//   file system, and until then (or whenever anything fails) the old program stays whole. The
//   new program is then started and this one ends.
// - Windows: a running .exe cannot be replaced, so the update is an installer. It is downloaded
//   into the user's temporary folder and started in passive mode; this program then ends at once
//   so the installer can replace it, and the installer starts the program again.
// (program_file.cpp for Linux, win32/program_file_win32.cpp for Windows.)

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/result.hpp"

namespace tavrin {

// The path of the running executable, as the system names it now (read at start-up, before an
// update could replace the file).
Result<std::string> runningProgramPath();

// A new, empty, private file for the download (beside the program on Linux, in the user's
// temporary folder on Windows); its path. Fails with a sentence the user can act on when the
// folder cannot be written (no permission).
Result<std::string> makeDownloadFile(const std::string& programPath);

// The download file opened for writing from its start, not inherited by programs this one
// starts; null when it cannot be opened.
std::FILE* openDownloadFile(const std::string& path);

// Removes a download that is not (or no longer) wanted; a missing file is not an error.
void removeDownloadFile(const std::string& path);

// What the program does once install succeeded: start the new program itself, or end so the
// installer can do its work.
enum class AfterInstall { restartProgram, endProgram };

// Checks the file once more while it is held; the installer is started only when it succeeds.
using HeldFileCheck = std::function<Result<bool>(const std::string& path)>;

// Puts the verified download in the program's place (see the top of this file). On Windows the
// download is held open against any change or removal by another process from before checkHeld
// until the installer has started, so the file that runs, perhaps with the administrator's rights
// an installer asks for, is the file that was checked. Linux renames it over the program
// (replaceProgram) with the user's own rights, which could change the program file anyway, and
// does not call checkHeld. On failure the program is untouched and the download removed.
Result<AfterInstall> installDownload(const std::string& downloadPath, const std::string& programPath,
                                     const HeldFileCheck& checkHeld);

// Gives the temporary file the program file's permission bits (and owner and group, as far as
// the process may), flushes it, and renames it over the program. On failure the program file is
// untouched and the temporary file is removed. (Linux only.)
Result<bool> replaceProgram(const std::string& temporaryPath, const std::string& programPath);

// The arguments this process was started with, its own name first.
std::vector<std::string> runningArguments();

// Starts the program at path with these arguments (the first is its name), in the current
// folder and environment, as a process of its own.
Result<bool> startProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tavrin
