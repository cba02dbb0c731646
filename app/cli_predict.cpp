// SPDX-License-Identifier: GPL-3.0-or-later
// velmora predict --date YYYY-MM-DD [--days N] [site, limit and mode options] [--json]
//                 [--ics FILE [--alarm MIN]] [--csv FILE]
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/cli_prediction.h"
#include "app/commands.h"
#include "app/json_text.h"
#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "ephemeris/visible_text.h"
#include "platform/clock.h"
#include "platform/qt/qt_zone_rules.h"
#include "platform/regular_file.h"
#include "platform/report_file.h"
#include "platform/settings_store.h"
#include "prediction/calendar_export.h"
#include "prediction/daily.h"

namespace velmora::app {
namespace {

// velmora predict --alarm: the most minutes a reminder can come before its event (a day).
inline constexpr long long kAlarmMaxMinutes = 1440;

void PrintGridText(std::ostream& out, const std::string& date, const EventTable& grid) {
  out << date << "\n";
  // Mode names are shown, never acted on by the terminal.
  for (const std::string& line : EventTableLines(grid)) out << VisibleControls(line) << "\n";
}

// One day: its date, the event table's rows as they stand, and the day's events in time
// order with ISO 8601 UTC begin and end.
void PrintDayJson(std::ostream& out, const std::string& date, const EventTable& grid,
                  const std::vector<CalendarEvent>& events, const std::optional<ZoneChoice>& zone,
                  const ZoneRules& rules) {
  out << "{\"date\": " << JsonString(date) << ", \"rows\": [";
  bool firstRow = true;
  for (const auto& row : grid.AllRows()) {
    out << (firstRow ? "" : ", ") << "[";
    for (int c = 0; c < EventTable::kColumns; ++c) out << (c == 0 ? "" : ", ") << JsonString(row[c]);
    out << "]";
    firstRow = false;
  }
  out << "], \"events\": [";
  bool firstEvent = true;
  for (const CalendarEvent& e : events) {
    const DateTime begin = e.day.AddDays(e.beginMinute / 1440.0).RoundedToSecond();
    const DateTime end = e.day.AddDays(e.endMinute / 1440.0).RoundedToSecond();
    out << (firstEvent ? "" : ", ") << "{\"mode\": " << JsonString(e.mode)
        << ", \"begin\": " << JsonString(FormatIso8601(begin))
        << ", \"end\": " << JsonString(FormatIso8601(end)) << LocalField("begin", begin, zone, rules)
        << LocalField("end", end, zone, rules)
        << ", \"durationMinutes\": " << e.DurationMinutes() << ", \"cml3\": " << e.cml3
        << ", \"ioPhase\": " << e.ioPhase << "}";
    firstEvent = false;
  }
  out << "]}";
}

// An export file (--ics, --csv): written under a temporary name beside it and renamed into
// place when complete, so that an older file of that name is only ever replaced by a whole
// one. "-" is the standard output.
class ExportFile {
 public:
  // Opens nothing yet. The calls go Open, then writing through Stream, then Commit; an object
  // destroyed before a successful Commit removes its temporary file.
  ExportFile(std::string path, std::ostream& standardOutput)
      : path_(std::move(path)), stdout_(standardOutput) {}
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;
  // Covers every early return after Open, such as a day that cannot be computed or a failed
  // Commit. An older file at path_ is untouched by this.
  ~ExportFile() {
    if (file_ && !committed_) {
      // The stream is closed before its file is removed. The error_code form of remove is used
      // because a destructor must not throw.
      file_.reset();
      std::error_code ec;
      std::filesystem::remove(temporary_, ec);
    }
  }

  bool ToStandardOutput() const { return path_ == "-"; }
  const std::string& Path() const { return path_; }

  bool Open(std::string& error) {
    if (ToStandardOutput()) return true;
    // A FIFO or a device of that name would be replaced by the rename (or hold the run).
    if (ExistsAndIsNotRegular(path_)) {
      error = VisibleControls(path_) + " is not a regular file";
      return false;
    }
    RemoveStaleSiblings(path_, "partial");
    // A name of this process: two runs onto the same file never write into one another's.
    temporary_ = UniqueSiblingName(path_, "partial");
    file_ = std::make_unique<std::ofstream>(temporary_, std::ios::binary | std::ios::trunc);
    if (!*file_) {
      error = std::generic_category().message(errno);
      file_.reset();
      return false;
    }
    guard_ = std::make_unique<TempFileGuard>(temporary_);
    return true;
  }

  // To be called after Open: before it, file_ is null and the result would be the standard output
  // even for a named file. The reference is good for as long as this object lives.
  std::ostream& Stream() { return file_ ? static_cast<std::ostream&>(*file_) : stdout_; }

  bool Commit(std::string& error) {
    if (!file_) {
      stdout_.flush();
      if (stdout_) return true;
      error = "standard output failed";
      return false;
    }
    file_->flush();
    file_->close();
    if (!*file_) {
      error = "write failed";
      return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, path_, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    committed_ = true;
    guard_.reset();
    return true;
  }

 private:
  std::unique_ptr<TempFileGuard> guard_;
  std::string path_;
  std::ostream& stdout_;
  std::string temporary_;
  std::unique_ptr<std::ofstream> file_;
  bool committed_ = false;
};

// What `velmora predict` was asked for.
struct PredictOptions {
  CommonOptions common;
  std::optional<DateTime> date;  // the first day; today's GMT date without it
  long long days = 1;
  bool json = false;
  std::string icsPath, csvPath;
  std::optional<int> alarmMinutes;
  std::optional<ZoneChoice> zone;
};

bool ReadPredictOptions(CliContext& ctx, Parser& p, const ZoneRules& rules, PredictOptions& o) {
  const OptionNames names = CommandOptions("predict");
  return ReadOptions(ctx.args, names, "predict", ctx.err, [&](const std::string& opt,
                                                              const std::string& value) {
    if (opt == "--json") {
      o.json = true;
    } else if (opt == "--date") {
      DateTime d;
      if (!p.Date(opt, value, d)) return false;
      o.date = d;
    } else if (opt == "--ics" || opt == "--csv") {
      if (value.empty()) return p.Fail(opt + " needs a file name");
      (opt == "--ics" ? o.icsPath : o.csvPath) = value;
    } else if (opt == "--days") {
      const double n = ReadNumber(value);
      if (!IsNumberText(value) || n != std::floor(n) || n < 1 || n > kMaxDays) {
        return p.Fail("--days " + value + ": not a number of days (1 to " +
                      std::to_string(kMaxDays) + ")");
      }
      o.days = static_cast<long long>(n);
    } else if (opt == "--alarm") {
      const double n = ReadNumber(value);
      if (!IsNumberText(value) || n != std::floor(n) || n < 0 || n > kAlarmMaxMinutes) {
        return p.Fail("--alarm " + value + ": not a number of minutes (0 to " +
                      std::to_string(kAlarmMaxMinutes) + ")");
      }
      o.alarmMinutes = static_cast<int>(n);
    } else if (opt == "--tz") {
      return p.Zone(opt, value, rules, o.zone);
    } else {
      return p.Common(opt, value, o.common);
    }
    return true;
  });
}

// What can be refused only once the first day is known: a range past the calendar's last
// year, and both exports on the standard output.
bool CheckPredictRange(Parser& p, const PredictOptions& o, DateTime first) {
  if (first.AddDays(static_cast<double>(o.days - 1)) > *DateTime::FromDate(kMaxYear, 12, 31)) {
    return p.Fail("the range runs past the year " + std::to_string(kMaxYear));
  }
  if (o.icsPath == "-" && o.csvPath == "-") {
    return p.Fail("only one of --ics and --csv can write to the standard output (-)");
  }
  return true;
}

// The export files of a run and their writers.
struct Exports {
  std::unique_ptr<ExportFile> ics, csv;
  std::unique_ptr<IcsWriter> icsWriter;
  std::unique_ptr<CsvWriter> csvWriter;

  // An export on the standard output takes the place of the tables.
  bool Tables() const {
    return !(ics && ics->ToStandardOutput()) && !(csv && csv->ToStandardOutput());
  }
};

// Opens each export file asked for. False after the error line of the first that cannot be
// written.
bool OpenExports(CliContext& ctx, PredictOptions& o, Exports& e) {
  for (auto [path, file] : {std::pair{&o.icsPath, &e.ics}, std::pair{&o.csvPath, &e.csv}}) {
    if (path->empty()) continue;
    *file = std::make_unique<ExportFile>(*path, ctx.out);
    std::string error;
    if (!(*file)->Open(error)) {
      ctx.err << "velmora predict: cannot write " << *path << ": " << error << "\n";
      return false;
    }
  }
  return true;
}

// The calendar's name, stamp, reminder and the site in the events' texts and identities, as
// the console shows it.
IcsOptions CalendarOptions(CliContext& ctx, const RunState& s, std::optional<int> alarmMinutes) {
  const std::string lon = ShownLongitudeText(s.site.Longitude, ctx.settings.Text(keys::DisplayWest));
  IcsOptions options;
  options.productId = "-//Velmora//Velmora Speaking Edition " + VersionText() + "//EN";
  options.stamp = ctx.clock.Now().RoundedToSecond();
  options.siteText = "Site: latitude " + FormatLatitude(s.site.Latitude) + ", longitude " + lon +
                     "; Jupiter at least " + s.jupAltMinText + " degrees high, the Sun at most " +
                     s.sunAltMaxText + " degrees.";
  options.uidSite = PlainSingle(s.site.Latitude) + "," + PlainSingle(s.site.Longitude);
  options.alarmMinutes = alarmMinutes;
  if (s.site.Model == SkyModel::Precise) options.skyModel = SkyModelName(s.site.Model);
  return options;
}

// The calendar's and the CSV file's opening lines.
void BeginExports(CliContext& ctx, const RunState& s, const PredictOptions& o, Exports& e) {
  if (e.ics) {
    e.icsWriter = std::make_unique<IcsWriter>(e.ics->Stream(), CalendarOptions(ctx, s, o.alarmMinutes));
    e.icsWriter->Begin();
  }
  if (e.csv) {
    e.csvWriter = std::make_unique<CsvWriter>(
        e.csv->Stream(), s.site.Model == SkyModel::Precise ? SkyModelName(s.site.Model) : "");
    e.csvWriter->Header();
  }
}

// Each day predicted: its events into the exports, its table (text or JSON) on the standard
// output unless an export stands there. False after the error line of a day that cannot be
// computed.
bool PredictDays(CliContext& ctx, RunState& s, const PredictOptions& o, DateTime first,
                 Exports& e, const ZoneRules& rules) {
  const bool tables = e.Tables();
  if (o.json && tables) ctx.out << "[";
  for (long long k = 0; k < o.days; ++k) {
    const DateTime predicted = first.AddDays(static_cast<double>(k));
    const std::optional<DayResult> day = Predict(s.Context(), predicted, s.limits);
    if (!day) {
      ctx.err << "velmora predict: the day cannot be computed\n";
      return false;
    }
    // The calendar keeps the table's order (row by row); the CSV rows and the JSON events
    // are in time order across the modes.
    const std::vector<CalendarEvent> tableEvents =
        EventsOfDay(predicted, day->Grid, day->Minutes);
    const std::vector<CalendarEvent> events = InTimeOrder(tableEvents);
    if (e.icsWriter) {
      for (const CalendarEvent& event : tableEvents) e.icsWriter->Add(event);
    }
    if (e.csvWriter) {
      for (const CalendarEvent& event : events) e.csvWriter->Add(event);
    }
    if (!tables) continue;
    const std::string dateText = FormatDate(predicted, "YYYY-MM-DD");
    if (o.json) {
      if (k > 0) ctx.out << ", ";
      PrintDayJson(ctx.out, dateText, day->Grid, events, o.zone, rules);
    } else {
      if (k > 0) ctx.out << "\n";
      PrintGridText(ctx.out, dateText, day->Grid);
    }
  }
  if (o.json && tables) ctx.out << "]\n";
  return true;
}

// Ends the calendar and puts each export file in place. False after the error line of the
// first that cannot be.
bool CommitExports(CliContext& ctx, Exports& e) {
  if (e.icsWriter) e.icsWriter->End();
  for (ExportFile* file : {e.ics.get(), e.csv.get()}) {
    if (!file) continue;
    std::string error;
    if (!file->Commit(error)) {
      ctx.err << "velmora predict: cannot write " << file->Path() << ": " << error << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int RunPredict(CliContext& ctx) {
  Parser p{"predict", ctx.err};
  QtZoneRules zoneRules;
  PredictOptions o;
  if (!ReadPredictOptions(ctx, p, zoneRules, o)) return kExitUsage;
  if (o.alarmMinutes && o.icsPath.empty()) {
    p.Fail("--alarm needs --ics FILE (the reminders are part of the calendar)");
    return kExitUsage;
  }
  RunState s(ctx.err, "predict");
  if (!s.Set(o.common, ctx, "predict", o.zone, zoneRules)) return kExitUsage;
  const DateTime first = o.date ? *o.date : ctx.clock.Now().RoundedToSecond().Date();
  if (!CheckPredictRange(p, o, first)) return kExitUsage;
  Exports exports;
  if (!OpenExports(ctx, o, exports)) return kExitFailure;
  BeginExports(ctx, s, o, exports);
  if (!PredictDays(ctx, s, o, first, exports, zoneRules)) return kExitFailure;
  if (!CommitExports(ctx, exports)) return kExitFailure;
  ctx.out.flush();
  return ctx.out ? kExitOk : kExitFailure;
}

}  // namespace velmora::app
