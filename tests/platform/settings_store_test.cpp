// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: defaults, value forms, and the INI file round trip.
#include "platform/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/qt_settings_backend.h"
#include "tests/support/memory_settings_backend.h"

namespace velmora {
namespace {

// Exercises SettingsStore over two backends: one in memory, for defaults, number forms, ranges and
// failed writes, and the INI backend on a file in a temporary folder, for quoting, sections, locks
// and changes by other processes. Text gives the stored string or the key's default, and Number
// and Boolean interpret that string. Where a round trip matters, a test writes through one backend
// and reads through a new one, so the answer has to come from disk. Tests that need a second
// program fork a child process.
TEST(SettingsStore, EveryKeyHasItsDefault) {
  MemorySettingsBackend backend;
  // The folder given here is the start of the default ModeFileName expected below.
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
      {keys::ReportFolder, ""},
      {keys::AlertLeadMinutes, "10"}, {keys::StormCommand, ""},
      {keys::ShownZone, ""},
      {keys::SkyModelKey, "Precise"},
  };
  // The loop alone would not notice a key that has no row; comparing the counts makes a key added
  // to the table fail here until its default is listed.
  EXPECT_EQ(std::size(rows), keys::All().size());
  for (const Row& r : rows) EXPECT_EQ(store.Text(r.key), r.value) << r.key.key;
}

TEST(SettingsStore, ValueForms) {
  MemorySettingsBackend backend;
  SettingsStore store(backend, "/opt/velmora");
  // A positive number is stored with a space where the minus sign would stand: 40.5 becomes "
  // 40.5", while -3 becomes "-3".
  store.SetNumber(keys::Latitude, 40.5);
  EXPECT_EQ(store.Text(keys::Latitude), " 40.5");
  store.SetNumber(keys::Longitude, -3);
  EXPECT_EQ(store.Text(keys::Longitude), "-3");
  // A single is written with seven significant digits, so 40.51666641 is rounded to 40.51667.
  store.SetSingle(keys::Latitude, 40.51666641f);
  EXPECT_EQ(store.Text(keys::Latitude), " 40.51667");
  store.SetPlainSingle(keys::ReportJupAltMin, -5.5f);
  EXPECT_EQ(store.Text(keys::ReportJupAltMin), "-5.5");

  struct Row {
    const char* text;
    std::optional<bool> value;
  };
  // Words match in any case, and a numeric text is true unless it is zero, so "-1" and " 2.5" are
  // true and " 0" is false. Any other text, the empty one included, gives no value rather than the
  // key's default.
  const Row rows[] = {{"True", true}, {"false", false}, {"TRUE", true}, {" 0", false},
                      {"-1", true},   {" 2.5", true},   {"yes", std::nullopt}, {"", std::nullopt}};
  for (const Row& r : rows) {
    store.SetText(keys::UseGMT, r.text);
    EXPECT_EQ(store.Boolean(keys::UseGMT), r.value) << r.text;
  }
  // Text that is no number raises no error; Number gives 0 for it.
  store.SetText(keys::AnnounceDelay, "garbage");
  EXPECT_EQ(store.Number(keys::AnnounceDelay), 0.0);
}

// Section and key must both match, each in any case: Latitude exists, but not under Startup. Find
// returns the address of the table's own key object, which is why plain pointers can be compared.
TEST(SettingsStore, KeysAreFoundWithoutRegardToCase) {
  EXPECT_EQ(keys::Find("SETTINGS", "latitude"), &keys::Latitude);
  EXPECT_EQ(keys::Find("Settings", "ReportSunAltMax"), &keys::ReportSunAltMax);
  EXPECT_EQ(keys::Find("startup", "usegmt"), &keys::UseGMT);
  EXPECT_EQ(keys::Find("Startup", "Latitude"), nullptr);
  EXPECT_EQ(keys::Find("Settings", "Nonsense"), nullptr);
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder that is
// removed along with the fixture. FilePath has to name the very file that QtSettingsBackend uses
// in that folder, because some tests write it by hand or read it directly.
class IniFile : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string Folder() const { return dir.path().toStdString(); }
  QString FilePath() const { return dir.path() + "/Velmora Speaking Edition.ini"; }
  // Reads the raw bytes without going through the backend, so that quotes, key spelling and
  // section lines can be checked as they are on disk.
  QByteArray FileText() const {
    QFile f(FilePath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};

TEST_F(IniFile, ValueWrittenIsReadBackAsWrittenByAFreshStore) {
  // The leading spaces and the comma inside the path are the delicate parts: both must survive the
  // file format unchanged.
  const std::pair<const SettingKey*, std::string> values[] = {
      {&keys::Latitude, " 40.5"},        {&keys::Longitude, "-75.25"},
      {&keys::AnnounceDelay, " 15"},     {&keys::ModeFileName, "/data/My modes, v2.JMF"},
      {&keys::DisplayWest, "E"},         {&keys::UseGMT, "False"},
      {&keys::ReportSunAltMax, "-5.5"},  {&keys::ReportHeader, " 0"},
      {&keys::JISIP, "127.0.0.1"},       {&keys::DFormat, "2"},
  };
  {
    // This block ends the first store and backend before the second pair is made, so the values
    // read back cannot come from memory.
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
  // The existing line is changed under its own spelling, and the quotes keep the leading space,
  // which would be trimmed from a bare value. A new [Settings] section would split the keys
  // between two spellings of one name.
  EXPECT_TRUE(text.contains("latitude=\" 40.5\"")) << text.toStdString();
  EXPECT_FALSE(text.contains("[Settings]")) << text.toStdString();
  QtSettingsBackend again(Folder());
  EXPECT_EQ(SettingsStore(again, "/opt").Number(keys::Latitude), 40.5);
}

TEST_F(IniFile, GarbageFileGivesDefaultsOrZero) {
  {
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The broken section line and the stray bytes must not stop the reader from reaching
    // [Startup], whose two entries are well formed but hold unusable values.
    f.write("\x01\x02[Settings\nLatitude\n=\n[Startup]\nUseGMT=maybe\nAnnounceDelay=soon\n\xff\xfe");
  }
  QtSettingsBackend backend(Folder());
  SettingsStore store(backend, "/opt");
  EXPECT_EQ(store.Number(keys::AnnounceDelay), 0.0);
  // The default "True" would give a value here, so getting none shows that "maybe" was read from
  // the file.
  EXPECT_FALSE(store.Boolean(keys::UseGMT).has_value());
  EXPECT_EQ(store.Text(keys::JISPort), "4711");
}

TEST_F(IniFile, UnwritableFolderIsReportedNotFatal) {
  // No user, not even root, can make a folder in /proc, so the write fails whoever runs the test.
  QtSettingsBackend backend("/proc/velmora-no-such-folder");
  EXPECT_FALSE(backend.Write("Settings", "Latitude", " 1"));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Stored numbers are used only within their key's range; each one that is not used is named
// once, in the order of the table, with the range and the default used instead.
TEST(SettingsStore, StoredNumbersOutsideTheirRangeGiveTheDefault) {
  // "1e999" is too large for a double and is still reported as out of range. "north" is no number
  // at all, so it gives 0 without a report.
  struct Row {
    const SettingKey& key;
    const char* stored;
    // Whole-number keys behave as if the value were rounded half to even before the range test:
    // 65535.4 gives 65535 and 2.5 gives 2, both accepted, while 65535.5 gives 65536 and is
    // refused. An accepted value is still returned unrounded.
    double used;
    const char* problem;  // "" when the value is used
  } rows[] = {
      {keys::Latitude, "1E300", 0, "The stored Latitude \"1E300\" is outside -90 to 90; the default 0 is used."},
      {keys::Latitude, " 90", 90, ""},
      {keys::Latitude, "-90.5", 0, "The stored Latitude \"-90.5\" is outside -90 to 90; the default 0 is used."},
      {keys::Longitude, "-360", -360, ""},
      {keys::Longitude, "1e999", 0, "The stored Longitude \"1e999\" is outside -360 to 360; the default 0 is used."},
      {keys::JISPort, "40000", 40000, ""},
      {keys::JISPort, "65535.4", 65535.4, ""},
      {keys::JISPort, "65535.5", 4711, "The stored JISPort \"65535.5\" is outside 1 to 65535; the default 4711 is used."},
      {keys::JISPort, "0", 4711, "The stored JISPort \"0\" is outside 1 to 65535; the default 4711 is used."},
      {keys::DFormat, "2.5", 2.5, ""},
      {keys::DFormat, "3", 0, "The stored DFormat \"3\" is outside 0 to 2; the default 0 is used."},
      {keys::AnnounceDelay, "1441", 0, "The stored AnnounceDelay \"1441\" is outside 0 to 1440; the default 0 is used."},
      {keys::ReportHeader, "2", 1, "The stored ReportHeader \"2\" is outside 0 to 1; the default 1 is used."},
      {keys::ReportJupAltMin, "-120", -120, ""},
      {keys::ReportJupAltMin, "1e39", 0, "The stored ReportJupAltMin \"1e39\" is outside -3.4E+38 to 3.4E+38; the default 0 is used."},
      {keys::ReportMinDuration, "-1", 0, "The stored ReportMinDuration \"-1\" is outside 0 to 3.4E+38; the default 0 is used."},
      {keys::Latitude, "north", 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key.key) + " " + r.stored);
    // A new backend for each row keeps one row's stored value out of the next row's list of
    // problems.
    MemorySettingsBackend backend;
    // Writing straight to the backend puts the text there before the store exists, as if an
    // earlier run or a hand edit had left it.
    backend.Write(r.key.section, r.key.key, r.stored);
    SettingsStore store(backend, "/opt");
    EXPECT_EQ(store.Number(r.key), r.used);
    EXPECT_EQ(store.Text(r.key), r.stored) << "the text is what the file holds";
    const auto problems = store.StoredValueProblems();
    if (*r.problem == '\0') {
      EXPECT_TRUE(problems.empty());
    } else {
      // Comparing the whole list also proves that the other keys, which have nothing stored, add
      // no message.
      EXPECT_EQ(problems, std::vector<std::string>{r.problem});
    }
  }
}

TEST(SettingsStore, RangesAreThoseOfTheTable) {
  for (const SettingKey* k : keys::All()) {
    const bool numeric = k->form == ValueForm::Integer || k->form == ValueForm::Number ||
                         k->form == ValueForm::CheckBox;
    EXPECT_EQ(k->HasRange(), numeric) << k->key << ": every number has a range, nothing else";
    if (numeric) {
      // The default replaces a refused value, so it has to pass the same test itself. std::stod
      // throws if a numeric key's default is not a number, and the test then fails.
      EXPECT_TRUE(k->InRange(std::stod(k->defaultValue))) << k->key << ": the default is in it";
    }
  }
  EXPECT_EQ(keys::RangeText(keys::JISPort), "1 to 65535");
  EXPECT_EQ(keys::RangeText(keys::Longitude), "-360 to 360");
}

// A failed write: the value holds for the session, the reason is kept, and the notice is
// given once until a write works again.
TEST(SettingsStore, FailedWriteHoldsTheValueAndIsToldOnce) {
  MemorySettingsBackend backend;
  SettingsStore store(backend, "/opt");
  // While this text is not empty the memory backend refuses writes and gives it as the reason;
  // clearing it lets writes through again.
  backend.failWrites = "cannot write /ro/velmora.ini (Read-only file system)";
  EXPECT_FALSE(store.SetNumber(keys::Latitude, 30));
  EXPECT_EQ(store.Text(keys::Latitude), " 30");
  EXPECT_EQ(store.SaveError(), backend.failWrites);
  EXPECT_EQ(store.TakeSaveFailureNotice(), backend.failWrites);
  // Taking the notice uses it up, and a later failure on another key does not bring it back.
  EXPECT_EQ(store.TakeSaveFailureNotice(), std::nullopt);
  EXPECT_FALSE(store.SetNumber(keys::Longitude, 20));
  EXPECT_EQ(store.TakeSaveFailureNotice(), std::nullopt) << "the same spell of failures";
  backend.failWrites.clear();
  // One write that works ends the spell: it clears the error and lets the next failure be told
  // again.
  EXPECT_TRUE(store.SetNumber(keys::Latitude, 31));
  EXPECT_EQ(store.SaveError(), "");
  EXPECT_EQ(store.Text(keys::Longitude), " 20") << "still held";
  backend.failWrites = "disk full";
  EXPECT_FALSE(store.SetNumber(keys::Latitude, 32));
  EXPECT_EQ(store.TakeSaveFailureNotice(), "disk full") << "a new spell is told again";
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

int Count(const QByteArray& text, const char* what) { return static_cast<int>(text.count(what)); }

// Runs `body` in a child process (another program on the same file) and waits for it.
void InAnotherProcess(const std::function<void()>& body) {
  // The child works on a copy of this process's memory, so whatever the body changes there is
  // lost; only its writes to the file reach the parent.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The body's own objects are destroyed when it returns. Leaving through _exit then skips the
    // other destructors and exit handlers, so the child neither removes the fixture's folder nor
    // goes on to run the remaining tests.
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first. Status 0
  // says that the body ran to its end.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(IniFile, SectionsWhoseNamesDifferInCaseAreOneSection) {
  {
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Settings]\nLatitude=12.5\n\n[settings]\nReportSunAltMax=-6\n\n[SETTINGS]\n"
            "ReportJupAltMin=7\n");
  }
  QtSettingsBackend backend(Folder());
  SettingsStore store(backend, "/opt");
  EXPECT_EQ(store.Text(keys::Latitude), "12.5");
  EXPECT_EQ(store.Text(keys::ReportSunAltMax), "-6");
  EXPECT_EQ(store.Text(keys::ReportJupAltMin), "7");
  ASSERT_TRUE(store.SetText(keys::JISPort, "5000"));
  // One write merges the three sections under the spelling of the first, keeps the keys in the
  // order they were found and puts the new key last. The whole text is compared, so a leftover
  // blank line or section would fail.
  EXPECT_EQ(FileText().toStdString(),
            "[Settings]\nLatitude=12.5\nReportSunAltMax=-6\nReportJupAltMin=7\nJISPort=5000\n");
}

// Another program writes one key while this one holds the file open; this one then writes
// another key: both are in the file, in one section.
TEST_F(IniFile, AValueWrittenByAnotherProgramIsKept) {
  QtSettingsBackend backend(Folder());
  SettingsStore store(backend, "/opt");
  // This read makes the backend look at the file before the other program writes, so the checks
  // below really test that a later change is noticed.
  EXPECT_EQ(store.Text(keys::Latitude), "0");  // read once: the file as it is now
  InAnotherProcess([&] {
    QtSettingsBackend other(Folder());
    SettingsStore(other, "/opt").SetText(keys::ReportSunAltMax, "-6");
  });
  EXPECT_EQ(store.Text(keys::ReportSunAltMax), "-6") << "read as the file is now";
  // The write must start from the file as it is now. Writing back what was read at first would
  // drop the other program's ReportSunAltMax.
  ASSERT_TRUE(store.SetNumber(keys::Latitude, 40));
  const QByteArray text = FileText();
  // Lower case makes the count include a second section under any spelling.
  EXPECT_EQ(Count(text.toLower(), "[settings]"), 1) << text.toStdString();
  QtSettingsBackend fresh(Folder());
  SettingsStore again(fresh, "/opt");
  EXPECT_EQ(again.Text(keys::ReportSunAltMax), "-6");
  EXPECT_EQ(again.Text(keys::Latitude), " 40");
}

// A lock that a live program holds is waited for a short time only; then the write fails
// with the reason and the value holds for the session. A lock file whose owner is gone is
// taken at once.
TEST_F(IniFile, ALockHeldByALiveProgramIsNotWaitedForLong) {
  // This must be the lock name the backend uses, or the child would hold a lock that nobody asks
  // for.
  const std::string lockName = FilePath().toStdString() + ".lock";
  // The pipe puts the two processes in order: the child sends a byte once it has the lock. Without
  // it the parent could write first and succeed.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // The flock belongs to this open file, so the child keeps it by staying alive in pause, and
    // the system drops it when the child dies.
    const int fd = ::open(lockName.c_str(), O_RDWR | O_CREAT, 0644);
    ::flock(fd, LOCK_EX);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The short limit is how long a write waits for the lock before it gives up, which keeps the
  // test quick.
  QtSettingsBackend backend(Folder(), std::chrono::milliseconds(100));
  SettingsStore store(backend, "/opt");
  EXPECT_FALSE(store.SetNumber(keys::Latitude, 30));
  EXPECT_EQ(store.SaveError(), "another program holds the lock " + lockName);
  EXPECT_EQ(store.Text(keys::Latitude), " 30");
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // The holder is gone; its lock file is still there, and is taken.
  ASSERT_TRUE(QFile::exists(QString::fromStdString(lockName)));
  // Killing the child closed its descriptor and released the lock, and waitpid made sure of that
  // before this write. The lock file left behind does not count as held, so the store that just
  // failed now succeeds.
  EXPECT_TRUE(store.SetNumber(keys::Latitude, 31));
  QtSettingsBackend fresh(Folder());
  EXPECT_EQ(SettingsStore(fresh, "/opt").Text(keys::Latitude), " 31");
}

TEST_F(IniFile, FolderThatCannotBeMadeIsTheReason) {
  {
    // An ordinary file stands where a parent folder is needed, so making a folder beneath it fails
    // with "Not a directory", even for root.
    QFile f(dir.path() + "/plain");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QtSettingsBackend backend(Folder() + "/plain/velmora");
  SettingsStore store(backend, "/opt");
  EXPECT_FALSE(store.SetNumber(keys::Latitude, 20));
  EXPECT_EQ(store.SaveError(),
            "cannot make the folder " + Folder() + "/plain/velmora (Not a directory)");
}

// Values with the characters the format gives a meaning come back as they were set, and
// values in the forms other writers of the format use are read as meant.
TEST_F(IniFile, ValuesComeBackAsTheyWereSet) {
  // The empty string must come back empty and not as the default, which is a path for this key. A
  // leading @ has a meaning of its own in the format, so "@at" and "@@two" must stay distinct. The
  // list also has control characters and a two-byte UTF-8 letter.
  const std::string values[] = {
      "",          " leading and trailing ", "a,b, c",  "semi;colon", "x=y",
      "\"quoted\"", "back\\slash",            "@at",     "@@two",      "tab\there",
      "line\nbreak", "C:\\Velmora\\UFMODES.JMF", "Io-\xC3\x84",  std::string("nul\x01"),
  };
  {
    QtSettingsBackend backend(Folder());
    for (const std::string& v : values) {
      SettingsStore store(backend, "/opt");
      ASSERT_TRUE(store.SetText(keys::ModeFileName, v));
      // The writing store could answer from memory, so a new backend reads each value back from
      // disk.
      QtSettingsBackend fresh(Folder());
      EXPECT_EQ(SettingsStore(fresh, "/opt").Text(keys::ModeFileName), v) << FileText().toStdString();
    }
  }
  {
    // Opening with WriteOnly empties the file, so nothing from the round trips above remains.
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Quotes protect the comma and spaces in the path, while spaces around a bare value are
    // dropped. A doubled @ stands for one, and \x0031 is the character with hexadecimal code 31,
    // the digit 1, so the quoted Latitude reads " 41".
    f.write("[Startup]\nModeFileName=\"/data/My modes, v2.JMF\"\nDisplayWest = E \n"
            "AnnounceDelay=@@5\n[Settings]\nJISIP=10.0.0.1, 10.0.0.2\nLatitude=\" 4\\x0031\"\n"
            "Longitude=%20\n");
  }
  QtSettingsBackend backend(Folder());
  SettingsStore store(backend, "/opt");
  EXPECT_EQ(store.Text(keys::ModeFileName), "/data/My modes, v2.JMF");
  EXPECT_EQ(store.Text(keys::DisplayWest), "E");
  EXPECT_EQ(store.Text(keys::AnnounceDelay), "@5");
  // A bare comma separates list items, which are trimmed and joined again with a comma alone; that
  // is why the space after it is gone.
  EXPECT_EQ(store.Text(keys::JISIP), "10.0.0.1,10.0.0.2");
  EXPECT_EQ(store.Text(keys::Latitude), " 41");
  EXPECT_EQ(store.Text(keys::Longitude), "%20") << "values are not names: no %-decoding";
}


TEST(SettingsStore, LoadSiteTakesTheStoredSiteAndTheGivenZone) {
  struct Row {
    const char* latitude;  // stored texts (nullptr: not stored)
    const char* longitude;
    // 1E+300 does not fit in a float, so the range has to be applied before the value is narrowed;
    // the expected result is the default 0, not infinity.
    float wantLatitude, wantLongitude;
    size_t problems;  // stored values reported as out of range or unreadable
  } rows[] = {
      {" 29.6", " 82.3", 29.6f, 82.3f, 0},
      {"-33.5", "-151.25", -33.5f, -151.25f, 0},
      {nullptr, nullptr, 0.0f, 0.0f, 0},
      {" 1E+300", " 82.3", 0.0f, 82.3f, 1},  // out of range: the default, reported
      {" 91", " 400", 0.0f, 0.0f, 2},
  };
  for (const Row& r : rows) {
    MemorySettingsBackend backend;
    SettingsStore store(backend, "/opt/velmora");
    // The value is stored after the store was made, so the store has to look it up when asked and
    // not when it is constructed.
    if (r.latitude) backend.Write("Settings", "Latitude", r.latitude);
    if (r.longitude) backend.Write("Settings", "Longitude", r.longitude);
    const ObserverSite site = LoadSite(store, -5.5);
    // Values such as 29.6 have no exact binary form, so the floats are compared with a small
    // tolerance. The offset -5.5 is exact and must pass through LoadSite unchanged.
    EXPECT_FLOAT_EQ(site.Latitude, r.wantLatitude) << (r.latitude ? r.latitude : "none");
    EXPECT_FLOAT_EQ(site.Longitude, r.wantLongitude) << (r.longitude ? r.longitude : "none");
    EXPECT_EQ(site.TZOffset, -5.5);
    // In the last row 91 is above 90 and 400 is above 360, so both are reported and both
    // coordinates become 0. Values that are not stored report nothing.
    EXPECT_EQ(store.StoredValueProblems().size(), r.problems) << (r.latitude ? r.latitude : "none");
  }
}

}  // namespace
}  // namespace velmora
