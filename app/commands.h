// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry points: the window, and the command-line subcommands that run the
// same libraries without one.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "session/sites.h"

namespace velmora {
class Clock;
class SettingsStore;
}

namespace velmora::app {

// What every subcommand receives: its own arguments (after the subcommand word), the
// streams, the settings store and the clock.
struct CliContext {
  std::vector<std::string> args;
  std::ostream& out;
  std::ostream& err;
  SettingsStore& settings;
  const Clock& clock;
  std::string dataFolder;  // where UFMODES.JMF and the help files are
  // Where the terminal console writes its lines (the same standard output as `out`).
  std::FILE* outFile = stdout;
  // --site NAME: the named site of the run (its latitude, longitude and zone take the place of
  // the stored site's; --lat, --lon and --tz still win).
  std::optional<NamedSite> site = std::nullopt;
};

// Exit codes of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the command ran but could not finish its work
inline constexpr int kExitUsage = 2;    // bad option or value; nothing was done

int Main(int argc, char** argv);

int RunSky(CliContext& ctx);
int RunSettings(CliContext& ctx);
int RunPredict(CliContext& ctx);
int RunReport(CliContext& ctx);
int RunNext(CliContext& ctx);
// Follows the predicted storms on the clock until SIGINT, SIGTERM or SIGHUP: a line at each
// begin and end, and the program of --exec run for each.
int RunWatch(CliContext& ctx);
// The storms of the coming night, in local time.
int RunTonight(CliContext& ctx);
// The main window; argc/argv go to the window system.
int RunWindow(int argc, char** argv, CliContext& ctx);
// The console on a terminal; argc/argv go to the event loop's application object.
int RunConsole(int argc, char** argv, CliContext& ctx);

// The folder of the program's data files: next to the executable when UFMODES.JMF is there
// (a build tree), else the installed share/velmora beside bin/, else the executable's folder.
std::string FindDataFolder(const std::string& executablePath);

// Site options shared by the subcommands: --lat DEG (north) and --lon DEG (WEST), each a
// number or a D:M:S text. Returns false after writing one error line to err.
struct SiteOptions {
  std::optional<float> latitude;
  std::optional<float> longitude;
};
bool ParseSiteOption(const std::string& option, const std::string& value, SiteOptions& site,
                     std::ostream& err);

}  // namespace velmora::app
