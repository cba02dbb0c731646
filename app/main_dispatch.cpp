// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/cli_commands.h"
#include "app/commands.h"
#include "app/speech_options.h"
#include "ephemeris/textformat.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_zone_rules.h"
#include "platform/qt/qt_settings_backend.h"
#include "platform/posix/display.h"
#include "platform/posix/standard_output.h"
#include "platform/posix/terminal_io.h"
#include "platform/program_path.h"
#include "platform/settings_store.h"

namespace velmora::app {
namespace {

constexpr const char* kNoDisplay = "velmora: no display: use `velmora console` on a terminal\n";

void PrintOverviewUsage(std::ostream& err) {
  err << "usage: velmora [" << kConfigDirOption << " DIR] [COMMAND] [options]"
      << " (velmora help lists the commands)\n";
}

// What a command that printed on `out` ends with: its own exit code, or a failure when its
// output could not be written (a full disk, a closed pipe).
int Finish(int code, std::ostream& out, const DescriptorWriter& writer, std::ostream& err) {
  out.flush();
  if (writer.FirstError() == 0) return code;
  err << "velmora: write error: " << writer.FirstErrorText() << "\n";
  return code == kExitUsage ? code : kExitFailure;
}

// The options of every command, taken out of the arguments wherever they stand.
struct ProgramOptions {
  std::vector<std::string> args;   // the rest: the command word and its own arguments
  std::string configDir;           // --config-dir DIR (or --config-dir=DIR)
  std::optional<std::string> siteName;  // --site NAME (or --site=NAME)
};

// Takes --site and --config-dir out of `args`. False after the error line and the usage line
// of an option without its value.
bool TakeProgramOptions(std::vector<std::string> args, ProgramOptions& o, std::ostream& err) {
  const std::string joined = std::string(kConfigDirOption) + "=";
  for (size_t i = 0; i < args.size();) {
    const auto at = args.begin() + static_cast<long>(i);
    if (args[i] == kSiteOption || args[i].rfind(std::string(kSiteOption) + "=", 0) == 0) {
      const bool inOne = args[i] != kSiteOption;
      if (!inOne && i + 1 >= args.size()) {
        err << "velmora: " << kSiteOption << " needs a site's name\n";
        PrintOverviewUsage(err);
        return false;
      }
      o.siteName = inOne ? args[i].substr(std::string(kSiteOption).size() + 1) : args[i + 1];
      args.erase(at, at + (inOne ? 1 : 2));
    } else if (args[i] == kConfigDirOption) {
      if (i + 1 >= args.size()) {
        err << "velmora: " << kConfigDirOption << " needs a folder\n";
        PrintOverviewUsage(err);
        return false;
      }
      // Made whole at once: the folder the program was started in is what a relative name means.
      std::error_code ec;
      const std::filesystem::path whole = std::filesystem::absolute(args[i + 1], ec);
      o.configDir = ec || args[i + 1].empty() ? args[i + 1] : whole.lexically_normal().string();
      args.erase(at, at + 2);
    } else if (args[i].rfind(joined, 0) == 0) {
      o.configDir = args[i].substr(joined.size());
      args.erase(at);
    } else {
      ++i;
    }
  }
  o.args = std::move(args);
  return true;
}

// The command word (the first argument, unless it is an option), taken out of `args`; empty
// for the window.
std::string TakeCommandWord(std::vector<std::string>& args) {
  if (args.empty() || args[0].empty() || args[0][0] == '-') return {};
  std::string command = args[0];
  args.erase(args.begin());
  return command;
}

// velmora help [COMMAND]: the overview, or one command's help.
int RunHelp(const std::vector<std::string>& args, std::ostream& out, const DescriptorWriter& writer) {
  if (args.empty()) {
    PrintOverview(out);
    return Finish(kExitOk, out, writer, std::cerr);
  }
  if (AsksForHelp(args, *FindCommand("help"))) {
    PrintCommandHelp(out, *FindCommand("help"));
    return Finish(kExitOk, out, writer, std::cerr);
  }
  const CommandHelp* asked = args.size() == 1 ? FindCommand(args[0]) : nullptr;
  if (asked == nullptr || args[0].empty()) {
    std::cerr << "velmora help: " << (args.size() == 1 ? "unknown command " : "unexpected argument ")
              << args[args.size() == 1 ? 0 : 1] << "\n";
    std::cerr << "usage: " << FindCommand("help")->Synopsis() << "\n";
    return kExitUsage;
  }
  PrintCommandHelp(out, *asked);
  return Finish(kExitOk, out, writer, std::cerr);
}

// The window's options are checked, and the window system looked for, before the toolkit
// starts: it would stop the program without a word on either. kExitOk when the window can
// start, else the exit code after the error line.
int CheckWindowCanStart(const std::vector<std::string>& args, const CommandHelp& window) {
  const WindowArguments split = SplitWindowArguments(args);
  if (!split.error.empty()) {
    std::cerr << "velmora: " << split.error << "\n";
    std::cerr << "usage: " << window.Synopsis() << "\n";
    return kExitUsage;
  }
  SpeechOptions unused;
  if (!ParseSpeechOptions(split.ours, "", unused, std::cerr)) return kExitUsage;
  // A platform named (by -platform or QT_QPA_PLATFORM) whose plug-in is not installed would
  // stop the toolkit too.
  const std::string named =
      !split.platform.empty() ? split.platform : qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
  const std::string platforms = InstalledPlatforms(named);
  if (platforms.empty() && !named.empty()) {
    std::cerr << "velmora: no window system " << named << " (no such Qt platform plug-in"
              << " is installed): use `velmora console` on a terminal\n";
    return split.platform.empty() ? kExitFailure : kExitUsage;
  }
  if (platforms.empty() || !WindowSystemReachable({platforms, split.display})) {
    std::cerr << kNoDisplay;
    return kExitFailure;
  }
  return kExitOk;
}

// --site NAME: the stored site of that name into ctx.site. False after the error line that
// lists the stored sites.
bool TakeNamedSite(const std::string& name, CliContext& ctx) {
  const QtZoneRules zoneRules;
  ctx.site = FindSite(ctx.settings, name, &zoneRules);
  if (ctx.site) return true;
  ctx.err << "velmora: --site " << name << ": " << SitesListSentence(StoredSites(ctx.settings, &zoneRules))
          << " (velmora settings site add NAME LATITUDE LONGITUDE [ZONE] adds one)\n";
  return false;
}

// The subcommands that take nothing but their context.
using CommandRun = int (*)(CliContext&);
constexpr std::pair<const char*, CommandRun> kCommandRuns[] = {
    {"sky", RunSky},       {"settings", RunSettings}, {"predict", RunPredict},
    {"report", RunReport}, {"next", RunNext},         {"watch", RunWatch},
    {"tonight", RunTonight},
};

// Runs the command (empty: the window) and returns its exit code.
int RunCommand(const std::string& command, int argc, char** argv, CliContext& ctx,
               std::ostream& out, DescriptorWriter& writer) {
  if (command.empty()) return RunWindow(argc, argv, ctx);
  if (command == "console") {
    // The console writes its lines with the C library, through the same writer.
    out.flush();
    std::FILE* consoleOut = OpenWriterStream(writer);
    ctx.outFile = consoleOut != nullptr ? consoleOut : stdout;
    const int code = RunConsole(argc, argv, ctx);
    if (consoleOut != nullptr) std::fclose(consoleOut);
    return code;
  }
  for (const auto& [name, run] : kCommandRuns) {
    if (command == name) return run(ctx);
  }
  return kExitUsage;
}

}  // namespace

std::string FindDataFolder(const std::string& executablePath) {
  const QFileInfo exe(QString::fromStdString(executablePath));
  const QString dir = exe.absolutePath();
  if (QFileInfo::exists(dir + "/UFMODES.JMF")) return dir.toStdString();
  // cleanPath resolves the "..", so an executable in /usr/bin looks in /usr/share/velmora.
  const QString shared = QDir::cleanPath(dir + "/../share/velmora");
  if (QFileInfo::exists(shared + "/UFMODES.JMF")) return shared.toStdString();
  // Returned even though UFMODES.JMF was found in neither place, so a caller cannot take the
  // result as proof that the file exists.
  return dir.toStdString();
}

// Any option other than --lat is read as a longitude, so callers must pass only --lat or --lon.
// The site is changed only when the value is accepted.
bool ParseSiteOption(const std::string& option, const std::string& value, SiteOptions& site,
                     std::ostream& err) {
  if (option == "--lat") {
    const CoordinateEntry v = ReadLatitudeEntry(value);
    if (v.error != CoordinateError::None) {
      err << "velmora: " << option << " " << value
          << ": not a latitude (degrees north, -90 to 90, as 29.6, 29:36 or 29:36:00; S or a "
             "minus sign for south)\n";
      return false;
    }
    site.latitude = v.value;
    return true;
  }
  const CoordinateEntry v = ReadLongitudeEntry(value);
  if (v.error != CoordinateError::None) {
    err << "velmora: " << option << " " << value
        << ": not a longitude (degrees west, -360 to 360, as 82.3, 82:18 or 82:18:00; E or a "
           "minus sign for east)\n";
    return false;
  }
  site.longitude = v.value;
  return true;
}

int Main(int argc, char** argv) {
  ProgramOptions options;
  if (!TakeProgramOptions(std::vector<std::string>(argv + 1, argv + argc), options, std::cerr)) return kExitUsage;
  std::vector<std::string>& args = options.args;
  // Standard output keeps the reason a write failed; every command's output goes through it.
  DescriptorWriter writer(kStandardOutput);
  DescriptorStreamBuffer outBuffer(writer);
  std::ostream out(&outBuffer);

  const std::string command = TakeCommandWord(args);
  if (command.empty() && !args.empty() && args[0] == "--version") {
    PrintVersion(out);
    return Finish(kExitOk, out, writer, std::cerr);
  }
  if (command == "help") return RunHelp(args, out, writer);
  const CommandHelp* known = FindCommand(command);
  if (known == nullptr) {
    std::cerr << "velmora: unknown command " << command << "\n";
    PrintOverviewUsage(std::cerr);
    return kExitUsage;
  }
  if (AsksForHelp(args, *known)) {
    if (command.empty()) {
      PrintOverview(out);
    } else {
      PrintCommandHelp(out, *known);
    }
    return Finish(kExitOk, out, writer, std::cerr);
  }
  if (command.empty()) {
    if (const int refused = CheckWindowCanStart(args, *known); refused != kExitOk) return refused;
  }

  std::string exe = ExecutablePath();
  if (exe.empty()) exe = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
  const std::string dataFolder = FindDataFolder(exe);
  QtSettingsBackend backend(options.configDir);
  SettingsStore settings(backend, dataFolder);
  QtClock clock;
  CliContext ctx{args, out, std::cerr, settings, clock, dataFolder};
  if (options.siteName && !TakeNamedSite(*options.siteName, ctx)) return kExitUsage;

  // The window and the console speak these at start-up; a command tells them here.
  if (!command.empty() && command != "console") {
    for (const std::string& problem : settings.StoredValueProblems()) {
      std::cerr << "velmora: " << problem << "\n";
    }
  }
  return Finish(RunCommand(command, argc, argv, ctx, out, writer), out, writer, std::cerr);
}

}  // namespace velmora::app
