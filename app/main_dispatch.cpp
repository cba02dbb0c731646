#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <iostream>

#include "app/commands.h"
#include "ephemeris/textformat.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_settings_backend.h"
#include "platform/program_path.h"
#include "platform/settings_store.h"

namespace velmora::app {
namespace {

void PrintUsage(std::ostream& out) {
  out << "usage: velmora [--config-dir DIR] [COMMAND] [options]\n"
         "  (no command)  start the speaking console window\n"
         "                [--transcript FILE] [--quiet]\n"
         "  console       the speaking console on a terminal [--transcript FILE] [--quiet]\n"
         "  sky           the sky state for a moment and site\n"
         "  predict       the predicted storm events of one or more days\n"
         "  report        write a prediction report file\n"
         "  next          the next predicted storms from now (or --at TIME)\n"
         "  settings      list the settings, or: settings set SECTION KEY VALUE\n"
         "  --config-dir DIR   keep the settings file in DIR (also $VELMORA_CONFIG_DIR)\n"
         "  --model precise|classic  after the command: its sky model (also $VELMORA_SKY_MODEL;\n"
         "                     default: the SkyModel setting, precise)\n";
}

}  // namespace

std::string FindDataFolder(const std::string& executablePath) {
  const QFileInfo exe(QString::fromStdString(executablePath));
  const QString dir = exe.absolutePath();
  if (QFileInfo::exists(dir + "/UFMODES.JMF")) return dir.toStdString();
  const QString shared = QDir::cleanPath(dir + "/../share/velmora");
  if (QFileInfo::exists(shared + "/UFMODES.JMF")) return shared.toStdString();
  return dir.toStdString();
}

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
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string configDir;
  // Options for every command: --config-dir DIR.
  for (size_t i = 0; i < args.size();) {
    if (args[i] == "--config-dir") {
      if (i + 1 >= args.size()) {
        std::cerr << "velmora: --config-dir needs a folder\n";
        return kExitUsage;
      }
      configDir = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else {
      ++i;
    }
  }
  std::string command;
  if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
    command = args[0];
    args.erase(args.begin());
  }
  if (command == "help" || (command.empty() && !args.empty() && (args[0] == "--help" || args[0] == "-h"))) {
    PrintUsage(std::cout);
    return kExitOk;
  }

  std::string exe = ExecutablePath();
  if (exe.empty()) exe = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
  const std::string dataFolder = FindDataFolder(exe);
  QtSettingsBackend backend(configDir);
  SettingsStore settings(backend, dataFolder);
  QtClock clock;
  CliContext ctx{args, std::cout, std::cerr, settings, clock, dataFolder};

  // The window and the console speak these at start-up; a command tells them here.
  if (!command.empty() && command != "console") {
    for (const std::string& problem : settings.StoredValueProblems()) {
      std::cerr << "velmora: " << problem << "\n";
    }
  }
  if (command.empty()) return RunWindow(argc, argv, ctx);
  if (command == "console") return RunConsole(argc, argv, ctx);
  if (command == "sky") return RunSky(ctx);
  if (command == "settings") return RunSettings(ctx);
  if (command == "predict") return RunPredict(ctx);
  if (command == "report") return RunReport(ctx);
  if (command == "next") return RunNext(ctx);
  std::cerr << "velmora: unknown command " << command << " (try velmora help)\n";
  return kExitUsage;
}

}  // namespace velmora::app
