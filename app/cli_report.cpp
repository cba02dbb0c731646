// SPDX-License-Identifier: GPL-3.0-or-later
// velmora report --from YYYY-MM-DD --to YYYY-MM-DD [--io-only] [--no-none] [--no-header]
//                [--hour-angle] [--min-duration MIN] [site, limit and mode options] [--out DIR]
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/cli_prediction.h"
#include "app/commands.h"
#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "errors/status.h"
#include "platform/message_box.h"
#include "platform/pending_events.h"
#include "platform/program_path.h"
#include "platform/qt/qt_zone_rules.h"
#include "platform/report_file.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "prediction/minute_table.h"
#include "prediction/report.h"

namespace velmora::app {
namespace {

// The report's notices as lines on standard error (the report of the command line is never
// cancelled, and its days before 1900 are refused before it starts).
class PrintedReportWindow : public NoReportWindow {
 public:
  explicit PrintedReportWindow(MessageBoxes& boxes) : boxes_(boxes) {}
  void Tell(const Status& notice) override { ShowStatus(boxes_, notice); }

 private:
  MessageBoxes& boxes_;
};

// What `velmora report` was asked for.
struct ReportOptions {
  CommonOptions common;
  std::optional<DateTime> from, to;
  std::optional<std::string> outDir;  // the folder the report goes to; the stored one without it
  ReportSettings report;              // the filters, header, hour angles, minimum duration
};

bool ReadReportOptions(CliContext& ctx, Parser& p, ReportOptions& o) {
  o.report.ReportHeader = true;
  const OptionNames names = CommandOptions("report");
  return ReadOptions(ctx.args, names, "report", ctx.err, [&](const std::string& opt,
                                                             const std::string& value) {
    if (opt == "--io-only") {
      o.report.ReportIoOnly = true;
    } else if (opt == "--no-none") {
      o.report.ReportNoNONE = true;
    } else if (opt == "--no-header") {
      o.report.ReportHeader = false;
    } else if (opt == "--hour-angle") {
      o.report.ReportIncludeHA = true;
    } else if (opt == "--from" || opt == "--to") {
      DateTime d;
      if (!p.Date(opt, value, d)) return false;
      (opt == "--from" ? o.from : o.to) = d;
    } else if (opt == "--min-duration") {
      const double v = ReadNumber(value);
      if (!IsNumberText(value) || !(v >= 0 && v <= kMinutesPerDay)) {
        return p.Fail("--min-duration " + value + ": not a number of minutes (0 to 1440)");
      }
      o.report.ReportMinDuration = static_cast<float>(v);
    } else if (opt == "--out") {
      if (value.empty()) return p.Fail("--out needs a folder");
      o.outDir = value;
    } else {
      return p.Common(opt, value, o.common);
    }
    return true;
  });
}

// Both ends given, in order, and no more than kMaxDays apart.
bool CheckReportRange(Parser& p, const ReportOptions& o) {
  if (!o.from || !o.to) return p.Fail(std::string("needs ") + (!o.from ? "--from" : "--to") + " YYYY-MM-DD");
  if (*o.to < *o.from) {
    return p.Fail("--to " + FormatDate(*o.to, "YYYY-MM-DD") + " is before --from " +
                  FormatDate(*o.from, "YYYY-MM-DD"));
  }
  if (o.to->Days() - o.from->Days() + 1 > kMaxDays) {
    return p.Fail("the range is longer than " + std::to_string(kMaxDays) + " days");
  }
  return true;
}

// The days, options and limits of the report, and its header's texts as the console shows
// the site.
ReportRequest MakeReportRequest(const CliContext& ctx, const ReportOptions& o, const RunState& s) {
  ReportRequest request;
  request.First = *o.from;
  request.Last = *o.to;
  request.Options = o.report;
  request.JupAltMin = s.limits.JupAltMin;
  request.SunAltMax = s.limits.SunAltMax;
  request.JupAltMinText = s.jupAltMinText;
  request.SunAltMaxText = s.sunAltMaxText;
  request.Header = MakeReportHeaderTexts(s.site, ctx.settings.Text(keys::DisplayWest),
                                         ctx.settings.Integer16(keys::DFormat).value_or(0),
                                         VersionText());
  return request;
}

// Writes the report into --out, else the stored report folder; prints the file's path, or
// the reason it could not be written and what of it is kept.
int WriteReportFile(CliContext& ctx, RunState& s, const ReportRequest& request,
                    const std::optional<std::string>& outDir, const std::string& startupFolder) {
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

}  // namespace

int RunReport(CliContext& ctx) {
  // The working folder at start-up: where a report goes when the program's folder is not
  // writable.
  std::error_code ec;
  const std::string startupFolder = std::filesystem::current_path(ec).string();
  Parser p{"report", ctx.err};
  ReportOptions o;
  if (!ReadReportOptions(ctx, p, o)) return kExitUsage;
  if (!CheckReportRange(p, o)) return kExitUsage;
  RunState s(ctx.err, "report");
  // The report's times are GMT: it has no zone of its own.
  std::optional<ZoneChoice> noZone;
  const QtZoneRules zoneRules;
  if (!s.Set(o.common, ctx, "report", noZone, zoneRules)) return kExitUsage;
  return WriteReportFile(ctx, s, MakeReportRequest(ctx, o, s), o.outDir, startupFolder);
}

}  // namespace velmora::app
