// One day's prediction against the floor set by its 2,880 horizon transforms.
//
// BM_ReferenceHorizonLoop: only the transforms of one day (Sun and Jupiter for each of 1440
// minutes, elevation and azimuth), the day-constant trigonometry done once.
// BM_DayPrediction: ComputeMinuteTable + ComputeActivityFlags + ComputeReportEvents + the
// extraction into the event table, for the same day; after the timed loop it checks that the
// repeated runs gave bit-identical tables.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "ephemeris/engine.h"
#include "prediction/daily.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"

namespace velmora {
namespace {

const ObserverSite kSite{29.6f, 81.5f, 0.0};
const DateTime kDay(38791.0);  // 2006-03-15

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

// Sine and cosine of the declination are kept ready because the reference loop holds them constant
// for the day.
struct Body {
  double ra, sinDec, cosDec;
};

void BM_ReferenceHorizonLoop(benchmark::State& state) {
  Engine e(kSite);
  // Starts at the same offset into the day as the minute table, so that both cover the same span.
  e.sky.Moment = DateTime(kDay.Days() + kMinuteTableStart);
  e.ComputeSiderealTime();
  e.ComputeSunJupiterPositions();
  const double phi = kSite.Latitude * kDegToRad;
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
  const Body bodies[2] = {
      {e.sky.JupRA, std::sin(e.sky.JupDec * kDegToRad), std::cos(e.sky.JupDec * kDegToRad)},
      {e.sky.SunRA, std::sin(e.sky.SunDec * kDegToRad), std::cos(e.sky.SunDec * kDegToRad)}};
  const float lmst0 = e.sky.LMST;
  for (auto _ : state) {
    float lst = lmst0;
    double sum = 0;
    for (int i = 1; i <= kMinutesPerDay; ++i) {
      // One clock minute adds slightly more than 1/60 sidereal hour: 1440 steps make about 24.066
      // hours, so the wrap below is needed whatever the start. The step comes before the use, so
      // minute 1 lies one step after the start.
      lst = static_cast<float>(lst + 0.016712298);
      if (lst > 24) lst -= 24;
      for (const Body& b : bodies) {
        double H = lst - b.ra;
        if (H < 0) H += 24;
        // Hours become degrees at 15 per hour and then radians: an hour angle of 6 gives 90
        // degrees, where cx is close to 0.
        const double x = H * kDegToRad * 15;
        const double sx = std::sin(x), cx = std::cos(x);
        const double s = b.sinDec * sinPhi + b.cosDec * cosPhi * cx;
        const double a = std::asin(s);
        const double q = (b.sinDec - sinPhi * s) / (cosPhi * std::cos(a));
        double A = std::acos(q);
        // acos yields only 0 to 180 degrees. A positive sine means the body is past the meridian,
        // in the west, so the angle is mirrored: 100 becomes 260.
        if (sx > 0) A = 2 * M_PI - A;
        // Adding up both angles makes every transform count towards the result, so the compiler
        // cannot drop any of them.
        sum += a * kRadToDeg + A * kRadToDeg;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel("2880 horizon transforms");
}
BENCHMARK(BM_ReferenceHorizonLoop);

struct DayResult {
  MinuteTable minutes;
  ActivityFlags flags;
  EventTable grid;
};

// The order matters: the events are computed from the minute table, and the extraction reads the
// flags that ComputeReportEvents fills.
void RunDay(Engine& e, const ModeTable& modes, DayResult& r) {
  ComputeMinuteTable(e, r.minutes, kDay);
  // The window test runs inside ComputeReportEvents, as in the window's prediction.
  ComputeReportEvents(r.minutes, modes, 10.0f, -5.0f, false, 0.0f, r.flags);
  const int count = modes.PredictedModeCount();
  // Modes go in rows 1 to count, so one more row is needed for row 0.
  r.grid.SetRows(count + 1);
  for (int m = 1; m <= count; ++m) {
    // The same grid is used again on every run, so the cells are emptied first. Otherwise text
    // from an earlier run could remain where this one writes nothing.
    for (int c = 1; c < EventTable::kColumns; ++c) r.grid.SetCell(m, c, "");
    r.grid.SetCell(m, 0, modes.Modes[m].Name);
    ExtractEvents(r.flags, m, r.grid, m);
  }
}

void BM_DayPrediction(benchmark::State& state) {
  Engine e(kSite);
  const ModeTable modes = ShippedModes();
  // The first result is kept as the reference, while r is overwritten by each timed run.
  DayResult first, r;
  RunDay(e, modes, first);
  for (auto _ : state) {
    RunDay(e, modes, r);
    benchmark::DoNotOptimize(r.grid);
  }
  // The minute table is compared byte by byte, so a difference in the last bit of a value is
  // enough to fail. The check stands outside the loop and adds nothing to the measured time.
  if (std::memcmp(&r.minutes, &first.minutes, sizeof(MinuteTable)) != 0 || !(r.flags == first.flags) ||
      !(r.grid == first.grid)) {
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
  DailyPrediction day(e, modes, minutes, flags, report, store, boxes, drawing);
  day.PredictionDate = kDay;
  // The same limits that RunDay passes as 10 and -5, here as text because these fields hold what a
  // user would type.
  day.txtJupAltMin = "10";
  day.txtSunAltMax = "-5";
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
  // Computed once outside the loop, so its cost is left out of the measurement.
  ComputeMinuteTable(e, r.minutes, kDay);
  for (auto _ : state) {
    ComputeActivityFlags(r.minutes, modes, r.flags);
    ComputeReportEvents(r.minutes, modes, 10.0f, -5.0f, false, 0.0f, r.flags);
    benchmark::DoNotOptimize(r.flags);
  }
}
BENCHMARK(BM_FlagsAndEvents);

void BM_Extraction(benchmark::State& state) {
  Engine e(kSite);
  const ModeTable modes = ShippedModes();
  DayResult r;
  // One full run fills the flags and sizes the grid; the timed loop then writes into rows that
  // already exist.
  RunDay(e, modes, r);
  for (auto _ : state) {
    // The fixed 5 matches the number of modes in ShippedModes and must change with it.
    for (int m = 1; m <= 5; ++m) ExtractEvents(r.flags, m, r.grid, m);
    benchmark::DoNotOptimize(r.grid);
  }
}
BENCHMARK(BM_Extraction);

}  // namespace
}  // namespace velmora
