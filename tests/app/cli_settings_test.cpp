// SPDX-License-Identifier: GPL-3.0-or-later
// velmora settings set: values of the key's form and within its range are stored; anything
// else is refused naming what is accepted; a value that cannot be saved is an error. And a
// stored number outside its range is not what a command computes with.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/commands.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/temp_folder.h"

namespace velmora::app {
namespace {

using velmora::testing::TempFolder;

// Runs the command functions in process, each through a CliContext whose streams, settings and
// clock the test owns, and compares exit code, output, error text and stored settings with exact
// expectations. Settings live in a memory backend, so what one run or a direct SetText stores is
// what the next run in the same test reads. The fixture tests cover setting keys: validation,
// failed saves, out-of-range stored numbers and the listing. The last test builds its own context,
// because it also has to hand a named site to a command.
const std::string kData = std::string(VELMORA_SOURCE_DIR) + "/data";

// The order of the members matters: settings is built from backend and program, so both must be
// declared before it. GoogleTest makes a new fixture for each test, so stored values do not carry
// over between tests.
struct SettingsCli : ::testing::Test {
  TempFolder program;
  MemorySettingsBackend backend;
  SettingsStore settings{backend, program.path()};
  FakeClock clock{*DateTime::FromParts(2006, 3, 15, 12, 0, 0)};
  std::ostringstream out, err;

  // The data file has to be in the temporary program folder before a prediction runs. A failed
  // copy throws here, so the test fails before its body starts.
  SettingsCli() {
    std::filesystem::copy_file(kData + "/UFMODES.JMF", program.File("UFMODES.JMF"));
  }
  // Empties both streams first, so afterwards out and err hold the text of this one command.
  // Settings are not reset: values stored earlier in the test stay in force.
  int Run(int (*command)(CliContext&), std::vector<std::string> args) {
    out.str("");
    err.str("");
    CliContext ctx{std::move(args), out, err, settings, clock, program.path()};
    return command(ctx);
  }
};

TEST_F(SettingsCli, SetTakesValuesWithinTheKeysRangeAndRefusesOthersNamingIt) {
  struct Row {
    const char* section;
    const char* key;
    const char* value;
    int exit;
    // Numbers that are not negative are stored with a leading blank, negative ones without: 40000
    // becomes " 40000" but -90 stays "-90". It is null in the refused rows, where it must not be
    // compared.
    const char* stored;   // the stored text after a success
    const char* message;  // standard error after a refusal
  } rows[] = {
      {"Settings", "JISPort", "40000", kExitOk, " 40000", ""},
      {"Settings", "JISPort", "65535", kExitOk, " 65535", ""},
      {"Settings", "JISPort", "1", kExitOk, " 1", ""},
      {"Settings", "JISPort", "0", kExitUsage, nullptr,
       "velmora settings set: Settings JISPort 0: out of range; JISPort is from 1 to 65535\n"},
      {"Settings", "JISPort", "70000", kExitUsage, nullptr,
       "velmora settings set: Settings JISPort 70000: out of range; JISPort is from 1 to 65535\n"},
      {"Settings", "JISPort", "4711.5", kExitUsage, nullptr,
       "velmora settings set: Settings JISPort 4711.5: needs a whole number from 1 to 65535\n"},
      {"Settings", "Latitude", "1E300", kExitUsage, nullptr,
       "velmora settings set: Settings Latitude 1E300: out of range; Latitude is from -90 to 90\n"},
      {"Settings", "Latitude", "-90", kExitOk, "-90", ""},
      {"settings", "latitude", "95", kExitUsage, nullptr,
       "velmora settings set: settings latitude 95: out of range; Latitude is from -90 to 90\n"},
      {"Settings", "Longitude", "360", kExitOk, " 360", ""},
      {"Settings", "Longitude", "-360.5", kExitUsage, nullptr,
       "velmora settings set: Settings Longitude -360.5: out of range; Longitude is from -360 to "
       "360\n"},
      {"Settings", "DFormat", "3", kExitUsage, nullptr,
       "velmora settings set: Settings DFormat 3: out of range; DFormat is from 0 to 2\n"},
      {"Startup", "AnnounceDelay", "1440", kExitOk, " 1440", ""},
      {"Startup", "AnnounceDelay", "-1", kExitUsage, nullptr,
       "velmora settings set: Startup AnnounceDelay -1: out of range; AnnounceDelay is from 0 to "
       "1440\n"},
      {"Settings", "ReportSunAltMax", "-6", kExitOk, "-6", ""},
      {"Settings", "ReportSunAltMax", "1e39", kExitUsage, nullptr,
       "velmora settings set: Settings ReportSunAltMax 1e39: out of range; ReportSunAltMax is from "
       "-3.4E+38 to 3.4E+38\n"},
      {"Settings", "ReportHeader", "2", kExitUsage, nullptr,
       "velmora settings set: Settings ReportHeader 2: needs 0 or 1\n"},
      {"Settings", "Latitude", "north", kExitUsage, nullptr,
       "velmora settings set: Settings Latitude north: needs a number from -90 to 90\n"},
  };
  // The rows sit at and just past the limits: port 1 and 65535 are stored, 0 is refused. 4711.5
  // lies inside the range and is still refused, because its form is wrong, and so it gets a
  // different message.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + " " + r.value);
    // Lookup ignores case, as the row "settings latitude" needs. Its refusal repeats the names as
    // typed, then gives the key's own spelling, Latitude.
    const SettingKey* k = keys::Find(r.section, r.key);
    ASSERT_NE(k, nullptr);
    // Successful rows leave their writes behind, so without this the check that a refusal stored
    // nothing would fail on an earlier row's write.
    backend.writes.clear();
    EXPECT_EQ(Run(RunSettings, {"set", r.section, r.key, r.value}), r.exit);
    if (r.exit == kExitOk) {
      EXPECT_EQ(settings.Text(*k), r.stored);
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_EQ(err.str(), r.message);
      EXPECT_TRUE(backend.writes.empty()) << "nothing stored";
      EXPECT_EQ(out.str(), "");
    }
  }
}

TEST_F(SettingsCli, SetThatCannotBeSavedExitsOneWithTheReason) {
  // The backend's reason must come back word for word in the error. The latitude used, 20, is
  // within range, so the failure can only come from saving, and the exit code is kExitFailure
  // rather than kExitUsage.
  backend.failWrites = "cannot write /ro/velmora/Velmora Speaking Edition.ini (Read-only file system)";
  EXPECT_EQ(Run(RunSettings, {"set", "Settings", "Latitude", "20"}), kExitFailure);
  EXPECT_EQ(out.str(), "") << "nothing presented as saved";
  EXPECT_EQ(err.str(), "velmora settings set: Settings Latitude was not saved: " +
                           backend.failWrites + "\n");
}

// A hand-edited latitude of 1E300 is no site: the command computes for the default instead
// (and never converts 1E300 to single precision).
TEST_F(SettingsCli, StoredNumbersOutsideTheirRangeAreNotComputedWith) {
  const std::vector<std::string> args = {"--date", "2006-03-15", "--days", "2", "--json"};
  // Longitude is stored once and then left alone, so that only the latitude differs between the
  // runs compared below.
  settings.SetText(keys::Longitude, " 81.5");
  ASSERT_EQ(Run(RunPredict, args), kExitOk);
  // A copy is needed, as the next Run empties the stream.
  const std::string atDefault = out.str();
  ASSERT_EQ(Run(RunSky, {"--json"}), kExitOk);
  const std::string skyAtDefault = out.str();
  // 1E300 fits a double but not a float, 1e999 overflows even a double, and 91 is an ordinary
  // number just past the limit of 90.
  for (const char* stored : {"1E300", "-1e300", "1e999", "91"}) {
    SCOPED_TRACE(stored);
    // SetText stands in for the hand edit: it puts the text in the store without the range check
    // that "settings set" makes.
    settings.SetText(keys::Latitude, stored);
    ASSERT_EQ(Run(RunPredict, args), kExitOk) << err.str();
    EXPECT_EQ(out.str(), atDefault);
    ASSERT_EQ(Run(RunSky, {"--json"}), kExitOk) << err.str();
    EXPECT_EQ(out.str(), skyAtDefault);
  }
  // The counter-check: a valid latitude must change the prediction. Otherwise the equalities above
  // would also hold for a command that ignored the stored latitude altogether.
  settings.SetText(keys::Latitude, "45");
  ASSERT_EQ(Run(RunPredict, args), kExitOk);
  EXPECT_NE(out.str(), atDefault) << "the test would show nothing";
}

// Every row of the listing names its key whole (the longest, SpeakThroughScreenReader, was
// cut and glued to its value), and "settings set" takes the section and key as listed.
TEST_F(SettingsCli, EveryListedNameIsWholeAndAccepted) {
  ASSERT_EQ(Run(RunSettings, {}), kExitOk);
  std::istringstream listing(out.str());
  std::string line;
  std::getline(listing, line);  // the file
  std::getline(listing, line);  // the heading
  std::vector<std::string> listed;
  while (std::getline(listing, line)) {
    std::istringstream words(line);
    std::string section, key;
    // Extraction stops at white space, so a key glued to its value would be read as one word and
    // the lookup below would fail.
    words >> section >> key;
    ASSERT_NE(keys::Find(section, key), nullptr) << line;
    listed.push_back(key);
  }
  std::vector<std::string> all;
  for (const SettingKey* k : keys::All()) all.push_back(k->key);
  // Comparing whole vectors also catches a row that is missing, repeated or out of the order of
  // keys::All().
  EXPECT_EQ(listed, all);
  ASSERT_EQ(Run(RunSettings, {"set", "Settings", "SpeakThroughScreenReader", "true"}), kExitOk)
      << err.str();
  EXPECT_EQ(settings.Text(keys::SpeakThroughScreenReader), "True");
}

// Stored values reach the terminal as visible escapes, never as the control characters
// themselves (a title-setting sequence, a screen clear, a C1 control sequence introducer).
TEST_F(SettingsCli, StoredControlCharactersAreShownAsEscapes) {
  // The literal is split after \x9b because a hex escape takes in every hex digit that follows,
  // and the 2 would become part of it. The bytes C2 9B are the UTF-8 form of U+009B.
  settings.SetText(keys::DisplayWest, "W\x1b]0;PWNED\x07\x1b[2J\xc2\x9b" "2J");
  ASSERT_EQ(Run(RunSettings, {}), kExitOk);
  const std::string listing = out.str();
  EXPECT_EQ(listing.find('\x1b'), std::string::npos);
  EXPECT_EQ(listing.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(listing.find("Startup   DisplayWest              \"W\\x1B]0;PWNED\\x07\\x1B[2J\\u009B2J\" \"W\"\n"),
            std::string::npos)
      << listing;
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

// The steps build on each other: two sites are added and listed, the refusals must leave them
// alone, then one is used and removed.
TEST(CliSites, AddListRemoveAndUseANamedSite) {
  MemorySettingsBackend backend;
  SettingsStore settings{backend, std::string(VELMORA_SOURCE_DIR) + "/data"};
  FakeClock clock{*DateTime::FromParts(2027, 1, 8, 10, 0, 0)};
  std::ostringstream out, err;
  // Like the fixture's Run, but with an optional site. The command gets the site already looked
  // up, and a run without one passes nullopt.
  auto run = [&](int (*command)(CliContext&), std::vector<std::string> args,
                 std::optional<NamedSite> site = std::nullopt) {
    out.str("");
    err.str("");
    CliContext ctx{std::move(args), out, err, settings, clock, std::string(VELMORA_SOURCE_DIR) + "/data", stdout, site};
    return command(ctx);
  };
  // Degrees and minutes become decimals: 31:57S is 31 + 57/60 = 31.95, stored as -31.95, and
  // 115:51E is stored as -115.85, since west counts as positive. The zone typed in lower case is
  // stored in its proper spelling.
  EXPECT_EQ(run(RunSettings, {"site", "add", "Perth", "31:57S", "115:51E", "australia/perth"}), kExitOk)
      << err.str();
  EXPECT_EQ(out.str(), "Site Perth: 31 degrees 57 minutes South, 115 degrees 51 minutes East, zone Australia/Perth.\n");
  EXPECT_EQ(run(RunSettings, {"site", "add", "Tucson", "32.2", "110.97"}), kExitOk) << err.str();
  EXPECT_EQ(settings.Entries("Sites"),
            (std::vector<std::pair<std::string, std::string>>{{"Perth", "-31.95, -115.85, Australia/Perth"},
                                                              {"Tucson", "32.2, 110.97"}}));
  ASSERT_EQ(run(RunSettings, {}), kExitOk);
  EXPECT_NE(out.str().find("Sites     Perth              \"-31.95, -115.85, Australia/Perth\"\n"),
            std::string::npos) << out.str();
  // Refused: a bad field, a bad name, a missing field, removing a site that is not there.
  struct Bad {
    std::vector<std::string> args;
    std::string message;
  } bad[] = {
      {{"site", "add", "Mars", "95", "0"}, "velmora settings site add: Mars: '95' is not a latitude\n"},
      {{"site", "add", "Mars", "10", "0", "Mars/Olympus"}, "velmora settings site add: Mars: 'Mars/Olympus' is not a zone\n"},
      {{"site", "add", "a=b", "10", "0"}, "velmora settings site add: a=b: a site's name is letters, digits, blanks, - _ and .\n"},
      {{"site", "add", "Mars", "10"}, "velmora settings site add: needs NAME LATITUDE LONGITUDE [ZONE]\n"},
      {{"site", "remove", "Mars"}, "velmora settings site remove: Mars: Sites: Perth, Tucson.\n"},
      {{"site", "rename"}, "velmora settings site: needs add NAME LATITUDE LONGITUDE [ZONE], or remove NAME\n"},
  };
  // The refusal to remove Mars lists only Perth and Tucson, which also shows that the refused
  // additions before it stored nothing.
  for (const Bad& b : bad) {
    EXPECT_EQ(run(RunSettings, b.args), kExitUsage) << b.message;
    EXPECT_EQ(err.str(), b.message);
    EXPECT_EQ(out.str(), "");
  }
  // The site of a run: tonight at Perth, in Perth's zone.
  const auto perth = FindSite(settings, "PERTH", nullptr);
  // The name was given in capitals, so the lookup ignores case. The test must stop here if nothing
  // is found, as the run below depends on this site.
  ASSERT_TRUE(perth);
  ASSERT_EQ(run(RunTonight, {"--at", "2027-01-08T10:00:00Z"}, perth), kExitOk) << err.str();
  // The times are Perth's, eight hours ahead of UTC: the run starts at 18:00 local time, and 03:05
  // to 05:09 the next morning is 19:05 to 21:09 UTC on 8 January.
  EXPECT_NE(out.str().find("Io-B from 03:05 to 05:09, Jupiter 44 degrees up.\n"), std::string::npos)
      << out.str();
  // Removal ignores case too, and the reply uses the stored spelling, Perth.
  EXPECT_EQ(run(RunSettings, {"site", "remove", "perth"}), kExitOk);
  EXPECT_EQ(out.str(), "Site Perth removed.\n");
  EXPECT_EQ(settings.Entries("Sites"),
            (std::vector<std::pair<std::string, std::string>>{{"Tucson", "32.2, 110.97"}}));
}

}  // namespace
}  // namespace velmora::app
