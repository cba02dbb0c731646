// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/readout.h"

#include <cmath>

#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "session/observation.h"
#include "session/spoken_caption.h"

namespace velmora {
namespace {

// Hours of a rise or set time shown in local time: offset added, then brought back by one day.
double RiseSetForDisplay(double hours, bool useGmt, double tzOffset) {
  // GMT hours go out as stored, so the zone matters only for local time below.
  if (useGmt) return hours;
  double h = hours + tzOffset;
  // One day's correction is enough while the stored hours lie within a day and the offset is less
  // than a day: 20.5 at +8 gives 28.5 and shows as 4.5, while 3 at -7 gives -4 and shows as 20.
  if (h < 0) {
    h += 24;
  } else if (h > 24) {
    h -= 24;
  }
  return h;
}

// The hour angle as shown: LMST - RA, one day added below -12 hours.
double HourAngleForDisplay(double lst, double ra) {
  double ha = lst - ra;
  // With the sidereal time at 2 and the right ascension at 20 the difference is -18, shown as 6
  // hours.
  if (ha < -12) ha += 24;
  return ha;
}

std::string TwoDigits(double v) { return FormatNumber(v, "00"); }

// Both range tests rest on the order of Quantity: the Sun's entries come first, then Jupiter's,
// each block unbroken. A quantity added inside a block gets that body's name when spoken.
constexpr bool IsSun(Quantity q) { return q <= Quantity::SunSet; }
constexpr bool IsJupiter(Quantity q) {
  return q >= Quantity::JupiterElevation && q <= Quantity::JupiterSet;
}

// The body's name said before its caption.
const char* SpokenName(Quantity q) {
  if (IsSun(q)) return "Sun ";
  if (IsJupiter(q)) return "Jupiter ";
  return "";
}

// Takes its text by value, so the rewriting for speech works on a copy and the stored caption
// stays as the label shows it.
std::string InWords(std::string text) {
  RewriteCaption(text);
  return text;
}

}  // namespace

// The names stand in the order of Quantity, since the loop turns each index into one. Sidereal
// time, the last, has an empty caption until a reading is accepted.
SkyReadout::SkyReadout() {
  // The labels' names until the first reading.
  constexpr const char* kNames[kQuantityCount] = {
      "SUN ALT:",  "SUN AZ:",  "SUN HA:",   "SUN RA:", "SUN DEC:", "Sun Rise:",
      "Sun Set:",  "JUP ALT:", "JUP AZ:",   "JUP HA:", "JUP RA:",  "JUP DEC:",
      "Jup Rise:", "Jup Set:", "Io Phase:", "CMIII:",  ""};
  for (std::size_t i = 0; i < kQuantityCount; ++i) Set(static_cast<Quantity>(i), 0.0, kNames[i]);
}

// Quantities in hours must be listed here; one left out falls to the default and is reported in
// degrees.
Unit SkyReadout::UnitOf(Quantity q) const {
  switch (q) {
    case Quantity::SunHourAngle:
    case Quantity::SunRightAscension:
    case Quantity::SunRise:
    case Quantity::SunSet:
    case Quantity::JupiterHourAngle:
    case Quantity::JupiterRightAscension:
    case Quantity::JupiterRise:
    case Quantity::JupiterSet:
    case Quantity::SiderealTime:
      return Unit::Hours;
    default:
      return Unit::Degrees;
  }
}

void SkyReadout::Set(Quantity q, double value, std::string caption) {
  Entry& e = entries_[static_cast<std::size_t>(q)];
  e.value = value;
  e.caption = std::move(caption);
}

// The name goes in before the rewriting, which turns a caption such as "RA: 05:30" into right
// ascension, "5 hours and 30 minutes."
std::string SkyReadout::Spoken(Quantity q) const { return InWords(SpokenName(q) + Caption(q)); }

void SkyReadout::ReadSiderealTime(const Observation& obs) {
  const double L = obs.RealTimeDisplay ? obs.engine.sky.LMST : obs.FixedSnapshot.LMST;
  // Returning here leaves both the value and the caption of the last accepted reading in place.
  if (!(std::isfinite(L) && L >= 0 && L <= 48)) return;
  // hh:mm:ss, each part cut off (not rounded), so the display never shows a second early.
  const double h = std::trunc(L);
  // For 7.511 the hours are 7 and 0.511 remains; that is 30.66 minutes, so 30 are taken off and
  // 0.011 hours remain, or 39.6 seconds, shown as 07:30:39.
  double f = L - h;
  const double mm = std::trunc(f * 60);
  f -= mm / 60;
  const double ss = std::trunc(f * 3600);
  Set(Quantity::SiderealTime, L,
      " LMST: " + TwoDigits(h) + ":" + TwoDigits(mm) + ":" + TwoDigits(ss));
}

void SkyReadout::ReadSky(const Observation& obs, bool useGmt) {
  const SkyState& sky = obs.engine.sky;
  const bool live = obs.RealTimeDisplay;
  // Live and fixed values pass through the same structure, so the code below differs between them
  // only in some texts.
  const SkySnapshot s = live ? SnapshotOf(sky) : obs.FixedSnapshot;
  // The zone is the present one even for a fixed time, so a zone change moves the rise and set
  // times of a kept sky at the next reading.
  const double tz = obs.ShownZone();
  const double lst = s.LMST;

  const double jupHA = HourAngleForDisplay(lst, s.JupRA);
  const double sunHA = HourAngleForDisplay(lst, s.SunRA);
  const double sunRise = RiseSetForDisplay(s.SunRise, useGmt, tz);
  const double sunSet = RiseSetForDisplay(s.SunSet, useGmt, tz);
  const double jupRise = RiseSetForDisplay(s.JupRise, useGmt, tz);
  const double jupSet = RiseSetForDisplay(s.JupSet, useGmt, tz);
  // The value stored is the shifted one, so Value and the caption agree on GMT or local hours.
  Set(Quantity::SunRise, sunRise, "Rise: " + FormatHourMin(sunRise));
  Set(Quantity::SunSet, sunSet, "Set: " + FormatHourMin(sunSet));
  Set(Quantity::JupiterRise, jupRise, "Rise: " + FormatHourMin(jupRise));
  Set(Quantity::JupiterSet, jupSet, "Set: " + FormatHourMin(jupSet));
  Set(Quantity::JupiterHourAngle, jupHA, "HA: " + FormatHourMin(jupHA));
  Set(Quantity::SunHourAngle, sunHA, "HA: " + FormatHourMin(sunHA));

  // Live, the engine's own texts of the places and the Io phase; a fixed time's from the
  // snapshot, CML III and Io named as the fixed display names them.
  Set(Quantity::JupiterRightAscension, s.JupRA,
      "RA: " + (live ? sky.JupRAText : FormatHourMin(s.JupRA)));
  Set(Quantity::JupiterDeclination, s.JupDec,
      "DEC: " + (live ? sky.JupDecText : FormatDegMin(s.JupDec)));
  Set(Quantity::SunRightAscension, s.SunRA,
      "RA: " + (live ? sky.SunRAText : FormatHourMin(s.SunRA)));
  Set(Quantity::SunDeclination, s.SunDec,
      "DEC: " + (live ? sky.SunDecText : FormatDegMin(s.SunDec)));
  Set(Quantity::CentralMeridian, s.CML3, (live ? "CML: " : "CMIII: ") + StrSingle(s.CML3));
  Set(Quantity::IoPhase, s.IoPhase,
      (live ? "Io Phase: " : "Io SGC: ") + FormatSingle(s.IoPhase, "000.00"));

  // RewriteCaption looks for the exact marks "EL:" and "AZ:"; with another spelling here the words
  // would no longer be spoken.
  Set(Quantity::JupiterElevation, s.JupAlt, "EL: " + FormatNumber(s.JupAlt, "00.0"));
  Set(Quantity::JupiterAzimuth, s.JupAz, "AZ: " + FormatNumber(s.JupAz, "000.0"));
  Set(Quantity::SunElevation, s.SunAlt, "EL: " + FormatNumber(s.SunAlt, "00.0"));
  Set(Quantity::SunAzimuth, s.SunAz, "AZ: " + FormatNumber(s.SunAz, "000.0"));
}

// ReadSky takes LMST from the observation and not from the entry just set, so the other quantities
// are refreshed even when the sidereal reading is refused.
void SkyReadout::Read(const Observation& obs, bool useGmt) {
  ReadSiderealTime(obs);
  ReadSky(obs, useGmt);
}

// The body is named once for both times. RewriteCaption leaves clock times alone, leading zero
// included, so "04:30" stays as it is.
std::string SkyReadout::SpokenRiseAndSet(Body body) const {
  if (body == Body::Sun) {
    return InWords("Sun " + Caption(Quantity::SunRise) + " " + Caption(Quantity::SunSet));
  }
  return InWords("Jupiter " + Caption(Quantity::JupiterRise) + "  " +
                 Caption(Quantity::JupiterSet));
}

}  // namespace velmora
