// SPDX-License-Identifier: GPL-3.0-or-later
// velmora watch [site, limit and mode options] [--tz ZONE] [--timeout SEC]
//               [--exec PROGRAM [ARG...]]
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/cli_prediction.h"
#include "app/commands.h"
#include "ephemeris/numtext.h"
#include "platform/clock.h"
#include "platform/posix/program_runner.h"
#include "platform/posix/terminal_io.h"
#include "platform/qt/qt_zone_rules.h"
#include "prediction/next_storm.h"
#include "session/storm_watch.h"

namespace velmora::app {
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

// The longest a storm program may run (a day), in seconds.
inline constexpr double kWatchMaxTimeout = 86400.0;
// How often the clock is read (milliseconds); more often while a program runs, so that its
// end is told soon.
inline constexpr int kWatchPollMs = 1000;
inline constexpr int kWatchPollRunningMs = 200;

// What `velmora watch` was asked for.
struct WatchOptions {
  CommonOptions common;
  std::optional<StormProgram> program;  // --exec, with --timeout as its time limit
  std::optional<ZoneChoice> zone;
};

// --exec PROGRAM [ARG...]: everything after it is the program and its arguments, passed as
// they stand. `own` keeps the arguments before it. False after the error line of an --exec
// without a program.
bool TakeExecProgram(Parser& p, std::vector<std::string>& own, std::optional<StormProgram>& program) {
  const auto exec = std::find(own.begin(), own.end(), std::string("--exec"));
  if (exec == own.end()) return true;
  if (exec + 1 == own.end() || (exec + 1)->empty()) return p.Fail("--exec needs a program");
  StormProgram named;
  named.program = *(exec + 1);
  named.arguments.assign(exec + 2, own.end());
  program = named;
  own.erase(exec, own.end());
  return true;
}

bool ReadWatchOptions(CliContext& ctx, Parser& p, const ZoneRules& rules, WatchOptions& o) {
  std::vector<std::string> own = ctx.args;
  if (!TakeExecProgram(p, own, o.program)) return false;
  double timeout = kStormProgramDefaultTimeout;
  const OptionNames names = CommandOptions("watch");
  const bool read = ReadOptions(own, names, "watch", ctx.err, [&](const std::string& opt,
                                                                  const std::string& value) {
    if (opt == "--tz") return p.Zone(opt, value, rules, o.zone);
    if (opt == "--timeout") {
      const double v = ReadNumber(value);
      if (!IsNumberText(value) || !(v >= 1 && v <= kWatchMaxTimeout)) {
        return p.Fail("--timeout " + value + ": not a number of seconds (1 to 86400)");
      }
      timeout = v;
      return true;
    }
    return p.Common(opt, value, o.common);
  });
  if (read && o.program) o.program->timeoutSeconds = timeout;
  return read;
}

// The storms the watch follows: those of a GMT date and the next, within the run's limits.
StormWatch::StormsOfDate StormsOfRun(const RunState& s) {
  const float jupAltMin = s.JupiterMinimum();
  const float sunAltMax = s.SunMaximum();
  return [&s, jupAltMin, sunAltMax](DateTime date) {
    StormSearch search;
    search.from = date.Date();
    search.days = 2;
    search.count = 0;
    search.jupAltMin = jupAltMin;
    search.sunAltMax = sunAltMax;
    return NextStorms(s.site, s.modes, search);
  };
}

// Steps the watch on the clock, telling each notice, until SIGINT, SIGTERM or SIGHUP is
// caught on `signals`.
void FollowUntilSignalled(StormWatch& watch, SignalPipe& signals, const std::string& programName,
                          CliContext& ctx, const std::optional<ZoneChoice>& zone,
                          const ZoneRules& rules) {
  bool stop = false;
  while (!stop) {
    for (const WatchNotice& n : watch.Step(ctx.clock.Now().RoundedToSecond())) {
      PrintWatchNotice(n, programName, ctx, zone, rules);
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
}

}  // namespace

int RunWatch(CliContext& ctx) {
  Parser p{"watch", ctx.err};
  QtZoneRules zoneRules;
  WatchOptions o;
  if (!ReadWatchOptions(ctx, p, zoneRules, o)) return kExitUsage;
  RunState s(ctx.err, "watch");
  if (!s.Set(o.common, ctx, "watch", o.zone, zoneRules)) return kExitUsage;
  StormWatch watch(StormsOfRun(s), 0);
  // The program of --exec is run without a shell.
  PosixProgramRunner runner;
  if (o.program) watch.SetProgram(&runner, o.program);
  const std::string programName = o.program ? o.program->program : std::string();
  // Caught from here to the end, so that a second Ctrl-C does not cut short the stopping.
  SignalPipe signals;
  ctx.err << "velmora watch: following the predicted storms; Ctrl-C ends" << std::endl;
  FollowUntilSignalled(watch, signals, programName, ctx, o.zone, zoneRules);
  for (const WatchNotice& n : watch.Stop()) PrintWatchNotice(n, programName, ctx, o.zone, zoneRules);
  ctx.err << "velmora watch: stopped" << std::endl;
  ctx.out.flush();
  return ctx.out ? kExitOk : kExitFailure;
}

}  // namespace velmora::app
