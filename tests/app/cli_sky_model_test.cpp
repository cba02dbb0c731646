// SPDX-License-Identifier: GPL-3.0-or-later
// The sky model on the command line: the option, the environment and the setting; and under
// the precise model the predictions agree with the sky the program reads out at each minute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/commands.h"
#include "json_reader.h"
#include "platform/settings_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/temp_folder.h"

namespace velmora::app {
namespace {

using velmora::testing::Json;
using velmora::testing::JsonReader;

struct ModelCli : ::testing::Test {
  MemorySettingsBackend backend;
  SettingsStore settings{backend, "/opt/velmora"};
  FakeClock clock{*DateTime::FromParts(2027, 1, 8, 0, 0, 0)};
  std::ostringstream out, err;
  velmora::testing::TempFolder folder{"sky-model"};

  int Run(int (*command)(CliContext&), std::vector<std::string> args) {
    out.str("");
    err.str("");
    CliContext ctx{std::move(args), out, err, settings, clock, "/opt/velmora"};
    return command(ctx);
  }
  Json Parsed() {
    std::string why;
    const auto j = JsonReader::Parse(out.str(), &why);
    EXPECT_TRUE(j) << why << "\n" << out.str();
    return j ? *j : Json{};
  }
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(ModelCli, SkyJsonNamesThePreciseModelAndLeavesTheClassicOutputAsItWas) {
  const std::vector<std::string> at = {"--json", "--at", "2027-01-08T11:07:00Z", "--lat", "31.95S",
                                       "--lon", "115.86E"};
  std::vector<std::string> precise = at, classic = at;
  precise.insert(precise.end(), {"--model", "precise"});
  classic.insert(classic.end(), {"--model", "classic"});
  ASSERT_EQ(Run(RunSky, precise), kExitOk) << err.str();
  const Json p = Parsed();
  EXPECT_EQ(p["Model"].text, "precise");
  ASSERT_EQ(Run(RunSky, classic), kExitOk) << err.str();
  const Json c = Parsed();
  EXPECT_EQ(c.Find("Model"), nullptr);
  // The classic Sun sits near 1882's equinox: well over a degree from the Sun of date.
  EXPECT_GT(std::abs(p["SunRA"].number - c["SunRA"].number) * 15, 1.0);
  // The user's case: the classic sky puts the Sun 1.37 degrees up at 11:07 and sets it at 11:16;
  // the precise sky sets it later still, and its read-out is in line with its own set time.
  EXPECT_GT(p["SunAlt"].number, 0.0);
  EXPECT_GT(p["SunSetUTC"].text, "2027-01-08T11:07:00Z");
}

TEST_F(ModelCli, ModelOptionRefusesAnythingButTheTwoNames) {
  struct Row {
    int (*command)(CliContext&);
    const char* name;
  };
  const Row rows[] = {{RunSky, "sky"}, {RunPredict, "predict"}, {RunNext, "next"},
                      {RunReport, "report"}};
  for (const Row& r : rows) {
    for (const char* bad : {"exact", "", "Precise2"}) {
      EXPECT_EQ(Run(r.command, {"--model", bad}), kExitUsage) << r.name << " " << bad;
      EXPECT_EQ(err.str(), std::string("velmora ") + r.name + ": --model " + bad +
                               ": not a sky model (precise or classic)\n");
      EXPECT_EQ(out.str(), "") << r.name;
    }
    // A missing value is a refused option: its line, then the command's usage line.
    EXPECT_EQ(Run(r.command, {"--model"}), kExitUsage) << r.name;
    EXPECT_EQ(err.str(), std::string("velmora ") + r.name + ": --model needs a value\nusage: " +
                             FindCommand(r.name)->Synopsis() + "\n");
  }
}

TEST_F(ModelCli, EnvironmentOverTheSettingAndPreciseByDefault) {
  struct Row {
    const char* env;      // nullptr: not set
    const char* setting;  // nullptr: no key stored
    SkyModel expected;
  };
  const Row rows[] = {
      {nullptr, nullptr, SkyModel::Precise},     {nullptr, "Classic", SkyModel::Classic},
      {nullptr, "classic", SkyModel::Classic},   {nullptr, "Precise", SkyModel::Precise},
      {nullptr, "nonsense", SkyModel::Precise},  {"classic", "Precise", SkyModel::Classic},
      {"precise", "Classic", SkyModel::Precise}, {"bogus", "Classic", SkyModel::Classic},
      {"", nullptr, SkyModel::Precise},
  };
  for (const Row& r : rows) {
    MemorySettingsBackend b;
    SettingsStore store(b, "/opt/velmora");
    if (r.setting) store.SetText(keys::SkyModelKey, r.setting);
    ScopedEnv env("VELMORA_SKY_MODEL", r.env);
    EXPECT_EQ(RunSkyModel(store), r.expected)
        << (r.env ? r.env : "(unset)") << " / " << (r.setting ? r.setting : "(none)");
    EXPECT_EQ(LoadSite(store, 0).Model, r.expected);
  }
  // The option wins over both.
  ScopedEnv env("VELMORA_SKY_MODEL", "classic");
  ASSERT_EQ(Run(RunSky, {"--json", "--at", "2027-01-08T00:00:00Z", "--model", "precise"}), kExitOk);
  EXPECT_EQ(Parsed()["Model"].text, "precise");
  ASSERT_EQ(Run(RunSky, {"--json", "--at", "2027-01-08T00:00:00Z"}), kExitOk);
  EXPECT_EQ(Parsed().Find("Model"), nullptr);
}

// Minute of the day of "hh:mm".
int MinuteOf(const std::string& hhmm) { return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2)); }

// The minutes [begin, end) a mode's row of `predict --json` names.
std::set<int> PredictedMinutes(const Json& row) {
  std::set<int> minutes;
  for (int c = 1; c <= 5; c += 2) {
    const std::string& b = row.items[c].text;
    if (b.empty() || b == "NONE") continue;
    for (int m = MinuteOf(b); m < MinuteOf(row.items[c + 1].text); ++m) minutes.insert(m);
  }
  return minutes;
}

TEST_F(ModelCli, PreciseFlagsAreTheBoxTestOfTheSkyAtEveryMinuteOfTheDay) {
  // An Io-limited mode and a CML III window through 360/0; no altitude limit that can bite.
  const std::string modes = folder.Write(
      "modes.jmf", "Io-B,105,185,80,110\r\nWrap,300,20,0,360\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  const std::vector<std::string> site = {"--lat", "31.95S", "--lon", "115.86E", "--modes", modes,
                                         "--model", "precise"};
  std::vector<std::string> args = {"--date", "2027-01-08", "--json", "--jup-min", "-90",
                                   "--sun-max", "90"};
  args.insert(args.end(), site.begin(), site.end());
  ASSERT_EQ(Run(RunPredict, args), kExitOk) << err.str();
  const Json day = Parsed().items.at(0)["rows"];
  ASSERT_EQ(day.items.size(), 3u) << out.str();
  const std::set<int> predicted[2] = {PredictedMinutes(day.items[1]),
                                      PredictedMinutes(day.items[2])};
  ASSERT_FALSE(predicted[0].empty());
  ASSERT_FALSE(predicted[1].empty());
  int mismatches = 0;
  for (int minute = 0; minute < 1439; ++minute) {
    char at[32];
    std::snprintf(at, sizeof at, "2027-01-08T%02d:%02d:00Z", minute / 60, minute % 60);
    std::vector<std::string> sky = {"--json", "--at", at};
    sky.insert(sky.end(), site.begin(), site.end());
    ASSERT_EQ(Run(RunSky, sky), kExitOk) << err.str();
    const Json s = Parsed();
    std::set<std::string> active;
    for (const Json& name : s["ActiveModes"].items) active.insert(name.text);
    const char* names[2] = {"Io-B", "Wrap"};
    for (int m = 0; m < 2; ++m) {
      const bool flagged = predicted[m].count(minute) > 0;
      if (flagged != (active.count(names[m]) > 0) && ++mismatches < 5) {
        ADD_FAILURE() << names[m] << " at " << at << ": predicted " << flagged << ", sky says "
                      << s["CML3"].text << " / " << s["IoPhase"].text;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(ModelCli, PreciseSunLimitedBeginIsTheFirstMinuteTheSkyHasTheSunDown) {
  // One mode that is always met: the evening's begin is set by the Sun alone.
  const std::string modes = folder.Write(
      "always.jmf", "Always,0,360,0,360\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  const std::vector<std::string> site = {"--lat", "31.95S", "--lon", "115.86E", "--modes", modes,
                                         "--model", "precise"};
  std::vector<std::string> args = {"--date", "2027-01-08", "--json", "--jup-min", "-90",
                                   "--sun-max", "0"};
  args.insert(args.end(), site.begin(), site.end());
  ASSERT_EQ(Run(RunPredict, args), kExitOk) << err.str();
  const Json row = Parsed().items.at(0)["rows"].items[1];
  // The first begin that is not the day's start is the evening's, at the Sun's set.
  std::string begin;
  for (int c = 1; c <= 5 && begin.empty(); c += 2) {
    if (row.items[c].text != "00:00") begin = row.items[c].text;
  }
  ASSERT_EQ(begin.size(), 5u) << out.str();
  auto sunAlt = [&](int minute) {
    char at[32];
    std::snprintf(at, sizeof at, "2027-01-08T%02d:%02d:00Z", minute / 60, minute % 60);
    std::vector<std::string> sky = {"--json", "--at", at};
    sky.insert(sky.end(), site.begin(), site.end());
    EXPECT_EQ(Run(RunSky, sky), kExitOk) << err.str();
    return Parsed()["SunAlt"].number;
  };
  const int b = MinuteOf(begin);
  EXPECT_LE(sunAlt(b), 0.0) << begin;
  EXPECT_GT(sunAlt(b - 1), 0.0) << begin;
  // And the sky's own set time falls in the minute before.
  std::vector<std::string> sky = {"--json", "--at", "2027-01-08T12:00:00Z"};
  sky.insert(sky.end(), site.begin(), site.end());
  ASSERT_EQ(Run(RunSky, sky), kExitOk);
  const std::string set = Parsed()["SunSetUTC"].text;  // 2027-01-08Thh:mm:ssZ
  EXPECT_EQ(MinuteOf(set.substr(11, 5)), b - 1) << set << " " << begin;
}

}  // namespace
}  // namespace velmora::app
