// SPDX-License-Identifier: GPL-3.0-or-later
// The sky and settings subcommands: output forms and error paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli_commands.h"
#include "app/commands.h"
#include "app/json_text.h"
#include "ephemeris/engine.h"
#include "json_reader.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/zone_rules.h"
#include "prediction/modes.h"
#include "tests/support/shown_status.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/temp_folder.h"

namespace velmora::app {
namespace {

// Runs the command handlers in process, each on in-memory settings, a fixed clock and two string
// streams, then checks the exit code and the text on both streams. Run empties both streams before
// a call, so a test that compares two outputs copies the first before it runs the second; the
// settings stay as they are between calls of one test. JSON output is searched as raw text where
// order or spelling matters, and otherwise parsed with JsonReader and compared with what EngineSky
// computes for the same moment and site. The helpers that write JSON numbers and strings are
// tested directly, without the fixture.
struct Cli : ::testing::Test {
  MemorySettingsBackend backend;
  SettingsStore settings{backend, "/opt/velmora"};
  FakeClock clock{*DateTime::FromParts(2006, 6, 1, 0, 0, 0)};
  std::ostringstream out, err;

  int Run(int (*command)(CliContext&), std::vector<std::string> args) {
    out.str("");
    err.str("");
    CliContext ctx{std::move(args), out, err, settings, clock, "/opt/velmora"};
    return command(ctx);
  }
};

// Works on the raw text and not on parsed JSON, because the order of the fields and the spelling
// of the numbers are part of what is checked.
TEST_F(Cli, SkyJsonHasEveryFieldWithTheReferenceValues) {
  ASSERT_EQ(Run(RunSky, {"--json", "--at", "2006-06-01T00:00:00Z", "--lat", "40", "--lon", "90"}),
            kExitOk)
      << err.str();
  const std::string j = out.str();
  const char* names[] = {"Moment", "JD0", "DaysSince1900", "LMST", "SiderealTimeAt0h", "SunRA",
                         "SunDec", "SunRAText", "SunDecText", "JupRA", "JupDec", "JupRAText",
                         "JupDecText", "CML3", "IoPhase", "JupAlt", "JupAz", "SunAlt", "SunAz",
                         "JupRise", "JupSet", "SunRise", "SunSet"};
  // Zero is a usable start for the strict comparison, as the opening brace puts even the first
  // field at a later offset.
  size_t last = 0;
  for (const char* n : names) {
    // The closing quote and colon belong to the search text, so "SunRA" does not match
    // "SunRAText", nor "JupRise" the longer "JupRiseUTC".
    const size_t at = j.find(std::string("\"") + n + "\": ");
    ASSERT_NE(at, std::string::npos) << n;
    EXPECT_GT(at, last) << n << " out of order";
    last = at;
  }
  EXPECT_NE(j.find("\"Moment\": \"2006-06-01T00:00:00Z\""), std::string::npos);
  // Julian days begin at noon, so midnight GMT ends in .5. The comma in the search text marks the
  // end of the number, and further digits would make the search fail.
  EXPECT_NE(j.find("\"JD0\": 2453887.5,"), std::string::npos);
  // The single-precision fields in their shortest form that reads back as the same float.
  EXPECT_NE(j.find("\"CML3\": 50.35,"), std::string::npos) << j;
  EXPECT_NE(j.find("\"JupRAText\": \"14:35\""), std::string::npos);
  EXPECT_EQ(j.back(), '\n');
  EXPECT_EQ(err.str(), "");
}

using velmora::testing::Json;
using velmora::testing::JsonReader;

// The other tests take the reader's word that an output is JSON, so its strictness is checked
// here. Each refused row breaks one rule: a trailing comma, a missing comma, a bare nan, a leading
// zero, text after the value, a repeated key, an open string.
TEST(JsonReaderOfTheTests, AcceptsJsonAndRejectsWhatIsNot) {
  const std::pair<const char*, bool> rows[] = {
      {"{\"a\": [1, -2.5e3, \"x\\u00e9\", null, true]}", true},
      {"[]", true},
      {"{\"a\": 1,}", false},
      {"[1 2]", false},
      {"{\"a\": nan}", false},
      {"{\"a\": 01}", false},
      {"{\"a\": 1} x", false},
      {"{\"a\": 1, \"a\": 2}", false},
      {"\"open", false},
  };
  for (const auto& [text, ok] : rows) EXPECT_EQ(JsonReader::Parse(text).has_value(), ok) << text;
  EXPECT_EQ(JsonReader::Parse("{\"k\": \"x\\u00e9\"}")->operator[]("k").text, "x\xc3\xa9");
}

TEST(JsonNumbers, SinglesShortestThatReadBackAndNoNonFiniteNumbers) {
  const std::pair<float, const char*> singles[] = {
      {281.36f, "281.36"}, {50.35f, "50.35"},  {0.0f, "0"},     {-0.5f, "-0.5"},
      {360.0f, "360"},     {1e-5f, "1e-05"},   {10.622639f, "10.622639"},
      {std::nanf(""), "null"}, {INFINITY, "null"}, {-INFINITY, "null"},
  };
  for (const auto& [value, text] : singles) {
    EXPECT_EQ(JsonSingle(value), text) << value;
    // The values that are not finite are written as null, which strtof cannot read back, so only
    // the finite ones make the round trip.
    if (std::isfinite(value)) {
      EXPECT_EQ(std::strtof(text, nullptr), value) << text;
    }
  }
  EXPECT_EQ(JsonNumber(2453887.5), "2453887.5");
  EXPECT_EQ(JsonNumber(std::nan("")), "null");
  EXPECT_EQ(JsonNumber(-INFINITY), "null");
}

// The engine's sky state for a moment and site, computed here.
SkyState EngineSky(DateTime at, float lat, float lon) {
  ObserverSite site{lat, lon, 0};
  Engine e(site);
  // The two computations take no arguments, so the moment has to be in the engine before they run.
  e.sky.Moment = at;
  e.ComputeSiderealTime();
  e.ComputeSkyState();
  return e.sky;
}

std::string IsoOrNull(DateTime date, double hours) {
  // An hour value of exactly -1 means that there is no such event on the day.
  if (hours == -1) return "";
  // The hours count from midnight of the date and become a fraction of a day: 6.5 gives 06:30:00Z.
  // Rounding to the second comes before formatting, and a result that reaches midnight moves to
  // the next date.
  return FormatIso8601(date.AddDays(hours / 24).RoundedToSecond());
}

TEST_F(Cli, SkyJsonAddsHourAnglesActiveModesAndIsoRiseAndSet) {
  const testing::TempFolder folder("sky");
  const std::filesystem::path& dir = folder.Dir();
  struct Row {
    const char* at;
    const char* lat;
    const char* lon;
    // The same site as in the two texts, as numbers for the engine; 69:36 is degrees and minutes,
    // 69 + 36/60 = 69.6.
    float latV, lonV;
  } rows[] = {
      {"2006-06-01T00:00:00Z", "40", "90", 40, 90},
      {"1995-01-17T13:45:10Z", "-33.9", "-151.2", -33.9f, -151.2f},
      {"2024-03-15T22:05:00Z", "69:36", "-19", 69.6f, -19},  // a high-latitude site
      {"2031-10-02T06:30:00Z", "0", "0", 0, 0},
      {"2026-12-21T12:00:00Z", "89.5", "100", 89.5f, 100},  // circumpolar or never rising
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.at);
    const DateTime at = *ParseIso8601(r.at);
    const SkyState k = EngineSky(at, r.latV, r.lonV);
    // Modes around the moment's own CML III and Io phase, one that is never active and one
    // whose Io window misses; the activity test decides on the whole degrees.
    const int cml = static_cast<int>(std::floor(k.CML3)), io = static_cast<int>(std::floor(k.IoPhase));
    const std::string file = (dir / "modes.jmf").string();
    {
      // The stream lives in a block of its own so that the file is flushed and closed before
      // anything loads it.
      std::ofstream f(file);
      // Each line is a name, a CML III range and an Io range. "Here" is one degree wide in both,
      // set on the moment itself. "Io elsewhere" takes any CML III but a single Io degree about
      // half a turn away: Io at 200 gives 381 % 360 = 21. The last name holds a comma and is
      // therefore quoted; with CML III at 50 its range runs from 60 through 0 to 40, which leaves
      // out 50 itself.
      f << "Here," << cml << "," << cml << "," << io << "," << io << "\n"
        << "Never,10,20,300,100\n"
        << "Io elsewhere,0,360," << (io + 181) % 360 << "," << (io + 181) % 360 << "\n"
        << "\"Wide, through 0\"," << (cml + 10) % 360 << "," << (cml + 350) % 360 << ",0,360\n";
    }
    // The test loads the same file for itself, so that the expected list further down comes from
    // the table and not from the command's output.
    ModeTable modes;
    RecordingMessageBoxes boxes;
    ASSERT_EQ(LoadModeFileShown(file, modes, boxes), 0);
    ASSERT_EQ(Run(RunSky, {"--json", "--at", r.at, "--lat", r.lat, "--lon", r.lon, "--modes", file}),
              kExitOk)
        << err.str();
    std::string error;
    const auto j = JsonReader::Parse(out.str(), &error);
    ASSERT_TRUE(j) << error << "\n" << out.str();
    // Exact equality of doubles is intended: the printed number has to read back as the very value
    // that HourAngle returns.
    EXPECT_EQ((*j)["SunHA"].number, HourAngle(k.LMST, k.SunRA));
    EXPECT_EQ((*j)["JupHA"].number, HourAngle(k.LMST, k.JupRA));
    EXPECT_LE(std::fabs((*j)["JupHA"].number), 12.0);
    const DateTime date = at.Date();
    const std::pair<const char*, double> riseSet[] = {
        {"JupRiseUTC", k.JupRise}, {"JupSetUTC", k.JupSet}, {"SunRiseUTC", k.SunRise}, {"SunSetUTC", k.SunSet}};
    for (const auto& [name, hours] : riseSet) {
      const Json& v = (*j)[name];
      // A day without the event has to give a JSON null, not a time made from -1.
      if (hours == -1) {
        EXPECT_TRUE(v.IsNull()) << name;
      } else {
        // Cutting the last three letters turns "SunRiseUTC" into "SunRise", the field with the
        // plain hours.
        EXPECT_EQ(v.text, IsoOrNull(date, hours)) << name;
        // The decimal hours stay beside it.
        EXPECT_EQ((*j)[std::string(name).substr(0, std::string(name).size() - 3)].number, hours) << name;
      }
    }
    std::vector<std::string> active;
    for (const Json& m : (*j)["ActiveModes"].items) active.push_back(m.text);
    std::vector<std::string> expected;
    // Modes are numbered from 1. Both lists are vectors, so the command has to name the active
    // modes in table order as well as choose the right ones.
    for (int m = 1; m <= modes.PredictedModeCount(); ++m) {
      if (ModeActiveAt(modes, m, cml, io)) expected.push_back(modes.Mode(m).Name);
    }
    EXPECT_EQ(active, expected);
    // These three checks do not depend on ModeActiveAt, so they still mean something if the
    // command and the expected list were to go wrong together.
    EXPECT_NE(std::find(active.begin(), active.end(), "Here"), active.end());
    EXPECT_EQ(std::find(active.begin(), active.end(), "Never"), active.end());
    EXPECT_EQ(std::find(active.begin(), active.end(), "Io elsewhere"), active.end());
    // Single-precision fields read back as the engine's float, in at most nine significant
    // digits (the widened double would need up to seventeen).
    const std::pair<const char*, float> singles[] = {
        {"LMST", k.LMST}, {"SiderealTimeAt0h", k.SiderealTimeAt0h}, {"CML3", k.CML3}, {"IoPhase", k.IoPhase}};
    for (const auto& [name, value] : singles) {
      const Json& v = (*j)[name];
      // The reader parses the number as a double; narrowing it to float must give the engine's
      // value bit for bit, apart from the sign of a zero.
      EXPECT_EQ(static_cast<float>(v.number), value) << name << " " << v.text;
      size_t digits = 0;
      for (char c : v.text) digits += (c >= '0' && c <= '9') ? 1 : 0;
      EXPECT_LE(digits, 9u) << name << " " << v.text;
      char shorter[32];
      // Without a format argument to_chars writes the shortest text that reads back as the same
      // float, which sets the longest length allowed. It adds no terminating null, so the length
      // comes from the returned pointer.
      const auto end = std::to_chars(shorter, shorter + sizeof shorter, value);
      EXPECT_LE(v.text.size(), static_cast<size_t>(end.ptr - shorter)) << name << " " << v.text;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST_F(Cli, SkyJsonWithoutAReadableStoredModeFileHasNoActiveModes) {
  // The stored mode file (in the program's folder, /opt/velmora here) does not exist.
  ASSERT_EQ(Run(RunSky, {"--json", "--at", "2006-06-01T00:00:00Z"}), kExitOk) << err.str();
  const auto j = JsonReader::Parse(out.str());
  ASSERT_TRUE(j);
  // The stored file fails quietly: null, a good exit code and no message. A file named with
  // --modes that cannot be loaded is an error instead, as the test of bad options shows.
  EXPECT_TRUE((*j)["ActiveModes"].IsNull());
  EXPECT_EQ(err.str(), "");
}

TEST_F(Cli, SkyTextIsOneAlignedLinePerField) {
  // The time has neither seconds nor a Z here; the last check shows that it is read as GMT with
  // zero seconds.
  ASSERT_EQ(Run(RunSky, {"--at", "2006-06-01T00:00", "--lat", "40:30", "--lon", "-75:30"}), kExitOk);
  std::istringstream lines(out.str());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // This has to stop the test on a short line, because the next two checks index characters 17
    // and 18.
    ASSERT_GT(line.size(), 18u) << line;
    EXPECT_EQ(line[17], ' ') << line;  // values start in one column
    EXPECT_NE(line[18], ' ') << line;
  }
  // These are the same 23 fields that the JSON test lists by name. The hour angles, active modes
  // and ISO times of the JSON form have no line here.
  EXPECT_EQ(count, 23);
  EXPECT_NE(out.str().find("Moment            2006-06-01T00:00:00Z\n"), std::string::npos);
}

TEST_F(Cli, SkyUsesTheStoredSiteAndTheClock) {
  setenv("TZ", "EST5", 1);  // the zone five hours behind GMT does not move the clock's GMT reading
  // The stored site equals the options of the second run, and the fixture's clock stands at the
  // moment given there, so the two outputs have to match byte for byte.
  settings.SetNumber(keys::Latitude, 40);
  settings.SetNumber(keys::Longitude, 90);
  ASSERT_EQ(Run(RunSky, {"--json"}), kExitOk);
  const std::string stored = out.str();
  ASSERT_EQ(Run(RunSky, {"--json", "--lat", "40", "--lon", "90", "--at", "2006-06-01T00:00:00Z"}),
            kExitOk);
  EXPECT_EQ(stored, out.str());
  // TZ belongs to the whole process and would otherwise reach the tests that run later.
  unsetenv("TZ");
}

TEST_F(Cli, BadOptionsFailWithOneLineAndNothingOnStandardOutput) {
  struct Row {
    std::vector<std::string> args;
    const char* mentions;
    // An option the command does not know, or one without its value: the usage line follows.
    bool usage = false;
  };
  // Besides plain range errors the rows cover a letter of the wrong axis (E on a latitude), a sign
  // together with a letter, and a longitude out of range in the degrees and minutes form.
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
      {{"--at"}, "--at", true},
      {{"--frobnicate"}, "--frobnicate", true},
      {{"--json", "extra"}, "extra", true},
      {{"--json", "--modes", "/nonexistent/modes.jmf"}, "Error  76 Occurred Loading /nonexistent/modes.jmf. Path Not Found"},
      {{"--json", "--modes", ""}, "--modes needs a file name"},
      {{"--modes"}, "--modes", true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Run(RunSky, r.args), kExitUsage) << r.mentions;
    EXPECT_EQ(out.str(), "") << r.mentions;
    const std::string e = err.str();
    EXPECT_NE(e.find(r.mentions), std::string::npos) << e;
    const std::string usage =
        r.usage ? "usage: " + FindCommand("sky")->Synopsis() + "\n" : std::string();
    // What follows the first newline must be the usage line or nothing at all. With no newline,
    // npos + 1 wraps to 0, the whole message is compared, and the check fails.
    EXPECT_EQ(e.substr(e.find('\n') + 1), usage) << e;
  }
}

TEST_F(Cli, SettingsListAndSet) {
  // Section and key are matched without regard to case. The stored number starts with a blank,
  // which the next check expects.
  ASSERT_EQ(Run(RunSettings, {"set", "settings", "latitude", "40.5"}), kExitOk) << err.str();
  EXPECT_EQ(settings.Text(keys::Latitude), " 40.5");
  ASSERT_EQ(Run(RunSettings, {"set", "Startup", "UseGMT", "false"}), kExitOk);
  EXPECT_EQ(settings.Text(keys::UseGMT), "False");
  ASSERT_EQ(Run(RunSettings, {}), kExitOk);
  EXPECT_NE(out.str().find("Settings file: (memory)\n"), std::string::npos);
  EXPECT_NE(out.str().find("Latitude                 \" 40.5\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"127.0.0.1\""), std::string::npos);

  struct Row {
    std::vector<std::string> args;
  };
  // In order: an unknown key, a key under the wrong section, a text for a number, a port above
  // 65535, a value out of range, a missing value and an unknown verb.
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
  // None of the refused calls may have touched the value stored at the start.
  EXPECT_EQ(settings.Text(keys::Latitude), " 40.5");
}


// Longitude counts positive to the west, so 82.3W equals 82.3 and 82.3E equals -82.3. A letter may
// stand before or after the number, also with a blank between.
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
    // The loop goes over pointers because a braced list of the vectors themselves would hold
    // copies, and the added options would be lost.
    for (auto* v : {&a, &b}) v->insert(v->end(), {"--json", "--at", "2026-12-19T05:21:00Z"});
    ASSERT_EQ(Run(RunSky, a), kExitOk) << err.str();
    const std::string lettered = out.str();
    ASSERT_EQ(Run(RunSky, b), kExitOk) << err.str();
    EXPECT_EQ(lettered, out.str()) << r.lettered[1] << " " << r.lettered[3];
  }
  // The north and south forms differ: the letter is not ignored.
  ASSERT_EQ(Run(RunSky, {"--json", "--at", "2026-12-19T05:21:00Z", "--lat", "29.6S"}), kExitOk);
  const std::string south = out.str();
  ASSERT_EQ(Run(RunSky, {"--json", "--at", "2026-12-19T05:21:00Z", "--lat", "29.6"}), kExitOk);
  EXPECT_NE(south, out.str());
}

// JSON strings hold every control character as an escape: C0, DEL and C1 alike (a terminal
// that shows the JSON acts on none of them); other UTF-8 passes.
TEST(JsonText, ControlCharactersAreEscaped) {
  struct Row {
    std::string text, json;
  } rows[] = {
      {"Io-A", "\"Io-A\""},
      {"a\x1b[2J\x07", "\"a\\u001b[2J\\u0007\""},
      {"del\x7f", "\"del\\u007f\""},
      {"c1\xc2\x9b" "2J\xc2\x85", "\"c1\\u009b2J\\u0085\""},
      {"\xc2\xb0 \xc3\xa9 \xe2\x82\xac", "\"\xc2\xb0 \xc3\xa9 \xe2\x82\xac\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
  };
  for (const Row& r : rows) EXPECT_EQ(JsonString(r.text), r.json) << r.text;
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

TEST_F(Cli, SkyTzAddsTheMomentAndTheRiseAndSetTimesAtTheZonesOffset) {
  const std::vector<std::string> base = {"--at", "2027-01-08T19:05:00Z", "--lat", "-31.95", "--lon", "-115.86"};
  ASSERT_EQ(Run(RunSky, [&] { auto a = base; a.push_back("--json"); return a; }()), kExitOk) << err.str();
  const std::string plain = out.str();
  EXPECT_EQ(plain.find("Local"), std::string::npos) << "nothing local without --tz";
  // A fixed offset and a zone name that stand for the same eight hours have to give the same local
  // times.
  for (const char* tz : {"8", "Australia/Perth"}) {
    SCOPED_TRACE(tz);
    auto args = base;
    args.insert(args.end(), {"--tz", tz, "--json"});
    ASSERT_EQ(Run(RunSky, args), kExitOk) << err.str();
    // The comparison below drops the last two characters of the plain output because they close
    // the object, while the longer output goes on there with the local fields.
    const std::string j = out.str();
    // The UTC fields as without --tz, then the local ones.
    EXPECT_EQ(j.substr(0, plain.size() - 2), plain.substr(0, plain.size() - 2));
    // 19:05 plus eight hours is 03:05 on the next day, so the date has to move too.
    EXPECT_NE(j.find("\"MomentLocal\": \"2027-01-09T03:05:00+08:00\""), std::string::npos) << j;
    const size_t utc = j.find("\"SunRiseUTC\": \"");
    ASSERT_NE(utc, std::string::npos);
    // The search text is 15 characters long and ends with the opening quote; the time after it, up
    // to the Z, takes 20. A null would have no such quote and stops the test above.
    const auto riseUtc = ParseIso8601(j.substr(utc + 15, 20));
    ASSERT_TRUE(riseUtc);
    EXPECT_NE(j.find("\"SunRiseLocal\": \"" + FormatIso8601AtOffset(*riseUtc, 8) + "\""), std::string::npos) << j;
  }
  auto text = base;
  text.insert(text.end(), {"--tz", "-5"});
  ASSERT_EQ(Run(RunSky, text), kExitOk);
  EXPECT_NE(out.str().find("MomentLocal       2027-01-08T14:05:00-05:00\n"), std::string::npos) << out.str();
  // An unknown zone is refused with a message, and the command does not fall back to GMT.
  EXPECT_EQ(Run(RunSky, {"--tz", "Mars/Olympus"}), kExitUsage);
  EXPECT_EQ(err.str(), "velmora sky: --tz Mars/Olympus: not a zone (hours east of Greenwich, -24 to 24, "
                       "or a zone name such as Australia/Perth)\n");
}

}  // namespace
}  // namespace velmora::app
