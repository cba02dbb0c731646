// SPDX-License-Identifier: GPL-3.0-or-later
// The minute table and flags of the precise model: every column of minute i at the instant the
// minute names, from the day's interpolated places, tested on the real values.
#include <cmath>

#include "ephemeris/engine.h"
#include "ephemeris/steps.h"
#include "prediction/minute_table.h"

namespace velmora {
namespace {

// floor(x) into 16 bits; unchanged for a value it cannot hold.
void Floor16(double x, int16_t& out) {
  if (!std::isfinite(x)) return;
  const double f = std::floor(x);
  if (f < -32768.0 || f > 32767.0) return;
  out = static_cast<int16_t>(f);
}

}  // namespace

void ComputePreciseMinuteTable(Engine& engine, MinuteTable& table, DateTime day) {
  SkyState& sky = engine.sky;
  table = MinuteTable{};
  table.Precise = true;
  const float rememberedLMST = sky.LMST;
  engine.SaveMoment();
  // The day's first minute: its whole sky state (positions, angles, rise and set).
  sky.Moment = DateTime(day.Date().Days() + kMinuteTableStart);
  engine.ComputeSiderealTime();
  engine.ComputeSkyState();
  if (std::isfinite(sky.Moment.Days())) {
    const precise::PreciseDay& d = engine.PreciseDayOf(sky.Moment);
    for (int i = 1; i <= kMinutesPerDay; ++i) {
      double sunAlt = 0, jupAlt = 0, jupHA = 0, cmlValue = 0, ioValue = 0;
      d.Minute(60.0 * (i - 1), sunAlt, jupAlt, jupHA, cmlValue, ioValue);
      float cml = 0, io = 0;
      steps::Set(cml, cmlValue);
      steps::Set(io, ioValue);
      table.CMLReal[i] = cml;
      table.IoReal[i] = io;
      table.SunAltReal[i] = sunAlt;
      table.JupAltReal[i] = jupAlt;
      table.JupHA[i] = static_cast<float>(jupHA);
      Floor16(cml, table.CML[i]);
      Floor16(io, table.Io[i]);
      Floor16(sunAlt, table.SunAlt[i]);
      Floor16(jupAlt, table.JupAlt[i]);
    }
  }
  sky.LMST = rememberedLMST;
  engine.RestoreMoment();
}

void ComputePreciseActivityFlags(const MinuteTable& minutes, const ModeTable& modes,
                                 ActivityFlags& flags) {
  const int count = modes.PredictedModeCount();
  for (int m = 1; m <= count; ++m) {
    const EmissionMode& mode = modes.Modes[m];
    for (int i = 1; i <= kMinutesPerDay; ++i) {
      const bool active = ModeActiveOnAngles(mode, minutes.CMLReal[i], minutes.IoReal[i]);
      flags.Flags[ActivityFlags::Position(m, i)] = active ? 1 : 0;
    }
  }
}

void ApplyPreciseLimits(const MinuteTable& minutes, int modeCount, float jupAltMin,
                        float sunAltMax, ActivityFlags& flags) {
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    if (minutes.JupAltReal[i] >= jupAltMin && minutes.SunAltReal[i] <= sunAltMax) continue;
    for (int m = 1; m <= modeCount; ++m) {
      int16_t& flag = flags.Flags[ActivityFlags::Position(m, i)];
      if (flag == 1) flag = -1;
    }
  }
}

}  // namespace velmora
