// SPDX-License-Identifier: GPL-3.0-or-later
// The one start: the site, zone, model and modes come out the same whichever caller starts (the
// window and the terminal through Session::Start, the subcommands through LoadObservation), with
// the command line's overrides over the stored settings; a mode file that cannot be used gives
// a status and shows no box; the data server starts only for a caller that asks for it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "errors/error_text.h"
#include "errors/status.h"
#include "platform/pending_events.h"
#include "platform/settings_store.h"
#include "session/jis_service.h"
#include "session/observation.h"
#include "session/session.h"
#include "session/start.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_voice.h"
#include "tests/support/scripted_pending_events.h"
#include "tests/support/table_zone_rules.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

// 2027-01-03 12:00 GMT: Perth keeps +8 all year.
const DateTime kNow = DateTime::FromDate(2027, 1, 3)->AddDays(0.5);
// Differs from Perth's 8 and from the 3.5 typed in a row below, so the resulting offset tells
// which source the start took.
constexpr double kSystemZone = -5.0;

// A server that records what the start asked of it.
class RecordingJis : public NoJisService {
 public:
  // Keeps RunJIS as a flag, any number but zero meaning yes. Until this has run, RunJISSetting
  // answers false.
  void LoadJISSettings(const SettingsStore& settings) override {
    loaded = true;
    run = settings.Number(keys::RunJIS) != 0;
  }
  bool RunJISSetting() const override { return run; }
  // Counted rather than flagged, so that a second start in one session would show.
  void StartJIS() override { ++starts; }
  bool loaded = false, run = false;
  int starts = 0;
};

// The order of the members matters: settings is built from the backend and the folder's path, so
// both must stand above it. Sessions are locals of the tests and are gone before the members they
// were given.
struct Start : ::testing::Test {
  testing::TempFolder folder;
  MemorySettingsBackend backend;
  SettingsStore settings{backend, folder.path()};
  RecordingVoice voice;
  FakeClock clock{kNow};
  RecordingMessageBoxes boxes;
  ScriptedPendingEvents pending;
  TableZoneRules zones;
  RecordingJis jis;

  // The stored site has a zone unlike the system's, so taking the one for the other changes the
  // offset from 8 to -5. No mode file name is stored; the file written here is found by its name
  // in the folder.
  void SetUp() override {
    zones.Add("Australia/Perth", DateTime(0.0), 8.0);
    settings.SetNumber(keys::Latitude, 29.6);
    settings.SetNumber(keys::Longitude, 81.5);
    settings.SetText(keys::ShownZone, "Australia/Perth");
    folder.Write("UFMODES.JMF", "Io-B,105,185,80,110\nNon-Io-A,200,260,0,360\n");
  }

  // The zone rules and the data server are set after construction, so this must be finished before
  // Start, which needs the rules to turn a zone name into an offset.
  std::unique_ptr<Session> MakeSession() {
    auto s = std::make_unique<Session>(
        ProgramPlatform{settings, voice, clock, boxes, pending, [] { return kSystemZone; }},
        ProgramVersion{}, folder.path());
    s->Zones = &zones;
    s->SetJisService(jis);
    return s;
  }

  // The same system zone, rules and moment that MakeSession's session works with, so a difference
  // between the two ways of starting cannot come from their inputs.
  ZoneContext Context() { return {kSystemZone, &zones, kNow}; }
};

NamedSite Perth() { return {"Perth", -31.95f, -115.86f, "Australia/Perth"}; }
NamedSite Tucson() { return {"Tucson", 32.2f, 110.9f, ""}; }

// The more particular option wins, field by field. With Perth as the site, latitude 10.5 and
// longitude -20.25, the place is the typed one, but the zone is still Perth's and the offset 8.
TEST_F(Start, OverridesStandOverTheStoredSite) {
  struct Row {
    const char* what;
    StartOptions options;
    float latitude, longitude;
    SkyModel model;
    std::optional<std::string> zone;  // the chosen zone's text; empty: the system's
    double tzOffset;
  };
  // Starts from default options, so a row states just what it overrides.
  auto with = [](auto change) {
    StartOptions o;
    change(o);
    return o;
  };
  const std::vector<Row> rows = {
      {"nothing given: the stored site, no zone", {}, 29.6f, 81.5f, SkyModel::Classic,
       std::nullopt, kSystemZone},
      {"the stored zone, for the consoles", with([](StartOptions& o) { o.storedZone = true; }),
       29.6f, 81.5f, SkyModel::Classic, "Australia/Perth", 8.0},
      {"--site: its place and zone", with([](StartOptions& o) { o.site = Perth(); }), -31.95f,
       -115.86f, SkyModel::Classic, "Australia/Perth", 8.0},
      {"--site without a zone: the system's, not the stored one",
       with([](StartOptions& o) {
         o.site = Tucson();
         // Asking for the stored zone as well shows that a site given without a zone still leads
         // to the system's -5, not to the stored zone's 8.
         o.storedZone = true;
       }),
       32.2f, 110.9f, SkyModel::Classic, std::nullopt, kSystemZone},
      {"--lat and --lon over --site",
       with([](StartOptions& o) {
         o.site = Perth();
         o.latitude = 10.5f;
         o.longitude = -20.25f;
       }),
       10.5f, -20.25f, SkyModel::Classic, "Australia/Perth", 8.0},
      {"--tz over --site's zone",
       with([](StartOptions& o) {
         o.site = Perth();
         o.zone = ZoneChoice{3.5, ""};
       }),
       -31.95f, -115.86f, SkyModel::Classic, "3.5", 3.5},
      {"--model over the environment's",
       with([](StartOptions& o) { o.model = SkyModel::Precise; }), 29.6f, 81.5f,
       SkyModel::Precise, std::nullopt, kSystemZone},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Observation observation;
    // The call fills the observation and hands back the chosen zone. An empty result means that no
    // zone was chosen and the system's offset is in force.
    const auto zone = LoadObservation(settings, r.options, Context(), observation);
    EXPECT_EQ(observation.Site.Latitude, r.latitude);
    EXPECT_EQ(observation.Site.Longitude, r.longitude);
    EXPECT_EQ(observation.Site.Model, r.model);
    EXPECT_EQ(observation.Site.TZOffset, r.tzOffset);
    // Must be an ASSERT: the comparison below reads the row's zone, which is empty when the
    // system's is expected.
    ASSERT_EQ(zone.has_value(), r.zone.has_value());
    if (zone) {
      EXPECT_EQ(zone->Text(), *r.zone);
    }
  }
}

// The fields are checked apart: the bad latitude falls back to 0 while the good longitude beside
// it is kept.
TEST_F(Start, AStoredValueOutOfRangeGivesTheDefault) {
  settings.SetText(keys::Latitude, "95");
  Observation observation;
  LoadObservation(settings, {}, Context(), observation);
  EXPECT_EQ(observation.Site.Latitude, 0.0f);
  EXPECT_EQ(observation.Site.Longitude, 81.5f);
}

// The consoles start through the session, the subcommands load the observation and the mode
// file themselves: for the same options both end with the same site, zone, model and modes.
TEST_F(Start, EveryCallerGetsTheSameSiteZoneModelAndModes) {
  // The first case stays at the defaults and covers a start with no overrides.
  std::vector<StartOptions> cases(4);
  cases[1].site = Perth();
  cases[2].site = Tucson();
  cases[2].model = SkyModel::Precise;
  cases[3].latitude = -45.0f;
  cases[3].zone = ZoneChoice{std::nullopt, "Australia/Perth"};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    StartOptions options = cases[i];
    // Set for both callers, since a zone asked for by one alone would make the offsets differ: in
    // the first case 8 against -5.
    options.storedZone = true;
    auto session = MakeSession();
    const StartResult started = session->Start(options);

    Observation cli;
    const auto cliZone = LoadObservation(settings, options, Context(), cli);
    ModeTable cliModes;
    // Two steps here, choosing the path and then reading it, stand for what Start does within the
    // session.
    const Status cliStatus = LoadModeFile(StartModeFile(settings, options), cliModes);

    const ObserverSite& a = session->Observing.Site;
    EXPECT_EQ(a.Latitude, cli.Site.Latitude);
    EXPECT_EQ(a.Longitude, cli.Site.Longitude);
    EXPECT_EQ(a.Model, cli.Site.Model);
    EXPECT_EQ(a.TZOffset, cli.Site.TZOffset);
    ASSERT_EQ(started.zone.has_value(), cliZone.has_value());
    if (cliZone) {
      EXPECT_EQ(started.zone->Text(), cliZone->Text());
    }
    EXPECT_TRUE(started.modes.Ok());
    EXPECT_TRUE(cliStatus.Ok());
    // Stops the test before a mode is read from a table that was not filled. Modes count from 1,
    // in the order of the file's lines.
    ASSERT_EQ(session->Modes.ModeCount, 2);
    EXPECT_EQ(cliModes.ModeCount, 2);
    EXPECT_EQ(session->Modes.Mode(1).Name, "Io-B");
    EXPECT_EQ(cliModes.Mode(2).Name, "Non-Io-A");
    EXPECT_EQ(session->ModeFileName, folder.File("UFMODES.JMF"));
    // The session's own part: the moment, real time, the settings it keeps.
    EXPECT_EQ(session->Observing.Moment(), kNow);
    EXPECT_TRUE(session->Observing.RealTimeDisplay);
    EXPECT_EQ(started.systemZone, kSystemZone);
  }
}

// The values are stored before Start, which copies them into the session's own fields; the text
// "False" has to come out as a boolean.
TEST_F(Start, TheProgramWideSettingsAreRead) {
  settings.SetText(keys::DFormat, "2");
  settings.SetText(keys::UseGMT, "False");
  settings.SetText(keys::DisplayWest, "E");
  auto session = MakeSession();
  session->Start({});
  EXPECT_EQ(session->Dates.DateFormatCode, 2);
  EXPECT_FALSE(session->UseGMT);
  EXPECT_EQ(session->DisplayWest, "E");
  EXPECT_EQ(session->VersionText, "1.0.1");
}

TEST_F(Start, AGarbageModeFileGivesAStatusNotABox) {
  const std::string garbage = folder.Write("garbage.jmf", "Io-B,105,x185,80,110\n");
  settings.SetText(keys::ModeFileName, garbage);
  auto session = MakeSession();
  const StartResult started = session->Start({});
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(session->Modes.ModesLoaded);
  EXPECT_EQ(started.modes.code, StatusCode::ModeFileInvalid);
  EXPECT_EQ(started.modes.errorNumber, 13);
  EXPECT_EQ(started.modes.message,
            "Error  13 Occurred Loading " + garbage +
                ".\r\nError # 13\r\nline 1, CML III high: 'x185' is not a whole number");
  // File, line and field also stand apart in the status, so a caller need not take the message to
  // pieces.
  EXPECT_EQ(started.modes.file, garbage);
  EXPECT_EQ(started.modes.line, 1);
  EXPECT_EQ(started.modes.field, "CML III high");
  // The rest of the start goes on.
  EXPECT_EQ(session->Observing.Site.Latitude, 29.6f);
  EXPECT_EQ(session->Observing.Moment(), kNow);
}

TEST_F(Start, AModeFileFailureIsHandedToTheCallerAsItHappens) {
  // A path in the folder where no file was written, so the failure comes from opening it and not
  // from its contents.
  settings.SetText(keys::ModeFileName, folder.File("gone.jmf"));
  auto session = MakeSession();
  std::vector<Status> told;
  StartOptions options;
  // Runs inside Start, so the session and the list captured by reference are still alive. The
  // latitude of 0 instead of the stored 29.6 proves the call comes before the site is loaded.
  options.modeFileFailed = [&](const Status& s) {
    told.push_back(s);
    // Told before the site is loaded.
    EXPECT_EQ(session->Observing.Site.Latitude, 0.0f);
  };
  const StartResult started = session->Start(options);
  // Told once, and checked with ASSERT because the first entry is read next.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].code, StatusCode::ModeFileNotRead);
  EXPECT_EQ(told[0].errorNumber, err::kFileNotFound);
  EXPECT_EQ(told[0].message, "Error  53 Occurred Loading " + folder.File("gone.jmf") +
                                 ".\r\nFile Not Found");
  // No line was reached, so there is no line number or field to give; the garbage file above gives
  // both.
  EXPECT_EQ(told[0].line, 0);
  EXPECT_EQ(told[0].field, "");
  // The result of Start carries the same failure, so a caller that sets no callback can still
  // learn of it.
  EXPECT_EQ(started.modes.message, told[0].message);
  EXPECT_TRUE(boxes.shown.empty());
}

// Both the caller's request and a RunJIS other than zero are needed; either one alone gives no
// start.
TEST_F(Start, TheDataServerStartsOnlyWhenAskedAndSet) {
  struct Row {
    bool ask;
    const char* runJis;
    int starts;
  } rows[] = {{false, "1", 0}, {true, "0", 0}, {true, "1", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("ask ") + (r.ask ? "yes" : "no") + ", RunJIS " + r.runJis);
    settings.SetText(keys::RunJIS, r.runJis);
    // Clears the counts of the row before. The object is assigned in place, so the next session is
    // handed the same server.
    jis = RecordingJis();
    auto session = MakeSession();
    StartOptions options;
    options.startDataServer = r.ask;
    session->Start(options);
    // The server's settings are loaded even when the caller did not ask for a start.
    EXPECT_TRUE(jis.loaded);
    EXPECT_EQ(jis.starts, r.starts);
  }
}

}  // namespace
}  // namespace velmora
