// SPDX-License-Identifier: GPL-3.0-or-later
// The storm watch on a clock the test drives, running a real program (storm_probe) without a
// shell: three storms of a night, the program started at each begin and end with that storm in
// its environment; a program that fails, one that hangs past its time limit, one that is not
// there, none of them stopping the watch; a clock stepped forward over a begin; the storms
// predicted again at each new GMT date; and the command line of the setting split into words.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/posix/program_runner.h"
#include "session/storm_watch.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

DateTime At(int h, int m, int day = 8) { return *DateTime::FromParts(2027, 1, day, h, m, 0); }

PredictedStorm Storm(const std::string& mode, int row, DateTime begin, DateTime end, int cml, int io) {
  PredictedStorm s;
  s.mode = mode;
  s.row = row;
  s.begin = begin;
  s.end = end;
  s.cml3 = cml;
  s.ioPhase = io;
  return s;
}

// The night of the tests: Io-A 19:05-20:29, Io-B 21:00-21:30, Non-Io-A 23:40-00:20 (the next
// GMT date), each day asked for once.
struct Night {
  std::vector<PredictedStorm> operator()(DateTime date) {
    asked.push_back(FormatDate(date, "YYYY-MM-DD"));
    std::vector<PredictedStorm> all = {
        Storm("Io-A", 1, At(19, 5), At(20, 29), 230, 95),
        Storm("Io-B", 2, At(21, 0), At(21, 30), 140, 170),
        Storm("Non-Io-A", 4, At(23, 40), At(0, 20, 9), 250, 33)};
    std::vector<PredictedStorm> out;
    for (const PredictedStorm& s : all) {
      if (s.end > date) out.push_back(s);
    }
    return out;
  }
  std::vector<std::string> asked;
};

std::string Probe() { return std::string(VELMORA_BINARY_DIR) + "/tests/session/storm_probe"; }

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string Describe(const WatchNotice& n) {
  const std::string mode = n.event.storm.mode;
  const std::string what = n.event.kind == StormEventKind::End ? "end " : "begin ";
  switch (n.kind) {
    case WatchNotice::Kind::Event:
      switch (n.event.kind) {
        case StormEventKind::Warning: return "warn " + mode;
        case StormEventKind::Begin: return "begin " + mode + (n.event.lateMinutes ? " late" : "");
        case StormEventKind::End: return "end " + mode;
        case StormEventKind::Missed: return "missed " + mode;
      }
      break;
    case WatchNotice::Kind::ProgramStarted: return "started " + what + mode;
    case WatchNotice::Kind::ProgramEnded: return "done " + what + mode;
    case WatchNotice::Kind::ProgramFailed:
      return "failed " + what + mode + " " + std::to_string(n.outcome.status);
    case WatchNotice::Kind::ProgramTimedOut: return "timed out " + what + mode;
    case WatchNotice::Kind::ProgramNotStarted: return "not started " + what + mode + ": " + n.outcome.error;
  }
  return "?";
}

struct WatchRig {
  explicit WatchRig(std::vector<std::string> args, double timeout = 60.0)
      : runner([this] { return steady; }), watch(std::ref(night), 0) {
    StormProgram p;
    p.program = args.front();
    p.arguments.assign(args.begin() + 1, args.end());
    p.timeoutSeconds = timeout;
    watch.SetProgram(&runner, p);
  }
  // Steps once a minute from the clock's time to `until`; the notices by "hh:mm". Between
  // steps the programs started get the (real) time they need to end.
  std::vector<std::pair<std::string, std::string>> RunTo(DateTime until, double steadyPerStep = 60) {
    std::vector<std::pair<std::string, std::string>> out;
    while (clock.now <= until) {
      Collect(watch.Step(clock.Now()), out);
      if (watch.ProgramsRunning() > 0) Settle(out);
      clock.Advance(60);
      steady += steadyPerStep;
    }
    return out;
  }
  // Waits (real time, at most a few seconds) for the programs started to end by themselves.
  void Settle(std::vector<std::pair<std::string, std::string>>& out) {
    for (int k = 0; k < 200 && watch.ProgramsRunning() > 0; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      Collect(watch.Step(clock.Now()), out);
    }
  }
  void Collect(const std::vector<WatchNotice>& notices, std::vector<std::pair<std::string, std::string>>& out) {
    for (const WatchNotice& n : notices) out.emplace_back(FormatDate(clock.Now(), "HH:nn"), Describe(n));
  }

  FakeClock clock{At(18, 0)};
  double steady = 1000.0;
  Night night;
  PosixProgramRunner runner;
  StormWatch watch;
};

using Timeline = std::vector<std::pair<std::string, std::string>>;

TEST(StormWatch, ANightOfThreeStormsRunsTheProgramAtEachBeginAndEndWithItsStorm) {
  testing::TempFolder folder;
  const std::string log = folder.File("runs.log");
  WatchRig rig({Probe(), "record", log, "two words", "$HOME;|>x"});
  const Timeline got = rig.RunTo(At(1, 0, 9));
  const Timeline want = {
      {"19:05", "begin Io-A"},     {"19:05", "started begin Io-A"},     {"19:05", "done begin Io-A"},
      {"20:29", "end Io-A"},       {"20:29", "started end Io-A"},       {"20:29", "done end Io-A"},
      {"21:00", "begin Io-B"},     {"21:00", "started begin Io-B"},     {"21:00", "done begin Io-B"},
      {"21:30", "end Io-B"},       {"21:30", "started end Io-B"},       {"21:30", "done end Io-B"},
      {"23:40", "begin Non-Io-A"}, {"23:40", "started begin Non-Io-A"}, {"23:40", "done begin Non-Io-A"},
      {"00:20", "end Non-Io-A"},   {"00:20", "started end Non-Io-A"},   {"00:20", "done end Non-Io-A"},
  };
  EXPECT_EQ(got, want);
  // What the program saw, run by run: the event's storm, and its arguments exactly as given
  // (no shell to expand or split them).
  const std::string args = "args=[two words][$HOME;|>x]";
  const std::vector<std::string> runs = {
      "VELMORA_EVENT=begin VELMORA_MODE=Io-A VELMORA_BEGIN=2027-01-08T19:05:00Z VELMORA_END=2027-01-08T20:29:00Z VELMORA_DURATION_MINUTES=84 VELMORA_CML3=230 VELMORA_IO_PHASE=95 " + args,
      "VELMORA_EVENT=end VELMORA_MODE=Io-A VELMORA_BEGIN=2027-01-08T19:05:00Z VELMORA_END=2027-01-08T20:29:00Z VELMORA_DURATION_MINUTES=84 VELMORA_CML3=230 VELMORA_IO_PHASE=95 " + args,
      "VELMORA_EVENT=begin VELMORA_MODE=Io-B VELMORA_BEGIN=2027-01-08T21:00:00Z VELMORA_END=2027-01-08T21:30:00Z VELMORA_DURATION_MINUTES=30 VELMORA_CML3=140 VELMORA_IO_PHASE=170 " + args,
      "VELMORA_EVENT=end VELMORA_MODE=Io-B VELMORA_BEGIN=2027-01-08T21:00:00Z VELMORA_END=2027-01-08T21:30:00Z VELMORA_DURATION_MINUTES=30 VELMORA_CML3=140 VELMORA_IO_PHASE=170 " + args,
      "VELMORA_EVENT=begin VELMORA_MODE=Non-Io-A VELMORA_BEGIN=2027-01-08T23:40:00Z VELMORA_END=2027-01-09T00:20:00Z VELMORA_DURATION_MINUTES=40 VELMORA_CML3=250 VELMORA_IO_PHASE=33 " + args,
      "VELMORA_EVENT=end VELMORA_MODE=Non-Io-A VELMORA_BEGIN=2027-01-08T23:40:00Z VELMORA_END=2027-01-09T00:20:00Z VELMORA_DURATION_MINUTES=40 VELMORA_CML3=250 VELMORA_IO_PHASE=33 " + args,
  };
  EXPECT_EQ(Lines(log), runs);
  // Predicted at the first step and again at GMT midnight.
  EXPECT_EQ(rig.night.asked, (std::vector<std::string>{"2027-01-08", "2027-01-09"}));
}

TEST(StormWatch, AFailingAMissingAndAHangingProgramAreToldAndTheWatchGoesOn) {
  struct Row {
    const char* what;
    std::vector<std::string> args;
    Timeline wantFirstStorm;
  } rows[] = {
      {"fails", {Probe(), "fail", "3"},
       {{"19:05", "begin Io-A"}, {"19:05", "started begin Io-A"}, {"19:05", "failed begin Io-A 3"},
        {"20:29", "end Io-A"}, {"20:29", "started end Io-A"}, {"20:29", "failed end Io-A 3"}}},
      {"not there", {"/nonexistent/velmora-recorder"},
       {{"19:05", "begin Io-A"}, {"19:05", "started begin Io-A"},
        {"19:05", "not started begin Io-A: No such file or directory"},
        {"20:29", "end Io-A"}, {"20:29", "started end Io-A"},
        {"20:29", "not started end Io-A: No such file or directory"}}},
      // The steady clock moves 60 s a step: the run started at 19:05 is over its 90 s at 19:07.
      {"hangs", {Probe(), "hang"},
       {{"19:05", "begin Io-A"}, {"19:05", "started begin Io-A"}, {"19:07", "timed out begin Io-A"},
        {"20:29", "end Io-A"}, {"20:29", "started end Io-A"}, {"20:31", "timed out end Io-A"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WatchRig rig(r.args, 90.0);
    Timeline got;
    // A hanging run never ends by itself: no waiting for it.
    while (rig.clock.now <= At(22, 0)) {
      rig.Collect(rig.watch.Step(rig.clock.Now()), got);
      if (std::string(r.what) != "hangs" && rig.watch.ProgramsRunning() > 0) rig.Settle(got);
      rig.clock.Advance(60);
      rig.steady += 60;
    }
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(Timeline(got.begin(), got.begin() + 6), r.wantFirstStorm);
    // The next storm is still followed.
    const Timeline rest(got.begin() + 6, got.end());
    EXPECT_NE(std::find(rest.begin(), rest.end(), std::pair<std::string, std::string>{"21:30", "end Io-B"}),
              rest.end());
    EXPECT_EQ(rig.watch.ProgramsRunning(), 0);
  }
}

TEST(StormWatch, AClockSteppedForwardOverABeginRunsTheProgramAtOnceWhileTheStormLasts) {
  testing::TempFolder folder;
  const std::string log = folder.File("runs.log");
  WatchRig rig({Probe(), "record", log});
  Timeline got;
  rig.Collect(rig.watch.Step(At(18, 0)), got);
  // Asleep from 18:00 to 19:20 (after Io-A's begin), then from 19:20 to 21:45 (over Io-A's end
  // and the whole of Io-B).
  rig.Collect(rig.watch.Step(At(19, 20)), got);
  rig.Settle(got);
  rig.Collect(rig.watch.Step(At(21, 45)), got);
  rig.Settle(got);
  std::vector<std::string> what;
  for (const auto& entry : got) what.push_back(entry.second);
  const std::vector<std::string> want = {"begin Io-A late", "started begin Io-A", "done begin Io-A",
                                         "end Io-A",        "started end Io-A",   "missed Io-B",
                                         "done end Io-A"};
  EXPECT_EQ(what, want);
  const auto runs = Lines(log);
  ASSERT_EQ(runs.size(), 2u) << "the missed storm runs nothing";
  EXPECT_EQ(runs[0].rfind("VELMORA_EVENT=begin VELMORA_MODE=Io-A ", 0), 0u) << runs[0];
  EXPECT_EQ(runs[1].rfind("VELMORA_EVENT=end VELMORA_MODE=Io-A ", 0), 0u) << runs[1];
}

TEST(StormWatch, StopEndsTheRunsStillGoing) {
  WatchRig rig({Probe(), "hang"});
  Timeline got;
  rig.Collect(rig.watch.Step(At(19, 10)), got);
  ASSERT_EQ(rig.watch.ProgramsRunning(), 1);
  rig.Collect(rig.watch.Stop(), got);
  EXPECT_EQ(rig.watch.ProgramsRunning(), 0);
  EXPECT_EQ(got.back().second, "failed begin Io-A 9") << "killed (signal 9)";
}

TEST(StormWatch, TheSettingsCommandLineSplitIntoWords) {
  struct Row {
    const char* text;
    std::vector<std::string> words;  // empty: no program
  } rows[] = {
      {"rec", {"rec"}},
      {"  /usr/bin/rec   --out  /tmp/a  ", {"/usr/bin/rec", "--out", "/tmp/a"}},
      {"rec \"two words\" 'and three words'", {"rec", "two words", "and three words"}},
      {"rec $HOME `id` ;ls|cat >x", {"rec", "$HOME", "`id`", ";ls|cat", ">x"}},
      {"rec \"\"", {"rec", ""}},
      {"rec a\"b c\"d", {"rec", "ab cd"}},
      {"", {}},
      {"   \t ", {}},
  };
  for (const Row& r : rows) {
    const auto p = SplitCommandLine(r.text);
    if (r.words.empty()) {
      EXPECT_FALSE(p.has_value()) << r.text;
      continue;
    }
    ASSERT_TRUE(p.has_value()) << r.text;
    std::vector<std::string> words{p->program};
    words.insert(words.end(), p->arguments.begin(), p->arguments.end());
    EXPECT_EQ(words, r.words) << r.text;
  }
}

}  // namespace
}  // namespace velmora
