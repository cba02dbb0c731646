// SPDX-License-Identifier: GPL-3.0-or-later
// The observation both windows share: which moment the displays show, when the clock counts as
// fixed, and that the kept sky is the sky at the fixed moment (compared with an engine of its
// own at the same site and moment).
#include "session/observation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

DateTime At(int y, int mo, int d, int h, int mi, int s) { return *DateTime::FromParts(y, mo, d, h, mi, s); }

// The sky at `moment` for the observation's site, computed apart.
SkyState SkyAt(const ObserverSite& site, DateTime moment) {
  Engine e(site);
  e.sky.Moment = moment;
  e.ComputeSiderealTime();
  e.ComputeSkyState();
  return e.sky;
}

void ExpectSnapshotOf(const SkySnapshot& f, const SkyState& s, const std::string& where) {
  EXPECT_EQ(f.LMST, s.LMST) << where;
  EXPECT_EQ(f.JupAz, s.JupAz) << where;
  EXPECT_EQ(f.JupAlt, s.JupAlt) << where;
  EXPECT_EQ(f.JupRA, s.JupRA) << where;
  EXPECT_EQ(f.JupDec, s.JupDec) << where;
  EXPECT_EQ(f.SunAz, s.SunAz) << where;
  EXPECT_EQ(f.SunAlt, s.SunAlt) << where;
  EXPECT_EQ(f.SunRA, s.SunRA) << where;
  EXPECT_EQ(f.SunDec, s.SunDec) << where;
  EXPECT_EQ(f.SunRise, s.SunRise) << where;
  EXPECT_EQ(f.SunSet, s.SunSet) << where;
  EXPECT_EQ(f.JupRise, s.JupRise) << where;
  EXPECT_EQ(f.JupSet, s.JupSet) << where;
  EXPECT_EQ(f.CML3, s.CML3) << where;
  EXPECT_EQ(f.IoPhase, s.IoPhase) << where;
}

// Functions, not globals: a global made from the calendar's own globals at start-up would
// depend on the order the two are initialised in.
DateTime Start() { return At(2026, 12, 19, 4, 0, 0); }
DateTime Fixed() { return At(2026, 12, 19, 5, 21, 0); }
DateTime Later() { return At(2026, 12, 20, 22, 15, 30); }

struct Step {
  const char* what;
  std::function<void(Observation&)> act;
  bool fixedTimeShown;   // FT or a handed-over moment stands
  DateTime shownMoment;  // the moment the displays show
  DateTime moment;       // Moment
};

TEST(Observation, FixedAndRealTimeInTurn) {
  const DateTime kStart = Start(), kFixed = Fixed(), kLater = Later();
  const std::vector<Step> steps = {
      {"the running clock", [=](Observation& o) { o.SwitchToReal(kStart); }, false, kStart, kStart},
      {"FT stops the clock at the moment", [=](Observation& o) { o.SwitchToFixed(); }, true,
       kStart, kStart},
      {"a time typed after FT", [=](Observation& o) { o.Moment() = kFixed; o.KeepFixedMoment(); },
       true, kFixed, kFixed},
      {"the clock runs again", [=](Observation& o) { o.ClockRuns(); }, false, kFixed, kFixed},
      {"RT takes the clock's moment", [=](Observation& o) { o.SwitchToReal(kLater); }, false,
       kLater, kLater},
      {"the prediction screen hands a moment over",
       [=](Observation& o) { o.HandOver(kFixed); o.SwitchToFixed(); }, true, kFixed, kFixed},
      // The displays keep showing fixed snapshots after a handed-over moment, also while the
      // clock runs and moves Moment.
      {"the clock runs after a hand-over",
       [=](Observation& o) { o.ClockRuns(); o.SwitchToReal(kLater); }, true, kFixed, kLater},
  };
  Observation o;
  o.Site.Latitude = 29.6f;
  o.Site.Longitude = 82.3f;
  o.RealTimeDisplay = true;
  for (const Step& s : steps) {
    s.act(o);
    EXPECT_EQ(o.FixedTimeShown(), s.fixedTimeShown) << s.what;
    EXPECT_EQ(FormatIso8601(o.ShownMoment()), FormatIso8601(s.shownMoment)) << s.what;
    EXPECT_EQ(FormatIso8601(o.Moment()), FormatIso8601(s.moment)) << s.what;
    // The engine describes Moment after every step.
    const SkyState apart = SkyAt(o.Site, o.Moment());
    EXPECT_EQ(o.engine.sky.CML3, apart.CML3) << s.what;
    EXPECT_EQ(o.engine.sky.JupAlt, apart.JupAlt) << s.what;
    if (s.fixedTimeShown) {
      EXPECT_EQ(FormatIso8601(o.FixedMoment), FormatIso8601(s.shownMoment)) << s.what;
      ExpectSnapshotOf(o.FixedSnapshot, SkyAt(o.Site, o.FixedMoment), s.what);
    }
  }
}

TEST(Observation, TheShownZoneIsTheSitesAndMovesNoMoment) {
  const DateTime kFixed = Fixed();
  Observation o;
  o.RealTimeDisplay = true;
  o.Moment() = kFixed;
  o.SwitchToFixed();
  const SkySnapshot before = o.FixedSnapshot;
  o.Site.TZOffset = -5.0;
  EXPECT_EQ(o.ShownZone(), -5.0);
  EXPECT_EQ(FormatIso8601(o.ShownMoment()), FormatIso8601(kFixed));
  // Rise and set are hours after 0h GMT: the zone changes how they are shown, not them.
  o.KeepFixedMoment();
  EXPECT_EQ(o.FixedSnapshot.SunRise, before.SunRise);
  EXPECT_EQ(o.FixedSnapshot.CML3, before.CML3);
}

}  // namespace
}  // namespace velmora
