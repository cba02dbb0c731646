// SPDX-License-Identifier: GPL-3.0-or-later
// velmora predict --date YYYY-MM-DD [--days N] [site, limit and mode options] [--json]
//                 [--ics FILE [--alarm MIN]] [--csv FILE]
// velmora report --from YYYY-MM-DD --to YYYY-MM-DD [report options] [--out DIR]
// velmora next [--count N] [--days N] [site, limit and mode options] [--at TIME] [--json]
// velmora tonight [site, limit and mode options] [--at TIME] [--json]
// velmora watch [site, limit and mode options] [--timeout SEC] [--exec PROGRAM [ARG...]]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/commands.h"
#include "app/json_text.h"
#include "ephemeris/engine.h"
#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "ephemeris/visible_text.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pending_events.h"
#include "platform/posix/program_runner.h"
#include "platform/posix/terminal_io.h"
#include "platform/qt/qt_zone_rules.h"
#include "platform/zone_rules.h"
#include "platform/program_path.h"
#include "platform/regular_file.h"
#include "platform/report_file.h"
#include "platform/settings_store.h"
#include "platform/timezone.h"
#include "platform/voice.h"
#include "prediction/calendar_export.h"
#include "prediction/daily.h"
#include "prediction/minute_table.h"
#include "prediction/mode_status.h"
#include "prediction/modes.h"
#include "prediction/next_storm.h"
#include "prediction/report.h"
#include "prediction/tonight.h"
#include "session/observation.h"
#include "session/session.h"
#include "session/start.h"
#include "session/storm_watch.h"

namespace velmora::app {
namespace {

// Longest range one command computes (about a century).
inline constexpr long long kMaxDays = 36600;
// velmora next: storms listed without --count, and the largest --count and --days.
inline constexpr long long kNextDefaultCount = 5;
inline constexpr long long kNextMaxCount = 1000;
inline constexpr long long kNextMaxDays = 3660;
// velmora predict --alarm: the most minutes a reminder can come before its event (a day).
inline constexpr long long kAlarmMaxMinutes = 1440;
// velmora watch --timeout: the longest a storm program may run (a day), in seconds.
inline constexpr double kWatchMaxTimeout = 86400.0;
// velmora watch: how often the clock is read (milliseconds); more often while a program runs,
// so that its end is told soon.
inline constexpr int kWatchPollMs = 1000;
inline constexpr int kWatchPollRunningMs = 200;
std::string VersionText() {
  return VersionTextOf(ProgramVersion{VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR,
                                      VELMORA_VERSION_PATCH});
}

// The options both commands share.
struct CommonOptions {
  SiteOptions site;
  std::optional<float> jupMin, sunMax;
  std::string modesFile;
  std::optional<SkyModel> model;
};

struct Parser {
  const std::string command;  // "predict" or "report"
  std::ostream& err;

  bool Fail(const std::string& message) {
    err << "velmora " << command << ": " << message << "\n";
    return false;
  }

  // YYYY-MM-DD of a real calendar day from 1900 to 9999.
  bool Date(const std::string& option, const std::string& value, DateTime& out) {
    const auto d = value.size() == 10 ? ParseIso8601(value) : std::nullopt;
    if (!d || FormatDate(*d, "YYYY-MM-DD") != value) {
      return Fail(option + " " + value + ": not a date (YYYY-MM-DD)");
    }
    if (d->Parts()->year < 1900) return Fail(option + " " + value + ": dates before 1900 are not permitted");
    out = *d;
    return true;
  }

  bool Limit(const std::string& option, const std::string& value, std::optional<float>& out) {
    const double v = ReadNumber(value);
    if (!IsNumberText(value) || !(v >= -90 && v <= 90)) {
      return Fail(option + " " + value + ": not an altitude (degrees, -90 to 90)");
    }
    out = static_cast<float>(v);
    return true;
  }

  // --tz ZONE: hours east (-24 to 24) or a zone name of the system's database.
  bool Zone(const std::string& option, const std::string& value, const ZoneRules& rules,
            std::optional<ZoneChoice>& out) {
    out = ReadZoneChoice(value, &rules);
    if (!out) {
      return Fail(option + " " + value +
                  ": not a zone (hours east of Greenwich, -24 to 24, or a zone name such as "
                  "Australia/Perth)");
    }
    return true;
  }

  bool Common(const std::string& opt, const std::string& value, CommonOptions& o) {
    if (opt == "--model") return TakeModelOption(value, command, err, o.model);
    if (opt == "--lat" || opt == "--lon") {
      if (ParseSiteOption(opt, value, o.site, err)) return true;
      return false;
    }
    if (opt == "--jup-min") return Limit(opt, value, o.jupMin);
    if (opt == "--sun-max") return Limit(opt, value, o.sunMax);
    if (opt == "--modes") {
      if (value.empty()) return Fail("--modes needs a file name");
      o.modesFile = value;
      return true;
    }
    return Fail("unknown option " + opt);
  }
};

// The report's notices as lines on standard error (the report of the command line is never
// cancelled, and its days before 1900 are refused before it starts).
class PrintedReportWindow : public NoReportWindow {
 public:
  explicit PrintedReportWindow(MessageBoxes& boxes) : boxes_(boxes) {}
  void Tell(const Status& notice) override { ShowStatus(boxes_, notice); }

 private:
  MessageBoxes& boxes_;
};

// Everything one run computes with: the site, engine, mode table and the two limits (a
// command-line run leaves the window's stored limits as they are).
struct RunState {
  Observation observation;
  ObserverSite& site = observation.Site;
  Engine& engine = observation.engine;
  ModeTable modes;
  // A message (an unreadable mode file) is one line on standard error.
  StreamMessageBoxes boxes;
  // The limits as their boxes would show them: the texts, and the values they stand for.
  std::string jupAltMinText = "0", sunAltMaxText = "0";
  DayLimits limits;

  RunState(std::ostream& err, const std::string& command)
      : boxes(err, "velmora " + command + ": ") {}

  PredictionContext Context() { return {engine, modes}; }

  // Site, limits and modes from the options, else the stored settings; `zone` (--tz as read)
  // becomes the zone of the run: --tz, else the --site's. False after one error line (an
  // unreadable mode file).
  bool Set(const CommonOptions& o, CliContext& ctx, const std::string& command,
           std::optional<ZoneChoice>& zone, const ZoneRules& rules) {
    StartOptions start;
    start.site = ctx.site;
    start.latitude = o.site.latitude;
    start.longitude = o.site.longitude;
    start.model = o.model;
    start.zone = zone;
    start.modeFile = o.modesFile;
    zone = LoadObservation(ctx.settings, start,
                           {SystemZoneHoursEast(), &rules, ctx.clock.Now().RoundedToSecond()},
                           observation);
    auto limit = [&](const std::optional<float>& given, const SettingKey& key) {
      float v = 0.0f;
      if (given) {
        v = *given;
      } else {
        const double stored = ctx.settings.Number(key);
        if (std::isfinite(stored) && std::fabs(stored) < 1e30) v = static_cast<float>(stored);
      }
      return PlainSingle(v);
    };
    jupAltMinText = limit(o.jupMin, keys::ReportJupAltMin);
    sunAltMaxText = limit(o.sunMax, keys::ReportSunAltMax);
    limits.JupAltMin = LimitValue(jupAltMinText);
    limits.SunAltMax = LimitValue(sunAltMaxText);
    const std::string file = StartModeFile(ctx.settings, start);
    // The file's message and what it means, on one line: there is nothing to predict with.
    if (const Status status = LoadModeFile(file, modes); !status) {
      std::ostringstream message;
      StreamMessageBoxes fileMessage(message, "");
      ShowStatus(fileMessage, status);
      std::string text = message.str();
      while (!text.empty() && text.back() == '\n') text.pop_back();
      if (text.empty()) text = "cannot read " + file;
      text = VisibleControls(text);
      ctx.err << "velmora " << command << ": " << text << " " << NoModesLoadedText(modes) << "\n";
      return false;
    }
    if (modes.MoreModesInFile) {
      ctx.err << "velmora " << command << ": note: " << file << " has more than " << kMaxModes
              << " modes; only the first " << kMaxModes << " are read and the first "
              << kFlagModes << " predicted\n";
    } else if (modes.ModeCount > kFlagModes) {
      ctx.err << "velmora " << command << ": note: " << file << " has " << modes.ModeCount
              << " modes; only the first " << kFlagModes << " are predicted\n";
    }
    return true;
  }
};

// The offset of --tz at a moment (0 when the zone's rules have none then).
double ZoneHoursAt(const std::optional<ZoneChoice>& zone, const ZoneRules& rules, DateTime gmt) {
  if (!zone) return 0.0;
  return zone->OffsetAt(gmt, &rules).value_or(0.0);
}

// `, "<key>Local": "2027-01-09T03:05:00+08:00"` with --tz, nothing without.
std::string LocalField(const std::string& key, DateTime gmt, const std::optional<ZoneChoice>& zone,
                       const ZoneRules& rules) {
  if (!zone) return {};
  return ", \"" + key + "Local\": " + JsonString(FormatIso8601AtOffset(gmt, ZoneHoursAt(zone, rules, gmt)));
}

// A moment of a text line: "2027-01-08 19:05" and " UT", or with --tz the zone's local time and
// its offset (" UTC+08:00").
std::string LineTime(DateTime gmt, const std::optional<ZoneChoice>& zone, const ZoneRules& rules,
                     const char* mask) {
  if (!zone) return FormatDate(gmt, mask) + " UT";
  const double h = ZoneHoursAt(zone, rules, gmt);
  const DateTime local = gmt.AddDays(std::round(h * 60.0) / 1440.0).RoundedToSecond();
  return FormatDate(local, mask) + " " + OffsetLabel(h);
}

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
  ExportFile(std::string path, std::ostream& standardOutput)
      : path_(std::move(path)), stdout_(standardOutput) {}
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;
  ~ExportFile() {
    if (file_ && !committed_) {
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

}  // namespace

int RunPredict(CliContext& ctx) {
  Parser p{"predict", ctx.err};
  CommonOptions common;
  std::optional<DateTime> date;
  long long days = 1;
  bool json = false;
  std::string icsPath, csvPath;
  std::optional<int> alarmMinutes;
  QtZoneRules zoneRules;
  std::optional<ZoneChoice> zone;
  const OptionNames names = CommandOptions("predict");
  const bool read = ReadOptions(ctx.args, names, "predict", ctx.err, [&](const std::string& opt,
                                                                        const std::string& value) {
    if (opt == "--json") {
      json = true;
    } else if (opt == "--date") {
      DateTime d;
      if (!p.Date(opt, value, d)) return false;
      date = d;
    } else if (opt == "--ics" || opt == "--csv") {
      if (value.empty()) return p.Fail(opt + " needs a file name");
      (opt == "--ics" ? icsPath : csvPath) = value;
    } else if (opt == "--days") {
      const double n = ReadNumber(value);
      if (!IsNumberText(value) || n != std::floor(n) || n < 1 || n > kMaxDays) {
        return p.Fail("--days " + value + ": not a number of days (1 to " +
                      std::to_string(kMaxDays) + ")");
      }
      days = static_cast<long long>(n);
    } else if (opt == "--alarm") {
      const double n = ReadNumber(value);
      if (!IsNumberText(value) || n != std::floor(n) || n < 0 || n > kAlarmMaxMinutes) {
        return p.Fail("--alarm " + value + ": not a number of minutes (0 to " +
                      std::to_string(kAlarmMaxMinutes) + ")");
      }
      alarmMinutes = static_cast<int>(n);
    } else if (opt == "--tz") {
      return p.Zone(opt, value, zoneRules, zone);
    } else {
      return p.Common(opt, value, common);
    }
    return true;
  });
  if (!read) return kExitUsage;
  if (alarmMinutes && icsPath.empty()) {
    p.Fail("--alarm needs --ics FILE (the reminders are part of the calendar)");
    return kExitUsage;
  }
  RunState s(ctx.err, "predict");
  if (!s.Set(common, ctx, "predict", zone, zoneRules)) return kExitUsage;
  // Without --date: today's GMT date.
  const DateTime first =
      date ? *date : ctx.clock.Now().RoundedToSecond().Date();
  if (first.AddDays(static_cast<double>(days - 1)) > *DateTime::FromDate(kMaxYear, 12, 31)) {
    p.Fail("the range runs past the year " + std::to_string(kMaxYear));
    return kExitUsage;
  }
  if (icsPath == "-" && csvPath == "-") {
    p.Fail("only one of --ics and --csv can write to the standard output (-)");
    return kExitUsage;
  }
  std::unique_ptr<ExportFile> ics, csv;
  std::unique_ptr<IcsWriter> icsWriter;
  std::unique_ptr<CsvWriter> csvWriter;
  for (auto [path, file] : {std::pair{&icsPath, &ics}, std::pair{&csvPath, &csv}}) {
    if (path->empty()) continue;
    *file = std::make_unique<ExportFile>(*path, ctx.out);
    std::string error;
    if (!(*file)->Open(error)) {
      ctx.err << "velmora predict: cannot write " << *path << ": " << error << "\n";
      return kExitFailure;
    }
  }
  if (ics) {
    // The site in the events' texts and identities, as the console shows it.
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
    icsWriter = std::make_unique<IcsWriter>(ics->Stream(), options);
    icsWriter->Begin();
  }
  if (csv) {
    csvWriter = std::make_unique<CsvWriter>(
        csv->Stream(), s.site.Model == SkyModel::Precise ? SkyModelName(s.site.Model) : "");
    csvWriter->Header();
  }
  // An export on the standard output takes the place of the tables.
  const bool tables = !(ics && ics->ToStandardOutput()) && !(csv && csv->ToStandardOutput());
  if (json && tables) ctx.out << "[";
  for (long long k = 0; k < days; ++k) {
    const DateTime predicted = first.AddDays(static_cast<double>(k));
    const std::optional<DayResult> day = Predict(s.Context(), predicted, s.limits);
    if (!day) {
      ctx.err << "velmora predict: the day cannot be computed\n";
      return kExitFailure;
    }
    // The calendar keeps the table's order (row by row); the CSV rows and the JSON events
    // are in time order across the modes.
    const std::vector<CalendarEvent> tableEvents =
        EventsOfDay(predicted, day->Grid, day->Minutes);
    const std::vector<CalendarEvent> events = InTimeOrder(tableEvents);
    if (icsWriter) {
      for (const CalendarEvent& e : tableEvents) icsWriter->Add(e);
    }
    if (csvWriter) {
      for (const CalendarEvent& e : events) csvWriter->Add(e);
    }
    if (!tables) continue;
    const std::string dateText = FormatDate(predicted, "YYYY-MM-DD");
    if (json) {
      if (k > 0) ctx.out << ", ";
      PrintDayJson(ctx.out, dateText, day->Grid, events, zone, zoneRules);
    } else {
      if (k > 0) ctx.out << "\n";
      PrintGridText(ctx.out, dateText, day->Grid);
    }
  }
  if (json && tables) ctx.out << "]\n";
  if (icsWriter) icsWriter->End();
  for (ExportFile* file : {ics.get(), csv.get()}) {
    if (!file) continue;
    std::string error;
    if (!file->Commit(error)) {
      ctx.err << "velmora predict: cannot write " << file->Path() << ": " << error << "\n";
      return kExitFailure;
    }
  }
  ctx.out.flush();
  return ctx.out ? kExitOk : kExitFailure;
}

int RunNext(CliContext& ctx) {
  Parser p{"next", ctx.err};
  CommonOptions common;
  std::optional<DateTime> at;
  long long count = kNextDefaultCount;
  long long days = kNextStormDefaultDays;
  bool json = false;
  QtZoneRules zoneRules;
  std::optional<ZoneChoice> zone;
  const OptionNames names = CommandOptions("next");
  std::vector<std::string> onlyModes;
  const bool read = ReadOptions(ctx.args, names, "next", ctx.err, [&](const std::string& opt,
                                                                     const std::string& value) {
    if (opt == "--json") {
      json = true;
    } else if (opt == "--tz") {
      return p.Zone(opt, value, zoneRules, zone);
    } else if (opt == "--mode") {
      if (value.empty()) return p.Fail("--mode needs a mode name");
      onlyModes.push_back(value);
    } else if (opt == "--count" || opt == "--days") {
      const long long most = opt == "--count" ? kNextMaxCount : kNextMaxDays;
      const double n = ReadNumber(value);
      if (!IsNumberText(value) || n != std::floor(n) || n < 1 || n > static_cast<double>(most)) {
        return p.Fail(opt + " " + value + ": not a whole number from 1 to " + std::to_string(most));
      }
      (opt == "--count" ? count : days) = static_cast<long long>(n);
    } else if (opt == "--at") {
      at = ParseIso8601(value);
      if (!at || !at->Parts() || at->Parts()->year < 1900) {
        return p.Fail("--at " + value +
                      ": not an ISO 8601 UTC time from 1900 on (e.g. 2006-06-01T00:00:00Z)");
      }
    } else {
      return p.Common(opt, value, common);
    }
    return true;
  });
  if (!read) return kExitUsage;
  RunState s(ctx.err, "next");
  if (!s.Set(common, ctx, "next", zone, zoneRules)) return kExitUsage;
  StormSearch search;
  search.from = at ? *at : ctx.clock.Now().RoundedToSecond();
  if (search.from.AddDays(static_cast<double>(days)) > *DateTime::FromDate(kMaxYear, 12, 31)) {
    p.Fail("the search runs past the year " + std::to_string(kMaxYear));
    return kExitUsage;
  }
  search.days = static_cast<int>(days);
  search.count = static_cast<int>(count);
  search.jupAltMin = static_cast<float>(ReadNumber(s.jupAltMinText));
  search.sunAltMax = static_cast<float>(ReadNumber(s.sunAltMaxText));
  // --mode: the storms of the modes named only; a name the mode file does not have is refused.
  for (const std::string& name : onlyModes) {
    const auto known = ModeNamed(s.modes, name);
    if (!known) {
      std::string list;
      for (int i = 1; i <= s.modes.PredictedModeCount(); ++i) {
        list += (i > 1 ? ", " : "") + s.modes.Modes[static_cast<size_t>(i)].Name;
      }
      p.Fail("--mode " + name + ": no such mode in the mode file (its modes: " + list + ")");
      return kExitUsage;
    }
    search.onlyModes.push_back(*known);
  }
  const std::vector<PredictedStorm> storms = NextStorms(s.site, s.modes, search);
  if (json) {
    ctx.out << "[";
    for (size_t k = 0; k < storms.size(); ++k) {
      const PredictedStorm& e = storms[k];
      ctx.out << (k ? ", " : "") << "{\"mode\": " << JsonString(e.mode)
              << ", \"begin\": " << JsonString(FormatIso8601(e.begin))
              << ", \"end\": " << JsonString(FormatIso8601(e.end))
              << LocalField("begin", e.begin, zone, zoneRules)
              << LocalField("end", e.end, zone, zoneRules)
              << ", \"durationMinutes\": " << e.DurationMinutes() << ", \"cml3\": " << e.cml3
              << ", \"ioPhase\": " << e.ioPhase << "}";
    }
    ctx.out << "]\n";
  } else if (storms.empty()) {
    ctx.out << NoStormText(search.days) << "\n";
  } else {
    for (const PredictedStorm& e : storms) {
      if (!zone) {
        const bool sameDay = e.end.Date() == e.begin.Date();
        ctx.out << FormatDate(e.begin, "YYYY-MM-DD HH:nn") << " to "
                << FormatDate(e.end, sameDay ? "HH:nn" : "YYYY-MM-DD HH:nn") << " UT  " << VisibleControls(e.mode)
                << "  " << e.DurationMinutes() << " min, CML III " << e.cml3 << ", Io phase "
                << e.ioPhase << "\n";
        continue;
      }
      // In the zone's local time, each moment with the offset in force then.
      const std::string begin = LineTime(e.begin, zone, zoneRules, "YYYY-MM-DD HH:nn");
      const std::string end = LineTime(e.end, zone, zoneRules, "YYYY-MM-DD HH:nn");
      const bool sameDay = begin.substr(0, 10) == end.substr(0, 10);
      ctx.out << begin << " to " << (sameDay ? end.substr(11) : end) << "  " << VisibleControls(e.mode) << "  "
              << e.DurationMinutes() << " min, CML III " << e.cml3 << ", Io phase " << e.ioPhase
              << "\n";
    }
  }
  ctx.out.flush();
  return ctx.out ? kExitOk : kExitFailure;
}

namespace {

// One line of `velmora watch` for an event of the storms it follows, times in UT or in the
// zone of --tz.
std::string WatchEventLine(const StormEvent& e, const std::optional<ZoneChoice>& zone,
                           const ZoneRules& rules) {
  const PredictedStorm& s = e.storm;
  auto WatchTime = [&](DateTime t) { return LineTime(t, zone, rules, "YYYY-MM-DD HH:nn"); };
  const std::string endText = LineTime(s.end, zone, rules, "HH:nn");
  std::string late;
  if (e.lateMinutes > 0) late = "  (late by " + std::to_string(e.lateMinutes) + " min)";
  switch (e.kind) {
    case StormEventKind::Begin:
      return WatchTime(s.begin) + "  begin  " + s.mode + " to " + endText + ", " +
             std::to_string(s.DurationMinutes()) + " min, CML III " +
             std::to_string(s.cml3) + ", Io phase " + std::to_string(s.ioPhase) +
             (e.atStartUp ? "  (running at start)" : late);
    case StormEventKind::End:
      return WatchTime(s.end) + "  end    " + s.mode + late;
    case StormEventKind::Missed:
      return WatchTime(s.begin) + "  missed " + s.mode + " to " + endText +
             " (the clock passed the whole storm)";
    case StormEventKind::Warning:
      break;
  }
  return {};
}

// What `velmora watch` tells of a notice: event lines on the standard output, a program that
// failed on the standard error.
void PrintWatchNotice(const WatchNotice& n, const std::string& program, CliContext& ctx,
                      const std::optional<ZoneChoice>& zone, const ZoneRules& rules) {
  const std::string which = program + " (" +
                            (n.event.kind == StormEventKind::End ? "end " : "begin ") +
                            n.event.storm.mode + "): ";
  switch (n.kind) {
    case WatchNotice::Kind::Event:
      if (n.event.kind != StormEventKind::Warning) {
        ctx.out << WatchEventLine(n.event, zone, rules) << std::endl;
      }
      return;
    case WatchNotice::Kind::ProgramStarted:
    case WatchNotice::Kind::ProgramEnded:
      return;
    case WatchNotice::Kind::ProgramFailed:
      ctx.err << "velmora watch: " << which
              << (n.outcome.end == ProgramEnd::Signalled
                      ? "ended by signal " + std::to_string(n.outcome.status)
                      : "exit status " + std::to_string(n.outcome.status))
              << std::endl;
      return;
    case WatchNotice::Kind::ProgramTimedOut:
      ctx.err << "velmora watch: " << which << "still running at its time limit, killed" << std::endl;
      return;
    case WatchNotice::Kind::ProgramNotStarted:
      ctx.err << "velmora watch: " << which << "cannot run: " << n.outcome.error << std::endl;
      return;
  }
}

}  // namespace

int RunWatch(CliContext& ctx) {
  Parser p{"watch", ctx.err};
  CommonOptions common;
  // Everything after --exec is the program and its arguments, passed as they stand.
  std::vector<std::string> own = ctx.args;
  std::optional<StormProgram> program;
  const auto exec = std::find(own.begin(), own.end(), std::string("--exec"));
  if (exec != own.end()) {
    if (exec + 1 == own.end() || (exec + 1)->empty()) {
      p.Fail("--exec needs a program");
      return kExitUsage;
    }
    StormProgram named;
    named.program = *(exec + 1);
    named.arguments.assign(exec + 2, own.end());
    program = named;
    own.erase(exec, own.end());
  }
  double timeout = kStormProgramDefaultTimeout;
  QtZoneRules zoneRules;
  std::optional<ZoneChoice> zone;
  const OptionNames names = CommandOptions("watch");
  const bool read = ReadOptions(own, names, "watch", ctx.err, [&](const std::string& opt,
                                                                   const std::string& value) {
    if (opt == "--tz") return p.Zone(opt, value, zoneRules, zone);
    if (opt == "--timeout") {
      const double v = ReadNumber(value);
      if (!IsNumberText(value) || !(v >= 1 && v <= kWatchMaxTimeout)) {
        return p.Fail("--timeout " + value + ": not a number of seconds (1 to 86400)");
      }
      timeout = v;
      return true;
    }
    return p.Common(opt, value, common);
  });
  if (!read) return kExitUsage;
  if (program) program->timeoutSeconds = timeout;
  RunState s(ctx.err, "watch");
  if (!s.Set(common, ctx, "watch", zone, zoneRules)) return kExitUsage;
  const float jupAltMin = static_cast<float>(ReadNumber(s.jupAltMinText));
  const float sunAltMax = static_cast<float>(ReadNumber(s.sunAltMaxText));
  StormWatch watch(
      [&](DateTime date) {
        StormSearch search;
        search.from = date.Date();
        search.days = 2;
        search.count = 0;
        search.jupAltMin = jupAltMin;
        search.sunAltMax = sunAltMax;
        return NextStorms(s.site, s.modes, search);
      },
      0);
  PosixProgramRunner runner;
  if (program) watch.SetProgram(&runner, program);
  const std::string programName = program ? program->program : std::string();

  SignalPipe signals;
  ctx.err << "velmora watch: following the predicted storms; Ctrl-C ends" << std::endl;
  bool stop = false;
  while (!stop) {
    for (const WatchNotice& n : watch.Step(ctx.clock.Now().RoundedToSecond())) {
      PrintWatchNotice(n, programName, ctx, zone, zoneRules);
    }
    // The clock is read again at least every second: a clock set forward, or a machine that
    // slept, is seen at the next reading.
    WaitReadable(signals.ReadEnd(), watch.ProgramsRunning() > 0 ? kWatchPollRunningMs : kWatchPollMs);
    for (const TerminalSignal caught : signals.TakeCaught()) {
      if (caught == TerminalSignal::Interrupt || caught == TerminalSignal::Terminate ||
          caught == TerminalSignal::HangUp) {
        stop = true;
      }
    }
  }
  for (const WatchNotice& n : watch.Stop()) PrintWatchNotice(n, programName, ctx, zone, zoneRules);
  ctx.err << "velmora watch: stopped" << std::endl;
  ctx.out.flush();
  return ctx.out ? kExitOk : kExitFailure;
}

int RunTonight(CliContext& ctx) {
  Parser p{"tonight", ctx.err};
  CommonOptions common;
  std::optional<DateTime> at;
  bool json = false;
  QtZoneRules zoneRules;
  std::optional<ZoneChoice> zone;
  const OptionNames names = CommandOptions("tonight");
  const bool read = ReadOptions(ctx.args, names, "tonight", ctx.err, [&](const std::string& opt,
                                                                        const std::string& value) {
    if (opt == "--json") {
      json = true;
    } else if (opt == "--tz") {
      return p.Zone(opt, value, zoneRules, zone);
    } else if (opt == "--at") {
      at = ParseIso8601(value);
      if (!at || !at->Parts() || at->Parts()->year < 1900 || at->Parts()->year > kMaxYear - 1) {
        return p.Fail("--at " + value +
                      ": not an ISO 8601 UTC time from 1900 on (e.g. 2006-06-01T00:00:00Z)");
      }
    } else {
      return p.Common(opt, value, common);
    }
    return true;
  });
  if (!read) return kExitUsage;
  RunState s(ctx.err, "tonight");
  if (!s.Set(common, ctx, "tonight", zone, zoneRules)) return kExitUsage;
  const DateTime now = at ? *at : ctx.clock.Now().RoundedToSecond();
  const Tonight night = TonightAt(s.site, s.modes, now, static_cast<float>(ReadNumber(s.jupAltMinText)),
                                  static_cast<float>(ReadNumber(s.sunAltMaxText)));
  if (json) {
    auto time = [](const std::optional<DateTime>& t) {
      return t ? JsonString(FormatIso8601(*t)) : std::string("null");
    };
    auto local = [&](const char* key, const std::optional<DateTime>& t) {
      return t ? LocalField(key, *t, zone, zoneRules) : std::string();
    };
    const std::optional<DateTime> sunset =
        night.night && !night.sunDownAtStart ? std::optional<DateTime>(night.start) : std::nullopt;
    const std::optional<DateTime> start =
        night.night ? std::optional<DateTime>(night.start) : std::nullopt;
    ctx.out << "{\"night\": " << (night.night ? "true" : "false")
            << ", \"sunDown\": " << (night.sunDownAtStart ? "true" : "false")
            << ", \"sunset\": " << time(sunset) << local("sunset", sunset)
            << ", \"start\": " << time(start) << local("start", start)
            << ", \"sunrise\": " << time(night.sunrise) << local("sunrise", night.sunrise)
            << ", \"storms\": [";
    for (size_t k = 0; k < night.storms.size(); ++k) {
      const PredictedStorm& e = night.storms[k].storm;
      ctx.out << (k ? ", " : "") << "{\"mode\": " << JsonString(e.mode)
              << ", \"begin\": " << JsonString(FormatIso8601(e.begin))
              << ", \"end\": " << JsonString(FormatIso8601(e.end))
              << LocalField("begin", e.begin, zone, zoneRules) << LocalField("end", e.end, zone, zoneRules)
              << ", \"durationMinutes\": " << e.DurationMinutes() << ", \"cml3\": " << e.cml3
              << ", \"ioPhase\": " << e.ioPhase << ", \"jupiterAltitude\": " << night.storms[k].jupAlt
              << "}";
    }
    ctx.out << "]}\n";
  } else {
    // Local time: the zone of --tz (its offset at the night's start), else the system's.
    const double hours = zone ? ZoneHoursAt(zone, zoneRules, night.start) : SystemZoneHoursEast();
    for (const std::string& line : TonightSentences(night, hours)) ctx.out << line << "\n";
  }
  ctx.out.flush();
  return ctx.out ? kExitOk : kExitFailure;
}

int RunReport(CliContext& ctx) {
  // The working folder at start-up: where a report goes when the program's folder is not
  // writable.
  std::error_code ec;
  const std::string startupFolder = std::filesystem::current_path(ec).string();
  Parser p{"report", ctx.err};
  CommonOptions common;
  std::optional<DateTime> from, to;
  std::optional<std::string> outDir;
  ReportSettings options;
  options.ReportHeader = true;
  const OptionNames names = CommandOptions("report");
  const bool read = ReadOptions(ctx.args, names, "report", ctx.err, [&](const std::string& opt,
                                                                       const std::string& value) {
    if (opt == "--io-only") {
      options.ReportIoOnly = true;
    } else if (opt == "--no-none") {
      options.ReportNoNONE = true;
    } else if (opt == "--no-header") {
      options.ReportHeader = false;
    } else if (opt == "--hour-angle") {
      options.ReportIncludeHA = true;
    } else if (opt == "--from" || opt == "--to") {
      DateTime d;
      if (!p.Date(opt, value, d)) return false;
      (opt == "--from" ? from : to) = d;
    } else if (opt == "--min-duration") {
      const double v = ReadNumber(value);
      if (!IsNumberText(value) || !(v >= 0 && v <= kMinutesPerDay)) {
        return p.Fail("--min-duration " + value + ": not a number of minutes (0 to 1440)");
      }
      options.ReportMinDuration = static_cast<float>(v);
    } else if (opt == "--out") {
      if (value.empty()) return p.Fail("--out needs a folder");
      outDir = value;
    } else {
      return p.Common(opt, value, common);
    }
    return true;
  });
  if (!read) return kExitUsage;
  if (!from || !to) {
    p.Fail(std::string("needs ") + (!from ? "--from" : "--to") + " YYYY-MM-DD");
    return kExitUsage;
  }
  if (*to < *from) {
    p.Fail("--to " + FormatDate(*to, "YYYY-MM-DD") + " is before --from " +
           FormatDate(*from, "YYYY-MM-DD"));
    return kExitUsage;
  }
  if (to->Days() - from->Days() + 1 > kMaxDays) {
    p.Fail("the range is longer than " + std::to_string(kMaxDays) + " days");
    return kExitUsage;
  }
  RunState s(ctx.err, "report");
  // The report's times are GMT: it has no zone of its own.
  std::optional<ZoneChoice> noZone;
  const QtZoneRules zoneRules;
  if (!s.Set(common, ctx, "report", noZone, zoneRules)) return kExitUsage;
  ReportRequest request;
  request.First = *from;
  request.Last = *to;
  request.Options = options;
  request.JupAltMin = s.limits.JupAltMin;
  request.SunAltMax = s.limits.SunAltMax;
  request.JupAltMinText = s.jupAltMinText;
  request.SunAltMaxText = s.sunAltMaxText;
  request.Header = MakeReportHeaderTexts(s.site, ctx.settings.Text(keys::DisplayWest),
                                         ctx.settings.Integer16(keys::DFormat).value_or(0),
                                         VersionText());

  FileReportOutput file;
  SilentVoice voice;
  NoPendingEvents pending;
  PrintedReportWindow window(s.boxes);
  const PredictionContext context = s.Context();
  PredictionReport report(
      window, [&](DateTime day, const DayLimits& limits) { return Predict(context, day, limits); },
      file, voice, pending);
  report.ProgramFolder = ctx.dataFolder;
  if (outDir) {
    report.ReportFolder = *outDir;
  } else {
    report.ReportFolder = ReportFolderOf(ctx.settings.Text(keys::ReportFolder), startupFolder);
  }
  const Status written = report.WriteReport(request);
  if (!written) {
    const bool cause = written.code == StatusCode::ReportNotSaved && !written.message.empty();
    ctx.err << "velmora report: could not write " << report.ReportPath() << ": "
            << (cause ? written.message : "not finished");
    if (!report.PartialPath().empty()) ctx.err << "; the part written is kept as " << report.PartialPath();
    ctx.err << "\n";
    return kExitFailure;
  }
  ctx.out << report.ReportPath() << "\n";
  return kExitOk;
}

}  // namespace velmora::app
