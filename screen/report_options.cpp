// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/report_options.h"

#include "ephemeris/numtext.h"
#include "ephemeris/steps.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "prediction/report_settings.h"

namespace velmora {
namespace {

// Accepted ranges of the date boxes (fractions inside pass; the date rounds them).
constexpr double kFirstYear = 1900;
constexpr double kLastYear = 3000;
constexpr double kFirstMonth = 1;
constexpr double kLastMonth = 12;
constexpr double kFirstDay = 1;
// The same limit serves every month: 31 passes for April too and rolls over to 1 May in
// DateOfBoxes.
constexpr double kLastDay = 31;

// A stored check-box value: the stored number rounded; anything but 1 leaves the box unticked.
int CheckBoxValue(SettingsStore& settings, const SettingKey& key) {
  // A stored 1.4 rounds to 1 and ticks the box; 0.5 rounds to 0 and 1.5 to 2, so both leave it
  // unticked. No rounded value also means unticked.
  const auto v = RoundHalfEven(settings.Number(key), -32768, 32767);
  return v && *v == 1 ? 1 : 0;
}

bool Outside(const std::string& text, double lo, double hi) {
  const double v = ReadNumber(text);
  // Both limits are accepted. The test is a negation so that NaN, which fails both comparisons,
  // counts as outside.
  return !(v >= lo && v <= hi);
}

// The date of three boxes, each number rounded half to even, day and month rolling over.
DateTime DateOfBoxes(const std::string& y, const std::string& m, const std::string& d) {
  // These ranges are wider than those Accept checks beforehand, so they do not restrict a checked
  // box. A day of 2.5 becomes 2, and 3.5 becomes 4.
  const auto year = RoundHalfEven(ReadNumber(y), 0, 100000);
  const auto month = RoundHalfEven(ReadNumber(m), -1000, 1000);
  const auto day = RoundHalfEven(ReadNumber(d), -1000, 1000);
  if (year && month && day) {
    if (auto date = DateTime::FromDate(*year, *month, *day)) return *date;
  }
  // Reached when a number cannot be rounded or the three form no date; the caller gets a default
  // DateTime, not an error.
  return DateTime();
}

}  // namespace

// The vector is built at the first call and kept, so references into it stay valid. The dialog
// looks entries up by name and sets its tab order itself, so a renamed entry must be renamed there
// too.
const std::vector<ReportOptionsControl>& ReportOptionsControls() {
  static const std::vector<ReportOptionsControl> controls = {
      {"cmdOK", "OK", ""},
      {"cmdCancel", "Cancel", ""},
      {"txtSYear", "", ""},
      {"txtSMonth", "", ""},
      {"txtSDay", "", ""},
      {"txtEYear", "", ""},
      {"txtEMonth", "", ""},
      {"txtEDay", "", ""},
      {"LBLstart", "Report Starts", ""},
      {"Label5", "Report Ends", ""},
      {"LBLDateFormat", "YYYY      MM     DD", ""},
      {"chkHA", "Include Hour Angle", "Include hour angle information."},
      {"chkIoOnly", "Io Related Events Only", "Only include events that are Io influenced."},
      {"chkNoNONE", "Exclude NONE Entries",
       "Do not include mode entries for which there is no activity."},
      {"chkHeader", "Include Report Header", "Include header information relevant to the report."},
      {"Label1",
       "Note: Report will be restricted by altitude options set for Jupiter and the Sun on the "
       "main prediction page.",
       ""},
      {"txtMin", "", "Minimum duration for an event before it is included in the report."},
      {"Label2", "Report events that are at least", ""},
      {"Label3", "mins.", ""},
  };
  return controls;
}

// The settings, report, cancel flag and message boxes are held by reference and must outlive the
// model; the two dates are copies. The text boxes stay empty until Load.
ReportOptionsModel::ReportOptionsModel(SettingsStore& settings, ReportSettings& report,
                                       bool& reportCanceled, DateTime predictionDate,
                                       DateTime now, MessageBoxes& boxes)
    : settings_(settings),
      report_(report),
      reportCanceled_(reportCanceled),
      predictionDate_(predictionDate),
      now_(now),
      boxes_(boxes) {}

void ReportOptionsModel::Load() {
  unloaded_ = false;
  // The default start: the window's day, else now.
  DateTime D = predictionDate_.Days() > 0 && predictionDate_.Parts() ? predictionDate_ : now_;
  StartYearText = FormatDate(D, "YYYY");
  StartMonthText = FormatDate(D, "MM");
  StartDayText = FormatDate(D, "DD");
  // The end: the first day of the following month.
  if (const auto start = D.Parts()) {
    // From 15 May the loop takes 17 single-day steps and stops at 1 June. No month exceeds 31
    // days, so 32 passes are enough.
    const int month = start->month;
    for (int guard = 0; guard < 32; ++guard) {
      const auto p = D.Parts();
      if (!p || p->month != month) break;
      D = D.AddDays(1);
    }
  }
  EndYearText = FormatDate(D, "YYYY");
  EndMonthText = FormatDate(D, "MM");
  EndDayText = FormatDate(D, "DD");
  // The stored options.
  chkIoOnly = CheckBoxValue(settings_, keys::ReportIoOnly);
  report_.ReportIoOnly = chkIoOnly == 1;
  chkNoNONE = CheckBoxValue(settings_, keys::ReportNoNONE);
  report_.ReportNoNONE = chkNoNONE == 1;
  chkHeader = CheckBoxValue(settings_, keys::ReportHeader);
  report_.ReportHeader = chkHeader == 1;
  // Stays true through Cancel and the close box; an OK that passes clears it.
  reportCanceled_ = true;
  chkHA = report_.ReportIncludeHA ? 1 : 0;
  MinimumDurationText = settings_.Text(keys::ReportMinDuration);
  float minDuration = 0.0f;
  steps::Set(minDuration, ReadNumber(MinimumDurationText));
  report_.ReportMinDuration = minDuration;
}

// A refused OK returns without setting unloaded_, which is how the dialog knows to stay open. The
// settings store is written only after the last check.
void ReportOptionsModel::Accept() {
  // The six checks in their order; the first that fails ends the click.
  const struct {
    const std::string& text;
    double lo, hi;
    const char* message;
    const char* box;
  } checks[] = {
      {StartYearText, kFirstYear, kLastYear, kInvalidStartYear, "txtSYear"},
      {EndYearText, kFirstYear, kLastYear, kInvalidEndYear, "txtEYear"},
      {EndMonthText, kFirstMonth, kLastMonth, kInvalidEndMonth, "txtEMonth"},
      {StartMonthText, kFirstMonth, kLastMonth, kInvalidStartMonth, "txtSMonth"},
      {EndDayText, kFirstDay, kLastDay, kInvalidEndDay, "txtEDay"},
      {StartDayText, kFirstDay, kLastDay, kInvalidStartDay, "txtSDay"},
  };
  faultyBox_.clear();
  // With several boxes wrong, the order decides what is reported: start month 0 and end month 13
  // give the end month message.
  for (const auto& check : checks) {
    if (Outside(check.text, check.lo, check.hi)) {
      faultyBox_ = check.box;
      boxes_.Show(check.message, kSettingsApplication, MessageIcon::None);
      return;
    }
  }
  // A negative minimum duration becomes 0.
  if (ReadNumber(MinimumDurationText) < 0) {
    // The text itself is replaced, so -5 reaches the report, the store and the refreshed box alike
    // as 0.
    MinimumDurationText.clear();
    MinimumDurationText.push_back('0');
  }
  // The dates, rounded, with roll-over.
  report_.ReportStartDate = DateOfBoxes(StartYearText, StartMonthText, StartDayText);
  report_.ReportEndDate = DateOfBoxes(EndYearText, EndMonthText, EndDayText);
  // Equal dates pass, so a report may start and end on the same date.
  if (report_.ReportStartDate > report_.ReportEndDate) {
    faultyBox_ = "txtEYear";
    boxes_.Show(kEndBeforeStart, kSettingsApplication, MessageIcon::None);
    return;
  }
  reportCanceled_ = false;
  report_.ReportIncludeHA = chkHA == 1;
  report_.ReportIoOnly = chkIoOnly == 1;
  report_.ReportNoNONE = chkNoNONE == 1;
  report_.ReportHeader = chkHeader == 1;
  float minDuration = 0.0f;
  steps::Set(minDuration, ReadNumber(MinimumDurationText));
  report_.ReportMinDuration = minDuration;
  // The settings, in this order.
  settings_.SetText(keys::ReportMinDuration, MinimumDurationText);
  settings_.SetNumber(keys::ReportHeader, chkHeader);
  settings_.SetNumber(keys::ReportIncludeHA, chkHA);
  settings_.SetNumber(keys::ReportIoOnly, chkIoOnly);
  settings_.SetNumber(keys::ReportNoNONE, chkNoNONE);
  unloaded_ = true;
}

// Nothing is written, and reportCanceled_ keeps the true that Load gave it.
void ReportOptionsModel::Cancel() { unloaded_ = true; }

}  // namespace velmora
