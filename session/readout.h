// SPDX-License-Identifier: GPL-3.0-or-later
// The sky as the console shows and says it: each quantity's value with its unit, the caption
// its label shows and the sentence spoken for it. Read from the observation at every clock
// tick and whenever the shown sky changes (a fixed time, the site, the zone, the time base,
// the sky model): live values while the display follows the clock, the fixed snapshot once it
// shows a fixed time. The console writes its labels from it and the command replies speak it.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace velmora {

class Observation;

enum class Quantity {
  SunElevation,
  SunAzimuth,
  SunHourAngle,
  SunRightAscension,
  SunDeclination,
  SunRise,
  SunSet,
  JupiterElevation,
  JupiterAzimuth,
  JupiterHourAngle,
  JupiterRightAscension,
  JupiterDeclination,
  JupiterRise,
  JupiterSet,
  IoPhase,          // the live Io phase, or the fixed time's Io SGC
  CentralMeridian,  // System III central meridian longitude (CML III)
  SiderealTime,     // local mean sidereal time
};
inline constexpr std::size_t kQuantityCount = static_cast<std::size_t>(Quantity::SiderealTime) + 1;

enum class Unit {
  Degrees,  // elevation, azimuth (from north through east), declination, CML III, Io phase
  Hours,    // hour angle, right ascension, rise and set (GMT or local hours), sidereal time
};

enum class Body { Sun, Jupiter };

class SkyReadout {
 public:
  // Before the first reading the captions are the labels' names ("SUN ALT:", "JUP RA:" ...).
  SkyReadout();

  // The sidereal time, once the engine has computed it for the moment (a reading that is not
  // a time of day keeps the caption it had).
  void ReadSiderealTime(const Observation& observation);
  // Every other quantity, once the engine has computed the sky state. Rise and set are in GMT
  // hours when useGmt holds, otherwise in the observation's shown zone.
  void ReadSky(const Observation& observation, bool useGmt);
  // Both, in that order.
  void Read(const Observation& observation, bool useGmt);

  double Value(Quantity q) const { return At(q).value; }
  Unit UnitOf(Quantity q) const;
  // The label's text: "EL: 12.3", "CML:  200.5" live or "CMIII:  200.5" fixed, " LMST: 07:59:56".
  const std::string& Caption(Quantity q) const { return At(q).caption; }
  // The sentence said for it: the body's name and the caption in words ("Jupiter  elevation
  // 12.3"); the Io phase, CML III and sidereal time without a name ("Io Phase: 123.45"). Made
  // when asked for: a tick reads the sky every second, a command asks for one sentence.
  std::string Spoken(Quantity q) const;
  // Rise and set said together: "Sun Rise: 04:30 Set: 19:25", "Jupiter Rise: 05:12  Set: 17:40".
  std::string SpokenRiseAndSet(Body body) const;

 private:
  struct Entry {
    double value = 0.0;
    std::string caption;
  };
  const Entry& At(Quantity q) const { return entries_[static_cast<std::size_t>(q)]; }
  void Set(Quantity q, double value, std::string caption);

  std::array<Entry, kQuantityCount> entries_;
};

}  // namespace velmora
