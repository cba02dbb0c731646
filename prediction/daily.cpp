#include "prediction/daily.h"

#include <array>
#include <utility>
#include <cmath>

#include "ephemeris/engine.h"
#include "ephemeris/numtext.h"
#include "ephemeris/steps.h"
#include "ephemeris/textformat.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"

namespace velmora {

const EventTable::Row kEventTableTitles = {"", "Begin", " End", "Begin", " End", "Begin", " End"};

void EventTable::SetRows(int count) { rows_.resize(count < 1 ? 1 : static_cast<size_t>(count)); }

const std::string& EventTable::Cell(int row, int column) const {
  static const std::string kEmpty;
  if (row < 0 || row >= Rows() || column < 0 || column >= kColumns) return kEmpty;
  return rows_[row][column];
}

void EventTable::SetCell(int row, int column, const std::string& text) {
  if (row < 0 || row >= Rows() || column < 0 || column >= kColumns) return;
  rows_[row][column] = text;
}

void ComputeReportEvents(const MinuteTable& minutes, const ModeTable& modes, float jupAltMin,
                         float sunAltMax, bool reportRunning, float reportMinDuration,
                         ActivityFlags& flags) {
  const int count = modes.PredictedModeCount();
  // 1. Window test, then the altitude rule on the minutes where Jupiter is too low or the Sun
  // too high.
  ComputeActivityFlags(minutes, modes, flags);
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    const float jupalt = minutes.JupAlt[i];
    const float sunalt = minutes.SunAlt[i];
    if (jupalt >= jupAltMin && sunalt <= sunAltMax) continue;
    for (int m = 1; m <= count; ++m) {
      int16_t& flag = flags.Flags[ActivityFlags::Position(m, i)];
      if (flag == 1) flag = -1;
    }
  }
  // 2. Minimum duration, during a report only.
  if (!reportRunning || !(reportMinDuration > 0)) return;
  for (int m = 1; m <= count; ++m) {
    int i = 1;
    while (i <= kMinutesPerDay) {
      if (flags.Get(m, i) != 1) {
        ++i;
        continue;
      }
      // j: the first minute after the run, never beyond 1440.
      int j = i + 1;
      while (j < kMinutesPerDay && flags.Get(m, j) == 1) ++j;
      if (j > kMinutesPerDay) j = kMinutesPerDay;
      if (static_cast<float>(j - i) < reportMinDuration) {
        for (int k = i; k < j; ++k) flags.Set(m, k, 0);
      }
      i = j + 1;
    }
  }
}

namespace {

// "hh:mm" of the minutes 0..1439 of the day, written once by FormatMinuteOfDay.
std::string MinuteText(int minute) {
  if (minute < 0 || minute >= kMinutesPerDay) return FormatMinuteOfDay(minute);
  static const std::array<std::string, kMinutesPerDay> kTexts = [] {
    std::array<std::string, kMinutesPerDay> t;
    for (int k = 0; k < kMinutesPerDay; ++k) t[k] = FormatMinuteOfDay(k);
    return t;
  }();
  return kTexts[static_cast<size_t>(minute)];
}

}  // namespace

void ExtractEvents(const ActivityFlags& flags, int m, EventTable& table, int row) {
  auto active = [&](int i) { return flags.Get(m, i) == 1; };
  int i = 0;
  // 1. The first active minute; one that would begin at minute 1440 is not reported.
  while (i < kMinutesPerDay && !active(i)) ++i;
  if (i >= kMinutesPerDay) {
    table.SetCell(row, 1, kNoEventText);
    return;
  }
  // 2.-4. Up to three begin/end pairs.
  for (int column = 1; column <= 5; column += 2) {
    if (column > 1) {
      if (i >= kMinutesPerDay) return;
      while (i < kMinutesPerDay && !active(i)) ++i;
      if (i >= kMinutesPerDay) return;
    }
    table.SetCell(row, column, MinuteText(i - 1));
    while (i < kMinutesPerDay && active(i)) ++i;
    table.SetCell(row, column + 1, MinuteText(i - 1));
  }
}

DailyPrediction::DailyPrediction(Engine& engine, const ModeTable& modes, MinuteTable& minutes,
                                 ActivityFlags& flags, const ReportSettings& report,
                                 SettingsStore& settings, MessageBoxes& boxes,
                                 PredictionDrawing& drawing)
    : engine_(engine),
      modes_(modes),
      minutes_(minutes),
      flags_(flags),
      report_(report),
      settings_(settings),
      boxes_(boxes),
      drawing_(&drawing) {}

namespace {

// The leading number of a limit text as a single; 0 when it has none or it does not fit.
float LimitValue(const std::string& text) {
  float v = 0.0f;
  steps::Set(v, ReadNumber(text));
  return v;
}

}  // namespace

bool DailyPrediction::DoPredictions() {
  // 1. Dates before 1900 are refused.
  const auto parts = PredictionDate.Parts();
  if (!parts) return false;
  if (parts->year < 1900) {
    boxes_.Show(kDatePriorTo1900Text, kSettingsApplication, MessageIcon::None);
    return false;
  }
  PredictionDrawing& draw = *drawing_;
  // 2.-4.
  draw.ClearGraphAndShowWait();
  engine_.SaveMoment();
  flags_.Clear();
  // 5. The minute table of the day.
  ComputeMinuteTable(engine_, minutes_, PredictionDate);
  // 6.-7. The limits, and their settings.
  JupAltMin = LimitValue(txtJupAltMin);
  SunAltMax = LimitValue(txtSunAltMax);
  // A limit is stored when it changed: a report computes day after day with the same two.
  for (const auto& [key, value] : {std::pair{&keys::ReportJupAltMin, JupAltMin},
                                   std::pair{&keys::ReportSunAltMax, SunAltMax}}) {
    if (settings_.Text(*key) != PlainSingle(value)) settings_.SetPlainSingle(*key, value);
  }
  // 8.-10.
  draw.DrawBackgroundAndTicks(minutes_);
  ComputeReportEvents(minutes_, modes_, JupAltMin, SunAltMax, ReportRunning,
                      report_.ReportMinDuration, flags_);
  draw.DrawModeBars(flags_);
  // 11. The table's rows and titles.
  const int count = modes_.PredictedModeCount();
  Grid.SetRows(count + 1);
  for (int r = 1; r <= count; ++r) {
    for (int c = 1; c < EventTable::kColumns; ++c) Grid.SetCell(r, c, "");
  }
  for (int c = 1; c < EventTable::kColumns; ++c) Grid.SetCell(0, c, kEventTableTitles[c]);
  // 12. Mode names, legend captions and events.
  for (int m = 1; m <= count; ++m) {
    Grid.SetCell(m, 0, modes_.Modes[m].Name);
    draw.SetLegendCaption(m - 1, modes_.Modes[m].Name);
    ExtractEvents(flags_, m, Grid, m);
  }
  // 13. HourBar, ending with SunAltBar, which reloads the limits from the settings store.
  draw.DrawHourBands(engine_.Site().TZOffset);
  draw.DrawSunStrip(minutes_);
  SunAltMax = 0.0f;
  steps::Set(SunAltMax, settings_.Number(keys::ReportSunAltMax));
  txtSunAltMax = PlainSingle(SunAltMax);
  JupAltMin = 0.0f;
  steps::Set(JupAltMin, settings_.Number(keys::ReportJupAltMin));
  txtJupAltMin = PlainSingle(JupAltMin);
  // 14.
  draw.HideWaitAndSolidLines();
  engine_.RestoreMoment();
  PredictedDate = PredictionDate.Date();
  return true;
}

}  // namespace velmora
