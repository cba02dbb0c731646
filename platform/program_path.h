// SPDX-License-Identifier: GPL-3.0-or-later
// Where the running program's executable is, and the user's folders the program writes into.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The executable's full path (UTF-8), or "" when the system does not tell.
std::string ExecutablePath();

// The user's home folder ($HOME, on Windows %USERPROFILE%), or "" when there is none.
std::string HomeFolder();

// The documents folder named by the text of a desktop user-dirs file
// (XDG_DOCUMENTS_DIR="$HOME/Documents"), "$HOME" replaced by `home`; "" when the text names
// none, names the home folder itself, or names it relative to an unknown home.
std::string DocumentsFolderFromUserDirs(std::string_view userDirs, const std::string& home);

// The folder reports go to when the ReportFolder setting is empty: the user's documents folder
// from the desktop's user dirs ($XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs) when that folder exists, else the home folder, else "".
std::string DefaultReportFolder();

// The folder of a ReportFolder setting: the folder it names ("~" or "~/..." under the home
// folder; a relative name under startupFolder, the folder the program was started in), or,
// when it is empty, DefaultReportFolder(), or startupFolder when there is no such folder.
std::string ReportFolderOf(const std::string& setting, const std::string& startupFolder);

// A folder as the user is told it: under the home folder written "~/..." ("~" for the home
// folder itself), else as it is.
std::string FolderForUser(const std::string& folder, const std::string& home);

}  // namespace velmora
