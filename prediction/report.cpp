// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/report.h"

#include <cerrno>
#include <cmath>
#include <optional>
#include <utility>

#include "ephemeris/numtext.h"
#include "ephemeris/site.h"
#include "ephemeris/visible_text.h"
#include "errors/error_text.h"
#include "platform/pending_events.h"
#include "platform/voice.h"
#include "prediction/speaking.h"

namespace velmora {
namespace {

inline constexpr size_t kCellWidth = 10;
// The title row of an Io-only report keeps the mode column and one Begin and End pair.
inline constexpr size_t kIoOnlyTitleWidth = 30;
const char* const kHourAngleTitle = " Hr Ang    ";

const char* const kPleaseWait = "Please Wait While report is Generated.";
const char* const kFinished = "Report Generation Finished. File ";
const char* const kCanceled = "Report Generation Canceled.";
const char* const kSaveError = "There was an error trying to save ";
const char* const kBadDay = "The report day is not a valid date.";
// Said after a cancel or a failure when the text written so far was kept.
const char* const kPartialKept = " The part written is kept as ";

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// Pads to `width` characters: a mode name may hold letters of more than one byte ("Io-Ä").
void PadRight(std::string& s, size_t width) {
  const size_t length = Utf8Length(s);
  if (length < width) s.append(width - length, ' ');
}

// Every pair of spaces of the date order's label becomes "/": "YYYY  MM  DD" -> "YYYY/MM/DD".
std::string FormatDescription(const std::string& label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == ' ' && i + 1 < label.size() && label[i + 1] == ' ') {
      out += '/';
      ++i;
    } else {
      out += label[i];
    }
  }
  return out;
}

// Jupiter's hour angle for a cell's "hh:mm" time, "00.0" and filled to ten characters.
std::string HourAngleCell(const std::string& trimmed, const MinuteTable& minutes) {
  const double hours = ReadNumber(trimmed.substr(0, 2));
  const double mins = trimmed.size() > 3 ? ReadNumber(trimmed.substr(3, 2)) : 0.0;
  const double m = hours * 60 + mins;
  std::string cell;
  if (std::isfinite(m) && m >= 0 && m <= kMinutesPerDay) {
    int minute = static_cast<int>(m);
    // 00:00 stands before the first filled minute of the table: its neighbour is used.
    if (minute == 0) minute = 1;
    cell = FormatSingle(minutes.JupHA[minute], "00.0");
  }
  PadRight(cell, kCellWidth);
  return cell;
}

}  // namespace

ReportHeaderTexts MakeReportHeaderTexts(const ObserverSite& site, const std::string& displayWest,
                                        int16_t dateFormatCode, const std::string& versionText) {
  ReportHeaderTexts t;
  t.Display.DateFormatCode = dateFormatCode;
  const float lon = static_cast<float>(ShownLongitude(site.Longitude, displayWest));
  t.LongitudeText = PlainSingle(lon);
  t.LatitudeText = PlainSingle(site.Latitude);
  t.DisplayWest = displayWest;
  t.VersionText = versionText;
  if (site.Model == SkyModel::Precise) t.SkyModelText = SkyModelName(site.Model);
  return t;
}

std::string ReportFileNameFor(DateTime firstDay) {
  return FormatDate(firstDay, "YYYYMMDD") + "JP.TXT";
}

std::vector<std::string> ReportHeaderLines(const ReportSettings& settings,
                                           const ReportHeaderTexts& texts,
                                           const std::string& jupAltMinText,
                                           const std::string& sunAltMaxText) {
  DateDisplay display = texts.Display;
  const std::string start = DateText(settings.ReportStartDate, display);
  const std::string end = DateText(settings.ReportEndDate, display);
  return {
      std::string(kReportTitle) + kCRLF,
      "Report Period  (GMT) " + start + "  to  " + end + "    ( " +
          FormatDescription(display.DateFormatLabel) + " )",
      // The stored letter is shown, never acted on by whatever shows the report.
      "Reference Coordinates:  Longitude " + texts.LongitudeText + " " + VisibleControls(texts.DisplayWest) +
          "     Latitude " + texts.LatitudeText,
      "Exclude times when Jupiter is below " + jupAltMinText + " deg.",
      "Exclude times when Sun is above " + sunAltMaxText + " deg.",
      "Include only events that last at least " + StrSingle(settings.ReportMinDuration) +
          " minutes.",
      "Velmora Software Version " + texts.VersionText +
          (texts.SkyModelText.empty() ? std::string() : "   Sky model " + texts.SkyModelText) +
          kCRLF,
  };
}

std::string BuildDayBlock(const EventTable& grid, const std::array<bool, kFlagModes + 1>& ioRelated,
                          const MinuteTable& minutes,
                          const ReportSettings& settings, const std::string& yearText,
                          const std::string& monthText, const std::string& dayText,
                          const std::function<void()>& rowDone) {
  // The day line.
  std::string block = "< Year " + Trim(yearText) + "   Month " + Trim(monthText) + "   Day " +
                      Trim(dayText) + " >" + kCRLF + kCRLF;
  // The rows of the grid.
  for (int r = 0; r < grid.Rows(); ++r) {
    std::string rowText, haText;
    for (int c = 0; c < EventTable::kColumns; ++c) {
      const std::string& T = grid.Cell(r, c);
      std::string cell = " " + T;
      std::string haCell;
      if (settings.ReportIncludeHA && r > 0 && !T.empty()) {
        const std::string trimmed = Trim(T);
        if (c == 0) {
          haCell = kHourAngleTitle;
        } else if (!trimmed.empty() && !Contains(cell, kNoEventText)) {
          haCell = HourAngleCell(trimmed, minutes);
        } else {
          haCell = std::string(kCellWidth, ' ');
        }
      }
      PadRight(cell, kCellWidth);
      if (Contains(cell, kNoEventText)) cell += kCRLF;
      rowText += cell;
      haText += haCell;
    }
    if (rowDone) rowDone();
    if (settings.ReportIoOnly && Contains(rowText, "Begin")) rowText.resize(std::min(rowText.size(), kIoOnlyTitleWidth));
    // Io-related only: the title row and the rows of modes with an Io window are kept.
    const bool ioRow = r > 0 && r <= kFlagModes && ioRelated[static_cast<size_t>(r)];
    if (settings.ReportIoOnly && r > 0 && !ioRow) continue;
    if (Contains(rowText, kNoEventText) && settings.ReportNoNONE) continue;
    block += rowText + kCRLF;
    if (!Contains(rowText, kNoEventText) && settings.ReportIncludeHA && r > 0 &&
        Trim(haText) != "Hr Ang") {
      block += haText + kCRLF + kCRLF;
    }
  }
  // The underline.
  block += std::string(kReportUnderline) + kCRLF;
  return block;
}


// ---------------------------------------------------------------- the report

PredictionReport::PredictionReport(ReportWindow& window, DayPredictor predict,
                                   ReportOutput& output, Voice& voice, PendingEvents& pending)
    : window_(window),
      predict_(std::move(predict)),
      output_(output),
      voice_(voice),
      pending_(pending) {}

std::string PredictionReport::ReportPath() const {
  if (ReportFolder.empty()) return fileName_;
  if (ReportFolder.back() == '/') return ReportFolder + fileName_;
  return ReportFolder + "/" + fileName_;
}

void PredictionReport::StartFileName(DateTime firstDay) {
  fileName_ = ReportFileNameFor(firstDay);
  // The name alone in the program's folder; with its folder anywhere else, so the user hears
  // and reads where it went.
  ReportFileName = ReportFolder == ProgramFolder ? fileName_ : ReportPath();
}

bool PredictionReport::Fail(int errorNumber, const std::string& description) {
  lastStatus_.code = StatusCode::ReportNotSaved;
  lastStatus_.errorNumber = errorNumber;
  lastStatus_.message = description.empty() ? ErrorText(errorNumber) : description;
  lastStatus_.file = ReportPath();
  return false;
}

bool PredictionReport::Fail(const std::string& description) { return Fail(0, description); }

std::string PredictionReport::PartialFileName() const {
  return partialPath_.empty() ? std::string() : PartialName(ReportFileName);
}

namespace {

// A second report asked for while one runs: refused, and nothing is told.
Status NotStarted() {
  Status status;
  status.code = StatusCode::ReportNotStarted;
  return status;
}

}  // namespace

Status PredictionReport::DoReport(const ReportRequest& request) {
  if (ReportRunning) return NotStarted();
  ReportCanceled = false;
  return Run(request, true, true);
}

Status PredictionReport::WriteReport(const ReportRequest& request) {
  if (ReportRunning) return NotStarted();
  return Run(request, false, request.Options.ReportHeader);
}

Status PredictionReport::Run(const ReportRequest& request, bool speak, bool header) {
  lastStatus_ = {};
  partialPath_.clear();
  ReportRunning = true;
  window_.SetReportRunning(true);
  window_.SetCancelReportVisible(true);
  DateTime day = request.First;
  window_.SetPredictionDate(day);
  StartFileName(day);
  if (speak) SpeakThis(voice_, kPleaseWait);
  ReportSettings settings = request.Options;
  settings.ReportStartDate = request.First;
  settings.ReportEndDate = request.Last;
  // The minimum-duration filter acts during a report only.
  DayLimits limits{request.JupAltMin, request.SunAltMax, true, settings.ReportMinDuration};

  bool ok = true;
  bool canceled = false;
  ok = [&] {
    if (const int e = output_.Create(ReportPath()); e != 0) {
      return Fail(e, output_.Problem());
    }
    if (header) {
      for (const std::string& line : ReportHeaderLines(settings, request.Header,
                                                       request.JupAltMinText,
                                                       request.SunAltMaxText)) {
        if (const int e = output_.WriteLine(line); e != 0) return Fail(e);
      }
    }
    // The day loop.
    do {
      if (ReportCanceled) {
        canceled = true;
        return true;
      }
      window_.ClearGraph();
      const auto parts = day.Parts();
      if (!parts) return Fail(kBadDay);
      const std::string year = StrNumber(parts->year), month = StrNumber(parts->month),
                        dayText = StrNumber(parts->day);
      window_.SetDateBoxes(year, month, dayText);
      const std::optional<DayResult> result = predict_ ? predict_(day, limits) : std::nullopt;
      if (!result) {
        if (const Status refused = DayRefusal(day); refused.code == StatusCode::DateBefore1900) {
          window_.Tell(refused);
        }
        return Fail(kBadDay);
      }
      window_.ShowDayResult(*result);
      // From the second day on, the limits are read back from the texts the boxes show.
      limits.JupAltMin = LimitAsShown(limits.JupAltMin);
      limits.SunAltMax = LimitAsShown(limits.SunAltMax);
      const std::string block = BuildDayBlock(result->Grid, result->IoRelated, result->Minutes, settings, year,
                                              month, dayText, [&] { pending_.RunPending(); });
      if (block.find(':') != std::string::npos) {
        if (const int e = output_.WriteLine(block); e != 0) return Fail(e);
      }
      day = day.AddDays(1);
      window_.SetPredictionDate(day);
    } while (day <= request.Last);
    if (const int e = output_.WriteLine(std::string(kReportEnd) + kCRLF); e != 0) {
      return Fail(e);
    }
    return true;
  }();
  // End of run: also after a cancel or a failure. A complete report takes its name; the text
  // of one that was not completed is kept under the partial name, and an earlier report of
  // that name stays as it was.
  if (const int e = output_.Close(); e != 0 && ok) ok = Fail(e);
  if (ok && !canceled) {
    if (const int e = output_.Commit(); e != 0) ok = Fail(e);
  }
  if (!ok || canceled) partialPath_ = output_.KeepPartial();
  const std::string kept = partialPath_.empty() ? "" : kPartialKept + PartialFileName() + ".";
  if (canceled && ok) {
    lastStatus_.code = StatusCode::ReportCanceled;
    lastStatus_.message = "Report " + ReportFileName + " Canceled by User." + kept;
    lastStatus_.file = ReportPath();
    window_.Tell(lastStatus_);
  }
  // Both entry points tell the user of a failed save by voice.
  if (!ok) SpeakThis(voice_, kSaveError + ReportFileName + "  " + lastStatus_.message + kept);
  window_.SetCancelReportVisible(false);
  ReportRunning = false;
  window_.SetReportRunning(false);
  if (!ok) return lastStatus_;
  if (speak) {
    if (!ReportCanceled) {
      SpeakThis(voice_, kFinished);
      SpeakCharacters(voice_, ReportFileName);
    } else {
      SpeakThis(voice_, kCanceled);
    }
  }
  // A request that came during the last day is still spoken as a cancel, but the file is whole.
  return lastStatus_;
}

}  // namespace velmora
