// SPDX-License-Identifier: GPL-3.0-or-later
// The console's storms on the clock: the warning before each storm of the day, said once, in
// the zone the clock shows; a storm running at start-up told with its end; the storm warning
// command; and the storm program (StormCommand) started at each begin and end with the storm
// in its environment, its start and end said.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "console/storm_notices.h"
#include "platform/screen_reader_voice.h"
#include "console_fixture.h"
#include "prediction/next_storm.h"
#include "prediction/tonight.h"
#include "tests/support/shown_status.h"
#include "tests/support/recording_program_runner.h"

namespace velmora::testing_console {
namespace {

// The tests compute the coming storms themselves with NextStorms, place a fake clock a few minutes
// from the first one, and step the console minute by minute, comparing everything said with
// sentences built from that same storm. StormClockFixture holds the shared state: settings, clock,
// recording voice and mode table. Settings and clock have to be set before the console is loaded,
// and one tick is taken before counting so that start-up speech stays out of the results. Further
// tests check the notice sentences without a clock, the TONIGHT reply against TonightAt, and the
// path through a ScreenReaderVoice.
std::string ShippedModes() {
  // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
  // empty string here, not an error.
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/data/UFMODES.JMF", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr double kMinute = 60.0;

// Site and altitude limits stand twice, as settings for the console in SetUp and as plain values
// in StormsFrom. Change both together, or the tests will wait for a storm the console does not
// expect.
struct StormClockFixture : ::testing::Test {
  void SetUp() override {
    f.settings.SetText(keys::Latitude, " 29.6");
    f.settings.SetText(keys::Longitude, " 81.5");
    // Limits of -90 and 90 degrees let every altitude of Jupiter and the Sun pass, so neither
    // body's height removes a storm from the search.
    f.settings.SetText(keys::ReportJupAltMin, "-90");
    f.settings.SetText(keys::ReportSunAltMax, "90");
    f.ModeFile(ShippedModes());
    f.settings.SetText(keys::UseGMT, "True");
  }
  // The storms of the clock's GMT date and the next, as the search gives them for the site.
  std::vector<PredictedStorm> StormsFrom(DateTime gmt) {
    ObserverSite site;
    site.Latitude = 29.6f;
    site.Longitude = 81.5f;
    ModeTable modes;
    RecordingMessageBoxes boxes;
    // The table is read from the fixture's folder, not from the console's session, so StormsFrom
    // can be called before the console is loaded.
    LoadModeFileShown(f.folder.File("modes.jmf"), modes, boxes);
    StormSearch search;
    search.from = gmt;
    search.days = 2;
    search.jupAltMin = -90;
    search.sunAltMax = 90;
    return NextStorms(site, modes, search);
  }
  // Ticks of the clock, one a minute for `minutes` minutes; what was said meanwhile.
  std::vector<std::string> TickMinutes(int minutes) {
    // Only what is added after this point is returned, so earlier speech does not count even when
    // the log was not cleared.
    const size_t before = f.voice.heard.size();
    for (int k = 0; k < minutes; ++k) {
      // The clock moves before the tick: the first tick comes one minute after the present time,
      // and after n ticks the clock stands n minutes later.
      f.clock.Advance(kMinute);
      f.console().Tick();
    }
    std::vector<std::string> out;
    for (size_t i = before; i < f.voice.heard.size(); ++i) out.push_back(f.voice.heard[i].text);
    return out;
  }
  static std::string Hm(DateTime t) { return FormatDate(t, "HH:nn"); }
  Fixture f{Gmt(2027, 1, 8, 0, 0, 0)};
};

TEST_F(StormClockFixture, TheWarningComesOnceAtItsLeadTime) {
  // Searching from 01:00 leaves room to set the clock back before the storm, by 25 minutes here,
  // without falling into the previous date.
  const auto storms = StormsFrom(f.clock.now.AddDays(1.0 / 24));
  ASSERT_FALSE(storms.empty());
  const PredictedStorm first = storms.front();
  // The clock 15 minutes before the warning time of the first storm beginning after 01:00.
  f.clock.now = first.begin.AddDays(-25.0 / 1440).RoundedToSecond();
  ConsoleModel& c = f.Load();
  c.Tick();
  f.voice.heard.clear();
  const std::string warning = first.mode + " in 10 minutes, at " + Hm(first.begin) + " GMT, for " +
                              std::to_string(first.DurationMinutes()) + " minutes.";
  EXPECT_EQ(TickMinutes(14), std::vector<std::string>{}) << "not before its time";
  EXPECT_EQ(TickMinutes(1), std::vector<std::string>{warning});
  EXPECT_EQ(f.voice.heard.back().mode, SpeakMode::Background);
  // The tenth of these ticks falls on the begin itself, so the silence covers that moment too.
  EXPECT_EQ(TickMinutes(10), std::vector<std::string>{}) << "once, and the begin is the alert's";
}

TEST_F(StormClockFixture, TheWarningInLocalTimeAndTheLeadTyped) {
  f.settings.SetText(keys::UseGMT, "False");
  // The sign is the reverse of the usual offset: -8 here means 8 hours are added to GMT, as the
  // expected local time below does.
  f.systemTZ = -8.0;  // local time is GMT + 8 hours
  const auto storms = StormsFrom(f.clock.now.AddDays(1.0 / 24));
  ASSERT_FALSE(storms.empty());
  const PredictedStorm first = storms.front();
  // Forty minutes ahead leaves time to change the lead first: nine ticks reach 31 minutes before
  // the begin, the tenth reaches 30.
  f.clock.now = first.begin.AddDays(-40.0 / 1440).RoundedToSecond();
  ConsoleModel& c = f.Load();
  c.Tick();
  // A lead of 30 minutes, typed and remembered.
  f.Enter("SW");
  // The bare number is taken as the new lead because SW was entered just before it.
  EXPECT_EQ(f.Reply("30"), "Storm warning 30 minutes before.");
  EXPECT_EQ(f.settings.Text(keys::AlertLeadMinutes), " 30");
  f.voice.heard.clear();
  const std::string local = Hm(first.begin.AddDays(8.0 / 24).RoundedToSecond());
  EXPECT_EQ(TickMinutes(9), std::vector<std::string>{});
  EXPECT_EQ(TickMinutes(1), std::vector<std::string>{first.mode + " in 30 minutes, at " + local +
                                                     " local time, for " +
                                                     std::to_string(first.DurationMinutes()) +
                                                     " minutes."});
}

TEST_F(StormClockFixture, AStormRunningAtStartUpIsToldWithItsEnd) {
  const auto storms = StormsFrom(f.clock.now.AddDays(1.0 / 24));
  ASSERT_FALSE(storms.empty());
  const PredictedStorm first = storms.front();
  // The clock is set one minute into the storm, so a shorter one could already be over.
  ASSERT_GE(first.DurationMinutes(), 2);
  f.clock.now = first.begin.AddDays(1.0 / 1440).RoundedToSecond();
  ConsoleModel& c = f.Load();
  c.Tick();
  const std::string said = first.mode + " in progress until " + Hm(first.end) + " GMT.";
  int times = 0;
  // Other start-up sentences are in the log as well, so equal texts are counted instead of
  // comparing the whole list.
  for (const auto& u : f.voice.heard) times += u.text == said;
  EXPECT_EQ(times, 1) << "said once at the first tick";
  EXPECT_EQ(TickMinutes(3), std::vector<std::string>{}) << "and not again";
}

TEST_F(StormClockFixture, NoWarningWithTheLeadAtZero) {
  f.settings.SetText(keys::AlertLeadMinutes, "0");
  const auto storms = StormsFrom(f.clock.now.AddDays(1.0 / 24));
  ASSERT_FALSE(storms.empty());
  // Fifteen ticks from here pass the 10 minute mark of the usual lead and end at the begin, so a
  // lead of 0 that was ignored would be heard.
  f.clock.now = storms.front().begin.AddDays(-15.0 / 1440).RoundedToSecond();
  ConsoleModel& c = f.Load();
  c.Tick();
  EXPECT_EQ(f.Reply("SW"), "Storm warning off.");
  f.voice.heard.clear();
  EXPECT_EQ(TickMinutes(15), std::vector<std::string>{});
}

TEST_F(StormClockFixture, TheStormWarningCommand) {
  // The rows run in order on one console, and each depends on those before it. A command shows the
  // present lead and the next row answers it. After a refused value the command is given again,
  // and its reply shows that the lead is still 1. The values 241 and -1 lie just outside the
  // range, while 0 and 240 are its accepted ends.
  struct Row {
    const char* typed;
    const char* reply;
  } rows[] = {
      {"SW", "Storm warning 10 minutes before."},
      {"15", "Storm warning 15 minutes before."},
      {"warning", "Storm warning 15 minutes before."},
      {"1", "Storm warning 1 minute before."},
      {"STORM WARNING", "Storm warning 1 minute before."},
      {"241", "241 is out of range. Storm warning is from 0 to 240 minutes."},
      {"WARN", "Storm warning 1 minute before."},
      {"-1", "-1 is out of range. Storm warning is from 0 to 240 minutes."},
      {"SW", "Storm warning 1 minute before."},
      {"2.5", "2.5 is out of range. Storm warning is from 0 to 240 minutes."},
      {"SW", "Storm warning 1 minute before."},
      {"0", "Storm warning off."},
      {"SW", "Storm warning off."},
      {"240", "Storm warning 240 minutes before."},
  };
  f.Load();
  for (const Row& r : rows) EXPECT_EQ(f.Reply(r.typed), r.reply) << r.typed;
  EXPECT_EQ(f.settings.Text(keys::AlertLeadMinutes), " 240");
}

TEST_F(StormClockFixture, TheStormProgramRunsAtBeginAndEndWithTheStormInItsEnvironment) {
  RecordingProgramRunner runner;
  // The quoted part must arrive as one argument without its quotes, so the text splits into the
  // program and three arguments.
  f.settings.SetText(keys::StormCommand, "/usr/local/bin/rec \"two words\" --gain 3");
  const auto storms = StormsFrom(f.clock.now.AddDays(1.0 / 24));
  ASSERT_FALSE(storms.empty());
  const PredictedStorm first = storms.front();
  f.clock.now = first.begin.AddDays(-2.0 / 1440).RoundedToSecond();
  f.Make();
  // Make and Load are called separately here so that the recording runner is in place before the
  // console loads and ticks.
  f.program->session.StormRunner = &runner;
  ConsoleModel& c = f.console();
  c.Load();
  c.Tick();
  f.voice.heard.clear();
  EXPECT_EQ(TickMinutes(2), std::vector<std::string>{"Recorder started for " + first.mode + "."});
  ASSERT_EQ(runner.requests.size(), 1u);
  const ProgramRequest& r = runner.requests[0];
  EXPECT_EQ(r.program, "/usr/local/bin/rec");
  EXPECT_EQ(r.arguments, (std::vector<std::string>{"two words", "--gain", "3"}));
  EXPECT_EQ(r.timeoutSeconds, 60.0);
  // The lists are compared whole, so an additional variable or a different order fails the test as
  // well.
  const std::vector<std::pair<std::string, std::string>> env = {
      {"VELMORA_EVENT", "begin"},
      {"VELMORA_MODE", first.mode},
      {"VELMORA_BEGIN", FormatIso8601(first.begin)},
      {"VELMORA_END", FormatIso8601(first.end)},
      {"VELMORA_DURATION_MINUTES", std::to_string(first.DurationMinutes())},
      {"VELMORA_CML3", std::to_string(first.cml3)},
      {"VELMORA_IO_PHASE", std::to_string(first.ioPhase)},
  };
  EXPECT_EQ(r.environment, env);
  // Runs are numbered from 1, while requests and Env count from 0: run 1 is requests[0]. The
  // result is said at the tick that follows, not by Finish itself.
  runner.Finish(1, ProgramEnd::Exited, 0);
  EXPECT_EQ(TickMinutes(1), std::vector<std::string>{"Recorder done for " + first.mode + "."});
  // One minute of the storm has already passed in the tick above. A storm of 124 minutes has 123
  // ticks left to its end.
  const int toEnd = first.DurationMinutes() - 1;
  std::vector<std::string> heard = TickMinutes(toEnd);
  ASSERT_EQ(runner.requests.size(), 2u) << "the end runs the program again";
  EXPECT_EQ(runner.Env(1, "VELMORA_EVENT"), "end");
  // Other sentences may come during the storm, so only the last one, from the tick at the end, is
  // compared.
  EXPECT_EQ(heard.back(), "Recorder started for the end of " + first.mode + ".");
  // How a run can end, as said.
  runner.Finish(2, ProgramEnd::Exited, 3);
  EXPECT_EQ(TickMinutes(1), std::vector<std::string>{"Recorder failed for " + first.mode +
                                                     ", exit status 3."});
}

TEST(StormNotices, HowARunEndsIsSaid) {
  // One notice is reused for all cases; the rows change only its kind and outcome, while the storm
  // stays the same.
  WatchNotice n;
  n.event.kind = StormEventKind::Begin;
  n.event.storm.mode = "Io-B";
  n.event.storm.begin = Gmt(2027, 1, 9, 3, 5, 0);
  n.event.storm.end = Gmt(2027, 1, 9, 5, 9, 0);
  struct Row {
    WatchNotice::Kind kind;
    ProgramEnd end;
    // The status is read according to how the run ended: for Signalled it is the signal's number,
    // so 9 is said as "signal 9".
    int status;
    const char* error;
    const char* said;
  } rows[] = {
      {WatchNotice::Kind::ProgramFailed, ProgramEnd::Signalled, 9, "",
       "Recorder failed for Io-B, ended by signal 9."},
      {WatchNotice::Kind::ProgramTimedOut, ProgramEnd::TimedOut, 0, "",
       "Recorder for Io-B still running after its time, stopped."},
      {WatchNotice::Kind::ProgramNotStarted, ProgramEnd::NotStarted, 0, "No such file or directory",
       "Recorder cannot start for Io-B: No such file or directory."},
  };
  for (const Row& r : rows) {
    n.kind = r.kind;
    n.outcome = ProgramOutcome{1, r.end, r.status, r.error};
    EXPECT_EQ(StormNoticeSentence(n, true, 0.0).value_or("<none>"), r.said);
  }
  n.kind = WatchNotice::Kind::Event;
  n.event.kind = StormEventKind::Missed;
  EXPECT_EQ(StormNoticeSentence(n, true, 0.0).value_or("<none>"), "Io-B missed, 03:05 to 05:09 GMT.");
  // The offset is given here as hours to add to GMT: 03:05 plus 8 is 11:05, and 05:09 becomes
  // 13:09.
  EXPECT_EQ(StormNoticeSentence(n, false, 8.0).value_or("<none>"),
            "Io-B missed, 11:05 to 13:09 local time.");
  n.event.kind = StormEventKind::Begin;
  EXPECT_FALSE(StormNoticeSentence(n, true, 0.0).has_value()) << "a begin on time is the alert's";
}

}  // namespace
}  // namespace velmora::testing_console

namespace velmora::testing_console {
namespace {

TEST_F(StormClockFixture, TonightIsTheNightOfTheConsolesSiteInTheShownZone) {
  f.settings.SetText(keys::UseGMT, "False");
  f.systemTZ = -8.0;  // local time is GMT + 8 hours
  f.settings.SetText(keys::Latitude, "-31.95");
  f.settings.SetText(keys::Longitude, "-115.86");
  // These limits replace the open ones from SetUp and must match the two zeros passed to TonightAt
  // below.
  f.settings.SetText(keys::ReportJupAltMin, "0");
  f.settings.SetText(keys::ReportSunAltMax, "0");
  // This is 18:00 local time.
  f.clock.now = Gmt(2027, 1, 8, 10, 0, 0);
  ConsoleModel& c = f.Load();
  c.Tick();
  ObserverSite site;
  site.Latitude = -31.95f;
  site.Longitude = -115.86f;
  // The session's mode table is used, so this has to come after Load.
  const Tonight want = TonightAt(site, f.program->session.Modes, f.clock.now, 0, 0);
  ASSERT_EQ(want.storms.size(), 3u);
  const std::string reply = f.Reply("TONIGHT");
  EXPECT_EQ(reply, TonightText(want, 8.0));
  // A literal line is checked too, since the comparison above would still hold if TonightAt and
  // the command shared an error.
  EXPECT_NE(reply.find(" Io-B from 03:05 to 05:09, Jupiter 44 degrees up."), std::string::npos) << reply;
  EXPECT_EQ(f.Reply("tn"), reply);
  // At a fixed time: the night after the fixed moment.
  f.Enter("FT");
  f.Reply("01/08/2027 19:00");  // GMT: 03:00 local time
  const std::string fixed = f.Reply("TONIGHT");
  EXPECT_EQ(fixed, TonightText(TonightAt(site, f.program->session.Modes, Gmt(2027, 1, 8, 19, 0, 0), 0, 0), 8.0));
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // reply begins.
  EXPECT_EQ(fixed.rfind("Tonight, the Sun is down, sunrise 05:15 local time.", 0), 0u) << fixed;
}

}  // namespace
}  // namespace velmora::testing_console

namespace velmora::testing_console {
namespace {

// With replies through the screen reader, the warning is the screen reader's notification and
// the program's own voice stays silent.
TEST_F(StormClockFixture, TheWarningGoesToTheScreenReaderWhenRepliesGoThere) {
  const auto storms = StormsFrom(f.clock.now.AddDays(1.0 / 24));
  ASSERT_FALSE(storms.empty());
  const PredictedStorm first = storms.front();
  // One tick from here reaches 10 minutes before the begin, when the warning is due.
  f.clock.now = first.begin.AddDays(-11.0 / 1440).RoundedToSecond();
  auto own = std::make_unique<RecordingVoice>();
  // The route takes ownership of the voice. This plain pointer stays usable because the route
  // lives to the end of the test.
  RecordingVoice* ownVoice = own.get();
  ScreenReaderVoice route(std::move(own));
  std::vector<std::string> announced;
  route.SetAnnounce([&](const std::string& text, SpeakMode) { announced.push_back(text); });
  // A separate program is built on the fixture's settings and clock, with the route as its voice
  // in place of the fixture's own.
  Program program(ProgramPlatform{f.settings, route, f.clock, f.boxes, f.pending, [] { return 0.0; }},
                  {}, f.folder.Path());
  program.session.ReaderRoute = &route;
  program.console.Load();
  program.console.Tick();
  route.SetThroughScreenReader(true);
  announced.clear();
  // The own voice may already have spoken at start-up, so its count is compared before and after
  // the tick.
  const size_t ownBefore = ownVoice->heard.size();
  f.clock.Advance(kMinute);
  program.console.Tick();
  const std::string warning = first.mode + " in 10 minutes, at " + Hm(first.begin) + " GMT, for " +
                              std::to_string(first.DurationMinutes()) + " minutes.";
  EXPECT_EQ(announced, std::vector<std::string>{warning});
  EXPECT_EQ(ownVoice->heard.size(), ownBefore) << "the own voice says nothing of it";
}

}  // namespace
}  // namespace velmora::testing_console
