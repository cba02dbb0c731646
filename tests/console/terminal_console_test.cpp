// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal console in this process, on a pipe: lines written into it are run one after the
// other, what the program says is printed one line each, the clock's alert is said when a mode
// becomes active and when it stops, Ctrl-C stops the help, twice quits, and the end of input,
// "Q" and SIGTERM end the program with its closing sentence.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/speech_text.h"
#include "console/terminal_console.h"
#include "console/terminal_output.h"
#include "console_fixture.h"
#include "ephemeris/engine.h"
#include "platform/clock.h"
#include "platform/qt/qt_pending_events.h"
#include "platform/settings_store.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"
#include "program/program.h"
#include "terminal_fixture.h"
#include "tests/support/shown_status.h"

namespace velmora {
namespace {

const std::string kWelcome = kTypedHelpWelcomeText;
const std::string kClosing = kClosingText;

TEST(TerminalConsole, PipedLinesAreRunInOrderAndEachReplyIsOneLine) {
  struct Row {
    const char* name;
    std::string input;
    std::vector<std::string> printed;
  };
  const std::vector<Row> rows = {
      {"end of input at once", "", {kWelcome, kClosing}},
      {"replies, then the end of input",
       "AS\nNAS\n\nxyz\n",
       {kWelcome, "Announce Sun ON.", "Announce Sun OFF.",
        " not recognized. You are in Normal Mode. Type HELP or press F1 for help.",
        "xyz not recognized. You are in Normal Mode.",
        kClosing}},
      {"CR LF lines and a last line without an end", "AJ\r\nNAJ",
       {kWelcome, "Announce Jupiter ON.", "Announce Jupiter OFF.", kClosing}},
      {"Q ends the program; later lines are not run", "AS\nQ\nNAS\n",
       {kWelcome, "Announce Sun ON.", kClosing}},
      {"a value after its command", "AD\n15\n",
       {kWelcome, "Announce Delay. 0 minutes.", "Announce Delay changed to 15minutes.", kClosing}},
      {"the menu letter carries to the next line", "S\nI\n",
       {kWelcome, "Sun Menu",
        "I not recognized. You are in Normal Mode. Type HELP or press F1 for help.", kClosing}},
      {"a backquote spells the line", "ab,`\nAS\n", {kWelcome, "ab,", "Announce Sun ON.", kClosing}},
  };
  for (const Row& row : rows) {
    Terminal t;
    t.Write(row.input);
    t.CloseInput();
    const auto printed = t.Run();
    EXPECT_EQ(printed, row.printed) << row.name << "\nexpected:" << Show(row.printed)
                                    << "\ngot:" << Show(printed);
    EXPECT_EQ(t.exitCode, 0) << row.name;
  }
}

TEST(TerminalConsole, WhatIsPrintedIsWhatIsSpoken) {
  Terminal t;
  t.Write("AS\nVER\n`x.y`\nlat\n");
  t.CloseInput();
  const auto printed = t.Run();
  std::vector<std::string> spoken = t.heard->Texts();
  // Spelled characters are one line: gather them as the terminal does.
  std::vector<std::string> expected = {kWelcome, "Announce Sun ON.", "Version ", "1.0.1", "x.y"};
  ASSERT_GE(printed.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << i;
  // The version is spoken character by character, "dot" for the point.
  const std::vector<std::string> versionSpoken = {"Version ", "1", "dot", "0", "dot", "1"};
  EXPECT_EQ(std::vector<std::string>(spoken.begin() + 2, spoken.begin() + 8), versionSpoken);
  // The latitude reply and the closing sentence, spoken and printed alike.
  EXPECT_EQ(printed[5], spoken[spoken.size() - 2]);
  EXPECT_EQ(printed.back(), spoken.back());
  EXPECT_EQ(printed.back(), kClosing);
}

TEST(TerminalConsole, ALineTypedWhileAnotherRunsWaitsForIt) {
  Terminal t;
  bool written = false;
  t.heard->onSpeak = [&](const std::string& text) {
    if (text != "Announce Sun ON." || written) return;
    written = true;
    // The next line arrives while the reply is spoken and events run meanwhile.
    t.Write("NAS\n");
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    t.CloseInput();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  };
  t.Write("AS\n");
  const auto printed = t.Run();
  const std::vector<std::string> expectedLog = {
      "begin " + kWelcome,          "end " + kWelcome,
      "begin Announce Sun ON.",     "end Announce Sun ON.",
      "begin Announce Sun OFF.",    "end Announce Sun OFF.",
      "begin " + kClosing,          "end " + kClosing};
  EXPECT_EQ(t.heard->log, expectedLog) << Show(t.heard->log);
  EXPECT_EQ(printed, (std::vector<std::string>{kWelcome, "Announce Sun ON.", "Announce Sun OFF.",
                                               kClosing}));
}

TEST(TerminalConsole, HelpIsReadLineByLineAndCtrlCStopsItWithoutSilencingTheNextReply) {
  Terminal t;
  const std::vector<std::string> help = HelpLinesFromText(
      [&] {
        std::string text;
        std::FILE* f = std::fopen(t.folder.File("SpkHlp.txt").c_str(), "rb");
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
        std::fclose(f);
        return text;
      }());
  ASSERT_GT(help.size(), 3u);
  {
    // The whole help, line by line.
    Terminal whole;
    whole.Write("HELP\n");
    whole.CloseInput();
    const auto printed = whole.Run();
    std::vector<std::string> expected = {kWelcome};
    expected.insert(expected.end(), help.begin(), help.end());
    expected.push_back(kClosing);
    EXPECT_EQ(printed, expected) << Show(printed);
  }
  t.heard->onSpeak = [&](const std::string& text) {
    if (text == help[1]) t.console->Interrupt();
  };
  t.Write("?\nAS\n");
  t.CloseInput();
  const auto printed = t.Run();
  const std::vector<std::string> expected = {kWelcome, help[0], help[1], kInterruptHint,
                                             "Announce Sun ON.", kClosing};
  EXPECT_EQ(printed, expected) << Show(printed);
}

TEST(TerminalConsole, TwoCtrlCQuitAndSigtermQuits) {
  {
    Terminal t;
    QTimer::singleShot(200, [] { std::raise(SIGINT); });
    QTimer::singleShot(500, [] { std::raise(SIGINT); });
    const auto printed = t.Run();
    EXPECT_EQ(printed, (std::vector<std::string>{kWelcome, kInterruptHint, kClosing}))
        << Show(printed);
  }
  {
    Terminal t;
    QTimer::singleShot(200, [] { std::raise(SIGTERM); });
    const auto printed = t.Run();
    EXPECT_EQ(printed, (std::vector<std::string>{kWelcome, kClosing})) << Show(printed);
  }
  // The handlers are the process's own again afterwards.
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(TerminalConsole, TheScreensLinesFollowEachCommandAndItClosesAtTheEnd) {
  Terminal t;
  CountingScreen screen;
  t.Write("AS\nNAS\n");
  t.CloseInput();
  const auto printed = t.Run(&screen);
  EXPECT_EQ(printed, (std::vector<std::string>{kWelcome, "Announce Sun ON.", "screen after command 1",
                                               "Announce Sun OFF.", "screen after command 2",
                                               kClosing}))
      << Show(printed);
  EXPECT_EQ(screen.closes, 1);
}

// A minute of the day (GMT) at which exactly the mode `active` is active (0: none), as the
// console's activity test sees it for that day.
std::optional<int> MinuteWith(const Session& p, DateTime day, int active) {
  ObserverSite site = p.Observing.Site;
  Engine engine(site);
  MinuteTable minutes;
  ActivityFlags flags;
  ComputeMinuteTable(engine, minutes, day);
  ComputeActivityFlags(minutes, p.Modes, flags);
  for (int m = 1; m < kMinutesPerDay - 1; ++m) {
    bool fits = true;
    for (int mode = 1; mode <= p.Modes.PredictedModeCount(); ++mode) {
      // The minute and the next one, so a tick late by a second still sees the same.
      const bool want = mode == active;
      if ((flags.Get(mode, m) == 1) != want || (flags.Get(mode, m + 1) == 1) != want) fits = false;
    }
    if (fits) return m;
  }
  return std::nullopt;
}

TEST(TerminalConsole, TheAlertIsSaidWhenAModeBecomesActiveAndWhenItStops) {
  Terminal t;
  // The mode table and site as the console will load them.
  LoadModeFileShown(t.folder.File("UFMODES.JMF"), t.program->session.Modes, *t.boxes);
  const DateTime day = *DateTime::FromDate(2024, 3, 15);
  int mode = 0;
  std::optional<int> active;
  for (int m = 1; m <= t.program->session.Modes.PredictedModeCount() && !active; ++m) {
    active = MinuteWith(t.program->session, day, m);
    mode = m;
  }
  const auto quiet = MinuteWith(t.program->session, day, 0);
  ASSERT_TRUE(active && quiet) << "the day has no minute with one mode active, or none quiet";
  t.clock.now = day.AddDays((*active + 0.5) / 1440.0).RoundedToSecond();
  const std::string label = std::string(kActivityPrefix) + "   " + t.program->session.Modes.Mode(mode).Name;
  bool ended = false;
  t.heard->onSpeak = [&](const std::string& text) {
    if (text == label) {
      // The next ticks find no mode active.
      t.clock.now = day.AddDays((*quiet + 0.5) / 1440.0).RoundedToSecond();
    } else if (text == kActivityEndedText && !ended) {
      ended = true;
      QTimer::singleShot(0, [&] { t.CloseInput(); });
    }
  };
  const auto printed = t.Run(nullptr, 8000);
  EXPECT_EQ(printed, (std::vector<std::string>{kWelcome, label, kActivityEndedText, kClosing}))
      << Show(printed);
  // Said in the background: the tick does not wait for the voice.
  for (const auto& u : t.heard->heard) {
    if (u.text == label || u.text == kActivityEndedText) {
      EXPECT_EQ(u.mode, SpeakMode::Background);
    }
  }
}

}  // namespace
}  // namespace velmora
