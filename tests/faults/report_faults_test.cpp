// SPDX-License-Identifier: GPL-3.0-or-later
// A report written where it cannot be: a full disk (/dev/full behind the report's name, and a
// small tmpfs that fills up during the report) and a folder that cannot be written (a
// read-only tmpfs). Typed as "P" then "SR" into the console, with the prediction screen and
// the real report file writer. What the user must hear: the failure with its reason; never
// "Report Generation Finished" nor "Saved Report"; and the console goes on answering.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fault_helpers.h"
#include "platform/printer.h"
#include "screen/prediction_window_model.h"
#include "screen/prediction_commands.h"
#include "tests/console/console_fixture.h"
#include "tests/support/headless_screen.h"
#include "tests/support/recording_printer.h"

namespace velmora {
namespace {

using testing_console::Local;

// The console with the prediction screen on a headless host, writing reports to `folder`.
struct ReportRig {
  explicit ReportRig(const std::string& folder) : f(Local(2006, 3, 15, 12, 0, 0)) {
    f.settings.SetNumber(keys::Latitude, 29.6);
    f.settings.SetNumber(keys::Longitude, 81.5);
    f.ModeFile("Io-B,105,185,80,110\nNon-Io-A,230,280,0,360\nIo-Wide,0,360,0,180\n");
    f.Load();
    screen = std::make_unique<PredictionWindowModel>(f.program->session, f.console(), printer, folder);
    host = std::make_unique<HeadlessScreen>(*screen);
    table = std::make_unique<PredictionModeTable>(f.program->session, f.console().Ports(), *screen, *host);
  }

  testing_console::Fixture f;
  RecordingPrinter printer;
  std::unique_ptr<PredictionWindowModel> screen;
  std::unique_ptr<HeadlessScreen> host;
  std::unique_ptr<PredictionModeTable> table;
};

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "[" + x + "] ";
  return s;
}

bool AnyStartsWith(const std::vector<std::string>& v, const std::string& prefix) {
  for (const auto& x : v) {
    if (x.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "P", a duration, "SR": what was heard from "SR" on, and the console still answers after.
std::vector<std::string> SaveReport(ReportRig& rig, const std::string& days) {
  rig.f.Enter("P");
  rig.f.Enter("T");
  rig.f.Enter("3/15/2006");
  rig.f.Enter("D");
  rig.f.Enter(days);
  return rig.f.Say("SR");
}

// What the user hears after a failed "SR", and that the console goes on.
void ExpectFailureHeard(ReportRig& rig, const std::vector<std::string>& heard,
                        const std::string& reason) {
  SCOPED_TRACE(Joined(heard));
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "Please Wait While report is Generated.");
  const std::string name = rig.screen->ReportFileName();
  EXPECT_NE(name.find("20060315JP.TXT"), std::string::npos) << name;
  EXPECT_TRUE(AnyStartsWith(heard, "There was an error trying to save " + name + "  " + reason));
  EXPECT_FALSE(AnyStartsWith(heard, "Report Generation Finished"));
  EXPECT_FALSE(AnyStartsWith(heard, "Saved Report"));
  EXPECT_FALSE(rig.screen->ReportRunning());
  EXPECT_FALSE(rig.screen->CancelReportVisible);
  // The program goes on: prediction mode answers, and normal mode after "N".
  EXPECT_EQ(rig.f.Reply("NI"), "All storms will be predicted.");
  EXPECT_EQ(rig.f.Reply("N"), "Normal Mode Resumed. ");
  EXPECT_EQ(rig.f.Reply("TZ"), "Time Zone  0");
  EXPECT_FALSE(rig.f.console().Unloaded());
}

// Something other than a file at the report's name: it is refused before anything is
// written (a FIFO without a reader would hold the report forever), and the user hears why.
TEST(ReportFaults, NoRegularFileAtTheReportName) {
  struct Row {
    const char* what;
    std::function<void(const std::string& name)> make;
  } rows[] = {
      {"a FIFO", [](const std::string& n) { ::mkfifo(n.c_str(), 0644); }},
      {"a link to a FIFO",
       [](const std::string& n) {
         ::mkfifo((n + ".fifo").c_str(), 0644);
         std::filesystem::create_symlink(n + ".fifo", n);
       }},
      {"a link to /dev/full", [](const std::string& n) { std::filesystem::create_symlink("/dev/full", n); }},
      {"a folder", [](const std::string& n) { std::filesystem::create_directory(n); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    testing_console::ProgramFolder reports;
    const std::string name = reports.File("20060315JP.TXT");
    r.make(name);
    ReportRig rig(reports.Path());
    const auto heard = SaveReport(rig, "2");
    ExpectFailureHeard(rig, heard, name + " is not a regular file.");
    // Nothing was written beside it.
    for (const auto& e : std::filesystem::directory_iterator(reports.Path())) {
      EXPECT_EQ(e.path().string().find(".partial."), std::string::npos) << e.path();
    }
  }
}

TEST(ReportFaults, DiskFillsUpDuringTheReport) {
  faults::TmpfsMount disk("size=8k");
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  ReportRig rig(disk.Path());
  // About 600 bytes a day: 8 KiB holds the header and a few days, not a month.
  const auto heard = SaveReport(rig, "40");
  ExpectFailureHeard(rig, heard, "Disk Full");
  // The text written is kept under the partial name, which the failure names.
  EXPECT_TRUE(AnyStartsWith(heard, "There was an error trying to save " +
                                       rig.screen->ReportFileName() + "  Disk Full The part "
                                       "written is kept as " + disk.Path() +
                                       "/20060315JP.partial.TXT."))
      << Joined(heard);
  EXPECT_FALSE(std::filesystem::exists(disk.Path() + "/20060315JP.TXT"));
  const std::string text = ReadFile(disk.Path() + "/20060315JP.partial.TXT");
  EXPECT_NE(text.find("JUPITER EVENT PREDICTIONS"), std::string::npos) << "the header was written";
  EXPECT_EQ(text.find("End of Report"), std::string::npos) << "a cut report is never finished";
}

TEST(ReportFaults, FolderThatCannotBeWritten) {
  faults::TmpfsMount disk("size=64k,ro");
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  ReportRig rig(disk.Path());
  const auto heard = SaveReport(rig, "2");
  ExpectFailureHeard(rig, heard, "Permission Denied");
  EXPECT_FALSE(std::filesystem::exists(disk.Path() + "/20060315JP.TXT"));
}

// An old report of the same name on a disk that is full now: the failed run leaves the old
// report as it was, and its own text under the partial name, never looking finished.
TEST(ReportFaults, OldReportOfTheSameNameIsLeftAsItWas) {
  faults::TmpfsMount disk("size=8k");
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  const std::string old = "JUPITER EVENT PREDICTIONS\r\n\r\nEnd of Report\r\n\r\n";
  {
    std::ofstream file(disk.Path() + "/20060315JP.TXT", std::ios::binary);
    file << old;
  }
  ReportRig rig(disk.Path());
  const auto heard = SaveReport(rig, "40");
  ExpectFailureHeard(rig, heard, "Disk Full");
  EXPECT_EQ(ReadFile(disk.Path() + "/20060315JP.TXT"), old);
  const std::string partial = ReadFile(disk.Path() + "/20060315JP.partial.TXT");
  EXPECT_NE(partial.find("JUPITER EVENT PREDICTIONS"), std::string::npos);
  EXPECT_EQ(partial.find("End of Report"), std::string::npos);
}

// After a failure a report to a folder that works is written and finished as usual.
TEST(ReportFaults, NextReportAfterAFailureIsWhole) {
  testing_console::ProgramFolder reports;
  std::filesystem::create_symlink("/dev/full", reports.File("20060315JP.TXT"));
  ReportRig rig(reports.Path());
  SaveReport(rig, "2");
  rig.f.Enter("NXT");  // 03/16/2006: a file of its own
  const auto heard = rig.f.Say("SR");
  SCOPED_TRACE(Joined(heard));
  EXPECT_TRUE(AnyStartsWith(heard, "Report Generation Finished. File "));
  EXPECT_EQ(heard.back(), "Saved Report 20060316JP.TXT in " + reports.Path() + ". Predicted times GMT.");
  EXPECT_NE(rig.screen->ReportFileName().find("20060316JP.TXT"), std::string::npos);
  const std::string text = ReadFile(reports.File("20060316JP.TXT"));
  EXPECT_NE(text.find("End of Report"), std::string::npos);
}

}  // namespace
}  // namespace velmora
