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

}  // namespace

void ComputeMinuteTable(Engine& engine, MinuteTable& table, DateTime day) {
  if (engine.Model() == SkyModel::Precise) {
    ComputePreciseMinuteTable(engine, table, day);
    return;
  }
  SkyState& sky = engine.sky;
  // 1. Clear the columns.
  table = MinuteTable{};
  // 2. Remember the sidereal time and the moment.
  const float rememberedLMST = sky.LMST;
  engine.SaveMoment();
  // 3. The start instant: 0h 00m GMT of the date.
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
  // The positions are held for the whole day: their trigonometry is done once.
  const HorizonBasis jupiter = Engine::MakeHorizonBasis(latitude, sky.JupDec);
  const HorizonBasis sun = Engine::MakeHorizonBasis(latitude, sky.SunDec);
  // 5. Minute by minute, the right ascensions and declinations of the start instant.
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    Set(sky.LMST, sky.LMST + kSiderealHoursPerMinute);
    if (sky.LMST > 24) sky.LMST = sky.LMST - 24.0f;
    if (i < kMinutesPerDay) {
      Set(sky.JupAlt, Engine::ElevationFromBasis(jupiter, sky.LMST, sky.JupRA));
      Set(sky.SunAlt, Engine::ElevationFromBasis(sun, sky.LMST, sky.SunRA));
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
