// SPDX-License-Identifier: GPL-3.0-or-later
// Per-call cost of the engine at one instant, with the heap allocations counted, and the
// latitude text round trip.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "ephemeris/engine.h"
#include "ephemeris/textformat.h"

namespace {
// Counts for the whole process, so a benchmark takes the difference of two readings.
std::atomic<long long> g_allocations{0};
}  // namespace

// The default new[] forwards here, so array allocations are counted too. A zero size asks malloc
// for one byte, because malloc(0) may return null, which would be thrown as bad_alloc.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so both forms of delete must return it
// with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace velmora {
namespace {

void BM_SiderealTimeAndSkyState(benchmark::State& state) {
  ObserverSite site;
  site.Latitude = 40.0f;
  site.Longitude = 90.0f;
  Engine engine(site);
  const DateTime start = *DateTime::FromParts(2026, 12, 18, 20, 0, 0);
  long long second = 0;
  // Warm up once so the text fields hold their (short, in-place) strings.
  engine.sky.Moment = start;
  engine.ComputeSiderealTime();
  engine.ComputeSkyState();
  const long long before = g_allocations.load();
  for (auto _ : state) {
    // One second further each round, wrapping after a day: second 14400 is midnight of December
    // 19, and 86400 is 20:00 on the 18th again.
    engine.sky.Moment = DateTime(start.Days() + static_cast<double>(second++ % 86400) / 86400.0);
    engine.ComputeSiderealTime();
    engine.ComputeSkyState();
    benchmark::DoNotOptimize(engine.sky.CML3);
  }
  // Read before the counters are touched, since adding an entry to their map can allocate.
  const long long allocations = g_allocations.load() - before;
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SiderealTimeAndSkyState);

void BM_LatitudeTextRoundTrip(benchmark::State& state) {
  double x = -33.8;
  for (auto _ : state) {
    std::string text = FormatLatitude(x);
    const float back = ParseLatitude(text);
    benchmark::DoNotOptimize(back);
    x += 1e-5;
    // Jumps back to the southern end, so long runs keep formatting changing latitudes between -89
    // and 89.
    if (x > 89.0) x = -89.0;
  }
}
BENCHMARK(BM_LatitudeTextRoundTrip);

void BM_LongitudeTextRoundTrip(benchmark::State& state) {
  double x = 0.5;
  for (auto _ : state) {
    std::string text = FormatLongitude(x);
    const float back = ParseLongitude(text);
    benchmark::DoNotOptimize(back);
    x += 1e-4;
    if (x > 359.0) x = 0.5;
  }
}
BENCHMARK(BM_LongitudeTextRoundTrip);

}  // namespace
}  // namespace velmora
