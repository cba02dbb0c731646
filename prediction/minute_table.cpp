// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/minute_table.h"

#include <cmath>

#include "ephemeris/engine.h"
#include "ephemeris/steps.h"

namespace velmora {
namespace {

using steps::Set;

// Sidereal hours gained in one minute of mean solar time.
inline constexpr double kSiderealHoursPerMinute = 0.016712298;
// Linear motion of CML III and of Io's phase, degrees per minute.
inline constexpr double kCMLPerMinute = 0.6045389117618717;
inline constexpr double kIoPerMinute = 0.14132278123233466;

// Whole degrees below x (a floor that fits 16 bits); 0, the cleared column's value, for a value
// it cannot hold.
inline void FloorDegrees(double x, int16_t& out) {
  const double f = std::floor(x);
  out = (f >= -32768.0 && f <= 32767.0) ? static_cast<int16_t>(f) : int16_t{0};
}

// floor(start + k * rate), brought down into 0..360 by whole turns ("while above 360"). The
// start is a finite angle of at most 360 and k * rate less than 900 degrees, so the loop runs
// at most three times and the result is a whole number of degrees from -360 to 360.
inline void FillAngle(double start, int k, double rate, int16_t& out) {
  double v = std::floor(start + k * rate);
  while (v > 360.0) v -= 360.0;
  out = static_cast<int16_t>(v);
}

// The ten-digit right angle at the zenith, and the arcsine's right angle (as the engine has
// them).
inline constexpr double kHalfPiShort = 1.570796327;
inline constexpr double kHalfPiArcSin = 1.570796326794895;

// The elevation of Engine::ElevationFromBasis, step for step and bit for bit, for a finite
// sidereal time and right ascension: the hour angle brought up to non-negative, the sine of the
// elevation, and the arcsine in its arctangent form.
inline double ElevationDegrees(const HorizonBasis& b, double lst, double ra) {
  double H = lst - ra;
  if (H < 0) {
    H += 24.0;
    if (H < 0) steps::AddWhileBelow(H, 0.0, 24.0);  // a right ascension beyond 24 hours
  }
  const double x = H * kDegToRad * 15;
  const double s = b.sinSin + b.cosCos * std::cos(x);
  double a;
  if (s == 1.0) {
    a = kHalfPiShort;
  } else if (std::fabs(s) < 1) {
    a = std::atan(s / std::sqrt(1 - s * s));
  } else {
    a = s > 0 ? kHalfPiArcSin : -kHalfPiArcSin;
  }
  return a * kRadToDeg;
}

}  // namespace

void ComputeMinuteTable(Engine& engine, MinuteTable& table, DateTime day) {
  if (engine.Model() == SkyModel::Precise) {
    ComputePreciseMinuteTable(engine, table, day);
    return;
  }
  SkyState& sky = engine.sky;
  // Clear the columns: every element from 1 to 1440 is written below, so only element 0
  // (and the angle columns, when the angles cannot be used) needs clearing.
  table.CML[0] = table.Io[0] = table.SunAlt[0] = table.JupAlt[0] = 0;
  table.JupHA[0] = 0.0f;
  table.Precise = false;  // a table reused from the precise model: its real columns are unused
  // Remember the sidereal time and the moment.
  const float rememberedLMST = sky.LMST;
  engine.SaveMoment();
  // The start instant: 0h 00m GMT of the date.
  sky.Moment = DateTime(day.Date().Days() + kMinuteTableStart);
  // Positions, CML III, Io phase and rise/set for the start instant.
  engine.ComputeSiderealTime();
  engine.ComputeSunJupiterPositions();
  engine.ComputeCML3(sky.Moment);
  engine.ComputeIoPhase(sky.DaysSince1900);
  engine.ComputeRiseSet();
  const double CML0 = sky.CML3;
  const double Io0 = sky.IoPhase;
  // The engine keeps both angles finite and within 0..360; anything else leaves the columns 0.
  const bool anglesOk = std::isfinite(CML0) && std::isfinite(Io0) && std::fabs(CML0) <= 360 &&
                        std::fabs(Io0) <= 360;
  if (!anglesOk) {
    table.CML.fill(0);
    table.Io.fill(0);
  }
  const double latitude = engine.Site().Latitude;
  // The positions are held for the whole day: their trigonometry is done once.
  const HorizonBasis jupiter = Engine::MakeHorizonBasis(latitude, sky.JupDec);
  const HorizonBasis sun = Engine::MakeHorizonBasis(latitude, sky.SunDec);
  const double jupRA = sky.JupRA, sunRA = sky.SunRA;
  // The engine's steps never store a value that is not finite, so the sidereal time and the
  // right ascensions are finite and every step of the day below is too: the minutes are taken
  // without the per-step checks. Should that ever not hold, the engine's checked steps are used.
  const bool finite = std::isfinite(sky.LMST) && std::isfinite(jupRA) && std::isfinite(sunRA);
  // Minute by minute, the right ascensions and declinations of the start instant.
  float lst = sky.LMST;
  double jupAlt = sky.JupAlt, sunAlt = sky.SunAlt;
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    lst = static_cast<float>(static_cast<double>(lst) + kSiderealHoursPerMinute);
    if (lst > 24) lst = lst - 24.0f;
    if (i == kMinutesPerDay) {
      // The last minute leaves its azimuths in the sky state.
      sky.LMST = lst;
      sky.JupAlt = jupAlt;
      sky.SunAlt = sunAlt;
      engine.ComputeHorizonCoords();
      jupAlt = sky.JupAlt;
      sunAlt = sky.SunAlt;
    } else if (finite) {
      jupAlt = ElevationDegrees(jupiter, lst, jupRA);
      sunAlt = ElevationDegrees(sun, lst, sunRA);
    } else {
      Set(jupAlt, Engine::ElevationFromBasis(jupiter, lst, jupRA));
      Set(sunAlt, Engine::ElevationFromBasis(sun, lst, sunRA));
    }
    float ha = 0;
    Set(ha, lst - jupRA);
    if (ha < -12) ha = ha + 24.0f;
    if (ha > 12) ha = ha - 24.0f;
    table.JupHA[i] = ha;
    FloorDegrees(jupAlt, table.JupAlt[i]);
    FloorDegrees(sunAlt, table.SunAlt[i]);
    if (anglesOk) {
      FillAngle(CML0, i - 1, kCMLPerMinute, table.CML[i]);
      FillAngle(Io0, i - 1, kIoPerMinute, table.Io[i]);
    }
  }
  // Put the sidereal time and the moment back.
  sky.LMST = rememberedLMST;
  engine.RestoreMoment();
}

void ComputeActivityFlags(const MinuteTable& minutes, const ModeTable& modes,
                          ActivityFlags& flags) {
  if (minutes.Precise) {
    ComputePreciseActivityFlags(minutes, modes, flags);
    return;
  }
  const int count = modes.PredictedModeCount();
  for (int m = 1; m <= count; ++m) {
    // The mode's test as two tables over the whole degrees 0..360 of the minute table.
    const ModeWindow w = ModeWindow::Of(modes.Modes[m]);
    std::array<uint8_t, 361> cmlOk{}, ioOk{};
    for (int v = 0; v <= 360; ++v) {
      cmlOk[v] = w.CmlOk(v) ? 1 : 0;
      ioOk[v] = w.IoOk(v) ? 1 : 0;
    }
    for (int i = 1; i <= kMinutesPerDay; ++i) {
      const int c = minutes.CML[i], io = minutes.Io[i];
      const bool active = (c >= 0 && c <= 360 && io >= 0 && io <= 360) ? (cmlOk[c] & ioOk[io]) != 0
                                                                       : w.Active(c, io);
      flags.Flags[ActivityFlags::Position(m, i)] = active ? 1 : 0;
    }
  }
}

}  // namespace velmora
