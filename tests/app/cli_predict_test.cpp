// SPDX-License-Identifier: GPL-3.0-or-later
// velmora predict and velmora report: output forms, options, fall-back to the stored
// settings, and the error paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "../prediction/literal_prediction.h"
#include "json_reader.h"
#include "tests/support/shown_status.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/temp_folder.h"
#include "app/cli_commands.h"
#include "app/commands.h"
#include "ephemeris/engine.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "prediction/minute_table.h"
#include "prediction/mode_status.h"
#include "prediction/next_storm.h"
#include "prediction/tonight.h"
#include "platform/zone_rules.h"

namespace velmora::app {
namespace {

using velmora::testing::Json;
using velmora::testing::JsonReader;
using velmora::testing::TempFolder;

// A failed parse is recorded with EXPECT, which lets the test go on, and an empty Json comes back
// so that no caller dereferences a missing result. The callers' own size and key checks then fail
// in turn. The message shows the parser's error and at most the first 200 characters of the text.
Json ParseOrFail(const std::string& text) {
  std::string error;
  auto j = JsonReader::Parse(text, &error);
  EXPECT_TRUE(j) << error << "\n" << text.substr(0, 200);
  return j ? *j : Json{};
}

// The data folder of the source tree, fixed when the tests are built. Tests read mode files from
// it directly, while the folder handed to the commands as their data folder is a copy.
const std::string kData = std::string(VELMORA_SOURCE_DIR) + "/data";

// Escapes just the quote and the backslash, so the name a"b becomes "a\"b". Control characters
// pass through unchanged, which is enough for the mode names and times compared here but does not
// make this a general JSON writer.
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The JSON the command must print, built from the literal algorithm.
std::string ExpectedJson(const ObserverSite& site, DateTime first, int days, const ModeTable& modes,
                         float jup, float sun) {
  std::string j = "[";
  for (int k = 0; k < days; ++k) {
    const DateTime d = first.AddDays(k);
    if (k) j += ", ";
    // Only the date and the rows are built, without the "events" the command also prints. A caller
    // therefore has to compare parsed members; comparing the whole text would always fail.
    j += "{\"date\": \"" + FormatDate(d, "YYYY-MM-DD") + "\", \"rows\": [";
    const auto rows = velmora::testing::LiteralEventRows(site, d, modes, jup, sun);
    for (size_t r = 0; r < rows.size(); ++r) {
      j += r ? ", [" : "[";
      // A row has seven cells: the mode name and then three pairs of begin and end. The separator
      // is written before each cell except the first, so no trailing comma can appear.
      for (int c = 0; c < 7; ++c) j += (c ? ", " : "") + JsonString(rows[r][c]);
      j += "]";
    }
    j += "]}";
  }
  return j + "]\n";
}

// Loads a mode file for the reference side of a comparison. Messages go to a recorder in place of
// real boxes, and a load that does not return 0 fails the test with the path shown, although the
// table is still returned.
ModeTable Load(const std::string& path) {
  ModeTable t;
  RecordingMessageBoxes boxes;
  EXPECT_EQ(LoadModeFileShown(path, t, boxes), 0) << path;
  return t;
}

// The program's folder of each test: a copy of the shipped data files, so that no report can
// ever land in the source tree.
struct ProgramFolder {
  TempFolder dir;
  // copy_file without options throws when the source is missing or the target exists, so a test
  // cannot start with a folder that is only partly filled.
  ProgramFolder() {
    for (const char* f : {"UFMODES.JMF", "UFMODES-IO.JMF"}) {
      std::filesystem::copy_file(kData + "/" + f, dir.File(f));
    }
  }
};

// Fixture that runs a command function inside the test process, with memory-backed settings, a
// fake clock at noon of 2006-03-15 and string streams for both outputs. GoogleTest builds a new
// one for each test, so settings do not leak between tests. The member order matters: program must
// come before dataFolder and settings, whose initializers read its path, and backend before
// settings, which refers to it.
struct Cli : ::testing::Test {
  ProgramFolder program;
  MemorySettingsBackend backend;
  std::string dataFolder = program.dir.path();
  SettingsStore settings{backend, program.dir.path()};
  FakeClock clock{*DateTime::FromParts(2006, 3, 15, 12, 0, 0)};
  std::ostringstream out, err;

  // Both streams are emptied first, so after a call they hold that call's output alone; a test
  // that compares two runs must copy out.str() before the second one. Settings and the clock are
  // not reset, and a value stored earlier in a test therefore still applies to later calls.
  int Run(int (*command)(CliContext&), std::vector<std::string> args) {
    out.str("");
    err.str("");
    CliContext ctx{std::move(args), out, err, settings, clock, dataFolder};
    return command(ctx);
  }
};

// Runs predict over several sites, limits and mode files and compares its table with the one the
// literal algorithm builds for the same input. The days are compared by date and cell; the
// contents of "events" have a test of their own.
TEST_F(Cli, PredictJsonIsTheEventTableOfTheAlgorithmMinuteForMinute) {
  TempFolder dir;
  // Seven modes, one more than predict handles, so the last must be missing on both sides. The
  // file also has a quoted name with a comma inside, which must stay one field, and a first window
  // whose start, 300, is above its end, 20.
  const std::string seven = dir.Write(
      "seven.jmf", "A,0,360,0,360\nB,300,20,0,360\n\"C, wide\",100,200,50,300\nD,0,100,200,100\n"
                   "E,10,20,30,40\nF,0,360,100,200\nG,0,360,0,360\n");
  // Each case holds its values twice: as the text typed on the command line and as the numbers
  // given to the reference. The two must agree, as in 69:36, which is 69 + 36/60 = 69.6 degrees; a
  // changed text needs its number changed too.
  struct Row {
    std::string date;
    int days;
    std::string lat, lon, jup, sun, modes;
    float latV, lonV, jupV, sunV;
  } rows[] = {
      {"2006-03-15", 2, "29.6", "81.5", "10", "-5", kData + "/UFMODES.JMF", 29.6f, 81.5f, 10, -5},
      {"2012-12-21", 3, "-33.9", "-151.2", "0", "0", kData + "/UFMODES.JMF", -33.9f, -151.2f, 0, 0},
      {"2024-02-28", 3, "69:36", "-19", "5.5", "-12", kData + "/UFMODES-IO.JMF", 69.6f, -19.0f, 5.5f, -12},
      {"1900-01-01", 1, "0", "0", "-90", "90", seven, 0, 0, -90, 90},
      {"2000-02-29", 2, "51.5", "0.1", "20", "-0.5", seven, 51.5f, 0.1f, 20, -0.5f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.date + " " + r.modes);
    ASSERT_EQ(Run(RunPredict, {"--date", r.date, "--days", std::to_string(r.days), "--lat", r.lat,
                               "--lon", r.lon, "--jup-min", r.jup, "--sun-max", r.sun, "--modes",
                               r.modes, "--json"}),
              kExitOk)
        << err.str();
    const ObserverSite site{r.latV, r.lonV, 0};
    const std::string want =
        ExpectedJson(site, *ParseIso8601(r.date), r.days, Load(r.modes), r.jupV, r.sunV);
    // Each day is its date, the event table's rows cell for cell, and the day's events.
    const Json got = ParseOrFail(out.str());
    // The expected text goes through the same parser as the command's output, so differences in
    // spacing between the two cannot fail the test.
    const Json expected = ParseOrFail(want);
    // The counts are asserted, here and for the rows below, because the loops index both sides
    // with one counter and would read past the shorter list.
    ASSERT_EQ(got.items.size(), expected.items.size());
    for (size_t k = 0; k < got.items.size(); ++k) {
      const Json& day = got.items[k];
      EXPECT_EQ(day.Keys(), (std::vector<std::string>{"date", "rows", "events"}));
      EXPECT_EQ(day["date"].text, expected.items[k]["date"].text);
      const Json& rowsGot = day["rows"];
      const Json& rowsWant = expected.items[k]["rows"];
      ASSERT_EQ(rowsGot.items.size(), rowsWant.items.size()) << k;
      for (size_t row = 0; row < rowsWant.items.size(); ++row) {
        ASSERT_EQ(rowsGot.items[row].items.size(), 7u);
        for (size_t c = 0; c < 7; ++c) {
          EXPECT_EQ(rowsGot.items[row].items[c].text, rowsWant.items[row].items[c].text)
              << "day " << k << " row " << row << " column " << c;
        }
      }
    }
    EXPECT_EQ(out.str().back(), '\n');
  }
}

// x - y brought into -180..180 degrees.
double AngleDifference(double x, double y) { return std::remainder(x - y, 360.0); }

// Checks "events" against the same day's "rows" in three ways: the set of events equals the set of
// begin/end pairs, the begins never go backwards, and the mode and angles of each event agree with
// an engine set to its first minute.
TEST_F(Cli, PredictJsonEventsAreTheTablePairsInTimeOrderWithTheirStartValues) {
  struct Row {
    std::string date, lat, lon, jup, sun;
    float latV, lonV;
    int days;
  } rows[] = {
      {"2006-03-15", "29.6", "81.5", "10", "-5", 29.6f, 81.5f, 3},
      {"2024-02-28", "-33.9", "-151.2", "-90", "90", -33.9f, -151.2f, 2},
      {"1999-12-31", "51.5", "0", "0", "0", 51.5f, 0, 2},
  };
  const ModeTable modes = Load(kData + "/UFMODES.JMF");
  // Both counters guard against a test that passes without testing: one shows that events were
  // examined at all, the other that sorting by time made a difference on some day.
  int eventsSeen = 0, outOfRowOrder = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.date);
    ASSERT_EQ(Run(RunPredict, {"--date", r.date, "--days", std::to_string(r.days), "--lat", r.lat,
                               "--lon", r.lon, "--jup-min", r.jup, "--sun-max", r.sun, "--json"}),
              kExitOk)
        << err.str();
    const Json got = ParseOrFail(out.str());
    for (const Json& day : got.items) {
      const DateTime date = *ParseIso8601(day["date"].text);
      // The table's begin/end pairs, row by row.
      std::vector<std::tuple<std::string, std::string, std::string>> pairs;
      // Row 0 holds the column titles, so the pairs are collected from row 1 on.
      for (size_t row = 1; row < day["rows"].items.size(); ++row) {
        const Json& cells = day["rows"].items[row];
        for (size_t c = 1; c < 7; c += 2) {
          // A time has exactly five characters, such as 07:11. A pair counts only when both its
          // cells have that length, which skips blank cells and text that stands in place of
          // times.
          if (cells.items[c].text.size() == 5 && cells.items[c + 1].text.size() == 5) {
            pairs.emplace_back(cells.items[0].text, cells.items[c].text, cells.items[c + 1].text);
          }
        }
      }
      std::vector<std::tuple<std::string, std::string, std::string>> events;
      std::string previousBegin;
      for (const Json& e : day["events"].items) {
        ++eventsSeen;
        EXPECT_EQ(e.Keys(), (std::vector<std::string>{"mode", "begin", "end", "durationMinutes",
                                                     "cml3", "ioPhase"}));
        // In 2006-03-15T07:11:00Z the date and the T fill positions 0 to 10, the hour and minute
        // 11 to 15, and the rest starts at 16. The substr calls below rely on this fixed layout.
        const std::string begin = e["begin"].text, end = e["end"].text;
        // ISO 8601 UTC of the day's date.
        EXPECT_EQ(begin.substr(0, 11), day["date"].text + "T") << begin;
        EXPECT_EQ(begin.substr(16), ":00Z") << begin;
        // Comparing the strings is enough, since ISO times of equal width sort in time order. The
        // first event passes because the empty start value sorts before any text.
        EXPECT_GE(begin, previousBegin) << "time order";
        previousBegin = begin;
        events.emplace_back(e["mode"].text, begin.substr(11, 5), end.substr(11, 5));
        const DateTime b = *ParseIso8601(begin), en = *ParseIso8601(end);
        // The difference of two day numbers times 1440 can miss a whole minute by a tiny fraction,
        // so it is rounded. From 07:11 to 08:00 must give 49.
        EXPECT_EQ(e["durationMinutes"].number, std::round((en.Days() - b.Days()) * 1440));
        // The start values are those the activity test saw at the first active minute: the
        // engine's, whole degrees, at that minute of the day's table.
        int m = 1;
        while (m <= modes.PredictedModeCount() && modes.Mode(m).Name != e["mode"].text) ++m;
        // The search stops one past the last predicted mode when no name matches. Asserting here
        // keeps that number from reaching ModeActiveAt.
        ASSERT_LE(m, modes.PredictedModeCount()) << e["mode"].text;
        const int cml = static_cast<int>(e["cml3"].number), io = static_cast<int>(e["ioPhase"].number);
        // Tested with the printed whole degrees themselves, not with the engine's fractions: the
        // mode has to be active at exactly the values the user sees.
        EXPECT_TRUE(ModeActiveAt(modes, m, cml, io)) << e["mode"].text << " " << cml << " " << io;
        ObserverSite site{r.latV, r.lonV, 0};
        Engine engine(site);
        // The begin as a minute of its day, for instance 431 for 07:11, rounded because the day
        // fraction is not exact in binary.
        const double minute = std::round((b.Days() - date.Days()) * 1440);
        // The table's minutes are counted from kMinuteTableStart, so the same offset is added here
        // to put the engine on the moment the table row was computed for. The moment is set before
        // the sidereal time and the sky state are computed from it.
        engine.sky.Moment = date.AddDays(kMinuteTableStart + minute / 1440);
        engine.ComputeSiderealTime();
        engine.ComputeSkyState();
        // A printed whole degree stands for a span of one degree, so its middle is compared, with
        // a limit of 1.5 that leaves about a degree to spare. The wrapped difference matters near
        // 360: a printed 359 against an engine value of 0.2 gives 359.5 - 0.2 = 359.3, which
        // becomes -0.7 and passes.
        EXPECT_LT(std::fabs(AngleDifference(cml + 0.5, engine.sky.CML3)), 1.5) << begin;
        EXPECT_LT(std::fabs(AngleDifference(io + 0.5, engine.sky.IoPhase)), 1.5) << begin;
      }
      // Sorted copies are compared because the table goes by mode and the events go by time.
      // Sorting keeps duplicates, so a doubled or lost event still shows.
      auto sortedPairs = pairs;
      auto sortedEvents = events;
      std::sort(sortedPairs.begin(), sortedPairs.end());
      std::sort(sortedEvents.begin(), sortedEvents.end());
      EXPECT_EQ(sortedEvents, sortedPairs) << "one event per pair of the table";
      outOfRowOrder += events != pairs ? 1 : 0;
    }
  }
  EXPECT_GT(eventsSeen, 10);
  EXPECT_GT(outOfRowOrder, 0) << "the cases include days whose time order is not the row order";
}

// Compares next with a direct call of NextStorms, first member by member in JSON and then as text,
// where the expected lines are put together from the same storms.
TEST_F(Cli, NextIsTheSearchWithTheOptionsGivenAsJsonAndText) {
  TempFolder dir;
  // Both windows of this mode span the full circle, so only the altitude limits decide when it is
  // active. That gives storms long enough to cross midnight.
  const std::string up = dir.Write("up.jmf", "Up,0,360,0,360\n");
  // Options a case leaves out appear in its search as the values the command must assume. The
  // first case gives no --days and expects 30, the last gives no --count and expects 5, and a
  // limit that is not given is 0 here because nothing is stored.
  struct Row {
    std::vector<std::string> args;
    ObserverSite site;
    StormSearch search;
    std::string modes;
  } rows[] = {
      {{"--at", "2006-03-15T12:00:00Z", "--lat", "29.6", "--lon", "81.5", "--count", "3"},
       {29.6f, 81.5f, 0}, {*ParseIso8601("2006-03-15T12:00"), 30, 3, 0, 0, {}}, kData + "/UFMODES.JMF"},
      {{"--at", "2024-02-28T23:59", "--lat", "-33.9", "--lon", "-151.2", "--jup-min", "5",
        "--sun-max", "-6", "--days", "6", "--count", "10", "--modes", kData + "/UFMODES-IO.JMF"},
       {-33.9f, -151.2f, 0}, {*ParseIso8601("2024-02-28T23:59"), 6, 10, 5, -6, {}}, kData + "/UFMODES-IO.JMF"},
      // A storm across midnight, in progress at the moment.
      {{"--at", "2026-01-11T02:00:00Z", "--lat", "40", "--lon", "0", "--sun-max", "90", "--modes", up},
       {40, 0, 0}, {*ParseIso8601("2026-01-11T02:00"), 30, 5, 0, 90, {}}, up},
  };
  for (const Row& r : rows) {
    std::string joined;
    for (const auto& a : r.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const auto want = NextStorms(r.site, Load(r.modes), r.search);
    // Two empty lists would compare as equal, so each case must find at least one storm.
    ASSERT_FALSE(want.empty());
    auto args = r.args;
    args.push_back("--json");
    ASSERT_EQ(Run(RunNext, args), kExitOk) << err.str();
    const Json got = ParseOrFail(out.str());
    ASSERT_EQ(got.items.size(), want.size());
    std::string text;
    for (size_t k = 0; k < want.size(); ++k) {
      const Json& e = got.items[k];
      const PredictedStorm& w = want[k];
      EXPECT_EQ(e.Keys(), (std::vector<std::string>{"mode", "begin", "end", "durationMinutes",
                                                   "cml3", "ioPhase"}));
      EXPECT_EQ(e["mode"].text, w.mode);
      EXPECT_EQ(e["begin"].text, FormatIso8601(w.begin));
      EXPECT_EQ(e["end"].text, FormatIso8601(w.end));
      EXPECT_EQ(e["durationMinutes"].number, w.DurationMinutes());
      EXPECT_EQ(e["cml3"].number, w.cml3);
      EXPECT_EQ(e["ioPhase"].number, w.ioPhase);
      // The end repeats the date only when it falls on another day: 23:50 to 23:59 prints the bare
      // time at the end, while 23:50 to 00:20 prints the full date on both sides.
      const bool sameDay = w.begin.Date() == w.end.Date();
      text += FormatDate(w.begin, "YYYY-MM-DD HH:nn") + " to " +
              FormatDate(w.end, sameDay ? "HH:nn" : "YYYY-MM-DD HH:nn") + " UT  " + w.mode + "  " +
              std::to_string(w.DurationMinutes()) + " min, CML III " + std::to_string(w.cml3) +
              ", Io phase " + std::to_string(w.ioPhase) + "\n";
    }
    ASSERT_EQ(Run(RunNext, r.args), kExitOk) << err.str();
    EXPECT_EQ(out.str(), text);
    EXPECT_EQ(err.str(), "");
  }
}

// Cross-checks two commands. The first storm that next names must be the first event in thirty
// days of predict, starting on the same date, whose end lies after the moment.
TEST_F(Cli, NextNamesTheFirstEventOfTheDaysPredictionThatHasNotEnded) {
  const char* moments[] = {"2006-03-15T00:00:00Z", "2006-03-15T09:30:00Z", "2012-12-21T23:00:00Z",
                           "2031-07-04T18:45:00Z"};
  for (const char* at : moments) {
    SCOPED_TRACE(at);
    const DateTime from = *ParseIso8601(at);
    ASSERT_EQ(Run(RunNext, {"--at", at, "--lat", "40.5", "--lon", "75", "--count", "1", "--json"}), kExitOk);
    const Json next = ParseOrFail(out.str());
    ASSERT_EQ(next.items.size(), 1u);
    ASSERT_EQ(Run(RunPredict, {"--date", FormatDate(from, "YYYY-MM-DD"), "--days", "30", "--lat",
                               "40.5", "--lon", "75", "--json"}),
              kExitOk);
    const Json days = ParseOrFail(out.str());
    const Json* first = nullptr;
    for (const Json& day : days.items) {
      for (const Json& e : day["events"].items) {
        // The days and their events are in time order, so the first match is kept and later ones
        // are ignored. The comparison is strict: an event that ends exactly at the moment counts
        // as over. The pointer refers into days, which stays alive until after the comparison.
        if (!first && *ParseIso8601(e["end"].text) > from) first = &e;
      }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(next.items[0]["mode"].text, (*first)["mode"].text);
    EXPECT_EQ(next.items[0]["begin"].text, (*first)["begin"].text);
  }
}

TEST_F(Cli, NextWithoutAStormSaysSoAndTakesTheStoredLimits) {
  // A lower limit of 90 degrees asks for Jupiter at the zenith, which leaves no storm in the
  // period. It is used here to get the empty answer without depending on a mode file.
  ASSERT_EQ(Run(RunNext, {"--at", "2006-03-15T00:00:00Z", "--jup-min", "90"}), kExitOk);
  EXPECT_EQ(out.str(), "No storm predicted in the next 30 days.\n");
  ASSERT_EQ(Run(RunNext, {"--at", "2006-03-15T00:00:00Z", "--jup-min", "90", "--days", "2"}), kExitOk);
  EXPECT_EQ(out.str(), "No storm predicted in the next 2 days.\n");
  ASSERT_EQ(Run(RunNext, {"--at", "2006-03-15T00:00:00Z", "--jup-min", "90", "--json"}), kExitOk);
  // With --json an empty result remains valid JSON, an empty array, and the sentence is not
  // printed.
  EXPECT_EQ(out.str(), "[]\n");
  // The stored limits of the prediction window, when no option names them.
  settings.SetText(keys::ReportJupAltMin, "90");
  ASSERT_EQ(Run(RunNext, {"--at", "2006-03-15T00:00:00Z"}), kExitOk);
  EXPECT_EQ(out.str(), "No storm predicted in the next 30 days.\n");
  settings.SetText(keys::ReportJupAltMin, "10");
  settings.SetText(keys::ReportSunAltMax, "-5");
  settings.SetNumber(keys::Latitude, 29.6);
  settings.SetNumber(keys::Longitude, 81.5);
  ASSERT_EQ(Run(RunNext, {"--at", "2006-03-15T00:00:00Z", "--json"}), kExitOk);
  // Copied before the next run empties the stream. The second run names the same four values as
  // options, so equal output shows that the stored ones were used.
  const std::string stored = out.str();
  ASSERT_EQ(Run(RunNext, {"--at", "2006-03-15T00:00:00Z", "--json", "--jup-min", "10", "--sun-max",
                          "-5", "--lat", "29.6", "--lon", "81.5"}),
            kExitOk);
  EXPECT_EQ(stored, out.str());
  // Equal output alone would also hold if both runs had found nothing.
  EXPECT_NE(stored, "[]\n");
  // Without --at: the clock's moment, GMT whatever the zone. The clock stands in a storm that
  // began at 07:11 GMT; five hours later it is over.
  setenv("TZ", "EST5", 1);
  // With TZ set to EST5 the local time is five hours behind GMT, so 08:00 GMT is 03:00 local. A
  // clock reading taken as local time and converted would become 13:00 GMT, the moment tried at
  // the end.
  clock.now = *DateTime::FromParts(2006, 3, 16, 8, 0, 0);
  ASSERT_EQ(Run(RunNext, {"--json"}), kExitOk);
  const std::string now = out.str();
  const Json first = ParseOrFail(now);
  ASSERT_FALSE(first.items.empty());
  EXPECT_LT(first.items[0]["begin"].text, "2006-03-16T08:00:00Z") << "a storm in progress";
  EXPECT_GT(first.items[0]["end"].text, "2006-03-16T08:00:00Z");
  // The storm must be over by 13:00, or the lists for 08:00 and 13:00 could begin with the same
  // storm and the last comparison would prove little.
  EXPECT_LT(first.items[0]["end"].text, "2006-03-16T13:00:00Z") << now;
  ASSERT_EQ(Run(RunNext, {"--json", "--at", "2006-03-16T08:00:00Z"}), kExitOk);
  EXPECT_EQ(now, out.str());
  ASSERT_EQ(Run(RunNext, {"--json", "--at", "2006-03-16T13:00:00Z"}), kExitOk);
  EXPECT_NE(now, out.str()) << "the zone does not move the clock";
  // TZ belongs to the whole process, so it is removed for the tests that run after this one.
  unsetenv("TZ");
}

// The limits -90 and 90 exclude no altitude, so times appear in the grid and the column check has
// lines to work on.
TEST_F(Cli, PredictTextIsTheGridInAlignedColumns) {
  ASSERT_EQ(Run(RunPredict, {"--date", "2006-03-15", "--lat", "29.6", "--lon", "81.5", "--jup-min",
                             "-90", "--sun-max", "90"}),
            kExitOk)
      << err.str();
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "2006-03-15");
  std::getline(lines, line);
  EXPECT_EQ(line, "          Begin   End   Begin   End   Begin   End");
  std::vector<std::string> names;
  while (std::getline(lines, line)) {
    // The name is the text up to the first blank, or the whole line if it has none. An empty extra
    // line would add an empty name and break the comparison of the list below.
    names.push_back(line.substr(0, line.find(' ')));
    // Cells start in the title's columns.
    if (line.find(':') != std::string::npos) {
      // Names are padded to ten characters, as in the title line, so the first cell starts at
      // position 10 and has to be a digit there.
      EXPECT_EQ(line.substr(10, 1).find_first_not_of("0123456789"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Io-A", "Io-B", "Io-C", "Io-D", "Non-Io-A"}));
  EXPECT_EQ(err.str(), "");
}

TEST_F(Cli, MissingSiteAndLimitOptionsComeFromTheSettings) {
  settings.SetNumber(keys::Latitude, 29.6);
  settings.SetNumber(keys::Longitude, 81.5);
  settings.SetText(keys::ReportJupAltMin, "10");
  settings.SetText(keys::ReportSunAltMax, "-5");
  // Counted after the four settings above are stored, so any later increase must come from a
  // command.
  const auto writes = backend.writes.size();
  ASSERT_EQ(Run(RunPredict, {"--date", "2006-03-15", "--days", "3", "--json"}), kExitOk);
  const std::string stored = out.str();
  ASSERT_EQ(Run(RunPredict, {"--date", "2006-03-15", "--days", "3", "--json", "--lat", "29.6",
                             "--lon", "81.5", "--jup-min", "10", "--sun-max", "-5"}),
            kExitOk);
  EXPECT_EQ(stored, out.str());
  EXPECT_EQ(backend.writes.size(), writes) << "a command-line run stores nothing";
  // Without --date: the clock's GMT day.
  setenv("TZ", "UTC0", 1);
  ASSERT_EQ(Run(RunPredict, {"--json"}), kExitOk);
  // rfind with position 0 matches only at the very start, which makes this a prefix test: the
  // first day printed is the fake clock's date.
  EXPECT_EQ(out.str().rfind("[{\"date\": \"2006-03-15\"", 0), 0u) << out.str().substr(0, 40);
  unsetenv("TZ");
}

// Each case must end with the usage exit code, print nothing on standard output and give its
// reason on the first error line. Many of the cases differ in a single argument, so the expected
// text shows which check refused it.
TEST_F(Cli, BadInputIsOneErrorLineAndExitCode2) {
  TempFolder dir;
  // The second record stops after three of its five fields, which is what brings the message about
  // input past the end of the file.
  const std::string cut = dir.Write("cut.jmf", "A,1,2,3,4\nB,1,2");
  const std::string evil = dir.Write("evil.jmf", "Io-A,1,2,3,4\r\nIo\x1b]0;PWNED\x07\x1b[2J,1,2,3,4\r\n");
  const std::string fifo = dir.File("fifo.jmf");
  // Opening a FIFO for reading waits until something writes to it, and nothing does here. A
  // command that opened the file before looking at its type would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Row {
    int (*command)(CliContext&);
    std::vector<std::string> args;
    std::string message;  // a part of the one error line
  } rows[] = {
      {RunPredict, {"--date", "2006-02-30"}, "--date 2006-02-30: not a date (YYYY-MM-DD)"},
      {RunPredict, {"--date", "2006-3-5"}, "not a date"},
      {RunPredict, {"--date", "2006-03-05T10:00"}, "not a date"},
      {RunPredict, {"--date", "1899-12-31"}, "dates before 1900 are not permitted"},
      {RunPredict, {"--date", "9999-12-30", "--days", "5"}, "past the year 9999"},
      {RunPredict, {"--days", "0"}, "--days 0: not a number of days"},
      {RunPredict, {"--days", "1.5"}, "not a number of days"},
      {RunPredict, {"--days", "40000"}, "not a number of days"},
      {RunPredict, {"--lat", "91"}, "not a latitude"},
      {RunPredict, {"--lon", "east"}, "not a longitude"},
      {RunPredict, {"--jup-min", "100"}, "--jup-min 100: not an altitude"},
      {RunPredict, {"--sun-max", "low"}, "--sun-max low: not an altitude"},
      {RunPredict, {"--colour"}, "unknown option --colour"},  // last: still unknown
      {RunPredict, {"--colour", "red"}, "unknown option --colour"},
      {RunPredict, {"--date"}, "--date needs a value"},
      {RunPredict, {"--date", "2006-03-15", "--ics"}, "--ics needs a value"},
      {RunReport, {"--from", "2006-03-15", "--to", "2006-03-16", "--bogus"}, "unknown option --bogus"},
      {RunReport, {"--from", "2006-03-15", "--to"}, "--to needs a value"},
      {RunReport, {"--from", "2006-03-15", "--to", "2006-03-16", "--lat"}, "--lat needs a value"},
      {RunPredict, {"today"}, "unexpected argument today"},
      {RunNext, {"--count", "0"}, "--count 0: not a whole number from 1 to 1000"},
      {RunNext, {"--count", "2.5"}, "--count 2.5: not a whole number"},
      {RunNext, {"--count", "many"}, "--count many: not a whole number"},
      {RunNext, {"--days", "0"}, "--days 0: not a whole number from 1 to 3660"},
      {RunNext, {"--days", "5000"}, "--days 5000: not a whole number"},
      {RunNext, {"--at", "soon"}, "--at soon: not an ISO 8601 UTC time"},
      {RunNext, {"--at", "1899-12-31T12:00:00Z"}, "--at 1899-12-31T12:00:00Z: not an ISO 8601 UTC time from 1900 on"},
      {RunNext, {"--at", "9999-12-20T00:00:00Z"}, "the search runs past the year 9999"},
      {RunNext, {"--lat", "91"}, "not a latitude"},
      {RunNext, {"--sun-max", "high"}, "--sun-max high: not an altitude"},
      {RunNext, {"--frob"}, "unknown option --frob"},
      {RunNext, {"--count"}, "--count needs a value"},
      {RunNext, {"3"}, "unexpected argument 3"},
      {RunNext, {"--modes", dir.File("none.jmf")},
       "Error  53 Occurred Loading " + dir.File("none.jmf") + ". File Not Found"},
      {RunPredict, {"--modes", dir.File("none.jmf")},
       "Error  53 Occurred Loading " + dir.File("none.jmf") + ". File Not Found"},
      {RunPredict, {"--modes", cut}, "Error  62 Occurred Loading " + cut + ". Input Past End of File"},
      // A mode name that would set the terminal's title and clear the screen is refused at
      // load, and the message shows it without acting on it.
      {RunPredict, {"--modes", evil},
       "line 2, name: 'Io\\x1B]0;PWNED\\x07\\x1B[2J' holds the control character 0x1B"},
      {RunNext, {"--modes", evil},
       "line 2, name: 'Io\\x1B]0;PWNED\\x07\\x1B[2J' holds the control character 0x1B"},
      {RunPredict, {"--modes", fifo}, fifo + " is not a regular file"},
      {RunNext, {"--modes", "/dev/zero"}, "/dev/zero is not a regular file"},
      {RunPredict, {"--modes", "/dev/urandom"}, "/dev/urandom is not a regular file"},
      {RunReport, {"--to", "2006-03-16"}, "needs --from YYYY-MM-DD"},
      {RunReport, {"--from", "2006-03-16"}, "needs --to YYYY-MM-DD"},
      {RunReport, {"--from", "2006-03-16", "--to", "2006-03-15"}, "--to 2006-03-15 is before --from 2006-03-16"},
      {RunReport, {"--from", "2006-13-01", "--to", "2006-03-15"}, "not a date"},
      {RunReport, {"--from", "1800-01-01", "--to", "2006-03-15"}, "dates before 1900"},
      {RunReport, {"--from", "2006-03-15", "--to", "2206-03-15"}, "longer than 36600 days"},
      {RunReport, {"--from", "2006-03-15", "--to", "2006-03-16", "--min-duration", "-1"}, "not a number of minutes"},
      {RunReport, {"--from", "2006-03-15", "--to", "2006-03-16", "--out", ""}, "--out needs a folder"},
      {RunReport, {"--from", "2006-03-15", "--to", "2006-03-16", "--modes", cut, "--out", dir.path()}, "Input Past End of File"},
  };
  for (const Row& r : rows) {
    std::string joined;
    for (const auto& a : r.args) joined += a + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(Run(r.command, r.args), kExitUsage);
    EXPECT_EQ(out.str(), "");
    const std::string e = err.str();
    EXPECT_NE(e.find(r.message), std::string::npos) << "expected a line holding: " << r.message
                                                    << "\n got: " << e;
    // The raw escape byte must not reach the terminal through the message. The expected text above
    // has it spelled out as \x1B.
    EXPECT_EQ(e.find('\x1b'), std::string::npos) << e;
    EXPECT_EQ(e.rfind("velmora", 0), 0u) << e;
    // A value is refused in one line; an argument the command does not know, or an option
    // without its value, also shows the command's usage line.
    const bool unknown = r.message.find("unknown option") != std::string::npos ||
                         r.message.find("needs a value") != std::string::npos ||
                         r.message.find("unexpected argument") != std::string::npos;
    // Splits the output after the first line. What follows must equal the usage text, or be empty
    // for a refused value, so a second error line fails as well. With no newline at all the whole
    // text would be compared, and that fails too.
    const size_t firstEnd = e.find('\n');
    std::string usage;
    if (unknown) {
      // "velmora " is eight characters long. In "velmora predict: ..." the colon is at 15, so 15 -
      // 8 = 7 characters are taken and give "predict".
      const std::string command = e.substr(8, e.find(':') - 8);  // after "velmora "
      ASSERT_NE(FindCommand(command), nullptr) << e;
      usage = "usage: " + FindCommand(command)->Synopsis() + "\n";
    }
    EXPECT_EQ(e.substr(firstEnd + 1), usage) << e;
  }
  // This folder was given as --out together with the cut mode file, so a report file here would
  // mean that writing began before the modes were loaded.
  EXPECT_FALSE(std::filesystem::exists(dir.File("20060315JP.TXT"))) << "no report begun";
}

// A mode file that cannot be read is a failure of predict, next and report: the file's message
// and the sentence the console says, on one line, and no output.
TEST_F(Cli, AModeFileThatCannotBeReadIsAFailureThatSaysNoModesAreLoaded) {
  TempFolder dir;
  // The third record has x2 where a number belongs, after two good records. The failure thus comes
  // when part of the file has already been read.
  const std::string bad = dir.Write("bad.jmf", "Io-A,200,270,205,260\nIo-B,105,185,80,110\nIo-C,300,x2,225,260\n");
  const std::string missing = dir.File("none.jmf");
  for (const std::string& file : {bad, missing}) {
    ModeTable table;
    RecordingMessageBoxes boxes;
    // The same loader is run first to obtain the message for this file, so the test follows the
    // loader's wording and checks only how the commands pass it on.
    ASSERT_NE(LoadModeFileShown(file, table, boxes), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    std::string message = boxes.shown[0].text;
    // The box text breaks its lines with CR LF while the command prints a single line, so each
    // break becomes a blank. Every pass removes one break, and the loop ends when none is left.
    for (size_t at; (at = message.find("\r\n")) != std::string::npos;) message.replace(at, 2, " ");
    struct Row {
      int (*command)(CliContext&);
      const char* name;
      std::vector<std::string> args;
    } rows[] = {
        {RunPredict, "predict", {"--date", "2006-03-15", "--modes", file}},
        {RunNext, "next", {"--modes", file}},
        {RunReport, "report", {"--from", "2006-03-15", "--to", "2006-03-15", "--modes", file, "--out", dir.path()}},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + " " + file);
      EXPECT_NE(Run(r.command, r.args), kExitOk);
      EXPECT_EQ(out.str(), "");
      // The whole of standard error is compared, so nothing may be added before or after the two
      // sentences, and the name of the command must be the one that was run.
      EXPECT_EQ(err.str(), "velmora " + std::string(r.name) + ": " + message + " " +
                               NoModesLoadedText(table) + "\n");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("20060315JP.TXT")));
}

// Too many modes is a note and not a failure: the exit code is still success, and the note goes to
// standard error, which keeps the JSON on standard output readable by other programs.
TEST_F(Cli, MoreThanSixModesAreNotedAndLeftOut) {
  struct Row {
    int records;
    std::string note;  // after the file's name
  } rows[] = {
      {8, " has 8 modes; only the first 6 are predicted\n"},
      {10, " has 10 modes; only the first 6 are predicted\n"},
      // Not "has 10 modes": the file holds many more, of which ten are read.
      {10000, " has more than 10 modes; only the first 10 are read and the first 6 predicted\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.records);
    TempFolder dir;
    std::string text;
    // The windows span the full circle, so the modes differ in name alone and the names in the
    // output tell which records were kept.
    for (int m = 1; m <= r.records; ++m) text += "M" + std::to_string(m) + ",0,360,0,360\n";
    err.str("");
    out.str("");
    ASSERT_EQ(Run(RunPredict, {"--date", "2006-03-15", "--modes", dir.Write("many.jmf", text), "--json"}),
              kExitOk);
    EXPECT_EQ(err.str(), "velmora predict: note: " + dir.File("many.jmf") + r.note);
    // The pattern includes the bracket that opens a row and both quotes, so it matches a row's own
    // name cell and not a name elsewhere, such as in the events.
    EXPECT_NE(out.str().find("[\"M6\""), std::string::npos);
    EXPECT_EQ(out.str().find("[\"M7\""), std::string::npos);
  }
}

// Reads in binary so that the CR LF line ends can be compared as written. A file that cannot be
// opened gives an empty string, which the callers' content checks then reject.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Checks the file's header and last line exactly, and then looks for every event time that predict
// gives for the same days, site and limits.
TEST_F(Cli, ReportWritesTheFileAndPrintsItsPath) {
  TempFolder dir;
  ASSERT_EQ(Run(RunReport, {"--from", "2006-03-15", "--to", "2006-03-16", "--lat", "29.6", "--lon",
                            "81.5", "--jup-min", "10", "--sun-max", "-5", "--hour-angle", "--out",
                            dir.path()}),
            kExitOk)
      << err.str();
  EXPECT_EQ(out.str(), dir.File("20060315JP.TXT") + "\n");
  EXPECT_EQ(err.str(), "");
  const std::string text = ReadAll(dir.File("20060315JP.TXT"));
  const std::string header =
      "JUPITER EVENT PREDICTIONS\r\n\r\n"
      "Report Period  (GMT) 2006/03/15  to  2006/03/16    ( YYYY/MM/DD )\r\n"
      "Reference Coordinates:  Longitude 81.5 W     Latitude 29.6\r\n"
      "Exclude times when Jupiter is below 10 deg.\r\n"
      "Exclude times when Sun is above -5 deg.\r\n"
      "Include only events that last at least  0 minutes.\r\n"
      "Velmora Software Version 1.0.1\r\n\r\n";
  EXPECT_EQ(text.substr(0, header.size()), header);
  // "End of Report" has 13 characters and the two line ends have 4, which makes the 17 taken from
  // the end of the file.
  EXPECT_EQ(text.substr(text.size() - 17), "End of Report\r\n\r\n");
  // Each day's event times are those that predict gives for the same day.
  ASSERT_EQ(Run(RunPredict, {"--date", "2006-03-15", "--days", "2", "--lat", "29.6", "--lon", "81.5",
                             "--jup-min", "10", "--sun-max", "-5", "--json"}),
            kExitOk);
  const std::string json = out.str();
  // Walks from one quoted string to the next: at stands on an opening quote, end on the closing
  // one, and the search resumes behind it. This depends on the output holding no escaped quotes,
  // which is true of the shipped mode names. Strings of five characters with a colon in the middle
  // are the table's times; the ISO times of the events are longer and are passed over.
  for (size_t at = 0; (at = json.find("\"", at)) != std::string::npos;) {
    const size_t end = json.find('"', at + 1);
    const std::string cell = json.substr(at + 1, end - at - 1);
    if (cell.size() == 5 && cell[2] == ':') {
      // A time in the report has a blank before it and four after it. Including them keeps a match
      // from coming out of some longer text.
      EXPECT_NE(text.find(" " + cell + "    "), std::string::npos) << cell;
    }
    at = end + 1;
  }
  EXPECT_NE(text.find(" Hr Ang    "), std::string::npos);
}

// The stored date order is read as the console reads it: halves to even, and a value that
// does not fit 16 bits leaves the default order.
TEST_F(Cli, ReportHeaderDateOrderFollowsTheStoredSettingAsTheConsoleReadsIt) {
  // Stored 0, 1 and 2 mean year first, month first and day first. 1.6 rounds to 2, 2.5 also to 2
  // and not 3, and 0.5 to 0. 65537 is the telling case: cut to its low 16 bits it would be 1 and
  // put the month first, whereas the default order is expected.
  struct Row {
    const char* stored;
    const char* period;
  } rows[] = {
      {"1", "03/15/2006  to  03/15/2006    ( MM/DD/YYYY )"},
      {"1.6", "15/03/2006  to  15/03/2006    ( DD/MM/YYYY )"},
      {"2.5", "15/03/2006  to  15/03/2006    ( DD/MM/YYYY )"},
      {"0.5", "2006/03/15  to  2006/03/15    ( YYYY/MM/DD )"},
      {"65537", "2006/03/15  to  2006/03/15    ( YYYY/MM/DD )"},
      {"-1e300", "2006/03/15  to  2006/03/15    ( YYYY/MM/DD )"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    settings.SetText(keys::DFormat, r.stored);
    // The report has the same name in every case, so each gets its own folder and the text read
    // back is surely that of this run.
    TempFolder dir;
    ASSERT_EQ(Run(RunReport, {"--from", "2006-03-15", "--to", "2006-03-15", "--out", dir.path()}),
              kExitOk)
        << err.str();
    const std::string text = ReadAll(dir.File("20060315JP.TXT"));
    const std::string want = std::string("Report Period  (GMT) ") + r.period + "\r\n";
    EXPECT_NE(text.find(want), std::string::npos) << text.substr(0, 120);
  }
}

TEST_F(Cli, ReportOptionsShapeTheFile) {
  // Each case names text the file must start with, hold and lack. A lacking text is often a
  // feature that was not asked for, such as "Hr Ang" without --hour-angle. The first case also
  // shows that --no-header removes the heading but leaves the end line in place.
  struct Row {
    std::vector<std::string> options;
    std::string mustStartWith;
    std::string mustHold, mustLack;
  } rows[] = {
      {{"--no-header"}, "< Year 2006   Month 3   Day 15 >\r\n", "End of Report", "JUPITER"},
      {{"--min-duration", "30"}, "JUPITER", "at least  30 minutes.", "Hr Ang"},
      {{"--min-duration", "2.5", "--hour-angle"}, "JUPITER", "at least  2.5 minutes.", "@"},
      {{"--no-none"}, "JUPITER", "End of Report", "NONE"},
      {{"--io-only", "--no-header"}, "< Year", "           Begin      End     \r\n", "Begin      End      Begin"},
      // The shipped Non-Io-A mode has no Io window (0 to 360): not Io-related, despite "Io".
      {{"--io-only"}, "JUPITER", " Io-A ", "Non-Io-A"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.options[0]);
    TempFolder dir;
    // Both dates belong to the period, so this is eight days. The options under test are appended
    // to the same base arguments each time.
    std::vector<std::string> args = {"--from", "2006-03-15", "--to", "2006-03-22", "--lat", "29.6",
                                     "--lon", "81.5", "--out", dir.path()};
    args.insert(args.end(), r.options.begin(), r.options.end());
    ASSERT_EQ(Run(RunReport, args), kExitOk) << err.str();
    const std::string text = ReadAll(dir.File("20060315JP.TXT"));
    EXPECT_EQ(text.rfind(r.mustStartWith, 0), 0u) << text.substr(0, 60);
    EXPECT_NE(text.find(r.mustHold), std::string::npos);
    EXPECT_EQ(text.find(r.mustLack), std::string::npos);
  }
}

// The site in the calendar file and in the report header: east is the negated west longitude.
TEST_F(Cli, LongitudeWrittenEastIsTheNegatedWestLongitude) {
  // A plain number is degrees west whatever the display setting says, so 75 shown as east reads
  // -75 E. Only the letter turns it round: 115.86E is stored as -115.86 and shown as 115.86 E. In
  // degrees, minutes and seconds, 0.86 x 60 = 51.6 and 0.6 x 60 = 36, hence 115:51:36.
  struct Row {
    const char* lon;  // as typed: degrees west, or with E
    const char* displayWest;
    const char* icsSite;
    const char* reportSite;
  } rows[] = {
      {"115.86E", "E", "longitude 115:51:36.0 E", "Longitude 115.86 E"},
      {"75", "E", "longitude -75:00:00.0 E", "Longitude -75 E"},
      {"75", "W", "longitude 75:00:00.0 W", "Longitude 75 W"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lon);
    settings.SetText(keys::DisplayWest, r.displayWest);
    ASSERT_EQ(Run(RunPredict, {"--date", "2006-03-15", "--lat", "31.95S", "--lon", r.lon,
                               "--ics", "-"}),
              kExitOk)
        << err.str();
    // The calendar's long lines are folded (CR LF and a blank); unfolded, the site reads whole.
    std::string ics = out.str();
    // Removes the three characters of each fold, CR, LF and the blank, so a site split over two
    // lines can be found as one string.
    for (size_t at; (at = ics.find("\r\n ")) != std::string::npos;) ics.erase(at, 3);
    // The calendar format escapes commas and semicolons in text, so a backslash is expected before
    // each. The latitude 31.95S is -31.95, and 0.95 x 60 gives the 57 minutes.
    EXPECT_NE(ics.find(std::string("latitude -31:57:00.0\\, ") + r.icsSite + "\\;"),
              std::string::npos)
        << ics.substr(0, 800);
    TempFolder dir;
    ASSERT_EQ(Run(RunReport, {"--from", "2006-03-15", "--to", "2006-03-15", "--lat", "31.95S",
                              "--lon", r.lon, "--out", dir.path()}),
              kExitOk)
        << err.str();
    EXPECT_NE(ReadAll(dir.File("20060315JP.TXT"))
                  .find(std::string("Reference Coordinates:  ") + r.reportSite +
                        "     Latitude -31.95\r\n"),
              std::string::npos);
  }
}

// Without --out the report goes to the ReportFolder setting's folder: a relative one is a
// folder of the one the command was started in, never the program's or its data's folder.
TEST_F(Cli, ReportWithoutOutGoesToTheReportFolderSetting) {
  TempFolder work, elsewhere;
  std::filesystem::create_directory(work.File("reports"));
  const auto cwd = std::filesystem::current_path();
  // The relative settings are resolved against the working directory, so the test moves into a
  // folder of its own that is neither the program's nor the source tree.
  std::filesystem::current_path(work.path());
  struct Row {
    std::string setting;
    std::string folder;  // where the file must be
  } rows[] = {
      {"reports", work.File("reports")},
      {"./reports/", work.File("reports")},
      {elsewhere.path(), elsewhere.path()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setting);
    settings.SetText(keys::ReportFolder, r.setting);
    // EXPECT and not ASSERT, because an assertion that fails leaves the test at once and would
    // skip the return to the old working directory at the end.
    EXPECT_EQ(Run(RunReport, {"--from", "2006-03-15", "--to", "2006-03-15"}), kExitOk) << err.str();
    // The printed path must be absolute and tidied: for the setting "./reports/" it has neither
    // the dot nor a doubled separator.
    const std::string file = (std::filesystem::path(r.folder) / "20060315JP.TXT").lexically_normal().string();
    EXPECT_EQ(out.str(), file + "\n");
    EXPECT_TRUE(std::filesystem::exists(file));
    // The first two cases write to the same folder. Without the removal, the second would find the
    // first one's file and pass even if it had written nothing.
    std::filesystem::remove(file);
  }
  EXPECT_FALSE(std::filesystem::exists(work.File("20060315JP.TXT")));
  EXPECT_FALSE(std::filesystem::exists(program.dir.File("20060315JP.TXT")));
  std::filesystem::current_path(cwd);
}

// These cases end with the failure code, not the usage code, because the arguments are well formed
// and it is the target that cannot be written. Standard output has to stay empty, since a script
// would take a path printed there as a finished report.
TEST_F(Cli, ReportOnAFullDiskOrUnwritableFolderIsNotFinished) {
  TempFolder dir, other, fifo;
  // A device or a FIFO of the report's name is refused before anything is written (a full
  // disk during the report is a case of the fault tests, on a small tmpfs).
  std::filesystem::create_symlink("/dev/full", dir.File("20060315JP.TXT"));
  ASSERT_EQ(::mkfifo(fifo.File("20060315JP.TXT").c_str(), 0644), 0);
  struct Row {
    std::string out;
    std::string message;
  } rows[] = {
      {dir.path(), "velmora report: could not write " + dir.File("20060315JP.TXT") + ": " +
                       dir.File("20060315JP.TXT") + " is not a regular file.\n"},
      {fifo.path(), "velmora report: could not write " + fifo.File("20060315JP.TXT") + ": " +
                        fifo.File("20060315JP.TXT") + " is not a regular file.\n"},
      {other.Write("file", "x"), "velmora report: could not write " + other.File("file") +
                                     "/20060315JP.TXT: Path Not Found\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.out);
    EXPECT_EQ(Run(RunReport, {"--from", "2006-03-15", "--to", "2006-12-31", "--out", r.out}),
              kExitFailure);
    EXPECT_EQ(out.str(), "") << "no path presented as a finished report";
    EXPECT_EQ(err.str(), r.message);
  }
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

// Compares tonight with a direct call of TonightAt, once for a moment before sunset and once with
// the Sun already down, and afterwards tries a few refused arguments.
TEST_F(Cli, TonightIsTheNightOfTheSiteAsJsonWithJupitersAltitudeAtEachBegin) {
  struct Row {
    std::vector<std::string> args;
    ObserverSite site;
    DateTime now;
    float jup, sun;
  } rows[] = {
      {{"--at", "2027-01-08T10:00:00Z", "--lat", "-31.95", "--lon", "-115.86"},
       {-31.95f, -115.86f, 0}, *ParseIso8601("2027-01-08T10:00:00Z"), 0, 0},
      // The Sun already down, limits given.
      {{"--at", "2027-01-09T03:00:00Z", "--lat", "29.6", "--lon", "81.5", "--jup-min", "10",
        "--sun-max", "-6"},
       {29.6f, 81.5f, 0}, *ParseIso8601("2027-01-09T03:00:00Z"), 10, -6},
  };
  for (const Row& r : rows) {
    // args[1] is the moment given to --at, because each case starts with that option. A case with
    // its options in another order would break this trace and the check of the start below.
    SCOPED_TRACE(r.args[1]);
    const Tonight want = TonightAt(r.site, Load(kData + "/UFMODES.JMF"), r.now, r.jup, r.sun);
    ASSERT_TRUE(want.night);
    auto args = r.args;
    args.push_back("--json");
    ASSERT_EQ(Run(RunTonight, args), kExitOk) << err.str();
    const Json got = ParseOrFail(out.str());
    EXPECT_EQ(got.Keys(), (std::vector<std::string>{"night", "sunDown", "sunset", "start",
                                                   "sunrise", "storms"}));
    EXPECT_EQ(got["start"].text, FormatIso8601(want.start));
    EXPECT_EQ(got["sunrise"].text, FormatIso8601(*want.sunrise));
    // When the Sun is already down, the night starts at the moment asked for, so the printed start
    // equals the --at text. Otherwise it starts at sunset, and both members carry the same time.
    if (want.sunDownAtStart) {
      EXPECT_EQ(got["start"].text, r.args[1]);
    } else {
      EXPECT_EQ(got["sunset"].text, FormatIso8601(want.start));
    }
    ASSERT_EQ(got["storms"].items.size(), want.storms.size());
    for (size_t k = 0; k < want.storms.size(); ++k) {
      const Json& e = got["storms"].items[k];
      EXPECT_EQ(e["mode"].text, want.storms[k].storm.mode);
      EXPECT_EQ(e["begin"].text, FormatIso8601(want.storms[k].storm.begin));
      EXPECT_EQ(e["end"].text, FormatIso8601(want.storms[k].storm.end));
      EXPECT_EQ(e["jupiterAltitude"].number, want.storms[k].jupAlt);
    }
    // The text: the same night, one sentence a line.
    ASSERT_EQ(Run(RunTonight, r.args), kExitOk) << err.str();
    const std::string text = out.str();
    // The text has one line for each storm and two more, so a night without storms still prints
    // two lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(want.storms.size()) + 2) << text;
    EXPECT_EQ(text.rfind(want.sunDownAtStart ? "Tonight, the Sun is down, sunrise " : "Tonight, sunset ", 0), 0u)
        << text;
  }
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--at", "tomorrow"}, {"--lat", "95"}, {"--count", "2"}, {"now"}}) {
    EXPECT_EQ(Run(RunTonight, bad), kExitUsage) << bad[0];
    EXPECT_EQ(out.str(), "");
    const std::string e = err.str();
    EXPECT_EQ(e.rfind("velmora", 0), 0u) << e;
    // The reason on one line; a refused option or argument adds the command's usage line.
    const bool usage = bad[0] == "--count" || bad[0] == "now";
    // The option --count belongs to next and is unknown here, and "now" is a stray argument; both
    // add the usage line to the reason. A bad value gives the reason alone.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), usage ? 2 : 1) << e;
    if (usage) EXPECT_NE(e.find("\nusage: velmora [--config-dir DIR] tonight "), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

// The zone changes only how times are shown. Every case also checks that the UTC members are
// unchanged, and the two New York cases show that the offset is that of the date, -5 in January
// and -4 in July.
TEST_F(Cli, TheZoneOfTzShowsEachTimeWithTheOffsetInForceThen) {
  const ObserverSite perth{-31.95f, -115.86f, 0};
  struct Row {
    std::string tz;
    const char* at;
    double hours;  // the zone's offset then, from the almanac of zones
    const char* label;
  } rows[] = {
      {"8", "2027-01-08T00:00:00Z", 8, "UTC+08:00"},
      {"australia/perth", "2027-01-08T00:00:00Z", 8, "UTC+08:00"},
      {"America/New_York", "2027-01-08T00:00:00Z", -5, "UTC-05:00"},
      {"America/New_York", "2027-07-08T00:00:00Z", -4, "UTC-04:00"},
      {"-3.5", "2027-07-08T00:00:00Z", -3.5, "UTC-03:30"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tz + " " + r.at);
    // Only the start and the count are set; the other search values keep their defaults, matching
    // the options left out of the command line below.
    StormSearch search;
    search.from = *ParseIso8601(r.at);
    search.count = 2;
    const auto want = NextStorms(perth, Load(kData + "/UFMODES.JMF"), search);
    ASSERT_EQ(want.size(), 2u);
    const std::vector<std::string> args = {"--at", r.at, "--lat", "-31.95", "--lon", "-115.86",
                                           "--count", "2", "--tz", r.tz};
    auto json = args;
    json.push_back("--json");
    ASSERT_EQ(Run(RunNext, json), kExitOk) << err.str();
    const Json got = ParseOrFail(out.str());
    ASSERT_EQ(got.items.size(), 2u);
    std::string text;
    for (size_t k = 0; k < 2; ++k) {
      const Json& e = got.items[k];
      EXPECT_EQ(e.Keys(), (std::vector<std::string>{"mode", "begin", "end", "beginLocal", "endLocal",
                                                   "durationMinutes", "cml3", "ioPhase"}));
      EXPECT_EQ(e["begin"].text, FormatIso8601(want[k].begin)) << "UTC is kept";
      EXPECT_EQ(e["beginLocal"].text, FormatIso8601AtOffset(want[k].begin, r.hours));
      EXPECT_EQ(e["endLocal"].text, FormatIso8601AtOffset(want[k].end, r.hours));
      // Shifts the moment by the offset as a fraction of a day. 8/24 has no exact binary value, so
      // the result is rounded to the second before it is split into date, hour and minute.
      const DateTime b = want[k].begin.AddDays(r.hours / 24).RoundedToSecond();
      const DateTime e2 = want[k].end.AddDays(r.hours / 24).RoundedToSecond();
      // The day is compared in local time, not in UTC. A storm from 15:30 to 16:30 UTC falls on
      // one UTC day, but eight hours east it runs from 23:30 to 00:30 and needs both dates.
      const bool sameDay = b.Date() == e2.Date();
      text += FormatDate(b, "YYYY-MM-DD HH:nn") + " " + r.label + " to " +
              FormatDate(e2, sameDay ? "HH:nn" : "YYYY-MM-DD HH:nn") + " " + r.label + "  " +
              want[k].mode + "  " + std::to_string(want[k].DurationMinutes()) + " min, CML III " +
              std::to_string(want[k].cml3) + ", Io phase " + std::to_string(want[k].ioPhase) + "\n";
    }
    ASSERT_EQ(Run(RunNext, args), kExitOk) << err.str();
    EXPECT_EQ(out.str(), text);
  }
  // predict --json: the events with their local times too; the tables stay GMT.
  ASSERT_EQ(Run(RunPredict, {"--date", "2027-01-08", "--lat", "-31.95", "--lon", "-115.86", "--json",
                             "--tz", "Australia/Perth"}),
            kExitOk)
      << err.str();
  const Json days = ParseOrFail(out.str());
  // The loop below would pass on an empty list, so the day must have at least one event.
  ASSERT_FALSE(days.items.at(0)["events"].items.empty());
  for (const Json& e : days.items.at(0)["events"].items) {
    EXPECT_EQ(e["beginLocal"].text, FormatIso8601AtOffset(*ParseIso8601(e["begin"].text), 8));
  }
  // --at with an offset and a fraction of the second is the same moment in UTC.
  ASSERT_EQ(Run(RunNext, {"--at", "2027-01-08T08:00:00.5+08:00", "--lat", "-31.95", "--lon",
                          "-115.86", "--count", "1", "--json"}),
            kExitOk);
  const std::string withOffset = out.str();
  ASSERT_EQ(Run(RunNext, {"--at", "2027-01-08T00:00:00Z", "--lat", "-31.95", "--lon", "-115.86",
                          "--count", "1", "--json"}),
            kExitOk);
  // 08:00:00.5 at +08:00 is half a second past midnight UTC, and that half second must not change
  // the storm listed.
  EXPECT_EQ(withOffset, out.str());
  // An unknown zone name, a number outside -24 to 24 and a word that is neither must all give the
  // same message with the text as it was typed.
  for (const char* bad : {"Mars/Olympus", "25", "eight"}) {
    EXPECT_EQ(Run(RunNext, {"--tz", bad}), kExitUsage) << bad;
    EXPECT_EQ(err.str(), "velmora next: --tz " + std::string(bad) +
                             ": not a zone (hours east of Greenwich, -24 to 24, or a zone name "
                             "such as Australia/Perth)\n");
  }
}

// Builds the expected list by filtering one long search by mode name, then checks that next with
// --mode gives the same first three storms.
TEST_F(Cli, NextModeNamesTheModesWhoseStormsAreListed) {
  const ObserverSite perth{-31.95f, -115.86f, 0};
  StormSearch all;
  all.from = *ParseIso8601("2027-01-08T00:00:00Z");
  // A count of 0 asks for the storms of the whole thirty days. The filter needs the long list,
  // because three storms of a single mode can be spread far among those of the others.
  all.count = 0;
  all.days = 30;
  const auto every = NextStorms(perth, Load(kData + "/UFMODES.JMF"), all);
  // The cases cover a single mode, two names in the wrong case and a name given twice. The
  // repeated name must not list its storms twice.
  struct Row {
    std::vector<std::string> modes;  // as typed
    std::vector<std::string> kept;   // as the mode file spells them
  } rows[] = {
      {{"Io-B"}, {"Io-B"}},
      {{"io-b", "IO-D"}, {"Io-B", "Io-D"}},
      {{"Non-Io-A", "Io-A", "Io-A"}, {"Non-Io-A", "Io-A"}},
  };
  for (const Row& r : rows) {
    std::vector<std::string> args = {"--at", "2027-01-08T00:00:00Z", "--lat", "-31.95", "--lon",
                                     "-115.86", "--count", "3", "--json"};
    for (const std::string& m : r.modes) {
      args.push_back("--mode");
      args.push_back(m);
    }
    SCOPED_TRACE(r.modes.front());
    std::vector<std::string> want;
    for (const PredictedStorm& s : every) {
      // The mode is tested for each storm and only matches count towards the three. A command that
      // took three storms first and filtered afterwards would return fewer.
      if (want.size() < 3 && std::find(r.kept.begin(), r.kept.end(), s.mode) != r.kept.end()) {
        want.push_back(s.mode + " " + FormatIso8601(s.begin));
      }
    }
    ASSERT_EQ(want.size(), 3u);
    ASSERT_EQ(Run(RunNext, args), kExitOk) << err.str();
    std::vector<std::string> got;
    // The loop runs over a member of the temporary Json, and binding to that member keeps the
    // whole value alive until the loop ends.
    for (const Json& e : ParseOrFail(out.str()).items) got.push_back(e["mode"].text + " " + e["begin"].text);
    EXPECT_EQ(got, want);
  }
  EXPECT_EQ(Run(RunNext, {"--mode", "Io-Z"}), kExitUsage);
  // The message lists the modes of the file in file order, so the user can see the spellings that
  // would have been accepted.
  EXPECT_EQ(err.str(), "velmora next: --mode Io-Z: no such mode in the mode file (its modes: Io-A, "
                       "Io-B, Io-C, Io-D, Non-Io-A)\n");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace velmora::app
