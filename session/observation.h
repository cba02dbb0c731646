// SPDX-License-Identifier: GPL-3.0-or-later
// What the program observes: the site, the moment and the sky at it (the engine), whether the
// displays follow the running clock or a fixed time, and the fixed moment with the sky kept
// then. The console and the prediction screen share one, owned by the program object; the
// console's clock moves the moment, "FT" and the prediction screen fix it, "RT" runs it again.
#pragma once

#include "ephemeris/datetime.h"
#include "ephemeris/engine.h"
#include "ephemeris/site.h"

namespace velmora {

// The sky's values at one moment, the one list of them outside the engine: kept when a fixed
// time is set, read by the display (SkyReadout) and sent in the data server's record.
struct SkySnapshot {
  float LMST = 0.0f;     // hours
  double JupAz = 0.0;    // degrees from north through east
  double JupAlt = 0.0;   // degrees
  double JupRA = 0.0;    // hours
  double JupDec = 0.0;   // degrees
  double SunAz = 0.0;
  double SunAlt = 0.0;
  double SunRA = 0.0;
  double SunDec = 0.0;
  double SunRise = 0.0;  // hours after 0h GMT, -1 never rises/sets
  double SunSet = 0.0;
  double JupRise = 0.0;
  double JupSet = 0.0;
  float CML3 = 0.0f;     // degrees
  float IoPhase = 0.0f;  // degrees
};

// The snapshot of a sky state.
SkySnapshot SnapshotOf(const SkyState& sky);

class Observation {
 public:
  Observation() = default;
  Observation(const Observation&) = delete;
  Observation& operator=(const Observation&) = delete;

  ObserverSite Site;             // latitude, longitude and the shown zone (TZOffset)
  Engine engine{Site};           // Moment, LMST, the sky state
  bool RealTimeDisplay = false;  // displays show live values (true) or the fixed snapshot
  DateTime FixedMoment;          // Moment when the fixed time was set
  SkySnapshot FixedSnapshot;     // the sky then

  // The moment: GMT, the running clock's or the one a fixed time set.
  DateTime& Moment() { return engine.sky.Moment; }
  DateTime Moment() const { return engine.sky.Moment; }
  // The zone local times are shown in, hours east of Greenwich.
  double ShownZone() const { return Site.TZOffset; }
  // The moment the displays show: the live one, or the fixed one once the display is fixed.
  DateTime ShownMoment() const { return RealTimeDisplay ? Moment() : FixedMoment; }

  // The clock stands at a fixed time (FT, or a moment handed over by the prediction screen).
  bool FixedTimeShown() const { return !RealTimeDisplay || clockFixed_; }

  // The sky at Moment is computed and kept as the fixed moment and its snapshot.
  void KeepFixedMoment();
  // The clock stops at Moment, which becomes the fixed moment (KeepFixedMoment).
  void SwitchToFixed();
  // A moment handed over by the prediction screen: the displays show fixed snapshots from
  // now on, and Moment is `moment`; the console's SwitchToFixedTime then stops its clock there.
  void HandOver(DateTime moment) {
    RealTimeDisplay = false;
    Moment() = moment;
  }
  // The moment is the clock's `now` again, with its sky; the clock runs (ClockRuns) when the
  // console starts its timer.
  void SwitchToReal(DateTime now);
  // A running clock ends a fixed time.
  void ClockRuns() { clockFixed_ = false; }

 private:
  bool clockFixed_ = false;  // stopped by SwitchToFixed, until the clock runs again
};

}  // namespace velmora
