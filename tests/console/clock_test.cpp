// SPDX-License-Identifier: GPL-3.0-or-later
// The clock tick, the display labels, today's flags, the activity alert, the periodic
// announcements and fixed and real time, on a clock the test drives.
#include <gtest/gtest.h>

#include <algorithm>

#include "console_fixture.h"
#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "prediction/minute_table.h"

namespace velmora::testing_console {
namespace {

std::string Boxes(const ConsoleModel& c) {
  return c.YearText + "-" + c.MonthText + "-" + c.DayText + " " + c.HourText + ":" + c.MinuteText + ":" + c.SecondText;
}

TEST(Tick, StepsRunInOrder) {
  Fixture f;
  f.settings.SetText(keys::AnnounceDelay, " 5");
  ConsoleModel& c = f.Load();
  f.Enter("AS");
  f.log.clear();
  c.Tick();
  std::vector<std::string> expected = {"timer off"};
  // The announcement speaks the labels this tick has just filled.
  expected.push_back("speak Sun  elevation  " + c.SunElevationCaption.substr(4));
  ASSERT_GE(f.log.size(), 9u);
  EXPECT_EQ(f.log[0], expected[0]);
  EXPECT_EQ(f.log[1], expected[1]);
  // Six Sun sentences, then the JIS push while the timer is still off, then the timer.
  EXPECT_EQ(std::count_if(f.log.begin(), f.log.end(),
                          [](const std::string& s) { return s.rfind("speak Sun", 0) == 0; }),
            6);
  EXPECT_EQ(f.log[f.log.size() - 2], "jis push");
  EXPECT_EQ(f.log.back(), "timer on");
}

// Each step of a tick works on what the steps before it set in the same tick: the flags of a
// new day before the alert, the sidereal time before the time display, the sky state before
// the labels. Compared with a console that starts at the later moment.
TEST(Tick, EachStepSeesWhatTheEarlierStepsOfTheSameTickSet) {
  const char* always = "Always,0,360,0,360\r\n";
  Fixture f(Local(2006, 6, 1, 23, 59, 0));
  f.ModeFile(always);
  ConsoleModel& c = f.Load();
  c.Tick();
  const std::string lmstBefore = c.SiderealTimeCaption, jupBefore = c.JupiterRightAscensionCaption + c.JupiterElevationCaption;
  // Yesterday's flags cleared: only a refresh before the alert can show the mode at 00:01.
  c.Alert().TodayFlags.Clear();
  f.clock.Advance(120);
  c.Tick();
  EXPECT_EQ(c.ActivityCaption, "Possible Activity:     Always");

  Fixture later(Local(2006, 6, 2, 0, 1, 0));
  later.ModeFile(always);
  ConsoleModel& fresh = later.Load();
  fresh.Tick();
  ASSERT_NE(fresh.SiderealTimeCaption, lmstBefore);
  EXPECT_EQ(c.SiderealTimeCaption, fresh.SiderealTimeCaption);
  ASSERT_NE(fresh.JupiterRightAscensionCaption + fresh.JupiterElevationCaption, jupBefore);
  EXPECT_EQ(c.JupiterRightAscensionCaption + c.JupiterElevationCaption, fresh.JupiterRightAscensionCaption + fresh.JupiterElevationCaption);
  EXPECT_EQ(c.SunAzimuthCaption, fresh.SunAzimuthCaption);
}

TEST(Tick, MomentFollowsTheClockAndTheLabelsFill) {
  Fixture f(Gmt(2006, 6, 1, 21, 59, 58));
  f.systemTZ = -2.0;  // two hours east
  ConsoleModel& c = f.Load();
  Session& p = f.program->session;
  c.Tick();
  EXPECT_EQ(FormatDate(p.Observing.engine.sky.Moment, "YYYY-MM-DD HH:nn:ss"), "2006-06-01 21:59:58");
  EXPECT_EQ(Boxes(c), "2006-06-01 21:59:58");  // GMT shown
  f.clock.Advance(3);
  c.Tick();
  EXPECT_EQ(Boxes(c), "2006-06-01 22:00:01");
  // The labels are the engine's values for this moment.
  EXPECT_EQ(c.JupiterRightAscensionCaption, "RA: " + p.Observing.engine.sky.JupRAText);
  EXPECT_EQ(c.SunDeclinationCaption, "DEC: " + p.Observing.engine.sky.SunDecText);
  EXPECT_EQ(c.JupiterElevationCaption, "EL: " + FormatNumber(p.Observing.engine.sky.JupAlt, "00.0"));
  EXPECT_EQ(c.IoPhaseCaption, "Io Phase: " + FormatSingle(p.Observing.engine.sky.IoPhase, "000.00"));
  // Local time shown: the clock's reading in the operating system's zone.
  p.UseGMT = false;
  c.Tick();
  EXPECT_EQ(Boxes(c), "2006-06-02 00:00:01");
}

TEST(Display, LabelTexts) {
  Fixture f;
  ConsoleModel& c = f.Load();
  Session& p = f.program->session;
  SkyState& s = p.Observing.engine.sky;
  struct Row {
    std::function<void()> set;
    std::function<std::string()> got;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {[&] { s.LMST = 7.999f; }, [&] { return c.SiderealTimeCaption; }, " LMST: 07:59:56"},
      {[&] { s.LMST = 0.0f; }, [&] { return c.SiderealTimeCaption; }, " LMST: 00:00:00"},
      {[&] { s.LMST = 23.9999f; }, [&] { return c.SiderealTimeCaption; }, " LMST: 23:59:59"},
      {[&] { s.LMST = 24.0f; }, [&] { return c.SiderealTimeCaption; }, " LMST: 24:00:00"},
      {[&] { s.JupAlt = -5.26; }, [&] { return c.JupiterElevationCaption; }, "EL: -05.3"},
      {[&] { s.JupAlt = 5.26; }, [&] { return c.JupiterElevationCaption; }, "EL: 05.3"},
      {[&] { s.SunAlt = -45.04; }, [&] { return c.SunElevationCaption; }, "EL: -45.0"},
      {[&] { s.JupAz = 359.96; }, [&] { return c.JupiterAzimuthCaption; }, "AZ: 360.0"},
      {[&] { s.SunAz = 5.0; }, [&] { return c.SunAzimuthCaption; }, "AZ: 005.0"},
      {[&] { s.LMST = 1.0f; s.JupRA = 14.5; }, [&] { return c.JupiterHourAngleCaption; }, "HA: 10:30"},
      {[&] { s.LMST = 20.0f; s.JupRA = 6.5; }, [&] { return c.JupiterHourAngleCaption; }, "HA: 13:30"},
      {[&] { s.LMST = 1.0f; s.SunRA = 2.25; }, [&] { return c.SunHourAngleCaption; }, "HA: -01:15"},
      {[&] { s.CML3 = 200.5f; }, [&] { return c.CentralMeridianCaption; }, "CML:  200.5"},
      {[&] { s.CML3 = 0.0f; }, [&] { return c.CentralMeridianCaption; }, "CML:  0"},
      {[&] { s.IoPhase = 5.256f; }, [&] { return c.IoPhaseCaption; }, "Io Phase: 005.26"},
      {[&] { s.JupRAText = "12:34"; }, [&] { return c.JupiterRightAscensionCaption; }, "RA: 12:34"},
      {[&] { s.SunDecText = "-13:45"; }, [&] { return c.SunDeclinationCaption; }, "DEC: -13:45"},
      {[&] { s.SunRise = 3.0; }, [&] { return c.SunRiseCaption; }, "Rise: 03:00"},
      {[&] { s.JupSet = 23.5; }, [&] { return c.JupiterSetCaption; }, "Set: 23:30"},
      {[&] { s.JupRise = -1.0; }, [&] { return c.JupiterRiseCaption; }, "Rise: -01:00"},
  };
  for (const Row& row : rows) {
    row.set();
    c.DisplayTimes();
    c.DisplayInfo();
    EXPECT_EQ(row.got(), row.expected);
  }
}

TEST(Display, RiseAndSetInLocalTime) {
  struct Row {
    double gmtHours;
    double tz;
    const char* expected;
  };
  const Row rows[] = {
      {3.0, -5.0, "Rise: 22:00"},  {23.0, 3.0, "Rise: 02:00"}, {12.0, 5.5, "Rise: 17:30"},
      {-1.0, -5.0, "Rise: 18:00"}, {-1.0, 2.0, "Rise: 01:00"}, {21.0, 3.0, "Rise: 24:00"},
  };
  for (const Row& row : rows) {
    Fixture f;
    ConsoleModel& c = f.Load();
    f.program->session.UseGMT = false;
    f.program->session.Observing.Site.TZOffset = row.tz;
    f.program->session.Observing.engine.sky.SunRise = row.gmtHours;
    c.DisplayInfo();
    EXPECT_EQ(c.SunRiseCaption, row.expected) << row.gmtHours << " GMT at " << row.tz;
  }
}

TEST(Display, FixedSnapshotForms) {
  Fixture f;
  ConsoleModel& c = f.Load();
  Session& p = f.program->session;
  p.Observing.RealTimeDisplay = false;
  p.Observing.FixedMoment = *DateTime::FromParts(2006, 3, 5, 12, 0, 0);
  SkySnapshot& s = p.Observing.FixedSnapshot;
  s.LMST = 7.999f;
  s.JupRA = 12.5;
  s.JupDec = -13.75;
  s.SunRA = 0.25;
  s.SunDec = 21.76;
  s.CML3 = 200.5f;
  s.IoPhase = 5.256f;
  s.JupAlt = -5.26;
  s.JupAz = 123.44;
  s.SunRise = 3.0;
  c.DisplayTimes();
  c.DisplayInfo();
  EXPECT_EQ(c.SiderealTimeCaption, " LMST: 07:59:56");
  EXPECT_EQ(c.JupiterRightAscensionCaption, "RA: 12:30");
  EXPECT_EQ(c.JupiterDeclinationCaption, "DEC: -13:45");
  EXPECT_EQ(c.SunRightAscensionCaption, "RA: 00:15");
  EXPECT_EQ(c.SunDeclinationCaption, "DEC: 21:45");
  EXPECT_EQ(c.CentralMeridianCaption, "CMIII:  200.5");
  EXPECT_EQ(c.IoPhaseCaption, "Io SGC: 005.26");
  EXPECT_EQ(c.JupiterElevationCaption, "EL: -05.3");
  EXPECT_EQ(c.JupiterAzimuthCaption, "AZ: 123.4");
  EXPECT_EQ(c.JupiterHourAngleCaption, "HA: -04:30");
  EXPECT_EQ(c.SunRiseCaption, "Rise: 03:00");
  EXPECT_EQ(Boxes(c), "2006-03-05 12:00:00");
  p.UseGMT = false;
  p.Observing.Site.TZOffset = -5;
  c.DisplayTimes();
  c.DisplayInfo();
  EXPECT_EQ(Boxes(c), "2006-03-05 07:00:00");
  EXPECT_EQ(c.SunRiseCaption, "Rise: 22:00");
}

// Mode bounds that are always met, never met, or met in part of each day.
constexpr const char* kAlways = "Always,0,360,0,360\r\n";
constexpr const char* kNever = "Never,0,360,400,500\r\n";

TEST(Alert, OneActiveMode) {
  Fixture f;
  f.ModeFile(std::string(kAlways) + kNever);
  ConsoleModel& c = f.Load();
  c.Resized();
  c.Tick();
  EXPECT_EQ(c.ActivityCaption, "Possible Activity:     Always");
  EXPECT_TRUE(c.ActivityPictureVisible);
  EXPECT_EQ(c.WindowCaption, "Velmora Speech Edition.  1.0.1");
  c.Minimized = true;
  c.Tick();
  EXPECT_EQ(c.WindowCaption, "   Always");
  EXPECT_EQ(f.Reply("M"), "Jupiter Possible Activity:     Always");
  // Restored: the resize puts the caption back.
  c.Minimized = false;
  c.Resized();
  EXPECT_EQ(c.WindowCaption, "Velmora Speech Edition.  1.0.1");
}

// While no mode is active, "M", its aliases and the activity line of "J*" say so in words: for
// the running clock, or for the fixed time shown, in the zone the display shows.
TEST(Alert, NoActiveModeIsSaidInWords) {
  struct Case {
    const char* name;
    std::string modes;                 // empty: no mode file
    std::vector<const char*> typed;    // after the first tick
    bool useGmt;
    const char* said;
  };
  const Case cases[] = {
      {"running clock", kNever, {}, false, "No storm predicted now."},
      {"no mode file", "", {}, false, "No modes loaded: the mode file could not be read."},
      {"no mode file, fixed time", "", {"FT", "14:30"}, true,
       "No modes loaded: the mode file could not be read."},
      {"fixed time, GMT shown", kNever, {"FT", "14:30"}, true,
       "No storm predicted at 06/01/2006 14:30 GMT."},
      {"fixed time, local shown", kNever, {"TZ", "-5", "FT", "14:30"}, false,
       "No storm predicted at 06/01/2006 09:30 local time, GMT-5."},
      {"fixed, then real time again", kNever, {"FT", "14:30", "RT"}, false,
       "No storm predicted now."},
      {"a mode active", kAlways, {"FT", "14:30"}, false, "Jupiter Possible Activity:     Always"},
  };
  for (const Case& k : cases) {
    Fixture f;
    if (!k.modes.empty()) f.ModeFile(k.modes);
    ConsoleModel& c = f.Load();
    f.program->session.UseGMT = k.useGmt;
    c.Tick();
    for (const char* t : k.typed) f.Enter(t);
    // The label holds the activity, or says that there are no modes.
    EXPECT_EQ(c.ActivityCaption.empty(), k.modes == kNever) << k.name;
    for (const char* word : {"M", "JS", "MODE", "m"}) {
      EXPECT_EQ(f.Reply(word), k.said) << k.name << ": " << word;
    }
    f.voice.heard.clear();
    f.Enter("J*");
    const std::vector<std::string> all = f.voice.Texts();
    ASSERT_EQ(all.size(), 9u) << k.name;
    EXPECT_EQ(all[6], k.said) << k.name;
    // The periodic Jupiter report says the same (the clock of a fixed time stands still).
    if (c.FixedTimeShown()) continue;
    f.Enter("AD");
    f.Enter("1");
    f.Enter("AJ");
    f.clock.Advance(61);
    f.voice.heard.clear();
    c.Tick();
    const std::vector<std::string> announced = f.voice.Texts();
    ASSERT_EQ(announced.size(), 9u) << k.name;
    EXPECT_EQ(announced[6], k.said) << k.name;
  }
}

TEST(Alert, TwoActiveModes) {
  Fixture f;
  f.ModeFile("Io-A,0,360,0,360\r\nNever,0,360,400,500\r\nIo-B,0,360,0,360\r\n");
  ConsoleModel& c = f.Load();
  c.Minimized = true;
  c.Tick();
  EXPECT_EQ(c.ActivityCaption, "Possible Activity:     Io-A   Io-B");
  EXPECT_EQ(c.WindowCaption, "   Io-A   Io-B");
  JisRecordInput r = c.JisRecord();
  EXPECT_EQ(r.ActiveNames, "   Io-A   Io-B");
  EXPECT_EQ(r.LMSTCaption, c.SiderealTimeCaption);
  EXPECT_EQ(r.Moment, f.program->session.Observing.engine.sky.Moment);
  EXPECT_EQ(r.Sky.CML3, f.program->session.Observing.engine.sky.CML3);
}

// The record the JIS server sends is the sky state of the tick, field by field: computed
// again here by an engine of its own for the same site and moment.
TEST(JisRecord, EveryValueIsThatOfTheMoment) {
  Fixture f(Local(2006, 6, 1, 3, 12, 30));
  f.settings.SetText(keys::Latitude, " 40.5");
  f.settings.SetText(keys::Longitude, " 81.5");
  ConsoleModel& c = f.Load();
  c.Tick();
  const JisRecordInput r = c.JisRecord();
  ObserverSite site = f.program->session.Observing.Site;
  ASSERT_EQ(site.Latitude, 40.5f);
  Engine other(site);
  other.sky.Moment = f.program->session.Observing.engine.sky.Moment;
  other.ComputeSiderealTime();
  other.ComputeSkyState();
  const SkyState& s = other.sky;
  // Every field differs from the others, so a mix-up cannot pass.
  const std::vector<double> got = {r.Sky.JupAlt, r.Sky.JupAz, r.Sky.SunAlt,
                                   r.Sky.SunAz,  r.Sky.CML3,  r.Sky.IoPhase};
  const std::vector<double> want = {s.JupAlt, s.JupAz, s.SunAlt, s.SunAz, s.CML3, s.IoPhase};
  EXPECT_EQ(got, want);
  for (size_t i = 0; i < want.size(); ++i) {
    for (size_t j = i + 1; j < want.size(); ++j) ASSERT_NE(want[i], want[j]) << i << " " << j;
  }
  EXPECT_EQ(r.Moment, s.Moment);
  EXPECT_EQ(r.LMSTCaption, c.SiderealTimeCaption);
}

TEST(Alert, MinuteZeroUsesTheDaysFirstFlagAndNothingWithoutModes) {
  // 00:00 GMT is the minute the day's first flag describes: a storm through midnight is not
  // interrupted there.
  Fixture f(Gmt(2006, 6, 2, 0, 0, 30));
  f.ModeFile(kAlways);
  ConsoleModel& c = f.Load();
  c.Minimized = true;
  c.Tick();
  EXPECT_EQ(c.ActivityCaption, "Possible Activity:     Always");
  EXPECT_TRUE(c.ActivityPictureVisible);
  EXPECT_EQ(c.WindowCaption, "   Always");
  EXPECT_EQ(c.JisRecord().ActiveNames, "   Always");
  f.clock.Advance(30);
  c.Tick();
  EXPECT_EQ(c.ActivityCaption, "Possible Activity:     Always");
  // Without a mode file nothing is ever flagged, and the activity label says why.
  Fixture g;
  ConsoleModel& d = g.Load();
  for (int i = 0; i < 3; ++i) {
    d.Tick();
    g.clock.Advance(60);
  }
  EXPECT_EQ(d.ActivityCaption, "No modes loaded: the mode file could not be read.");
  EXPECT_FALSE(d.ActivityPictureVisible);
  EXPECT_EQ(d.Alert().FlagsDay, 0);
}

TEST(TodayFlags, RefreshedAtTheFirstTickOfANewGmtDay) {
  Fixture f(Local(2006, 6, 1, 23, 59, 58));
  f.ModeFile("Part,100,200,0,360\r\n");
  ConsoleModel& c = f.Load();
  Session& p = f.program->session;
  EXPECT_EQ(c.Alert().FlagsDay, 1);
  c.Tick();
  // A tick in the same day does not recompute: a cleared table stays cleared.
  c.Alert().TodayFlags.Clear();
  f.clock.Advance(1);
  c.Tick();
  EXPECT_EQ(c.Alert().TodayFlags, ActivityFlags{});
  EXPECT_EQ(c.Alert().FlagsDay, 1);
  // 00:00:00 of June 2: the new day's flags.
  f.clock.Advance(1);
  c.Tick();
  EXPECT_EQ(c.Alert().FlagsDay, 2);
  ObserverSite site = p.Observing.Site;
  Engine other(site);
  MinuteTable minutes;
  ActivityFlags expected;
  ComputeMinuteTable(other, minutes, *DateTime::FromDate(2006, 6, 2));
  ComputeActivityFlags(minutes, p.Modes, expected);
  int active = 0;
  for (int m = 1; m <= kMinutesPerDay; ++m) {
    ASSERT_EQ(c.Alert().TodayFlags.Get(1, m), expected.Get(1, m)) << "minute " << m;
    active += expected.Get(1, m);
  }
  EXPECT_GT(active, 0);
  EXPECT_LT(active, kMinutesPerDay);
  // The rest of the new day: no further refresh.
  c.Alert().TodayFlags.Clear();
  f.clock.Advance(60);
  c.Tick();
  EXPECT_EQ(c.Alert().TodayFlags, ActivityFlags{});
}

// Seconds after the start at which the Sun was announced, over `seconds` ticks.
std::vector<int> SunAnnouncements(Fixture& f, int seconds,
                                  const std::function<void(int)>& atSecond = {}) {
  std::vector<int> at;
  ConsoleModel& c = f.console();
  for (int t = 0; t < seconds; ++t) {
    if (atSecond) atSecond(t);
    const size_t before = f.voice.heard.size();
    c.Tick();
    for (size_t i = before; i < f.voice.heard.size(); ++i) {
      if (f.voice.heard[i].text.rfind("Sun  elevation", 0) == 0) at.push_back(t);
    }
    f.clock.Advance(1);
  }
  return at;
}

TEST(Announcements, EveryNMinutesWhileSwitchedOn) {
  Fixture f;
  f.Load();
  f.Enter("AD");
  f.Enter("15");
  f.Enter("AS");
  // The first tick announces at once; then each tick later than 15 minutes after the last.
  EXPECT_EQ(SunAnnouncements(f, 3600), (std::vector<int>{0, 901, 1802, 2703}));
}

TEST(Announcements, SwitchedOffRecordsTheTimeOnly) {
  Fixture f;
  f.Load();
  f.Enter("AD");
  f.Enter("1");
  // Off for the first 100 seconds (the time is still recorded at 0 and 61), on from then.
  const auto at = SunAnnouncements(f, 200, [&](int t) {
    if (t == 100) f.Enter("AS");
    if (t == 150) f.Enter("NAS");
  });
  EXPECT_EQ(at, (std::vector<int>{122}));
  EXPECT_TRUE(f.console().Announcements().LastTime.has_value());
}

TEST(Announcements, NoneWithADelayOfZero) {
  Fixture f;
  ConsoleModel& c = f.Load();
  f.Enter("AS");
  f.Enter("AJ");
  EXPECT_TRUE(SunAnnouncements(f, 120).empty());
  EXPECT_FALSE(c.Announcements().LastTime.has_value());
}

TEST(Announcements, JupiterReportAndStopSpeechCleared) {
  Fixture f;
  f.ModeFile(kAlways);
  ConsoleModel& c = f.Load();
  f.Enter("AD");
  f.Enter("10");
  f.Enter("AJ");
  // An Escape before the announcement does not mute it; one during it stops the rest, and the
  // switch is cleared after it.
  c.KeyReleased(Key::Escape);
  f.pending.onRun = [&](int) {
    if (f.voice.heard.size() == 1) c.KeyReleased(Key::Escape);
  };
  f.voice.heard.clear();
  c.Tick();
  f.pending.onRun = {};
  EXPECT_EQ(f.voice.heard.size(), 1u);
  EXPECT_FALSE(c.Box().StopSpeech);
  f.voice.heard.clear();
  f.clock.Advance(601);
  c.Tick();
  std::vector<std::string> texts = f.voice.Texts();
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[6], "Jupiter Possible Activity:     Always");
  EXPECT_EQ(texts[7], c.IoPhaseCaption);
}

// A typed zone, latitude or longitude is in the very next reply, before any clock tick, both at
// the running clock and at a fixed time: the replies are those of a console that started with
// the new values.
TEST(Changes, ZoneAndSiteTakeEffectForTheVeryNextReply) {
  struct Row {
    const char* what;
    const char* command;
    const char* value;
    double systemTZ;        // the started console's zone, as the fixture gives it
    const char* latitude;   // the started console's stored site
    const char* longitude;
  } rows[] = {
      {"zone", "TZ", "8", -8.0, " 40.5", " 75"},
      {"longitude", "LNG", "115.86E", 5.0, " 40.5", "-115.86"},
      {"latitude", "LAT", "31.95S", 5.0, "-31.95", " 75"},
  };
  const char* replies[] = {"JRS", "SRS", "JE", "JA", "SE", "JHA", "LMST"};
  for (bool fixed : {false, true}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (fixed ? " at a fixed time" : " at the clock"));
      Fixture changed(Local(2006, 6, 1, 17, 0, 0));
      changed.systemTZ = 5.0;
      changed.settings.SetText(keys::Latitude, " 40.5");
      changed.settings.SetText(keys::Longitude, " 75");
      changed.settings.SetText(keys::UseGMT, "False");  // rise and set in local time
      changed.Load();
      changed.console().Tick();
      Fixture started(Local(2006, 6, 1, 17, 0, 0));
      started.systemTZ = r.systemTZ;
      started.settings.SetText(keys::Latitude, r.latitude);
      started.settings.SetText(keys::Longitude, r.longitude);
      started.settings.SetText(keys::UseGMT, "False");
      started.Load();
      started.console().Tick();
      if (fixed) {
        for (Fixture* f : {&changed, &started}) {
          f->Enter("FT");
          f->Enter("06/01/2006 21:30");
        }
      }
      std::vector<std::string> before;
      for (const char* c : replies) before.push_back(changed.Reply(c));
      changed.Enter(r.command);
      changed.Enter(r.value);
      bool anyDiffers = false;
      for (size_t i = 0; i < std::size(replies); ++i) {
        const std::string now = changed.Reply(replies[i]);
        EXPECT_EQ(now, started.Reply(replies[i])) << replies[i];
        anyDiffers = anyDiffers || now != before[i];
      }
      EXPECT_TRUE(anyDiffers) << "the change must show in some reply";
    }
  }
}

TEST(FixedTime, FreezesTheDisplayAndRealTimeResumesIt) {
  Fixture f;
  ConsoleModel& c = f.Load();
  c.Tick();
  EXPECT_EQ(Boxes(c), "2006-06-01 12:00:00");
  f.Enter("FT");
  EXPECT_FALSE(c.ClockRunning);
  f.Enter("14:30");
  EXPECT_EQ(Boxes(c), "2006-06-01 14:30:00");
  const std::string cml = c.CentralMeridianCaption;
  // The clock goes on; the stopped console shows the fixed moment.
  f.clock.Advance(600);
  EXPECT_EQ(Boxes(c), "2006-06-01 14:30:00");
  EXPECT_EQ(f.Reply("T"), "Fixed Time Mode.  Current Time 06/01/2006 14:30:00 GMT");
  f.Enter("REAL");
  EXPECT_TRUE(c.ClockRunning);
  EXPECT_EQ(Boxes(c), "2006-06-01 12:10:00");
  EXPECT_NE(c.CentralMeridianCaption, cml);
  EXPECT_EQ(c.ActivityCaption, "No modes loaded: the mode file could not be read.");  // no mode file
  f.clock.Advance(5);
  c.Tick();
  EXPECT_EQ(Boxes(c), "2006-06-01 12:10:05");
}

TEST(FixedTime, PickedMomentStaysShownWhileTheClockRuns) {
  // The prediction screen hands a moment over: RealTimeDisplay cleared, fixed time set.
  Fixture f;
  ConsoleModel& c = f.Load();
  Session& p = f.program->session;
  p.Observing.RealTimeDisplay = false;
  p.Observing.engine.sky.Moment = *DateTime::FromParts(2006, 3, 5, 12, 0, 0);
  c.SwitchToFixedTime();
  EXPECT_FALSE(c.ClockRunning);
  EXPECT_EQ(Boxes(c), "2006-03-05 12:00:00");
  EXPECT_EQ(c.CentralMeridianCaption.rfind("CMIII: ", 0), 0u);
  EXPECT_EQ(c.IoPhaseCaption.rfind("Io SGC: ", 0), 0u);
  const std::string ra = c.JupiterRightAscensionCaption;
  EXPECT_EQ(ra, "RA: " + FormatHourMin(p.Observing.FixedSnapshot.JupRA));
  // Activation no longer restarts the clock; ticks that run show the fixed values.
  c.Activated();
  EXPECT_FALSE(c.ClockRunning);
  f.clock.Advance(86400);
  c.Tick();
  EXPECT_EQ(Boxes(c), "2006-03-05 12:00:00");
  EXPECT_EQ(c.JupiterRightAscensionCaption, ra);
  EXPECT_EQ(FormatDate(p.Observing.engine.sky.Moment, "YYYY-MM-DD"), "2006-06-02");
  EXPECT_EQ(f.Reply("T").rfind("Fixed Time Mode.  Current Time 06/02/2006", 0), 0u);
}

TEST(FixedTime, SetWhileATickLetsEventsRunKeepsTheClockStopped) {
  Fixture f;
  ConsoleModel& c = f.Load();
  f.Enter("AD");
  f.Enter("1");
  f.Enter("AS");
  bool typed = false;
  f.pending.onRun = [&](int) {
    if (typed) return;
    typed = true;
    f.Enter("FT");  // typed while the announcement is spoken
  };
  c.Tick();
  EXPECT_TRUE(typed);
  EXPECT_FALSE(c.ClockRunning);
}


// ---- The clock reads GMT; the zone only chooses how local times are shown ----------------

TEST(Zone, FollowsTheSystemAcrossADaylightSavingChangeUntilTyped) {
  // 01:59:58 Eastern Standard Time, four seconds before the change to daylight time.
  Fixture f(Gmt(2026, 3, 8, 6, 59, 58));
  f.systemTZ = 5.0;
  ConsoleModel& c = f.Load();
  Session& p = f.program->session;
  p.UseGMT = false;
  c.Tick();
  EXPECT_EQ(Boxes(c), "2026-03-08 01:59:58");
  f.clock.Advance(4);
  f.systemTZ = 4.0;  // the operating system is in daylight time now
  c.Tick();
  EXPECT_EQ(FormatDate(p.Observing.engine.sky.Moment, "YYYY-MM-DD HH:nn:ss"), "2026-03-08 07:00:02");
  EXPECT_EQ(Boxes(c), "2026-03-08 03:00:02");
  EXPECT_EQ(p.Observing.Site.TZOffset, -4.0);
  EXPECT_EQ(f.Reply("T"), "Real Time Mode.  Current Time 03/08/2026 07:00:02 GMT");
  // A typed zone holds; the system's next change no longer moves what is shown.
  f.Enter("TZ");
  f.Enter("-6");
  f.systemTZ = 5.0;
  f.clock.Advance(1);
  c.Tick();
  EXPECT_EQ(p.Observing.Site.TZOffset, -6.0);
  EXPECT_EQ(Boxes(c), "2026-03-08 01:00:03");
  EXPECT_EQ(FormatDate(p.Observing.engine.sky.Moment, "HH:nn:ss"), "07:00:03");
}

TEST(Zone, ATypedZoneNeverMovesTheMomentOrTheSky) {
  // A machine whose zone is GMT (a headless receiver): TZ -5 changes the local display only.
  Fixture plain(Gmt(2026, 12, 18, 21, 28, 21));
  Fixture zoned(Gmt(2026, 12, 18, 21, 28, 21));
  for (Fixture* f : {&plain, &zoned}) {
    f->settings.SetText(keys::Latitude, " 29.6");
    f->settings.SetText(keys::Longitude, " 82.3");
    f->Load();
    f->program->session.UseGMT = false;  // local times shown
    f->console().Tick();
  }
  zoned.Enter("TZ");
  zoned.Enter("-5");
  zoned.console().Tick();
  EXPECT_EQ(zoned.Reply("T"), "Real Time Mode.  Current Time 12/18/2026 21:28:21 GMT");
  for (const char* word : {"S3", "JI", "JE", "SE", "JA", "LS", "JRA"}) {
    EXPECT_EQ(zoned.Reply(word), plain.Reply(word)) << word;
  }
  // Rise and set, and the clock boxes, are shown in the typed zone.
  EXPECT_EQ(plain.Reply("JRS"), "Jupiter Rise: 03:08  Set: 16:10");
  EXPECT_EQ(zoned.Reply("JRS"), "Jupiter Rise: 22:08  Set: 11:10");
  EXPECT_EQ(Boxes(zoned.console()), "2026-12-18 16:28:21");
}

// ---- Clock steps ---------------------------------------------------------------------------

TEST(Announcements, KeepTheirPeriodWhenTheClockOrTheZoneSteps) {
  struct Row {
    const char* what;
    double stepSeconds;  // the clock steps at second 100 of the run
    double zoneAfter;    // the operating system's zone from second 100 (hours to add for GMT)
    std::vector<int> expected;
  } rows[] = {
      {"steady", 0, 4.0, {0, 601, 1202}},
      {"clock stepped back an hour: the period restarts at the step", -3600, 4.0, {0, 701, 1302}},
      {"clock stepped forward three hours: one announcement, no burst", 3 * 3600, 4.0,
       {0, 100, 701, 1302}},
      {"autumn change of the zone: nothing stops", 0, 5.0, {0, 601, 1202}},
  };
  for (const Row& r : rows) {
    Fixture f(Gmt(2026, 11, 1, 5, 58, 0));
    f.systemTZ = 4.0;
    f.Load();
    f.program->session.UseGMT = false;
    f.Enter("AD");
    f.Enter("10");
    f.Enter("AS");
    const auto at = SunAnnouncements(f, 1400, [&](int t) {
      if (t != 100) return;
      f.clock.now = DateTime(f.clock.now.Days() + r.stepSeconds / 86400.0).RoundedToSecond();
      f.systemTZ = r.zoneAfter;
    });
    EXPECT_EQ(at, r.expected) << r.what;
  }
}

TEST(TodayFlags, AClockSteppedByExactlyAMonthGetsTheNewDaysFlags) {
  Fixture f(Gmt(2026, 12, 18, 4, 50, 0));
  f.ModeFile("CML,200,270,0,360\r\n");
  ConsoleModel& c = f.Load();
  c.Tick();
  // The same day of month and the same minute, one month later.
  f.clock.now = Gmt(2027, 1, 18, 4, 50, 0);
  c.Tick();
  Engine other(f.program->session.Observing.Site);
  MinuteTable minutes;
  ActivityFlags expected;
  ComputeMinuteTable(other, minutes, *DateTime::FromDate(2027, 1, 18));
  ComputeActivityFlags(minutes, f.program->session.Modes, expected);
  EXPECT_EQ(c.Alert().TodayFlags, expected);
}

// Whether the CML-only mode "CML" (200..270) is active at a moment, from the moment's own
// CML III, computed here by an engine of its own.
bool CmlModeActiveAt(const ObserverSite& site, DateTime moment) {
  Engine e(site);
  e.sky.Moment = moment;
  e.ComputeSiderealTime();
  e.ComputeSkyState();
  const double cml = std::floor(e.sky.CML3);
  return cml >= 200 && cml <= 270;
}

TEST(FixedTime, ActivityIsTestedForTheFixedMomentOnItsOwnDay) {
  // The clock is on 2026-12-18; the fixed moments lie on the next day, at minutes where that
  // day's activity differs from today's at the same hour and minute.
  Fixture f(Gmt(2026, 12, 18, 12, 0, 0));
  f.ModeFile("CML,200,270,0,360\r\n");
  ConsoleModel& c = f.Load();
  c.Tick();
  const ObserverSite site = f.program->session.Observing.Site;
  std::optional<DateTime> activeThen, quietThen;
  for (int m = 0; m < 1440 && !(activeThen && quietThen); m += 7) {
    const DateTime then = Gmt(2026, 12, 19, 0, 0, 0).AddDays(m / 1440.0).RoundedToSecond();
    const DateTime today = then.AddDays(-1).RoundedToSecond();
    const bool a = CmlModeActiveAt(site, then), b = CmlModeActiveAt(site, today);
    // Clear of the mode's edges: the neighbouring minutes agree.
    const bool steady = CmlModeActiveAt(site, then.AddDays(-2 / 1440.0)) == a &&
                        CmlModeActiveAt(site, then.AddDays(2 / 1440.0)) == a;
    if (!steady || a == b) continue;
    if (a && !activeThen) activeThen = then;
    if (!a && !quietThen) quietThen = then;
  }
  ASSERT_TRUE(activeThen && quietThen);
  f.Enter("FT");
  f.Enter(FormatDate(*activeThen, "MM/DD/YYYY HH:nn"));
  EXPECT_EQ(c.ActivityCaption, "Possible Activity:     CML");
  EXPECT_EQ(f.Reply("M"), "Jupiter Possible Activity:     CML");
  EXPECT_EQ(c.JisRecord().ActiveNames, "   CML");
  f.Enter("FT");
  f.Enter(FormatDate(*quietThen, "MM/DD/YYYY HH:nn"));
  EXPECT_EQ(c.ActivityCaption, "");
  EXPECT_EQ(c.JisRecord().ActiveNames, "");
  // Back to real time: today's flags again, at the next tick.
  f.Enter("REAL");
  c.Tick();
  EXPECT_EQ(c.ActivityCaption.empty(), !CmlModeActiveAt(site, f.clock.now));
}


TEST(FixedTime, LocalBoxesShowTheStoppedMomentNotTheClock) {
  Fixture f(Gmt(2026, 12, 18, 17, 0, 0));
  f.systemTZ = 5.0;  // five hours west
  ConsoleModel& c = f.Load();
  f.program->session.UseGMT = false;
  c.Tick();
  EXPECT_EQ(Boxes(c), "2026-12-18 12:00:00");
  f.Enter("FT");
  f.Enter("12/19/2026 05:21");  // GMT, as the reply says
  EXPECT_EQ(Boxes(c), "2026-12-19 00:21:00");
  f.clock.Advance(600);
  c.DisplayTimes();
  EXPECT_EQ(Boxes(c), "2026-12-19 00:21:00") << "the clock goes on, the stopped moment stays";
}

}  // namespace
}  // namespace velmora::testing_console
