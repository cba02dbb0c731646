// SPDX-License-Identifier: GPL-3.0-or-later
// The precise model's day against the classic model's day, in the same run: the minute table,
// the flags, the report events and the extraction, a different day each round (a day's
// places are computed once per date, so repeating one date would leave that work out). The
// heap allocations of each round are counted (allocs_per_iteration: per day, per sky state).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "ephemeris/engine.h"
#include "prediction/daily.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace velmora {
namespace {

const DateTime kFirstDay(46023.0);  // 2026-01-01

ModeTable ShippedModes() {
  ModeTable t;
  const EmissionMode modes[] = {{"Io-A", 200, 270, 205, 260}, {"Io-B", 105, 185, 80, 110},
                                {"Io-C", 300, 20, 225, 260},  {"Io-D", 0, 200, 95, 130},
                                {"Non-Io-A", 230, 280, 0, 360}};
  for (int m = 0; m < 5; ++m) t.Modes[m + 1] = modes[m];
  t.ModeCount = 5;
  t.ModesLoaded = true;
  return t;
}

struct Day {
  MinuteTable minutes;
  ActivityFlags flags;
  EventTable grid;
};

void RunDay(Engine& e, const ModeTable& modes, DateTime date, Day& r) {
  ComputeMinuteTable(e, r.minutes, date);
  ComputeReportEvents(r.minutes, modes, 10.0f, -5.0f, false, 0.0f, r.flags);
  const int count = modes.PredictedModeCount();
  r.grid.SetRows(count + 1);
  for (int m = 1; m <= count; ++m) {
    for (int c = 1; c < EventTable::kColumns; ++c) r.grid.SetCell(m, c, "");
    r.grid.SetCell(m, 0, modes.Modes[m].Name);
    ExtractEvents(r.flags, m, r.grid, m);
  }
}

void DayBenchmark(benchmark::State& state, SkyModel model) {
  ObserverSite site{29.6f, 81.5f, 0.0};
  site.Model = model;
  Engine e(site);
  const ModeTable modes = ShippedModes();
  static Day r;  // large: kept off the stack
  RunDay(e, modes, kFirstDay, r);
  long long k = 1;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    RunDay(e, modes, kFirstDay.AddDays(static_cast<double>(k++ % 366)), r);
    benchmark::DoNotOptimize(r.grid);
  }
  const double days = static_cast<double>(state.iterations());
  state.counters["allocs_per_iteration"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / days);
}

void BM_ClassicDay(benchmark::State& state) { DayBenchmark(state, SkyModel::Classic); }
void BM_PreciseDay(benchmark::State& state) { DayBenchmark(state, SkyModel::Precise); }
BENCHMARK(BM_ClassicDay);
BENCHMARK(BM_PreciseDay);

// The sky state of one instant under the precise model (the console's tick), its day held.
void BM_PreciseSkyState(benchmark::State& state) {
  ObserverSite site{40.0f, 90.0f, 0.0};
  site.Model = SkyModel::Precise;
  Engine engine(site);
  const DateTime start = *DateTime::FromParts(2026, 12, 18, 0, 0, 0);
  engine.sky.Moment = start;
  engine.ComputeSiderealTime();
  engine.ComputeSkyState();
  long long second = 0;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    engine.sky.Moment = DateTime(start.Days() + static_cast<double>(second++ % 86400) / 86400.0);
    engine.ComputeSiderealTime();
    engine.ComputeSkyState();
    benchmark::DoNotOptimize(engine.sky.CML3);
  }
  state.counters["allocs_per_iteration"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PreciseSkyState);

}  // namespace
}  // namespace velmora
