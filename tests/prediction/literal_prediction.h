// SPDX-License-Identifier: GPL-3.0-or-later
// The day's prediction exactly as the algorithms are written, step by step, with the engine's
// own horizon transform for every minute and plain loops: the reference the library and the
// command line are held to.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ephemeris/engine.h"
#include "ephemeris/textformat.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"

namespace velmora::testing {

inline void LiteralMinuteTable(Engine& e, MinuteTable& t, DateTime day) {
  t = MinuteTable{};
  const float lmst = e.sky.LMST;
  e.SaveMoment();
  e.sky.Moment = DateTime(std::floor(day.Days()));
  e.ComputeSiderealTime();
  e.ComputeSunJupiterPositions();
  e.ComputeCML3(e.sky.Moment);
  e.ComputeIoPhase(e.sky.DaysSince1900);
  e.ComputeRiseSet();
  const double CML0 = e.sky.CML3, Io0 = e.sky.IoPhase;
  for (int i = 1; i <= 1440; ++i) {
    e.sky.LMST = static_cast<float>(e.sky.LMST + 0.016712298);
    if (e.sky.LMST > 24) e.sky.LMST -= 24;
    e.ComputeHorizonCoords();
    float ha = static_cast<float>(e.sky.LMST - e.sky.JupRA);
    if (ha < -12) ha += 24;
    if (ha > 12) ha -= 24;
    t.JupHA[i] = ha;
    t.JupAlt[i] = static_cast<int16_t>(std::floor(e.sky.JupAlt));
    t.SunAlt[i] = static_cast<int16_t>(std::floor(e.sky.SunAlt));
    double c = std::floor(CML0 + (i - 1) * 0.6045389117618717);
    while (c > 360) c -= 360;
    t.CML[i] = static_cast<int16_t>(c);
    double io = std::floor(Io0 + (i - 1) * 0.14132278123233466);
    while (io > 360) io -= 360;
    t.Io[i] = static_cast<int16_t>(io);
  }
  e.sky.LMST = lmst;
  e.RestoreMoment();
}

// With whole degrees the margins of the activity test make the bounds inclusive.
inline bool LiteralActive(const EmissionMode& m, int cml, int io) {
  if (io < m.IoLow || io > m.IoHigh) return false;
  if (m.CMLHigh >= m.CMLLow) return cml >= m.CMLLow && cml <= m.CMLHigh;
  return cml >= m.CMLLow || cml <= m.CMLHigh;
}

// The event table's rows (titles first) for one day, limits and modes (at most six rows).
inline std::vector<std::array<std::string, 7>> LiteralEventRows(const ObserverSite& site,
                                                                 DateTime day,
                                                                 const ModeTable& modes,
                                                                 float jupMin, float sunMax) {
  Engine e(site);
  MinuteTable t;
  LiteralMinuteTable(e, t, day);
  std::vector<std::array<std::string, 7>> rows;
  rows.push_back({"", "Begin", " End", "Begin", " End", "Begin", " End"});
  const int count = modes.ModesLoaded ? std::min<int>(modes.ModeCount, 6) : 0;
  for (int m = 1; m <= count; ++m) {
    const EmissionMode& mode = modes.Modes[m];
    std::array<int, 1441> flag{};
    for (int i = 1; i <= 1440; ++i) {
      if (LiteralActive(mode, t.CML[i], t.Io[i])) {
        flag[i] = (t.JupAlt[i] >= jupMin && t.SunAlt[i] <= sunMax) ? 1 : -1;
      }
    }
    std::array<std::string, 7> row{mode.Name, "", "", "", "", "", ""};
    // Runs of 1 whose first minute is below 1440; begin = first minute - 1, end = the minute
    // after the run - 1, at most 1439.
    int shown = 0, i = 1;
    while (i < 1440 && shown < 3) {
      if (flag[i] != 1) {
        ++i;
        continue;
      }
      int j = i;
      while (j < 1440 && flag[j] == 1) ++j;
      row[1 + 2 * shown] = FormatMinuteOfDay(i - 1);
      row[2 + 2 * shown] = FormatMinuteOfDay(j - 1);
      ++shown;
      i = j;
    }
    if (shown == 0) row[1] = "NONE";
    rows.push_back(row);
  }
  return rows;
}

}  // namespace velmora::testing
