// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/observation.h"

namespace velmora {

SkySnapshot SnapshotOf(const SkyState& s) {
  SkySnapshot f;
  f.LMST = s.LMST;
  f.JupAz = s.JupAz;
  f.JupAlt = s.JupAlt;
  f.JupRA = s.JupRA;
  f.JupDec = s.JupDec;
  f.SunAz = s.SunAz;
  f.SunAlt = s.SunAlt;
  f.SunRA = s.SunRA;
  f.SunDec = s.SunDec;
  f.SunRise = s.SunRise;
  f.SunSet = s.SunSet;
  f.JupRise = s.JupRise;
  f.JupSet = s.JupSet;
  f.CML3 = s.CML3;
  f.IoPhase = s.IoPhase;
  return f;
}

void Observation::KeepFixedMoment() {
  // The moment and the snapshot are kept together so that they describe the same instant; the sky
  // must be computed before SnapshotOf copies it.
  engine.ComputeSiderealTime();
  FixedMoment = Moment();
  engine.ComputeSkyState();
  FixedSnapshot = SnapshotOf(engine.sky);
}

void Observation::SwitchToFixed() {
  clockFixed_ = true;
  KeepFixedMoment();
}

void Observation::SwitchToReal(DateTime now) {
  // The moment is set first because both computations follow from it. FixedMoment and
  // FixedSnapshot keep their last values.
  Moment() = now;
  engine.ComputeSiderealTime();
  engine.ComputeSkyState();
}

}  // namespace velmora
