// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/graph.h"

#include <cmath>

#include "ephemeris/datetime.h"
#include "ephemeris/numtext.h"

namespace velmora {
namespace {

// Altitude colour factors: green from 200 at the horizon, blue from 0, toward white overhead.
constexpr double kGreenPerDegree = 0.6;
constexpr double kGreenAtHorizon = 200.0;
constexpr double kBluePerDegree = 2.8;

uint8_t Channel(double v) {
  const auto rounded = RoundHalfEven(v, -1000000, 1000000);
  if (!rounded) return 0;
  if (*rounded < 0) return 0;
  if (*rounded > 255) return 255;
  return static_cast<uint8_t>(*rounded);
}

// Ticks: every 20 minutes in light grey (the 72nd on the right edge), every hour in dark red.
constexpr int kTwentyMinuteTicks = 72;
constexpr double kSecondsPerTwentyMinutes = 1200.0;
constexpr int kHourTicks = 23;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kHoursPerDay = 24.0;

}  // namespace

Rgb AltitudeColour(double a, Rgb below) {
  if (!(a >= 0.0)) return below;
  return Rgb{255, Channel(kGreenPerDegree * a + kGreenAtHorizon), Channel(kBluePerDegree * a)};
}

PredictionGraph::PredictionGraph() = default;

void PredictionGraph::Clear() {
  items_.clear();
  Changed();
}

void PredictionGraph::ClearGraphAndShowWait() {
  items_.clear();
  WaitVisible = true;
  Changed();
}

void PredictionGraph::DrawBackgroundAndTicks(const MinuteTable& minutes) {
  // The background: one box per minute in the colour of Jupiter's altitude.
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    items_.push_back(GraphBox{GraphSpace::Minutes, static_cast<double>(i - 1), 1.0,
                              static_cast<double>(i), 0.0,
                              AltitudeColour(minutes.JupAlt[i], kBelowHorizonBlue)});
  }
  // The ticks, in the second coordinate system.
  for (int k = 1; k <= kTwentyMinuteTicks; ++k) {
    const double x = kSecondsPerTwentyMinutes * k;
    items_.push_back(GraphLine{GraphSpace::Seconds, x, kTickTop, x, kTickBottom, kTickGrey});
  }
  for (int h = 1; h <= kHourTicks; ++h) {
    const double x = kSecondsPerHour * h;
    items_.push_back(GraphLine{GraphSpace::Seconds, x, kTickTop, x, kTickBottom, kHourTickRed});
  }
  Changed();
}

void PredictionGraph::DrawModeBars(const ActivityFlags& flags) {
  // Minute i's bar covers seconds 60(i - 1)..60 i, over its own background box.
  // Excluded minutes (-1) are drawn too; slots in order 1..6, so a later one covers the overlap.
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    for (int m = 1; m <= kFlagModes; ++m) {
      if (flags.Get(m, i) == 0) continue;
      items_.push_back(GraphBox{GraphSpace::Seconds, kSecondsPerMinute * (i - 1), m + 0.5,
                                kSecondsPerMinute * i, m + 2.0,
                                LegendColour[static_cast<size_t>(m - 1)]});
    }
  }
  Changed();
}

void PredictionGraph::SetLegendCaption(int index, const std::string& name) {
  if (index < 0 || index >= kFlagModes) return;
  LegendCaption[static_cast<size_t>(index)] = name;
  Changed();
}

void PredictionGraph::DrawHourBands(double tzOffset) {
  items_.push_back(GraphBox{GraphSpace::Seconds, 0.0, 0.0, kSecondsWide, kGmtBandBottom,
                            kGmtBandGreen});
  items_.push_back(GraphBox{GraphSpace::Seconds, 0.0, kLocalBandTop, kSecondsWide,
                            kSecondsSpaceHeight, kLocalBandGrey});
  for (int h = 1; h <= kHourTicks; ++h) {
    const double x = kSecondsPerHour * h;
    items_.push_back(GraphText{x, kHourTextTopGmt, PlainNumber(h), kHourTextBlack, kHourTextSize});
    // The local hour under it. A local hour from 23 up to 24 stays as it is (23.5 with an
    // offset of +0.5), so only a full 24 hours is taken off.
    double L = h + tzOffset;
    if (L < 0) L += kHoursPerDay;
    if (L >= kHoursPerDay) L -= kHoursPerDay;
    items_.push_back(GraphText{x, kHourTextTopLocal, PlainNumber(L), kHourTextBlack, kHourTextSize});
  }
  Changed();
}

void PredictionGraph::DrawSunStrip(const MinuteTable& minutes) {
  strip_.clear();
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    strip_.push_back(StripBox{static_cast<double>(i - 1), 1.0, static_cast<double>(i), 0.0,
                              AltitudeColour(minutes.SunAlt[i], kSunBelowBlack)});
  }
  Changed();
}

void PredictionGraph::HideWaitAndSolidLines() {
  WaitVisible = false;
  SolidLines = true;
  Changed();
}

int PointerMinute(double x) {
  const auto k = RoundHalfEven(x / kSecondsPerMinute, 0, kMinutesPerDay);
  if (k) return static_cast<int>(*k);
  return x > 0 ? kMinutesPerDay : 0;
}

PointerReadOut ReadOutAt(const MinuteTable& minutes, double x) {
  if (!std::isfinite(x) || x < 0) x = 0;
  const int k = PointerMinute(x);
  PointerReadOut r;
  r.TimeAxisCaption = "GMT: " + FormatDate(DateTime(x / kSecondsWide), "HH:nn");
  r.JupiterHourAngleCaption = "Jup HA " + FormatSingle(minutes.JupHA[static_cast<size_t>(k)], "00.0");
  r.JupiterElevationCaption = "Jup Alt " + FormatNumber(minutes.JupAlt[static_cast<size_t>(k)], "00") + " deg.";
  r.SunElevationCaption = "Sun Alt " + FormatNumber(minutes.SunAlt[static_cast<size_t>(k)], "00") + " deg";
  return r;
}

}  // namespace velmora
