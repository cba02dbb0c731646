// SPDX-License-Identifier: GPL-3.0-or-later
// The next-storm command of normal mode: the storm search with the program's site, modes and
// the prediction window's stored limits, in the zone the clock shows, leaving the sky state,
// today's flags and the settings as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "console_fixture.h"
#include "prediction/next_storm.h"

namespace velmora::testing_console {
namespace {

// Holds the console's storm answers against replies built directly from NextStorms and
// NextStormReply, so the expected text follows the mode data instead of being written out. The
// fixture fills the settings and the mode file, a test loads the program, and the typed command is
// then compared with a search over the loaded session's own site and modes. Load therefore has to
// come after the settings and before anything that reads the session.
std::string ShippedModes() {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/data/UFMODES.JMF", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct NextStormFixture : ::testing::Test {
  // Stops short of Load, so a test can still replace a setting, such as the mode file name, before
  // the program starts.
  void SetUp() override {
    f.systemTZ = 5.0;  // local time is GMT - 5 hours
    f.settings.SetText(keys::Latitude, " 29.6");
    f.settings.SetText(keys::Longitude, " 81.5");
    f.ModeFile(ShippedModes());
    f.settings.SetText(keys::UseGMT, "False");
  }
  // What the search itself gives for the program's site and modes.
  std::string Expected(DateTime nowGmt, float jup, float sun, bool gmt) {
    // The search's length in days stays at the StormSearch default; the 30 passed below only
    // reaches the reply, which words it as "the next 30 days".
    StormSearch search;
    search.from = nowGmt;
    search.count = 3;
    search.jupAltMin = jup;
    search.sunAltMax = sun;
    const Session& p = f.program->session;
    return NextStormReply(NextStorms(p.Observing.Site, p.Modes, search), nowGmt, gmt, p.Observing.Site.TZOffset, 30);
  }
  Fixture f;
};

TEST_F(NextStormFixture, TheStoredLimitsAndTheShownZone) {
  // jupV and sunV repeat the stored texts as numbers for the direct search. Limits of -90 and 90
  // shut out no altitude, while a minimum of 90 wants Jupiter straight overhead and finds nothing.
  struct Row {
    const char* jup;
    const char* sun;
    const char* useGmt;
    float jupV, sunV;
    const char* begins;  // the start of the reply
  } rows[] = {
      {"0", "0", "False", 0, 0, "Next storms, local time, GMT-5. "},
      {"10", "-5", "False", 10, -5, "Next storms, local time, GMT-5. "},
      {"10", "-5", "True", 10, -5, "Next storms, GMT. "},
      {"-90", "90", "True", -90, 90, "Next storms, GMT. "},
      {"90", "0", "False", 90, 0, "No storm predicted in the next 30 days."},
  };
  // Each reply is compared with the row before it only, so row order matters: rows two and three
  // differ in the zone alone.
  std::string previous;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.jup) + " " + r.sun + " " + r.useGmt);
    f.settings.SetText(keys::ReportJupAltMin, r.jup);
    f.settings.SetText(keys::ReportSunAltMax, r.sun);
    f.settings.SetText(keys::UseGMT, r.useGmt);
    f.Load();
    ASSERT_TRUE(f.program->session.Modes.ModesLoaded);
    const DateTime now = f.console().SystemNowGmt();
    const std::string reply = f.Reply("NS");
    EXPECT_EQ(reply, Expected(now, r.jupV, r.sunV, std::string(r.useGmt) == "True"));
    // rfind from position 0 can match only at the start, so 0 means the reply begins with this
    // text.
    EXPECT_EQ(reply.rfind(r.begins, 0), 0u) << reply;
    EXPECT_NE(reply, previous) << "the limits and the zone change the answer";
    previous = reply;
  }
}

TEST_F(NextStormFixture, AliasesAndSmallLettersGiveTheSameAnswer) {
  f.Load();
  const std::string reply = f.Reply("NS");
  EXPECT_EQ(reply.rfind("Next storms, local time, GMT-5. ", 0), 0u) << reply;
  for (const char* typed : {"ns", "NEXT", "next storm", "  Next Storm  "}) {
    EXPECT_EQ(f.Reply(typed), reply) << typed;
  }
}

TEST_F(NextStormFixture, AFixedTimeSearchesFromTheFixedMoment) {
  f.Load();
  f.Enter("FT");
  // The typed time is taken as GMT although the zone shown is local: 03:12 stays 03:12, where a
  // local reading would give 08:12.
  EXPECT_EQ(f.Reply("03/15/2024 03:12"), "New Fixed Time. 03/15/2024 03:12:00 GMT");
  const DateTime fixed = *DateTime::FromParts(2024, 3, 15, 3, 12, 0);
  const std::string reply = f.Reply("NS");
  EXPECT_EQ(reply, Expected(fixed, 0, 0, false));
  EXPECT_NE(reply, Expected(f.console().SystemNowGmt(), 0, 0, false)) << "not from the clock's time";
}

TEST_F(NextStormFixture, TheSkyTodaysFlagsAndTheSettingsStayAsTheyWere) {
  ConsoleModel& c = f.Load();
  c.Tick();
  // Set by hand as if the Jupiter menu were open, so NS must be answered from there too.
  c.Box().LastCommand = "J";
  // A reference to the live session, while the values below are copies taken before the command.
  const Session& p = f.program->session;
  const DateTime moment = p.Observing.engine.sky.Moment;
  const float cml = p.Observing.engine.sky.CML3;
  const double jupAlt = p.Observing.engine.sky.JupAlt;
  const MinuteTable minutes = p.Minutes;
  const ActivityFlags flags = p.Flags;
  const ActivityFlags today = c.Alert().TodayFlags;
  const std::string lbl = c.JupiterElevationCaption;
  const size_t writes = f.backend.writes.size();
  // Stops here without a storm answer, since unchanged state would then prove little.
  ASSERT_EQ(f.Reply("NS").rfind("Next storms", 0), 0u);
  EXPECT_EQ(p.Observing.engine.sky.Moment, moment);
  EXPECT_EQ(p.Observing.engine.sky.CML3, cml);
  EXPECT_EQ(p.Observing.engine.sky.JupAlt, jupAlt);
  EXPECT_TRUE(p.Minutes == minutes);
  EXPECT_TRUE(p.Flags == flags);
  EXPECT_TRUE(c.Alert().TodayFlags == today);
  EXPECT_EQ(c.JupiterElevationCaption, lbl);
  EXPECT_EQ(f.backend.writes.size(), writes) << "nothing stored";
  EXPECT_EQ(c.Box().LastCommand, "J") << "a question leaves the menu as it was";
}

TEST_F(NextStormFixture, WithoutAModeFileNothingIsPredicted) {
  f.settings.SetText(keys::ModeFileName, f.folder.File("missing.jmf"));
  f.Load();
  EXPECT_EQ(f.Reply("NS"), "No modes loaded: the mode file could not be read.");
}

}  // namespace
}  // namespace velmora::testing_console

namespace velmora::testing_console {
namespace {

TEST_F(NextStormFixture, TheNextStormsOfOneModeNamedAfterTheCommand) {
  f.Load();
  const DateTime now = f.console().SystemNowGmt();
  const Session& p = f.program->session;
  auto only = [&](const std::string& mode) {
    StormSearch search;
    search.from = now;
    search.count = 3;
    search.onlyModes = {mode};
    return NextStormReply(NextStorms(p.Observing.Site, p.Modes, search), now, false,
                          p.Observing.Site.TZOffset, 30);
  };
  // "next storm non-io-a" needs the longer command matched first; after NEXT alone, "storm
  // non-io-a" would be left as the mode name.
  struct Row {
    const char* typed;
    std::string reply;
  } rows[] = {
      {"NS IO-B", only("Io-B")},
      {"ns io-b", only("Io-B")},
      {"NEXT Io-D", only("Io-D")},
      {"next storm non-io-a", only("Non-Io-A")},
      {"NS   Io-A", only("Io-A")},
      {"NS IO-Z", "IO-Z is not a mode of the mode file. Its modes are Io-A, Io-B, Io-C, Io-D, Non-Io-A."},
  };
  for (const Row& r : rows) EXPECT_EQ(f.Reply(r.typed), r.reply) << r.typed;
  // Each names its mode only, and differs from the answer for every mode.
  const std::string ioB = f.Reply("NS IO-B");
  // The trailing space belongs to the search text, which also catches "Non-Io-A ".
  EXPECT_EQ(ioB.find("Io-A "), std::string::npos) << ioB;
  EXPECT_NE(ioB, f.Reply("NS"));
}

}  // namespace
}  // namespace velmora::testing_console
