// SPDX-License-Identifier: GPL-3.0-or-later
// One day's prediction against a tight floor that computes exactly the same outputs.
//
// BM_DayFloor: the day written as tightly as it can be, here in the benchmark: the day's
// constants (sidereal time, positions, CML III, Io, rise and set, by the engine), the 2,880
// elevations with the same arcsine form (the last minute by the engine, which leaves its
// azimuths), the hour-angle, CML and Io columns, the flags of the five modes with the altitude
// limits, and the begin/end extraction into the event table. After the timed loop it checks
// that its outputs are those of the day, bit for bit.
// BM_DayPrediction: the day as the report runs it (Predict: minute table, flags, report events,
// the event table), for the same day and limits; after the timed loop it checks that the
// repeated runs gave bit-identical results.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "ephemeris/engine.h"
#include "ephemeris/textformat.h"
#include "prediction/daily.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "tests/support/memory_settings_backend.h"

namespace velmora {
namespace {

const ObserverSite kSite{29.6f, 81.5f, 0.0};
const DateTime kDay(38791.0);  // 2006-03-15
constexpr float kJupMin = 10.0f;
constexpr float kSunMax = -5.0f;

ModeTable ShippedModes() {
  ModeTable t;
  const EmissionMode modes[] = {{"Io-A", 200, 270, 205, 260}, {"Io-B", 105, 185, 80, 110},
                                {"Io-C", 300, 20, 225, 260},  {"Io-D", 0, 200, 95, 130},
                                {"Non-Io-A", 230, 280, 0, 360}};
  // The table is filled from index 1, the numbering that the loops over modes use.
  for (int m = 0; m < 5; ++m) t.Modes[m + 1] = modes[m];
  t.ModeCount = 5;
  t.ModesLoaded = true;
  return t;
}

// ---------------------------------------------------------------- the floor

// Elevation in degrees with the arcsine as arctangent(s / sqrt(1 - s^2)), the zenith's s == 1
// as the ten-digit right angle.
inline double FloorElevation(const HorizonBasis& b, double lst, double ra) {
  double H = lst - ra;
  if (H < 0) H += 24.0;
  const double x = H * kDegToRad * 15;
  const double s = b.sinSin + b.cosCos * std::cos(x);
  double a;
  if (s == 1.0) {
    a = 1.570796327;
  } else if (std::fabs(s) < 1) {
    a = std::atan(s / std::sqrt(1 - s * s));
  } else {
    a = s > 0 ? 1.570796326794895 : -1.570796326794895;
  }
  return a * kRadToDeg;
}

struct FloorOutputs {
  MinuteTable minutes;
  ActivityFlags flags;
  EventTable grid;
};

// "hh:mm" of every minute of the day, made once.
const std::array<std::string, kMinutesPerDay>& MinuteTexts() {
  static const std::array<std::string, kMinutesPerDay> texts = [] {
    std::array<std::string, kMinutesPerDay> t;
    for (int k = 0; k < kMinutesPerDay; ++k) t[k] = FormatMinuteOfDay(k);
    return t;
  }();
  return texts;
}

void FloorDay(Engine& e, const ModeTable& modes, FloorOutputs& out) {
  SkyState& sky = e.sky;
  const float lmst = sky.LMST;
  const DateTime moment = sky.Moment;
  // The day's constants.
  sky.Moment = DateTime(kDay.Days());
  e.ComputeSiderealTime();
  e.ComputeSunJupiterPositions();
  e.ComputeCML3(sky.Moment);
  e.ComputeIoPhase(sky.DaysSince1900);
  e.ComputeRiseSet();
  const double cml0 = sky.CML3, io0 = sky.IoPhase;
  const HorizonBasis jup = Engine::MakeHorizonBasis(kSite.Latitude, sky.JupDec);
  const HorizonBasis sun = Engine::MakeHorizonBasis(kSite.Latitude, sky.SunDec);
  const double jupRA = sky.JupRA, sunRA = sky.SunRA;
  // The columns.
  MinuteTable& t = out.minutes;
  float lst = sky.LMST;
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    lst = static_cast<float>(static_cast<double>(lst) + 0.016712298);
    if (lst > 24) lst -= 24.0f;
    double ja, sa;
    if (i < kMinutesPerDay) {
      ja = FloorElevation(jup, lst, jupRA);
      sa = FloorElevation(sun, lst, sunRA);
    } else {
      sky.LMST = lst;
      e.ComputeHorizonCoords();
      ja = sky.JupAlt;
      sa = sky.SunAlt;
    }
    t.JupAlt[i] = static_cast<int16_t>(std::floor(ja));
    t.SunAlt[i] = static_cast<int16_t>(std::floor(sa));
    float ha = static_cast<float>(lst - jupRA);
    if (ha < -12) ha += 24.0f;
    if (ha > 12) ha -= 24.0f;
    t.JupHA[i] = ha;
    double c = std::floor(cml0 + (i - 1) * 0.6045389117618717);
    while (c > 360) c -= 360;
    t.CML[i] = static_cast<int16_t>(c);
    double io = std::floor(io0 + (i - 1) * 0.14132278123233466);
    while (io > 360) io -= 360;
    t.Io[i] = static_cast<int16_t>(io);
  }
  sky.LMST = lmst;
  sky.Moment = moment;
  // The flags of the modes: window met 1, met but excluded by a limit -1.
  const int count = modes.PredictedModeCount();
  std::array<std::array<uint8_t, 361>, kFlagModes> cmlOk{}, ioOk{};
  for (int m = 0; m < count; ++m) {
    const EmissionMode& mode = modes.Modes[m + 1];
    for (int v = 0; v <= 360; ++v) {
      cmlOk[m][v] = mode.CMLHigh >= mode.CMLLow ? (v >= mode.CMLLow && v <= mode.CMLHigh)
                                                : (v >= mode.CMLLow || v <= mode.CMLHigh);
      ioOk[m][v] = v >= mode.IoLow && v <= mode.IoHigh;
    }
  }
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    const int16_t met = (t.JupAlt[i] >= kJupMin && t.SunAlt[i] <= kSunMax) ? 1 : -1;
    int16_t* f = &out.flags.Flags[ActivityFlags::Position(1, i)];
    for (int m = 0; m < count; ++m) f[m] = (cmlOk[m][t.CML[i]] & ioOk[m][t.Io[i]]) ? met : 0;
  }
  // The event table: titles, and for each mode up to three runs of 1 that begin before minute
  // 1440, "hh:mm" of their first minute - 1 and of the minute after them - 1.
  const auto& texts = MinuteTexts();
  EventTable grid;
  grid.SetRows(count + 1);
  for (int c = 1; c < EventTable::kColumns; ++c) grid.SetCell(0, c, kEventTableTitles[c]);
  const int16_t* flags = out.flags.Flags.data();
  for (int m = 1; m <= count; ++m) {
    grid.SetCell(m, 0, modes.Modes[m].Name);
    const auto active = [&](int i) { return flags[(m - 1) + kFlagModes * i] == 1; };
    int i = 0, column = 1;
    while (column <= 5) {
      while (i < kMinutesPerDay && !active(i)) ++i;
      if (i >= kMinutesPerDay) break;
      grid.SetCell(m, column, texts[i - 1]);
      while (i < kMinutesPerDay && active(i)) ++i;
      grid.SetCell(m, column + 1, texts[i - 1]);
      column += 2;
    }
    if (column == 1) grid.SetCell(m, 1, kNoEventText);
  }
  out.grid = std::move(grid);
}

// The day as the report predicts it.
std::optional<DayResult> Day(Engine& e, const ModeTable& modes) {
  return Predict(PredictionContext{e, modes}, kDay, DayLimits{kJupMin, kSunMax, false, 0.0f});
}

// The floor's outputs and the engine's sky state after it are the day's.
bool SameAsTheDay(const FloorOutputs& f, const Engine& floorEngine) {
  Engine e(kSite);
  const ModeTable modes = ShippedModes();
  const std::optional<DayResult> d = Day(e, modes);
  return d && std::memcmp(&f.minutes, &d->Minutes, sizeof(MinuteTable)) == 0 &&
         f.flags == d->Flags && f.grid == d->Grid && floorEngine.sky.JupAz == e.sky.JupAz &&
         floorEngine.sky.SunAz == e.sky.SunAz && floorEngine.sky.JupAlt == e.sky.JupAlt &&
         floorEngine.sky.CML3 == e.sky.CML3 && floorEngine.sky.SunRise == e.sky.SunRise;
}

void BM_DayFloor(benchmark::State& state) {
  Engine e(kSite);
  const ModeTable modes = ShippedModes();
  FloorOutputs out;
  for (auto _ : state) {
    FloorDay(e, modes, out);
    benchmark::DoNotOptimize(out);
  }
  if (!SameAsTheDay(out, e)) state.SkipWithError("the floor's outputs are not the day's");
  state.SetLabel("the day's outputs, tightly");
}
BENCHMARK(BM_DayFloor);

void BM_DayPrediction(benchmark::State& state) {
  Engine e(kSite);
  const ModeTable modes = ShippedModes();
  const std::optional<DayResult> first = Day(e, modes);
  std::optional<DayResult> r;
  for (auto _ : state) {
    r = Day(e, modes);
    benchmark::DoNotOptimize(r);
  }
  if (!first || !r || std::memcmp(&r->Minutes, &first->Minutes, sizeof(MinuteTable)) != 0 ||
      !(r->Flags == first->Flags) || !(r->Grid == first->Grid)) {
    state.SkipWithError("repeated runs of the same day gave different tables");
  }
}
BENCHMARK(BM_DayPrediction);

void BM_DoPredictions(benchmark::State& state) {
  Engine e(kSite);
  const ModeTable modes = ShippedModes();
  MinuteTable minutes;
  ActivityFlags flags;
  ReportSettings report;
  MemorySettingsBackend backend;
  SettingsStore store(backend, "/opt/velmora");
  struct NoBoxes : MessageBoxes {
    void Show(const std::string&, const std::string&, MessageIcon) override {}
  } boxes;
  NoPredictionDrawing drawing;
  DailyPrediction day(e, modes, minutes, flags, report, store, drawing);
  day.PredictionDate = kDay;
  day.JupiterMinimumText = "10";
  day.SunMaximumText = "-5";
  for (auto _ : state) {
    day.DoPredictions();
    benchmark::DoNotOptimize(day.Grid);
  }
}
BENCHMARK(BM_DoPredictions);

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The minute table alone (its share of the day).
void BM_MinuteTable(benchmark::State& state) {
  Engine e(kSite);
  MinuteTable t;
  for (auto _ : state) {
    ComputeMinuteTable(e, t, kDay);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_MinuteTable);

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The flags and the report events alone, on a computed minute table.
void BM_FlagsAndEvents(benchmark::State& state) {
  Engine e(kSite);
  const ModeTable modes = ShippedModes();
  DayResult r;
  ComputeMinuteTable(e, r.Minutes, kDay);
  for (auto _ : state) {
    ComputeReportEvents(r.Minutes, modes, kJupMin, kSunMax, false, 0.0f, r.Flags);
    benchmark::DoNotOptimize(r.Flags);
  }
}
BENCHMARK(BM_FlagsAndEvents);

void BM_Extraction(benchmark::State& state) {
  Engine e(kSite);
  const ModeTable modes = ShippedModes();
  DayResult r = *Day(e, modes);
  for (auto _ : state) {
    for (int m = 1; m <= 5; ++m) ExtractEvents(r.Flags, m, r.Grid, m);
    benchmark::DoNotOptimize(r.Grid);
  }
}
BENCHMARK(BM_Extraction);

}  // namespace
}  // namespace velmora
