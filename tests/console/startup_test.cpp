// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown of the main window, on fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "console_fixture.h"
#include "ephemeris/numtext.h"
#include "session/start.h"
#include "tests/support/table_zone_rules.h"

namespace velmora::testing_console {
namespace {

// Returns the position of the first equal entry, or log.size() when there is none, so a caller
// tests for absence by comparing the result with the log's own size.
size_t IndexOf(const std::vector<std::string>& log, const std::string& entry) {
  const auto it = std::find(log.begin(), log.end(), entry);
  return it == log.end() ? log.size() : static_cast<size_t>(it - log.begin());
}

TEST(StartUp, EmptyStoreGivesTheDefaults) {
  Fixture f;
  // The fixture counts the system zone positive westward while Site.TZOffset and SystemZone()
  // count it positive eastward, so 5.0 here must come out as -5.0 below.
  f.systemTZ = 5.0;  // the zone five hours west of Greenwich
  // Make() and the console's own Load() are called separately because Fixture::Load() drops what
  // start-up says, and this test checks the greeting.
  Program& p = f.Make();
  ConsoleModel& c = p.console;
  c.Load();

  EXPECT_EQ(p.session.Observing.Site.Latitude, 0.0f);
  EXPECT_EQ(p.session.Observing.Site.Longitude, 0.0f);
  EXPECT_EQ(p.session.Observing.Site.TZOffset, -5.0);
  EXPECT_EQ(c.Zone().SystemZone(), -5.0);
  EXPECT_EQ(p.session.ModeFileName, f.folder.Path() + "/UFMODES.JMF");
  EXPECT_FALSE(p.session.Modes.ModesLoaded);  // no mode file in the folder
  // The folder holds no mode file, so start-up reports it in one message box and still goes on to
  // the greeting.
  ASSERT_EQ(f.boxes.shown.size(), 1u);
  EXPECT_EQ(f.boxes.shown[0].title, "FILE ERROR!");
  EXPECT_TRUE(p.session.UseGMT);
  EXPECT_EQ(p.session.DisplayWest, "W");
  EXPECT_EQ(c.Announcements().Delay, 0.0);
  // An index equal to the log's size means the entry was not found: with nothing stored, the JIS
  // server is not started.
  EXPECT_EQ(IndexOf(f.log, "jis start"), f.log.size());
  EXPECT_TRUE(p.session.Observing.RealTimeDisplay);
  EXPECT_FALSE(p.session.Closing);
  EXPECT_TRUE(c.ClockRunning);
  EXPECT_EQ(c.ClockInterval, 1000);
  EXPECT_EQ(p.session.VersionText, "1.0.1");
  EXPECT_EQ(c.CaptionText, "Velmora Speech Edition.  1.0.1");
  // Moment is the clock's GMT reading, whatever the zone.
  EXPECT_EQ(FormatDate(p.session.Observing.engine.sky.Moment, "YYYY-MM-DD HH:nn:ss"), "2006-06-01 12:00:00");
  EXPECT_EQ(c.SiteCaption, "Lat : 0:00:00.0\r\nLong: 0:00:00.0 W");
  EXPECT_EQ(c.DateFormatCaption, "YYYY  MM  DD");
  EXPECT_EQ(f.view.focusRequests, 1);
  // The welcome is the last thing said, and waited for.
  ASSERT_FALSE(f.voice.heard.empty());
  EXPECT_EQ(f.voice.heard.back().text, "Welcome to Velmora Speech Edition. For Help Press F1.");
  EXPECT_EQ(f.voice.heard.back().mode, SpeakMode::Wait);
  // Together with the check of the last utterance, a count of one shows that defaults taken from
  // an empty store are not announced.
  EXPECT_EQ(f.voice.heard.size(), 1u);
}

TEST(StartUp, LabelsKeepTheirFirstCaptionsUntilTheFirstTick) {
  Fixture f;
  ConsoleModel& c = f.Load();
  // The pairs hold copies of the strings, taken before Tick() runs, so they are the captions
  // exactly as Load() left them.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {c.SunElevationCaption, "SUN ALT:"}, {c.SunAzimuthCaption, "SUN AZ:"},     {c.SunHourAngleCaption, "SUN HA:"},
      {c.SunRightAscensionCaption, "SUN RA:"},   {c.SunDeclinationCaption, "SUN DEC:"},   {c.SunRiseCaption, "Sun Rise:"},
      {c.SunSetCaption, "Sun Set:"}, {c.JupiterElevationCaption, "JUP ALT:"},   {c.JupiterAzimuthCaption, "JUP AZ:"},
      {c.JupiterHourAngleCaption, "JUP HA:"},   {c.JupiterRightAscensionCaption, "JUP RA:"},     {c.JupiterDeclinationCaption, "JUP DEC:"},
      {c.JupiterRiseCaption, "Jup Rise:"}, {c.JupiterSetCaption, "Jup Set:"}, {c.IoPhaseCaption, "Io Phase:"},
      {c.CentralMeridianCaption, "CMIII:"},    {c.SunHeading, "Sun"},           {c.JupiterHeading, "Jupiter"},
      {c.TimeHeading, "Time"},        {c.DateHeading, "Date"},         {c.TimeFieldsCaption, "HH  MM  SS"},
      {c.YearText, ""}, {c.MonthText, ""}, {c.DayText, ""}, {c.HourText, ""}, {c.MinuteText, ""}, {c.SecondText, ""},
      {c.SiderealTimeCaption, ""}, {c.ActivityCaption, ""},
  };
  for (const auto& [got, expected] : rows) EXPECT_EQ(got, expected);
  // The first tick fills the date and time boxes from the fake clock and replaces the placeholder
  // labels with readings.
  c.Tick();
  EXPECT_EQ(c.YearText, "2006");
  EXPECT_EQ(c.HourText, "12");
  // Searching backward from position 0 can match at the very start alone, so this is a prefix
  // test. The number after "EL: " is left open.
  EXPECT_EQ(c.SunElevationCaption.rfind("EL: ", 0), 0u) << c.SunElevationCaption;
}

TEST(StartUp, CaptionShowsFromTheFirstResize) {
  Fixture f;
  ConsoleModel& c = f.Load();
  // The start-up applied the caption as it was before it was built.
  EXPECT_EQ(c.WindowCaption, "");
  c.Resized();
  EXPECT_EQ(c.WindowCaption, "Velmora Speech Edition.  1.0.1");
}

TEST(StartUp, StepsRunInOrder) {
  Fixture f;
  // The stored 1 adds "jis start" to the steps; the leading blank is accepted, as in the other
  // numbers the store holds.
  f.settings.SetText(keys::RunJIS, " 1");
  f.Make();
  f.console().Load();
  // Message boxes, JIS, timer and voice write to one shared log, so a single comparison fixes
  // their order relative to each other. The missing mode file supplies the first entry, and the
  // greeting comes last, when the clock is already running.
  const std::vector<std::string> expected = {
      "box FILE ERROR!", "jis load", "jis start", "timer on",
      "speak Welcome to Velmora Speech Edition. For Help Press F1."};
  EXPECT_EQ(f.log, expected);
}

TEST(StartUp, VersionTextAndCaption) {
  struct Row {
    ProgramVersion version;
    const char* versionText;
    const char* caption;
  };
  // The caption and the version text differ for a major number of zero: 0.9.0 stays whole in
  // VersionText, but the caption drops the zero and reads ".9.0". Two-digit parts are written as
  // they are.
  const Row rows[] = {
      {{1, 0, 1}, "1.0.1", "Velmora Speech Edition.  1.0.1"},
      {{2, 0, 3}, "2.0.3", "Velmora Speech Edition.  2.0.3"},
      {{0, 9, 0}, "0.9.0", "Velmora Speech Edition.  .9.0"},
      {{12, 10, 11}, "12.10.11", "Velmora Speech Edition.  12.10.11"},
  };
  for (const Row& row : rows) {
    Fixture f;
    ConsoleModel& c = f.Load(row.version);
    EXPECT_EQ(f.program->session.VersionText, row.versionText);
    EXPECT_EQ(c.CaptionText, row.caption);
  }
}

TEST(StartUp, StoredSiteAndDisplaySettings) {
  // The east longitude shown is the negated west one: 75 W is -75 E, 115.86 E (-115.86 W) is
  // 115.86 E whichever hemisphere the display uses.
  struct Row {
    const char* longitude;  // stored, degrees west
    const char* displayWest;
    const char* site;
  };
  // A DisplayWest of exactly "W" shows the stored degrees unchanged; the other values here show
  // them negated with an E. For -115.86 the sign turns, 0.86 degrees is 51.6 minutes, and 0.6
  // minutes is 36 seconds: 115:51:36.0 E. A stored zero must not gain a minus sign when negated.
  const Row rows[] = {
      {" 75", "W", "Lat : 40:30:00.0\r\nLong: 75:00:00.0 W"},
      {" 75", "E", "Lat : 40:30:00.0\r\nLong: -75:00:00.0 E"},
      {" 75", "w", "Lat : 40:30:00.0\r\nLong: -75:00:00.0 E"},  // the comparison respects case
      {" 75", "", "Lat : 40:30:00.0\r\nLong: -75:00:00.0 E"},
      {"-115.86", "E", "Lat : 40:30:00.0\r\nLong: 115:51:36.0 E"},
      {"-115.86", "W", "Lat : 40:30:00.0\r\nLong: -115:51:36.0 W"},
      {" 0", "E", "Lat : 40:30:00.0\r\nLong: 0:00:00.0 E"},
      {" 180", "E", "Lat : 40:30:00.0\r\nLong: -180:00:00.0 E"},
  };
  for (const Row& row : rows) {
    // Each row gets a fresh fixture, so no setting or program state carries over from the row
    // before.
    Fixture f;
    f.settings.SetText(keys::Latitude, " 40.5");
    f.settings.SetText(keys::Longitude, row.longitude);
    f.settings.SetText(keys::DisplayWest, row.displayWest);
    ConsoleModel& c = f.Load();
    EXPECT_EQ(c.SiteCaption, row.site) << "Longitude [" << row.longitude << "] DisplayWest ["
                                 << row.displayWest << "]";
  }
}

TEST(StartUp, UseGmtAndDateFormatReadings) {
  struct Row {
    const char* useGmt;
    bool expected;
  };
  // Words are read without regard to case or surrounding blanks, and a number counts as true
  // unless it is zero. A word that is neither, such as "maybe", gives false, although a store
  // without this setting gives true.
  const Row rows[] = {{"True", true}, {"false", false}, {" TRUE ", true}, {"0", false},
                      {"1", true},    {"-1", true},     {"maybe", false}, {"", false}};
  for (const Row& row : rows) {
    Fixture f;
    f.settings.SetText(keys::UseGMT, row.useGmt);
    f.Load();
    EXPECT_EQ(f.program->session.UseGMT, row.expected) << "UseGMT [" << row.useGmt << "]";
  }
  struct FormatRow {
    const char* dformat;
    const char* label;
    std::array<DateBox, 3> order;
  };
  using DB = DateBox;
  // The number selects the label and the order of the three date boxes together, and the two must
  // agree or the user would type into the wrong box. Text that names no known format leaves year,
  // month, day in place; 1.4 is read as 1.
  const FormatRow formats[] = {
      {"0", "YYYY  MM  DD", {DB::Year, DB::Month, DB::Day}},
      {"1", "MM  DD  YYYY", {DB::Month, DB::Day, DB::Year}},
      {" 2", "DD  MM  YYYY", {DB::Day, DB::Month, DB::Year}},
      {"3", "YYYY  MM  DD", {DB::Year, DB::Month, DB::Day}},       // unchanged
      {"99999", "YYYY  MM  DD", {DB::Year, DB::Month, DB::Day}},   // not a 16-bit number
      {"1.4", "MM  DD  YYYY", {DB::Month, DB::Day, DB::Year}},
  };
  for (const FormatRow& row : formats) {
    Fixture f;
    f.settings.SetText(keys::DFormat, row.dformat);
    ConsoleModel& c = f.Load();
    EXPECT_EQ(c.DateFormatCaption, row.label) << "DFormat [" << row.dformat << "]";
    EXPECT_EQ(c.DateBoxOrder, row.order) << "DFormat [" << row.dformat << "]";
  }
}

TEST(StartUp, UnreadableNumbersReadAsZeroOrKeepTheirDefault) {
  Fixture f;
  // Text without a number reads as zero, which for the latitude is also the value an empty store
  // gives.
  f.settings.SetText(keys::Latitude, "north");
  f.settings.SetText(keys::Longitude, "1e999");  // does not fit: the step is skipped
  f.settings.SetText(keys::AnnounceDelay, "1e999");
  Program& p = f.Make();
  p.console.Load();
  EXPECT_EQ(p.session.Observing.Site.Latitude, 0.0f);
  EXPECT_EQ(p.session.Observing.Site.Longitude, 0.0f);
  EXPECT_EQ(p.console.Announcements().Delay, 0.0);
}

TEST(StartUp, SettingsWrittenByCommandsAreReadBackTheZoneIncluded) {
  Fixture f;
  f.systemTZ = 5.0;
  f.Load();
  // A setting takes two entries: the command name opens the question, and the next entry is its
  // answer. The order of these lines therefore matters.
  f.Enter("LAT");
  f.Enter("40.5");
  f.Enter("LNG");
  // Minus 75 degrees 30 minutes is -75.5, which is kept and stored as 360 - 75.5 = 284.5 degrees
  // west.
  f.Enter("-75:30");
  f.Enter("AD");
  f.Enter("15");
  f.Enter("TZ");
  f.Enter("3");
  EXPECT_EQ(f.program->session.Observing.Site.TZOffset, 3.0);
  // Next start-up on the same store.
  f.program.reset();
  f.Make();
  f.console().Load();
  EXPECT_EQ(f.program->session.Observing.Site.Latitude, 40.5f);
  EXPECT_EQ(f.program->session.Observing.Site.Longitude, 284.5f);
  EXPECT_EQ(f.console().Announcements().Delay, 15.0);
  // The zone typed is kept: it holds over the system's at the next start.
  EXPECT_EQ(f.program->session.Observing.Site.TZOffset, 3.0);
  EXPECT_EQ(f.settings.Text(keys::ShownZone), "3");
  f.Enter("TZ");
  // Answering SYSTEM gives up the typed zone of 3; the reply shows the system's offset in the
  // eastward sign, -5.
  EXPECT_EQ(f.Reply("SYSTEM"), "Time Zone follows the system, -5");
  f.program.reset();
  f.Make();
  f.console().Load();
  EXPECT_EQ(f.program->session.Observing.Site.TZOffset, -5.0) << "the system's zone again";
  // After two restarts the stored texts are still in the form the commands wrote, with the leading
  // blank. Start-up reads them without rewriting them.
  EXPECT_EQ(f.settings.Text(keys::Latitude), " 40.5");
  EXPECT_EQ(f.settings.Text(keys::Longitude), " 284.5");
  EXPECT_EQ(f.settings.Text(keys::AnnounceDelay), " 15");
}

TEST(StartUp, ModeFileLoadedComputesTodaysFlags) {
  Fixture f;
  // The box spans the full 0 to 360 degrees in both angles, so this mode is active in every minute
  // whatever the sky does.
  f.ModeFile("All,0,360,0,360\r\n");
  ConsoleModel& c = f.Load();
  EXPECT_TRUE(f.program->session.Modes.ModesLoaded);
  EXPECT_TRUE(f.boxes.shown.empty());
  EXPECT_EQ(c.Alert().FlagsDay, 1);
  // Flags are asked for by mode and minute, both counted from 1. A day fills 1 to 1440 (24 x 60);
  // slot 0 belongs to no minute and stays 0 even for a mode that is active all day.
  EXPECT_EQ(c.Alert().TodayFlags.Get(1, 1), 1);
  EXPECT_EQ(c.Alert().TodayFlags.Get(1, 1440), 1);
  EXPECT_EQ(c.Alert().TodayFlags.Get(1, 0), 0);
}

// The window (and the terminal, which loads the same model) and the subcommands start alike:
// the site, zone, model and modes the window ends with are those LoadObservation and the mode
// file give a subcommand with the same options (the consoles alone keep the stored zone).
TEST(StartUp, TheWindowStartsAsTheSubcommandsDo) {
  TableZoneRules zones;
  // The table's entry begins in 2000, before the fake clock's date in 2006, so the +8 offset
  // applies at start-up.
  zones.Add("Australia/Perth", Gmt(2000, 1, 1, 0, 0, 0), 8);
  struct Row {
    const char* what;
    std::optional<NamedSite> site;
    const char* storedZone;
  } rows[] = {
      {"the stored site", std::nullopt, ""},
      {"the stored site and zone", std::nullopt, "Australia/Perth"},
      {"a site with its zone", NamedSite{"Perth", -31.95f, -115.86f, "Australia/Perth"}, "3"},
      {"a site without a zone", NamedSite{"Tucson", 32.2f, 110.9f, ""}, "Australia/Perth"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Fixture f;
    f.systemTZ = 5.0;
    f.settings.SetText(keys::Latitude, "40.5");
    f.settings.SetText(keys::Longitude, "75");
    f.settings.SetText(keys::ShownZone, r.storedZone);
    f.ModeFile("All,0,360,0,360\r\nIo-B,105,185,80,110\r\n");
    Program& p = f.Make();
    // The zone rules and the start site must be in place before Load(), which settles the site and
    // zone. The rules are held by pointer, so the table is declared outside the loop and outlives
    // each program.
    p.session.Zones = &zones;
    p.console.Site().StartSite = r.site;
    p.console.Load();

    StartOptions options;
    options.site = r.site;
    // Has LoadObservation take the stored zone into account as the window does; otherwise the rows
    // with a stored zone would not be comparable.
    options.storedZone = true;
    Observation sky;
    // The offset is given here in the eastward sign, so -5.0 is the same system zone as the
    // fixture's 5.0.
    const auto zone = LoadObservation(f.settings, options, {-5.0, &zones, f.clock.Now()}, sky);
    ModeTable modes;
    EXPECT_TRUE(LoadModeFile(StartModeFile(f.settings, options), modes));

    EXPECT_EQ(p.session.Observing.Site.Latitude, sky.Site.Latitude);
    EXPECT_EQ(p.session.Observing.Site.Longitude, sky.Site.Longitude);
    EXPECT_EQ(p.session.Observing.Site.Model, sky.Site.Model);
    EXPECT_EQ(p.session.Observing.Site.TZOffset, sky.Site.TZOffset);
    // LoadObservation returns no zone when the system's is to be used, which must match the
    // console following the system.
    EXPECT_EQ(p.console.Zone().FollowsSystem(), !zone.has_value());
    EXPECT_EQ(p.console.Zone().Chosen().has_value(), zone.has_value());
    // The checks above do not end the test on a mismatch, so both optionals are tested before they
    // are read.
    if (zone && p.console.Zone().Chosen()) {
      EXPECT_EQ(p.console.Zone().Chosen()->Text(), zone->Text());
    }
    EXPECT_EQ(p.session.Modes.ModeCount, modes.ModeCount);
    // Modes count from 1, so the second is Io-B; comparing its name shows that both paths read the
    // same file in the same order.
    EXPECT_EQ(p.session.Modes.Mode(2).Name, modes.Mode(2).Name);
    EXPECT_EQ(p.console.Site().Name(), r.site ? r.site->name : "");
  }
}

TEST(Shutdown, RunsInOrderAndOnlyOnce) {
  Fixture f;
  Program& p = f.Make();
  p.console.Load();
  // Clears the start-up entries, so the comparison below sees the shutdown steps alone.
  f.log.clear();
  p.console.Unload();
  EXPECT_TRUE(p.session.Closing);
  EXPECT_FALSE(p.console.ClockRunning);
  const std::vector<std::string> expected = {"timer off", "jis stop", "close other windows",
                                             "speak Velmora Speech Edition Closing."};
  EXPECT_EQ(f.log, expected);
  EXPECT_EQ(f.voice.heard.back().mode, SpeakMode::Wait);
  // A second Unload() must add nothing to the log: no second stop and no second farewell.
  p.console.Unload();
  EXPECT_EQ(f.log, expected);
  // Nothing starts the clock again.
  p.console.Activated();
  // Both calls start the clock in a running program; once Closing is set they must leave it
  // stopped.
  p.console.SwitchToRealTime();
  EXPECT_FALSE(p.console.ClockRunning);
}

TEST(Shutdown, QuitClosesWithoutAReply) {
  Fixture f;
  ConsoleModel& c = f.Load();
  // The command is recognized in lower case and with blanks around it.
  c.CommandText = " q ";
  c.CommandBoxKey(Key::Enter);
  EXPECT_EQ(f.view.closeRequests, 1);
  EXPECT_TRUE(f.program->session.Closing);
  // Fixture::Load() has already dropped the greeting, so the farewell is the one utterance left
  // and the command itself gets no spoken reply.
  ASSERT_EQ(f.voice.heard.size(), 1u);
  EXPECT_EQ(f.voice.heard[0].text, "Velmora Speech Edition Closing.");
  EXPECT_EQ(c.CommandText, "");  // taken as every command is: the box is empty
}

TEST(Activation, RestartsTheClockOnlyInRealTimeDisplay) {
  Fixture f;
  ConsoleModel& c = f.Load();
  c.SwitchToFixedTime();
  EXPECT_FALSE(c.ClockRunning);
  // SwitchToFixedTime() stops the clock but leaves RealTimeDisplay set, which is why activating
  // the window starts it again.
  c.Activated();
  EXPECT_TRUE(c.ClockRunning);
  c.SwitchToFixedTime();
  // With the flag cleared by hand, neither activation nor focus may restart the clock, since that
  // would replace the fixed time on display.
  f.program->session.Observing.RealTimeDisplay = false;
  c.Activated();
  c.GotFocus();
  EXPECT_FALSE(c.ClockRunning);
}

}  // namespace
}  // namespace velmora::testing_console
