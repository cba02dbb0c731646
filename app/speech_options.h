// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the two speaking front ends (the window and the terminal console).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class QIcon;
class QObject;

namespace velmora::app {

struct SpeechOptions {
  std::string transcript;  // every utterance is appended to this file
  bool quiet = false;      // no speech engine at all (the transcript still records)
};

// Reads --transcript FILE and --quiet of `command` ("" for the window, or "console"); any other
// argument is an error (one line on err naming "velmora" or "velmora console", and the usage
// line). --config-dir and its folder are passed over (the command line took them before).
bool ParseSpeechOptions(const std::vector<std::string>& args, const std::string& command,
                        SpeechOptions& options, std::ostream& err);

// After the Qt application object exists: Qt has switched the C library to the user's
// locale, and numbers are read and written with "." whatever the locale, so the numeric
// category goes back to the C form; the application name is the settings' one.
void SettleQtApplication();

// Of the Qt platform names in `platforms` ("xcb", "wayland;xcb", "offscreen:options"; empty:
// the toolkit's defaults, Wayland then X), those whose plug-in is installed, joined by ';'
// (the toolkit stops the program when none of the named ones can be loaded). With a plug-in
// folder named by QT_QPA_PLATFORM_PLUGIN_PATH or QT_PLUGIN_PATH the names are kept as given.
std::string InstalledPlatforms(const std::string& platforms);

// The program's icon in the sizes found beside its data folder, in the icon theme's layout
// (icons/hicolor/NxN/apps/velmora.png): in the data folder itself (a build tree) or in the
// share/icons folder beside it (an installation). Else the icon theme's "velmora".
QIcon ProgramIcon(const std::string& dataFolder);

// The folder the program was started in, which stays the current folder: every relative path
// the user gives (options, settings) means a file of it. The transcript's name is made whole
// here, once. The program's own data files are opened by their full paths.
std::string StartupFolder(SpeechOptions& options);

// Asks the accessibility bus whether a screen reader runs (its ScreenReaderEnabled state) and
// calls `answer` with the result through the event loop; false when there is no such bus or
// it does not answer within a second. Returns at once.
void AskScreenReaderRunning(QObject* context, std::function<void(bool)> answer);

// What start-up says once when a screen reader runs and the user has never chosen.
inline constexpr const char* kScreenReaderProposal =
    "A screen reader is running. Type READER and press Enter to hear the replies through it.";

// The line the window shows about its voice: while the engine starts, that it does; when the
// voice is silent, why (a sentence ending in "the program runs silently."); else nothing.
std::string VoiceStatusText(bool starting, const std::string& silentReason);

}  // namespace velmora::app
