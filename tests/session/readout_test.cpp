// SPDX-License-Identifier: GPL-3.0-or-later
// The read-out: each quantity's caption and spoken sentence at known moments and sites, live
// and at a fixed time, in GMT and in local time, under both sky models. The expected texts are
// what the console's labels showed and its commands said for the same observations before the
// console read them from here.
#include "session/readout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "session/observation.h"
#include "session/spoken_caption.h"

namespace velmora {
namespace {

DateTime At(int y, int mo, int d, int h, int mi, int s) {
  return *DateTime::FromParts(y, mo, d, h, mi, s);
}

// Every quantity, in the order of Quantity.
std::vector<Quantity> AllQuantities() {
  std::vector<Quantity> all;
  for (std::size_t i = 0; i < kQuantityCount; ++i) all.push_back(static_cast<Quantity>(i));
  return all;
}

// The quantities a command speaks alone, in the order of the rows' spoken texts.
constexpr std::array<Quantity, 13> kSpokenAlone = {
    Quantity::SunElevation,       Quantity::SunAzimuth,       Quantity::SunHourAngle,
    Quantity::SunRightAscension,  Quantity::SunDeclination,   Quantity::JupiterElevation,
    Quantity::JupiterAzimuth,     Quantity::JupiterHourAngle, Quantity::JupiterRightAscension,
    Quantity::JupiterDeclination, Quantity::IoPhase,          Quantity::CentralMeridian,
    Quantity::SiderealTime};

struct Case {
  const char* name;
  float latitude, longitude;  // degrees north, degrees west
  SkyModel model;
  std::array<int, 6> moment;  // GMT: year, month, day, hour, minute, second
  bool fixed;                 // the display shows the fixed snapshot kept at `moment`
  bool useGmt;
  double zone;  // hours east
  // The labels, in the order of Quantity.
  std::array<const char*, kQuantityCount> captions;
  // The replies to SE SA SHA SRA SD JE JA JHA JRA JD JI S3 LS, then to SRS and JRS.
  std::array<const char*, kSpokenAlone.size()> spoken;
  const char* sunRiseAndSet;
  const char* jupiterRiseAndSet;
};

const Case kCases[] = {
    {"live, GMT, precise",
     40.5f,
     75.25f,
     SkyModel::Precise,
     {2024, 3, 15, 3, 12, 0},
     false,
     true,
     -5,
     {"EL: -43.2", "AZ: 317.6", "HA: 10:02", "RA: 23:41", "DEC: -01:58", "Rise: 11:16",
      "Set: 23:04", "EL: -00.6", "AZ: 290.7", "HA: 06:57", "RA: 02:46", "DEC: 15:11", "Rise: 13:19",
      "Set: 03:08", "Io Phase: 175.63", "CML:  251.2429", " LMST: 09:43:52"},
     {"Sun  elevation  -43.2", "Sun  azimuth  317.6", "Sun  hour angle  10 hours and 2 minutes.",
      "Sun  Right Ascension  23 hours and 41 minutes.",
      "Sun  Declination  -1 degrees and 58 minutes.", "Jupiter  elevation  -0.6",
      "Jupiter  azimuth  290.7", "Jupiter  hour angle  6 hours and 57 minutes.",
      "Jupiter  Right Ascension  2 hours and 46 minutes.",
      "Jupiter  Declination  15 degrees and 11 minutes.", "Io Phase: 175.63",
      " System three longitude   251.2429", " Local Mean Sidereal Time  09:43:52"},
     "Sun Rise: 11:16 Set: 23:04",
     "Jupiter Rise: 13:19  Set: 03:08"},
    {"live, local, precise",
     40.5f,
     75.25f,
     SkyModel::Precise,
     {2024, 3, 15, 3, 12, 0},
     false,
     false,
     -5,
     {"EL: -43.2", "AZ: 317.6", "HA: 10:02", "RA: 23:41", "DEC: -01:58", "Rise: 06:16",
      "Set: 18:04", "EL: -00.6", "AZ: 290.7", "HA: 06:57", "RA: 02:46", "DEC: 15:11", "Rise: 08:19",
      "Set: 22:08", "Io Phase: 175.63", "CML:  251.2429", " LMST: 09:43:52"},
     {"Sun  elevation  -43.2", "Sun  azimuth  317.6", "Sun  hour angle  10 hours and 2 minutes.",
      "Sun  Right Ascension  23 hours and 41 minutes.",
      "Sun  Declination  -1 degrees and 58 minutes.", "Jupiter  elevation  -0.6",
      "Jupiter  azimuth  290.7", "Jupiter  hour angle  6 hours and 57 minutes.",
      "Jupiter  Right Ascension  2 hours and 46 minutes.",
      "Jupiter  Declination  15 degrees and 11 minutes.", "Io Phase: 175.63",
      " System three longitude   251.2429", " Local Mean Sidereal Time  09:43:52"},
     "Sun Rise: 06:16 Set: 18:04",
     "Jupiter Rise: 08:19  Set: 22:08"},
    {"fixed, GMT, precise",
     -31.95f,
     -115.85f,
     SkyModel::Precise,
     {2006, 6, 1, 14, 30, 0},
     true,
     true,
     8,
     {"EL: -64.8", "AZ: 253.4", "HA: 10:15", "RA: 04:37", "DEC: 22:05", "Rise: 23:13", "Set: 09:15",
      "EL: 71.4", "AZ: 346.0", "HA: 00:18", "RA: 14:34", "DEC: -13:50", "Rise: 07:37", "Set: 20:45",
      "Io SGC: 308.63", "CMIII:  217.0771", " LMST: 14:53:08"},
     {"Sun  elevation  -64.8", "Sun  azimuth  253.4", "Sun  hour angle  10 hours and 15 minutes.",
      "Sun  Right Ascension  4 hours and 37 minutes.",
      "Sun  Declination  22 degrees and 5 minutes.", "Jupiter  elevation  71.4",
      "Jupiter  azimuth  346.0", "Jupiter  hour angle  0 hours and 18 minutes.",
      "Jupiter  Right Ascension  14 hours and 34 minutes.",
      "Jupiter  Declination  -13 degrees and 50 minutes.", "Io SGC: 308.63", "CMIII:  217.0771",
      " Local Mean Sidereal Time  14:53:08"},
     "Sun Rise: 23:13 Set: 09:15",
     "Jupiter Rise: 07:37  Set: 20:45"},
    {"fixed, local, classic",
     -31.95f,
     -115.85f,
     SkyModel::Classic,
     {2006, 6, 1, 14, 30, 0},
     true,
     false,
     8,
     {"EL: -66.2", "AZ: 250.9", "HA: 10:22", "RA: 04:30", "DEC: 21:51", "Rise: 07:07", "Set: 17:11",
      "EL: 71.4", "AZ: 345.9", "HA: 00:18", "RA: 14:34", "DEC: -13:50", "Rise: 15:38", "Set: 04:49",
      "Io SGC: 308.32", "CMIII:  216.34", " LMST: 14:53:08"},
     {"Sun  elevation  -66.2", "Sun  azimuth  250.9", "Sun  hour angle  10 hours and 22 minutes.",
      "Sun  Right Ascension  4 hours and 30 minutes.",
      "Sun  Declination  21 degrees and 51 minutes.", "Jupiter  elevation  71.4",
      "Jupiter  azimuth  345.9", "Jupiter  hour angle  0 hours and 18 minutes.",
      "Jupiter  Right Ascension  14 hours and 34 minutes.",
      "Jupiter  Declination  -13 degrees and 50 minutes.", "Io SGC: 308.32", "CMIII:  216.34",
      " Local Mean Sidereal Time  14:53:08"},
     "Sun Rise: 07:07 Set: 17:11",
     "Jupiter Rise: 15:38  Set: 04:49"},
    {"live, local, classic",
     40.5f,
     75.25f,
     SkyModel::Classic,
     {2024, 3, 15, 3, 12, 0},
     false,
     false,
     -5,
     {"EL: -44.8", "AZ: 319.3", "HA: 10:09", "RA: 23:34", "DEC: -02:45", "Rise: 06:12",
      "Set: 17:53", "EL: -01.2", "AZ: 291.0", "HA: 06:59", "RA: 02:44", "DEC: 14:59", "Rise: 08:19",
      "Set: 22:05", "Io Phase: 175.33", "CML:  250.48", " LMST: 09:43:53"},
     {"Sun  elevation  -44.8", "Sun  azimuth  319.3", "Sun  hour angle  10 hours and 9 minutes.",
      "Sun  Right Ascension  23 hours and 34 minutes.",
      "Sun  Declination  -2 degrees and 45 minutes.", "Jupiter  elevation  -1.2",
      "Jupiter  azimuth  291.0", "Jupiter  hour angle  6 hours and 59 minutes.",
      "Jupiter  Right Ascension  2 hours and 44 minutes.",
      "Jupiter  Declination  14 degrees and 59 minutes.", "Io Phase: 175.33",
      " System three longitude   250.48", " Local Mean Sidereal Time  09:43:53"},
     "Sun Rise: 06:12 Set: 17:53",
     "Jupiter Rise: 08:19  Set: 22:05"},

};

// The observation of a case: live at its moment, or a fixed time kept there, after which the
// engine has moved on three hours (the fixed display must not follow it).
void Observe(Observation& o, const Case& k) {
  o.Site.Latitude = k.latitude;
  o.Site.Longitude = k.longitude;
  o.Site.Model = k.model;
  o.Site.TZOffset = k.zone;
  const auto& [y, mo, d, h, mi, s] = k.moment;
  o.Moment() = *DateTime::FromParts(y, mo, d, h, mi, s);
  if (k.fixed) {
    o.KeepFixedMoment();
    o.RealTimeDisplay = false;
    o.Moment() = o.Moment().AddDays(3.0 / 24);
  } else {
    o.RealTimeDisplay = true;
  }
  o.engine.ComputeSiderealTime();
  o.engine.ComputeSkyState();
}

TEST(SkyReadout, CaptionsAndSpokenTextsAreThoseTheConsoleShowedAndSaid) {
  for (const Case& k : kCases) {
    Observation o;
    Observe(o, k);
    SkyReadout r;
    r.Read(o, k.useGmt);
    for (Quantity q : AllQuantities()) {
      const auto i = static_cast<std::size_t>(q);
      EXPECT_EQ(r.Caption(q), k.captions[i]) << k.name << ", quantity " << i;
    }
    for (std::size_t i = 0; i < kSpokenAlone.size(); ++i) {
      EXPECT_EQ(r.Spoken(kSpokenAlone[i]), k.spoken[i]) << k.name << ", spoken " << i;
    }
    EXPECT_EQ(r.SpokenRiseAndSet(Body::Sun), k.sunRiseAndSet) << k.name;
    EXPECT_EQ(r.SpokenRiseAndSet(Body::Jupiter), k.jupiterRiseAndSet) << k.name;
  }
}

// The replies are spoken as captions, which rewrites them once more: a spoken text must come
// through that unchanged.
TEST(SkyReadout, ASpokenTextRewrittenAgainStaysAsItIs) {
  std::vector<SkyReadout> readouts(1);  // the first: before any reading
  for (const Case& k : kCases) {
    Observation o;
    Observe(o, k);
    readouts.emplace_back().Read(o, k.useGmt);
  }
  for (const SkyReadout& r : readouts) {
    std::vector<std::string> texts = {r.SpokenRiseAndSet(Body::Sun),
                                      r.SpokenRiseAndSet(Body::Jupiter)};
    for (Quantity q : AllQuantities()) texts.push_back(r.Spoken(q));
    for (const std::string& t : texts) {
      std::string again = t;
      RewriteCaption(again);
      EXPECT_EQ(again, t);
    }
  }
}

TEST(SkyReadout, BeforeTheFirstReadingTheLabelsNamesAreSaid) {
  const SkyReadout r;
  const std::array<const char*, kSpokenAlone.size()> spoken = {
      "Sun SUN ALT:",
      "Sun SUN  azimuth ",
      "Sun SUN  hour angle  minutes.",
      "Sun SUN  Right Ascension  minutes.",
      "Sun SUN  Declination  minutes.",
      "Jupiter JUP ALT:",
      "Jupiter JUP  azimuth ",
      "Jupiter JUP  hour angle  minutes.",
      "Jupiter JUP  Right Ascension  minutes.",
      "Jupiter JUP  Declination  minutes.",
      "Io Phase:",
      "CMIII:",
      ""};
  for (std::size_t i = 0; i < kSpokenAlone.size(); ++i) {
    EXPECT_EQ(r.Spoken(kSpokenAlone[i]), spoken[i]) << i;
  }
  EXPECT_EQ(r.Caption(Quantity::JupiterElevation), "JUP ALT:");
  EXPECT_EQ(r.Caption(Quantity::SiderealTime), "");
  EXPECT_EQ(r.SpokenRiseAndSet(Body::Sun), "Sun Sun Rise: Sun Set:");
  EXPECT_EQ(r.SpokenRiseAndSet(Body::Jupiter), "Jupiter Jup Rise:  Jup Set:");
}

// A sidereal time that is no time of day (not finite, negative, beyond 48 hours) leaves the
// caption, the spoken text and the value as they were; up to 48 hours it is shown as it is.
TEST(SkyReadout, ASiderealTimeThatIsNoTimeOfDayKeepsTheLastOne) {
  struct Row {
    float lmst;
    const char* caption;
  };
  const Row rows[] = {
      {7.999f, " LMST: 07:59:56"}, {std::nanf(""), " LMST: 07:59:56"},
      {-0.5f, " LMST: 07:59:56"},  {24.0f, " LMST: 24:00:00"},
      {48.5f, " LMST: 24:00:00"},  {23.9999f, " LMST: 23:59:59"},
  };
  Observation o;
  o.RealTimeDisplay = true;
  SkyReadout r;
  float shown = 0.0f;
  for (const Row& row : rows) {
    o.engine.sky.LMST = row.lmst;
    r.ReadSiderealTime(o);
    EXPECT_EQ(r.Caption(Quantity::SiderealTime), row.caption) << row.lmst;
    if (std::isfinite(row.lmst) && row.lmst >= 0 && row.lmst <= 48) shown = row.lmst;
    EXPECT_EQ(r.Value(Quantity::SiderealTime), shown) << row.lmst;
    std::string spoken = row.caption;
    RewriteCaption(spoken);
    EXPECT_EQ(r.Spoken(Quantity::SiderealTime), spoken) << row.lmst;
  }
}

// The values behind the captions, each in its unit: the displayed numbers of the live sky, or
// of the snapshot at a fixed time, whatever the engine holds meanwhile.
TEST(SkyReadout, ValuesAreTheShownSkysInTheirUnits) {
  for (const Case& k : kCases) {
    Observation o;
    Observe(o, k);
    SkyReadout r;
    r.Read(o, k.useGmt);
    const SkySnapshot s = k.fixed ? o.FixedSnapshot : SnapshotOf(o.engine.sky);
    struct Row {
      Quantity q;
      double value;
      Unit unit;
    };
    const double shift = k.useGmt ? 0.0 : k.zone;
    auto shown = [shift](double gmtHours) {
      const double h = gmtHours + shift;
      return h < 0 ? h + 24 : (h > 24 ? h - 24 : h);
    };
    const Row rows[] = {
        {Quantity::JupiterElevation, s.JupAlt, Unit::Degrees},
        {Quantity::JupiterAzimuth, s.JupAz, Unit::Degrees},
        {Quantity::JupiterRightAscension, s.JupRA, Unit::Hours},
        {Quantity::JupiterDeclination, s.JupDec, Unit::Degrees},
        {Quantity::SunElevation, s.SunAlt, Unit::Degrees},
        {Quantity::SunAzimuth, s.SunAz, Unit::Degrees},
        {Quantity::SunRightAscension, s.SunRA, Unit::Hours},
        {Quantity::SunDeclination, s.SunDec, Unit::Degrees},
        {Quantity::CentralMeridian, s.CML3, Unit::Degrees},
        {Quantity::IoPhase, s.IoPhase, Unit::Degrees},
        {Quantity::SiderealTime, s.LMST, Unit::Hours},
        {Quantity::SunRise, shown(s.SunRise), Unit::Hours},
        {Quantity::JupiterSet, shown(s.JupSet), Unit::Hours},
    };
    for (const Row& row : rows) {
      const auto i = static_cast<std::size_t>(row.q);
      EXPECT_DOUBLE_EQ(r.Value(row.q), row.value) << k.name << ", quantity " << i;
      EXPECT_EQ(r.UnitOf(row.q), row.unit) << k.name << ", quantity " << i;
    }
  }
}

}  // namespace
}  // namespace velmora
