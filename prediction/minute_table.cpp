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

// Whole degrees below x (a floor that fits 16 bits); false for a value it cannot hold.
bool FloorDegrees(double x, int16_t& out) {
  if (!std::isfinite(x)) return false;
  const double f = std::floor(x);
  if (f < -32768.0 || f > 32767.0) return false;
  out = static_cast<int16_t>(f);
  return true;
}

// floor(start + k * rate), brought down into 0..360 by whole turns ("while above 360"). The
// start is a finite angle of at most 360 and k * rate less than 900 degrees, so the loop runs
// at most three times.
void FillAngle(double start, int k, double rate, int16_t& out) {
  double v = std::floor(start + k * rate);
  while (v > 360.0) v -= 360.0;
  FloorDegrees(v, out);
}

// The elevation part of the engine's equatorial-to-horizon transform for one body whose
// position is fixed over the day, with the day-constant trigonometry done once. Every step
// is the engine's, in the engine's order, so the elevation is bit for bit the same.
class FixedBodyElevation {
 public:
  FixedBodyElevation(double latitude, double ra, double dec) : latitude_(latitude), ra_(ra), dec_(dec) {
    double phi = 0, y = 0;
    Set(phi, latitude * kDegToRad);
    Set(y, dec * kDegToRad);
    sinTerm_ = std::sin(y) * std::sin(phi);
    cosTerm_ = std::cos(y) * std::cos(phi);
  }

  double At(double lst) const {
    double H = 0, x = 0;
    Set(H, lst - ra_);
    steps::AddWhileBelow(H, 0.0, 24.0);  // no reduction from above
    Set(x, H * kDegToRad * 15);
    double s = 0;
    Set(s, sinTerm_ + cosTerm_ * std::cos(x));  // sine of the elevation
    if (s == 1.0) return Engine::EquatorialToHorizon(latitude_, lst, ra_, dec_).alt;  // zenith
    double a = 0, alt = 0;
    Set(a, Engine::ArcSin(s));
    Set(alt, a * kRadToDeg);
    return alt;
  }

 private:
  double latitude_, ra_, dec_;
  double sinTerm_ = 0, cosTerm_ = 0;
};

}  // namespace

void ComputeMinuteTable(Engine& engine, MinuteTable& table, DateTime day) {
  SkyState& sky = engine.sky;
  // 1. Clear the columns.
  table = MinuteTable{};
  // 2. Remember the sidereal time and the moment.
  const float rememberedLMST = sky.LMST;
  engine.SaveMoment();
  // 3. The start instant: 0h 10m GMT of the date.
  sky.Moment = DateTime(day.Date().Days() + kMinuteTableStart);
  // 4. Positions, CML III, Io phase and rise/set for the start instant.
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
  const double latitude = engine.Site().Latitude;
  const FixedBodyElevation jupiter(latitude, sky.JupRA, sky.JupDec);
  const FixedBodyElevation sun(latitude, sky.SunRA, sky.SunDec);
  // 5. Minute by minute, the right ascensions and declinations of the start instant.
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    Set(sky.LMST, sky.LMST + kSiderealHoursPerMinute);
    if (sky.LMST > 24) sky.LMST = sky.LMST - 24.0f;
    if (i < kMinutesPerDay) {
      Set(sky.JupAlt, jupiter.At(sky.LMST));
      Set(sky.SunAlt, sun.At(sky.LMST));
    } else {
      engine.ComputeHorizonCoords();  // the last minute leaves its azimuths in the sky state
    }
    float ha = 0;
    Set(ha, sky.LMST - sky.JupRA);
    if (ha < -12) ha = ha + 24.0f;
    if (ha > 12) ha = ha - 24.0f;
    table.JupHA[i] = ha;
    FloorDegrees(sky.JupAlt, table.JupAlt[i]);
    FloorDegrees(sky.SunAlt, table.SunAlt[i]);
    if (anglesOk) {
      FillAngle(CML0, i - 1, kCMLPerMinute, table.CML[i]);
      FillAngle(Io0, i - 1, kIoPerMinute, table.Io[i]);
    }
  }
  // 6. Put the sidereal time and the moment back.
  sky.LMST = rememberedLMST;
  engine.RestoreMoment();
}

void ComputeActivityFlags(const MinuteTable& minutes, const ModeTable& modes,
                          ActivityFlags& flags) {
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
