#include "app/speech_options.h"

#include <QCoreApplication>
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

#include "platform/settings_store.h"

namespace velmora::app {

bool ParseSpeechOptions(const std::vector<std::string>& args, const std::string& who,
                        SpeechOptions& options, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--transcript") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        err << who << ": --transcript needs a file name\n";
        return false;
      }
      options.transcript = args[++i];
    } else if (a == "--quiet") {
      options.quiet = true;
    } else if (a == "--config-dir") {
      ++i;
    } else if (a == "--model") {
      if (i + 1 >= args.size()) {
        err << who << ": --model needs a value\n";
        return false;
      }
      SkyModel model = SkyModel::Precise;
      if (!ParseSkyModel(args[++i].c_str(), model)) {
        err << who << ": --model " << args[i] << ": not a sky model (precise or classic)\n";
        return false;
      }
      SetRunSkyModel(model);
    } else {
      err << who << ": unknown option " << a << " (try velmora help)\n";
      return false;
    }
  }
  return true;
}

void SettleQtApplication() {
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setApplicationName(QString::fromUtf8(kSettingsApplication));
}

std::string EnterProgramFolder(SpeechOptions& options, const std::string& programFolder) {
  std::error_code ec;
  const std::string startupFolder = std::filesystem::current_path(ec).string();
  if (!options.transcript.empty()) {
    const std::filesystem::path absolute = std::filesystem::absolute(options.transcript, ec);
    if (!ec) options.transcript = absolute.string();
  }
  std::filesystem::current_path(programFolder, ec);
  return startupFolder;
}

void AskScreenReaderRunning(QObject* context, std::function<void(bool)> answer) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    QTimer::singleShot(0, context, [answer] { answer(false); });
    return;
  }
  QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  ask << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 1000), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                   [answer](QDBusPendingCallWatcher* w) {
                     const QDBusPendingReply<QDBusVariant> reply = *w;
                     w->deleteLater();
                     answer(!reply.isError() && reply.value().variant().toBool());
                   });
}

std::string VoiceStatusText(bool starting, const std::string& silentReason) {
  if (starting) return "The voice is starting.";
  return silentReason;
}

}  // namespace velmora::app
