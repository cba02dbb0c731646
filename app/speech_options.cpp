// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/speech_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QStringList>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>
#include <QString>
#include <clocale>
#include <filesystem>
#include <ostream>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "platform/settings_store.h"

namespace velmora::app {

// Reads the speech options and prepares what a front end needs around its start. For the window,
// the options are parsed and InstalledPlatforms is asked before the Qt application object exists;
// SettleQtApplication follows once it does. StartupFolder needs options already parsed, since it
// rewrites the transcript name in them. Asking for a screen reader needs a running event loop to
// deliver its answer.
bool ParseSpeechOptions(const std::vector<std::string>& args, const std::string& command,
                        SpeechOptions& options, std::ostream& err) {
  // --config-dir was read before the command; the window still finds it among its arguments.
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == kConfigDirOption) {
      // Skips the folder too, which would otherwise be read as an unexpected argument. The joined
      // form is a single argument and is dropped by the next test.
      ++i;
    } else if (args[i].rfind(std::string(kConfigDirOption) + "=", 0) != 0) {
      rest.push_back(args[i]);
    }
  }
  const std::string who = command.empty() ? "velmora" : "velmora " + command;
  // A trailing --transcript has no value to hand on, so it is refused before ReadOptions sees it.
  if (!rest.empty() && rest.back() == "--transcript") {
    err << who << ": --transcript needs a file name\n";
    if (const CommandHelp* c = FindCommand(command)) err << "usage: " << c->Synopsis() << "\n";
    return false;
  }
  return ReadOptions(rest, CommandOptions(command), command, err,
                     [&](const std::string& opt, const std::string& value) {
                       if (opt == "--quiet") {
                         options.quiet = true;
                       } else if (value.empty()) {
                         // Reached by an explicitly empty name, such as --transcript "". This
                         // branch and the next take whatever is not --quiet as the transcript, so
                         // a further option needs its own test.
                         err << who << ": --transcript needs a file name\n";
                         return false;
                       } else {
                         options.transcript = value;
                       }
                       return true;
                     });
}

void SettleQtApplication() {
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setApplicationName(QString::fromUtf8(kSettingsApplication));
}

std::string InstalledPlatforms(const std::string& platforms) {
  const QString given = QString::fromStdString(platforms);
  if (!given.isEmpty() && (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH") ||
                           qEnvironmentVariableIsSet("QT_PLUGIN_PATH"))) {
    // Only Qt's own plug-in folder is searched below, so a plug-in in a folder named by these
    // variables would be missed.
    return platforms;
  }
  const QDir folder(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
  const QStringList plugins = folder.entryList({QStringLiteral("libq*.so")}, QDir::Files);
  QStringList kept;
  const QStringList names = given.isEmpty() ? QStringList{QStringLiteral("wayland"), QStringLiteral("xcb")}
                                            : given.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const QString& entry : names) {
    // The plug-in of "wayland" is libqwayland-generic.so, of "xcb" libqxcb.so.
    const QString name = entry.section(QLatin1Char(':'), 0, 0);
    for (const QString& file : plugins) {
      // Removes four characters in front and three behind: libqxcb.so has 10, so 3 are taken from
      // position 4, giving "xcb".
      const QString base = file.mid(4, file.size() - 7);  // libq ... .so
      if (base == name || (name == QStringLiteral("wayland") && base == QStringLiteral("wayland-generic"))) {
        kept << entry;
        break;
      }
    }
  }
  return kept.join(QLatin1Char(';')).toStdString();
}

QIcon ProgramIcon(const std::string& dataFolder) {
  const QString data = QString::fromStdString(dataFolder);
  for (const QString& root : {data + "/icons", QDir::cleanPath(data + "/../icons")}) {
    QIcon icon;
    for (const int size : {48, 64, 128}) {
      const QString file =
          QStringLiteral("%1/hicolor/%2x%2/apps/velmora.png").arg(root).arg(size);
      // Adding only files that exist lets the size test below tell whether this root had an icon.
      // The first root with at least one wins, and sizes from the two are not mixed.
      if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
    }
    if (!icon.availableSizes().isEmpty()) return icon;
  }
  return QIcon::fromTheme(QStringLiteral("velmora"));
}

std::string StartupFolder(SpeechOptions& options) {
  std::error_code ec;
  const std::string startupFolder = std::filesystem::current_path(ec).string();
  if (!options.transcript.empty()) {
    const std::filesystem::path absolute = std::filesystem::absolute(options.transcript, ec);
    // When the path cannot be resolved, the name stays as the user gave it.
    if (!ec) options.transcript = absolute.string();
  }
  return startupFolder;
}

void AskScreenReaderRunning(QObject* context, std::function<void(bool)> answer) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // Answers from the event loop here as well, so the caller never gets its answer before this
    // function has returned.
    QTimer::singleShot(0, context, [answer] { answer(false); });
    return;
  }
  QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  ask << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
  // The watcher belongs to context and goes with it, so a closed window gets no late answer. After
  // 1000 ms without a reply the call finishes with an error.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 1000), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                   [answer](QDBusPendingCallWatcher* w) {
                     const QDBusPendingReply<QDBusVariant> reply = *w;
                     // Deletion waits for the event loop because the watcher is still sending its
                     // signal.
                     w->deleteLater();
                     // An error is tested first, so a failed call gives false without its value
                     // being read.
                     answer(!reply.isError() && reply.value().variant().toBool());
                   });
}

std::string VoiceStatusText(bool starting, const std::string& silentReason) {
  // Starting comes first: a reason for silence is shown only once the engine is no longer
  // starting.
  if (starting) return "The voice is starting.";
  return silentReason;
}

}  // namespace velmora::app
