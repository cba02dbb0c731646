#include "platform/qt/qt_settings_backend.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace velmora {
namespace {

// The spelling already in the file for a name, compared without regard to case.
QString Existing(const QStringList& names, const QString& wanted) {
  for (const QString& n : names) {
    if (n.compare(wanted, Qt::CaseInsensitive) == 0) return n;
  }
  return {};
}

std::string Lower(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }

}  // namespace

std::string QtSettingsBackend::DefaultFolder() {
  const QByteArray env = qgetenv("VELMORA_CONFIG_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env).toStdString();
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return (base + "/velmora").toStdString();
}

QtSettingsBackend::QtSettingsBackend(const std::string& folder) {
  const QString dir = QString::fromStdString(folder.empty() ? DefaultFolder() : folder);
  const QString file = dir + "/" + QString::fromUtf8(kSettingsApplication) + ".ini";
  settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QtSettingsBackend::~QtSettingsBackend() = default;

std::optional<std::string> QtSettingsBackend::Read(const std::string& section,
                                                   const std::string& key) {
  const auto unsaved = unsaved_.find({Lower(section), Lower(key)});
  if (unsaved != unsaved_.end()) return unsaved->second;
  const QString group = Existing(settings_->childGroups(), QString::fromStdString(section));
  if (group.isEmpty()) return std::nullopt;
  settings_->beginGroup(group);
  const QString name = Existing(settings_->childKeys(), QString::fromStdString(key));
  std::optional<std::string> out;
  if (!name.isEmpty()) {
    const QVariant v = settings_->value(name);
    // A hand-written value with commas comes back as a list: take the line as written.
    if (v.userType() == QMetaType::QStringList) {
      out = v.toStringList().join(",").toStdString();
    } else {
      out = v.toString().toStdString();
    }
  }
  settings_->endGroup();
  return out;
}

bool QtSettingsBackend::Write(const std::string& section, const std::string& key,
                              const std::string& value) {
  // QSettings takes a file it may not read for an empty one, and its next write would replace
  // the file with this session's values alone: such a file is left as it is.
  const QFileInfo file(settings_->fileName());
  // The value still holds for this session (a limit typed for a report applies to every day
  // of it); the caller learns that it was not stored.
  if (file.exists() && !file.isReadable()) {
    unsaved_[{Lower(section), Lower(key)}] = value;
    return false;
  }
  unsaved_.erase({Lower(section), Lower(key)});
  QString group = Existing(settings_->childGroups(), QString::fromStdString(section));
  if (group.isEmpty()) group = QString::fromStdString(section);
  settings_->beginGroup(group);
  QString name = Existing(settings_->childKeys(), QString::fromStdString(key));
  if (name.isEmpty()) name = QString::fromStdString(key);
  settings_->setValue(name, QString::fromStdString(value));
  settings_->endGroup();
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

std::string QtSettingsBackend::Location() const { return settings_->fileName().toStdString(); }

}  // namespace velmora
