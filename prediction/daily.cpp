// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/daily.h"

#include <array>
#include <optional>
#include <utility>
#include <cmath>

#include "ephemeris/engine.h"
#include "ephemeris/numtext.h"
#include "ephemeris/steps.h"
#include "ephemeris/textformat.h"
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
  // Window test, then the altitude rule on the minutes where Jupiter is too low or the Sun
  // too high (met becomes -1), in one pass over the minutes. Each mode's test is two tables over
  // the whole degrees 0..360 of the minute table.
  std::array<ModeWindow, kFlagModes> windows{};
  std::array<std::array<uint8_t, 361>, kFlagModes> cmlOk, ioOk;
  for (int m = 0; m < count; ++m) {
    windows[m] = ModeWindow::Of(modes.Modes[m + 1]);
    for (int v = 0; v <= 360; ++v) {
      cmlOk[m][v] = windows[m].CmlOk(v) ? 1 : 0;
      ioOk[m][v] = windows[m].IoOk(v) ? 1 : 0;
    }
  }
  // A precise table is tested on its real angles and altitudes.
  if (minutes.Precise) {
    ComputePreciseActivityFlags(minutes, modes, flags);
    ApplyPreciseLimits(minutes, count, jupAltMin, sunAltMax, flags);
  }
  for (int i = 1; i <= kMinutesPerDay && !minutes.Precise; ++i) {
    const int c = minutes.CML[i], io = minutes.Io[i];
    const bool inTables = c >= 0 && c <= 360 && io >= 0 && io <= 360;
    const float jupalt = minutes.JupAlt[i];
    const float sunalt = minutes.SunAlt[i];
    const int16_t met = (jupalt >= jupAltMin && sunalt <= sunAltMax) ? 1 : -1;
    int16_t* flag = &flags.Flags[ActivityFlags::Position(1, i)];
    for (int m = 0; m < count; ++m) {
      const bool active = inTables ? (cmlOk[m][c] & ioOk[m][io]) != 0 : windows[m].Active(c, io);
      flag[m] = active ? met : int16_t{0};
    }
  }
  // Minimum duration, during a report only.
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
  // The first active minute; one that would begin at minute 1440 is not reported.
  while (i < kMinutesPerDay && !active(i)) ++i;
  if (i >= kMinutesPerDay) {
    table.SetCell(row, 1, kNoEventText);
    return;
  }
  // Up to three begin/end pairs.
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
                                 SettingsStore& settings, PredictionDrawing& drawing)
    : engine_(engine),
      modes_(modes),
      minutes_(minutes),
      flags_(flags),
      report_(report),
      settings_(settings),
      drawing_(&drawing) {}

float LimitValue(const std::string& text) {
  float v = 0.0f;
  steps::Set(v, ReadNumber(text));
  return v;
}

float LimitAsShown(float limit) { return LimitValue(PlainSingle(limit)); }

std::optional<DayResult> Predict(const PredictionContext& ctx, DateTime day,
                                 const DayLimits& limits) {
  // Dates before 1900, and values that are no calendar date, are not predicted: the caller that
  // tells why asks DayRefusal, the same rule.
  if (!DayRefusal(day)) return std::nullopt;
  std::optional<DayResult> result(std::in_place);
  DayResult& r = *result;
  r.Day = day.Date();
  ctx.engine.SaveMoment();
  // The minute table of the day, then the flags of its minutes.
  ComputeMinuteTable(ctx.engine, r.Minutes, day);
  ComputeReportEvents(r.Minutes, ctx.modes, limits.JupAltMin, limits.SunAltMax,
                      limits.ReportRunning, limits.ReportMinDuration, r.Flags);
  // The table's rows and titles, then each mode's name and events.
  const int count = ctx.modes.PredictedModeCount();
  r.Grid.SetRows(count + 1);
  for (int c = 1; c < EventTable::kColumns; ++c) r.Grid.SetCell(0, c, kEventTableTitles[c]);
  for (int m = 1; m <= count; ++m) {
    r.Grid.SetCell(m, 0, ctx.modes.Modes[m].Name);
    r.IoRelated[static_cast<size_t>(m)] = IsIoRelated(ctx.modes.Modes[m]);
    ExtractEvents(r.Flags, m, r.Grid, m);
  }
  ctx.engine.RestoreMoment();
  return result;
}

DayLimits DailyPrediction::LimitsOfBoxes() const {
  return {LimitValue(JupiterMinimumText), LimitValue(SunMaximumText), ReportRunning,
          report_.ReportMinDuration};
}

void DailyPrediction::StoreLimits() {
  JupAltMin = LimitValue(JupiterMinimumText);
  SunAltMax = LimitValue(SunMaximumText);
  // A limit is stored when it changed: a report computes day after day with the same two.
  for (const auto& [key, value] : {std::pair{&keys::ReportJupAltMin, JupAltMin},
                                   std::pair{&keys::ReportSunAltMax, SunAltMax}}) {
    if (settings_.Text(*key) != PlainSingle(value)) settings_.SetPlainSingle(*key, value);
  }
}

void DailyPrediction::ShowTables(const DayResult& result) {
  // The shared tables hold the day's minutes and flags.
  minutes_ = result.Minutes;
  flags_ = result.Flags;
  Grid = result.Grid;
}

void DailyPrediction::DrawTables(const DayResult& result) {
  PredictionDrawing& draw = *drawing_;
  draw.DrawBackgroundAndTicks(result.Minutes);
  draw.DrawModeBars(result.Flags);
  const int count = modes_.PredictedModeCount();
  for (int m = 1; m <= count; ++m) draw.SetLegendCaption(m - 1, modes_.Modes[m].Name);
  // HourBar, ending with SunAltBar.
  draw.DrawHourBands(engine_.Site().TZOffset);
  draw.DrawSunStrip(result.Minutes);
}

void DailyPrediction::ReadLimitsBack() {
  SunAltMax = 0.0f;
  steps::Set(SunAltMax, settings_.Number(keys::ReportSunAltMax));
  SunMaximumText = PlainSingle(SunAltMax);
  JupAltMin = 0.0f;
  steps::Set(JupAltMin, settings_.Number(keys::ReportJupAltMin));
  JupiterMinimumText = PlainSingle(JupAltMin);
}

void DailyPrediction::Show(const DayResult& result) {
  ShowTables(result);
  DrawTables(result);
  // SunAltBar reloads the limits from the settings store.
  ReadLimitsBack();
  drawing_->HideWaitAndSolidLines();
  PredictedDate = result.Day;
}

void DailyPrediction::ShowReportDay(const DayResult& result, bool firstDay, bool draw) {
  if (draw) drawing_->ClearGraphAndShowWait();
  if (firstDay) {
    StoreLimits();
  } else {
    JupAltMin = LimitValue(JupiterMinimumText);
    SunAltMax = LimitValue(SunMaximumText);
  }
  ShowTables(result);
  if (draw) DrawTables(result);
  if (firstDay) {
    ReadLimitsBack();
  } else {
    SunAltMax = LimitAsShown(SunAltMax);
    SunMaximumText = PlainSingle(SunAltMax);
    JupAltMin = LimitAsShown(JupAltMin);
    JupiterMinimumText = PlainSingle(JupAltMin);
  }
  if (draw) drawing_->HideWaitAndSolidLines();
  PredictedDate = result.Day;
}

void DailyPrediction::DrawDay(const DayResult& result) {
  drawing_->ClearGraphAndShowWait();
  DrawTables(result);
  drawing_->HideWaitAndSolidLines();
}

Status DayRefusal(DateTime day) {
  Status status;
  const auto parts = day.Parts();
  if (!parts) {
    status.code = StatusCode::DateNotValid;
    status.message = kDateNotValidText;
  } else if (parts->year < 1900) {
    status.code = StatusCode::DateBefore1900;
    status.message = kDatePriorTo1900Text;
  }
  return status;
}

Status DailyPrediction::DoPredictions() {
  // Dates before 1900 are refused before anything is drawn.
  if (Status refused = DayRefusal(PredictionDate); !refused) return refused;
  drawing_->ClearGraphAndShowWait();
  const DayLimits limits = LimitsOfBoxes();
  const std::optional<DayResult> result = Predict(Context(), PredictionDate, limits);
  if (!result) {
    // Predict refuses only what DayRefusal refuses, asked above; a refusal is never success.
    Status refused;
    refused.code = StatusCode::DateNotValid;
    refused.message = kDateNotValidText;
    return refused;
  }
  StoreLimits();
  Show(*result);
  return {};
}

void DailyPrediction::ShowDay(const DayResult& result) {
  drawing_->ClearGraphAndShowWait();
  StoreLimits();
  Show(result);
}

}  // namespace velmora
