// The sky and settings subcommands: output forms and error paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "app/commands.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

namespace velmora::app {
namespace {

// GoogleTest builds a new fixture for each test, so settings made in one do not reach the next.
// The backend is declared before the store that is built from it, because members are constructed
// in order of declaration.
struct Cli : ::testing::Test {
  MemorySettingsBackend backend;
  SettingsStore settings{backend, "/opt/velmora"};
  // Gives the commands a fixed current time, so results without --at can be repeated.
  FakeClock clock{*DateTime::FromParts(2006, 6, 1, 0, 0, 0)};
  std::ostringstream out, err;

  // Runs one command with fresh output. Both streams are emptied first, so they hold the last run
  // only, and a test that compares two runs must copy the first output.
  int Run(int (*command)(CliContext&), std::vector<std::string> args) {
    out.str("");
    err.str("");
    CliContext ctx{std::move(args), out, err, settings, clock, "/opt/velmora"};
    return command(ctx);
  }
};

// Checks the field names in their order, then a few exact values, for one fixed moment and site.
TEST_F(Cli, SkyJsonHasEveryFieldWithTheReferenceValues) {
  ASSERT_EQ(Run(RunSky, {"--json", "--at", "2006-06-01T00:00:00Z", "--lat", "40", "--lon", "90"}),
            kExitOk)
      << err.str();
  const std::string j = out.str();
  const char* names[] = {"Moment", "JD0", "DaysSince1900", "LMST", "SiderealTimeAt0h", "SunRA",
                         "SunDec", "SunRAText", "SunDecText", "JupRA", "JupDec", "JupRAText",
                         "JupDecText", "CML3", "IoPhase", "JupAlt", "JupAz", "SunAlt", "SunAz",
                         "JupRise", "JupSet", "SunRise", "SunSet"};
  size_t last = 0;
  for (const char* n : names) {
    // The closing quote and colon are part of the search, so JupRA cannot be found inside
    // JupRAText. Each position must lie after the one before it, which proves the order.
    const size_t at = j.find(std::string("\"") + n + "\": ");
    ASSERT_NE(at, std::string::npos) << n;
    EXPECT_GT(at, last) << n << " out of order";
    last = at;
  }
  EXPECT_NE(j.find("\"Moment\": \"2006-06-01T00:00:00Z\""), std::string::npos);
  // Julian dates change at noon, so a date at 0h GMT ends in .5. The comma in the search makes
  // sure that the number stops there.
  EXPECT_NE(j.find("\"JD0\": 2453887.5,"), std::string::npos);
  // The single-precision fields are written as the float value widened to double.
  EXPECT_NE(j.find("\"CML3\": 50.349998474121094,"), std::string::npos) << j;
  EXPECT_NE(j.find("\"JupRAText\": \"14:35\""), std::string::npos);
  EXPECT_EQ(j.back(), '\n');
  EXPECT_EQ(err.str(), "");
}

TEST_F(Cli, SkyTextIsOneAlignedLinePerField) {
  // The time is given without seconds or a zone letter and the site in degrees and minutes; the
  // moment must still be printed in full with its Z.
  ASSERT_EQ(Run(RunSky, {"--at", "2006-06-01T00:00", "--lat", "40:30", "--lon", "-75:30"}), kExitOk);
  std::istringstream lines(out.str());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // Ends the test on a short line, since the next two checks read characters 17 and 18.
    ASSERT_GT(line.size(), 18u) << line;
    EXPECT_EQ(line[17], ' ') << line;  // values start in one column
    EXPECT_NE(line[18], ' ') << line;
  }
  // The same number of fields as the names listed in the JSON test.
  EXPECT_EQ(count, 23);
  EXPECT_NE(out.str().find("Moment            2006-06-01T00:00:00Z\n"), std::string::npos);
}

TEST_F(Cli, SkyUsesTheStoredSiteAndTheClock) {
  setenv("TZ", "EST5", 1);  // the zone five hours behind GMT does not move the clock's GMT reading
  settings.SetNumber(keys::Latitude, 40);
  settings.SetNumber(keys::Longitude, 90);
  // Without site or time options the command must take the site from the settings and the moment
  // from the clock. The second run spells out the same values, and the two outputs must match
  // exactly.
  ASSERT_EQ(Run(RunSky, {"--json"}), kExitOk);
  const std::string stored = out.str();
  ASSERT_EQ(Run(RunSky, {"--json", "--lat", "40", "--lon", "90", "--at", "2006-06-01T00:00:00Z"}),
            kExitOk);
  EXPECT_EQ(stored, out.str());
  unsetenv("TZ");
}

TEST_F(Cli, BadOptionsFailWithOneLineAndNothingOnStandardOutput) {
  struct Row {
    std::vector<std::string> args;
    const char* mentions;
  };
  // Besides plain range errors such as 91 or 361:00, the rows cover a letter of the wrong axis
  // (29.6E as a latitude), a sign together with a letter (-29.6S), an option without its value and
  // a stray argument.
  const Row rows[] = {
      {{"--lat", "91"}, "--lat 91"},
      {{"--lat", "north"}, "--lat north"},
      {{"--lon", "400"}, "--lon 400"},
      {{"--lon", "-"}, "--lon -"},
      {{"--lon", "361:00"}, "--lon 361:00"},
      {{"--lon", "82.3X"}, "--lon 82.3X"},
      {{"--lat", "29.6E"}, "--lat 29.6E"},
      {{"--lat", "-29.6S"}, "--lat -29.6S"},
      {{"--at", "2006-13-01T00:00:00Z"}, "--at 2006-13-01T00:00:00Z"},
      {{"--at", "tomorrow"}, "--at tomorrow"},
      {{"--at"}, "--at"},
      {{"--frobnicate"}, "--frobnicate"},
      {{"--json", "extra"}, "extra"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Run(RunSky, r.args), kExitUsage) << r.mentions;
    EXPECT_EQ(out.str(), "") << r.mentions;
    const std::string e = err.str();
    EXPECT_NE(e.find(r.mentions), std::string::npos) << e;
    // Exactly one newline means that the error is a single, finished line.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
  }
}

TEST_F(Cli, SettingsListAndSet) {
  // Section and key are accepted in another letter case than the listing shows. The number is
  // stored as text with a leading space, which the next check and the listing below both expect.
  ASSERT_EQ(Run(RunSettings, {"set", "settings", "latitude", "40.5"}), kExitOk) << err.str();
  EXPECT_EQ(settings.Text(keys::Latitude), " 40.5");
  ASSERT_EQ(Run(RunSettings, {"set", "Startup", "UseGMT", "false"}), kExitOk);
  EXPECT_EQ(settings.Text(keys::UseGMT), "False");
  ASSERT_EQ(Run(RunSettings, {}), kExitOk);
  EXPECT_NE(out.str().find("Settings file: (memory)\n"), std::string::npos);
  EXPECT_NE(out.str().find("Latitude           \" 40.5\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"127.0.0.1\""), std::string::npos);

  struct Row {
    std::vector<std::string> args;
  };
  // In order: an unknown key, a key under the wrong section, a text where a number belongs, a port
  // above 65535, a check value other than 0 or 1, a missing value and an unknown subcommand.
  const Row bad[] = {{{"set", "Settings", "Nonsense", "1"}},
                     {{"set", "Startup", "Latitude", "1"}},
                     {{"set", "Settings", "Latitude", "north"}},
                     {{"set", "Settings", "JISPort", "70000"}},
                     {{"set", "Settings", "ReportHeader", "2"}},
                     {{"set", "Settings", "Latitude"}},
                     {{"frob"}}};
  for (const Row& r : bad) {
    EXPECT_EQ(Run(RunSettings, r.args), kExitUsage);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(err.str().empty());
  }
  // The refused commands have left the earlier value as it was.
  EXPECT_EQ(settings.Text(keys::Latitude), " 40.5");
}


// Pairs a site written with letters with the same site written with signs: south is negative, and
// west is the positive direction of longitude, so 82.3W equals 82.3 and 82.3E equals -82.3. The
// letter may stand before or after the number, also with a space between.
TEST_F(Cli, HemisphereLettersAreHonoured) {
  struct Row {
    std::vector<std::string> lettered, signedForm;
  } rows[] = {
      {{"--lat", "29.6S", "--lon", "82.3"}, {"--lat", "-29.6", "--lon", "82.3"}},
      {{"--lat", "S29.6", "--lon", "82.3W"}, {"--lat", "-29.6", "--lon", "82.3"}},
      {{"--lat", "29.6N", "--lon", "82.3E"}, {"--lat", "29.6", "--lon", "-82.3"}},
      {{"--lat", "29.6", "--lon", "E 82:18"}, {"--lat", "29.6", "--lon", "-82:18"}},
  };
  for (const Row& r : rows) {
    std::vector<std::string> a = r.lettered, b = r.signedForm;
    // Both forms get the same fixed moment, so the outputs can differ only through the site.
    for (auto* v : {&a, &b}) v->insert(v->end(), {"--json", "--at", "2026-12-19T05:21:00Z"});
    ASSERT_EQ(Run(RunSky, a), kExitOk) << err.str();
    const std::string lettered = out.str();
    ASSERT_EQ(Run(RunSky, b), kExitOk) << err.str();
    // Elements 1 and 3 are the values that follow --lat and --lon.
    EXPECT_EQ(lettered, out.str()) << r.lettered[1] << " " << r.lettered[3];
  }
  // The north and south forms differ: the letter is not ignored.
  ASSERT_EQ(Run(RunSky, {"--json", "--at", "2026-12-19T05:21:00Z", "--lat", "29.6S"}), kExitOk);
  // The pairs above would also match if both forms were misread in the same way, so this last
  // comparison needs two different outputs. Neither run gives a longitude, so they share the same
  // one.
  const std::string south = out.str();
  ASSERT_EQ(Run(RunSky, {"--json", "--at", "2026-12-19T05:21:00Z", "--lat", "29.6"}), kExitOk);
  EXPECT_NE(south, out.str());
}

}  // namespace
}  // namespace velmora::app
