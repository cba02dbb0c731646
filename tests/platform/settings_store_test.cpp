// The settings store: defaults, value forms, and the INI file round trip.
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/qt_settings_backend.h"

namespace velmora {
namespace {

TEST(SettingsStore, EveryKeyHasItsDefault) {
  MemorySettingsBackend backend;
  SettingsStore store(backend, "/opt/velmora");
  struct Row {
    const SettingKey& key;
    const char* value;
  };
  const Row rows[] = {
      {keys::DFormat, "0"},          {keys::ModeFileName, "/opt/velmora/UFMODES.JMF"},
      {keys::UseGMT, "True"},        {keys::DisplayWest, "W"},
      {keys::AnnounceDelay, "0"},    {keys::Latitude, "0"},
      {keys::Longitude, "0"},        {keys::RunJIS, "0"},
      {keys::PushJIS, "0"},          {keys::JISIP, "127.0.0.1"},
      {keys::JISPort, "4711"},       {keys::JISMin, "10"},
      {keys::ReportSunAltMax, "0"},  {keys::ReportJupAltMin, "0"},
      {keys::ReportIncludeHA, "0"},  {keys::ReportMinDuration, "0"},
      {keys::ReportHeader, "1"},     {keys::ReportIoOnly, "0"},
      {keys::ReportNoNONE, "0"},     {keys::SpeakThroughScreenReader, ""},
  };
  EXPECT_EQ(std::size(rows), keys::All().size());
  for (const Row& r : rows) EXPECT_EQ(store.Text(r.key), r.value) << r.key.key;
}

TEST(SettingsStore, ValueForms) {
  MemorySettingsBackend backend;
  SettingsStore store(backend, "/opt/velmora");
  store.SetNumber(keys::Latitude, 40.5);
  EXPECT_EQ(store.Text(keys::Latitude), " 40.5");
  store.SetNumber(keys::Longitude, -3);
  EXPECT_EQ(store.Text(keys::Longitude), "-3");
  store.SetSingle(keys::Latitude, 40.51666641f);
  EXPECT_EQ(store.Text(keys::Latitude), " 40.51667");
  store.SetPlainSingle(keys::ReportJupAltMin, -5.5f);
  EXPECT_EQ(store.Text(keys::ReportJupAltMin), "-5.5");

  struct Row {
    const char* text;
    std::optional<bool> value;
  };
  const Row rows[] = {{"True", true}, {"false", false}, {"TRUE", true}, {" 0", false},
                      {"-1", true},   {" 2.5", true},   {"yes", std::nullopt}, {"", std::nullopt}};
  for (const Row& r : rows) {
    store.SetText(keys::UseGMT, r.text);
    EXPECT_EQ(store.Boolean(keys::UseGMT), r.value) << r.text;
  }
  store.SetText(keys::AnnounceDelay, "garbage");
  EXPECT_EQ(store.Number(keys::AnnounceDelay), 0.0);
}

TEST(SettingsStore, KeysAreFoundWithoutRegardToCase) {
  EXPECT_EQ(keys::Find("SETTINGS", "latitude"), &keys::Latitude);
  EXPECT_EQ(keys::Find("Settings", "ReportSunAltMax"), &keys::ReportSunAltMax);
  EXPECT_EQ(keys::Find("startup", "usegmt"), &keys::UseGMT);
  EXPECT_EQ(keys::Find("Startup", "Latitude"), nullptr);
  EXPECT_EQ(keys::Find("Settings", "Nonsense"), nullptr);
}

class IniFile : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string Folder() const { return dir.path().toStdString(); }
  QString FilePath() const { return dir.path() + "/Velmora Speaking Edition.ini"; }
  QByteArray FileText() const {
    QFile f(FilePath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};

TEST_F(IniFile, ValueWrittenIsReadBackAsWrittenByAFreshStore) {
  const std::pair<const SettingKey*, std::string> values[] = {
      {&keys::Latitude, " 40.5"},        {&keys::Longitude, "-75.25"},
      {&keys::AnnounceDelay, " 15"},     {&keys::ModeFileName, "/data/My modes, v2.JMF"},
      {&keys::DisplayWest, "E"},         {&keys::UseGMT, "False"},
      {&keys::ReportSunAltMax, "-5.5"},  {&keys::ReportHeader, " 0"},
      {&keys::JISIP, "127.0.0.1"},       {&keys::DFormat, "2"},
  };
  {
    QtSettingsBackend backend(Folder());
    SettingsStore store(backend, "/opt");
    for (const auto& [k, v] : values) store.SetText(*k, v);
  }
  QtSettingsBackend backend(Folder());
  SettingsStore store(backend, "/opt");
  for (const auto& [k, v] : values) EXPECT_EQ(store.Text(*k), v) << k->key;
}

TEST_F(IniFile, HandWrittenFileIsReadWithoutRegardToCaseAndKeepsItsSpelling) {
  {
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[settings]\nlatitude=12.5\nREPORTSUNALTMAX=-3\n[STARTUP]\ndisplaywest=E\n");
  }
  QtSettingsBackend backend(Folder());
  SettingsStore store(backend, "/opt");
  EXPECT_EQ(store.Number(keys::Latitude), 12.5);
  EXPECT_EQ(store.Number(keys::ReportSunAltMax), -3.0);
  EXPECT_EQ(store.Text(keys::DisplayWest), "E");
  store.SetNumber(keys::Latitude, 40.5);
  const QByteArray text = FileText();
  EXPECT_TRUE(text.contains("latitude=\" 40.5\"")) << text.toStdString();
  EXPECT_FALSE(text.contains("[Settings]")) << text.toStdString();
  QtSettingsBackend again(Folder());
  EXPECT_EQ(SettingsStore(again, "/opt").Number(keys::Latitude), 40.5);
}

TEST_F(IniFile, GarbageFileGivesDefaultsOrZero) {
  {
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x01\x02[Settings\nLatitude\n=\n[Startup]\nUseGMT=maybe\nAnnounceDelay=soon\n\xff\xfe");
  }
  QtSettingsBackend backend(Folder());
  SettingsStore store(backend, "/opt");
  EXPECT_EQ(store.Number(keys::AnnounceDelay), 0.0);
  EXPECT_FALSE(store.Boolean(keys::UseGMT).has_value());
  EXPECT_EQ(store.Text(keys::JISPort), "4711");
}

TEST_F(IniFile, UnwritableFolderIsReportedNotFatal) {
  QtSettingsBackend backend("/proc/velmora-no-such-folder");
  EXPECT_FALSE(backend.Write("Settings", "Latitude", " 1"));
}

}  // namespace
}  // namespace velmora
