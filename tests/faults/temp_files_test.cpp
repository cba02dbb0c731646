// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary files under signals: a writer's temporary file is removed when SIGTERM, SIGINT or
// SIGHUP ends the process while it writes, and the process still ends by that signal; a later
// run removes the temporary files of processes that no longer run, and only those.
#include "platform/temp_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/report_file.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

TEST(TempFiles, ASignalRemovesTheWritersTemporaryFile) {
  struct Row {
    int signal;
    const char* name;
  } rows[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::TempFolder folder;
    const std::string report = folder.File("20260101JP.TXT");
    const std::string released = folder.Write("released.TXT", "done");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A report being written: its temporary file exists, and a file whose guard was
      // released (renamed to its final name) must stay.
      FileReportOutput out;
      if (out.Create(report) != 0 || out.WriteLine("JUPITER EVENT PREDICTIONS") != 0) ::_exit(3);
      TempFileGuard done(released);
      done.Release();
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // The temporary file is there while the report is written.
    std::vector<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
      before.push_back(e.path().filename().string());
    }
    EXPECT_EQ(before.size(), 2u);
    ASSERT_EQ(::kill(child, r.signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == r.signal) << "status " << status;
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
      after.push_back(e.path().filename().string());
    }
    EXPECT_EQ(after, std::vector<std::string>{"released.TXT"});
  }
}

TEST(TempFiles, StaleTemporaryFilesOfProcessesThatAreGoneAreRemoved) {
  testing::TempFolder folder;
  // A process id that no longer runs: a child that has ended.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), live = std::to_string(::getpid());
  struct Row {
    std::string name;
    bool removed;
  } rows[] = {
      {"20260101JP.partial." + dead + "-1f0c9a2e.TXT", true},
      {"20260101JP.partial." + dead + "-0.TXT", true},
      {"20260101JP.partial." + live + "-1f0c9a2e.TXT", false},  // this process: still writing
      {"20260101JP.partial.TXT", false},                        // a partial report kept on purpose
      {"20260101JP.partial." + dead + "-XYZ.TXT", false},       // not a name of ours
      {"20260101JP.partial." + dead + "-1f0c.txt", false},      // another extension
      {"20260102JP.partial." + dead + "-1f0c.TXT", false},      // another report's
      {"20260101JP.TXT", false},
      {"20260101JP.tmp." + dead + "-1f0c.TXT", false},          // another tag
  };
  for (const Row& r : rows) folder.Write(r.name, "x");
  EXPECT_EQ(RemoveStaleSiblings(folder.File("20260101JP.TXT"), "partial"), 2);
  for (const Row& r : rows) {
    EXPECT_EQ(std::filesystem::exists(folder.File(r.name)), !r.removed) << r.name;
  }
}

// The report's Create clears what a killed run left beside it.
TEST(TempFiles, CreatingAReportRemovesStaleOnes) {
  testing::TempFolder folder;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale = folder.Write("20260101JP.partial." + std::to_string(gone) + "-abc.TXT", "x");
  FileReportOutput out;
  ASSERT_EQ(out.Create(folder.File("20260101JP.TXT")), 0);
  EXPECT_FALSE(std::filesystem::exists(stale));
  ASSERT_EQ(out.Close(), 0);
  ASSERT_EQ(out.Commit(), 0);
}

}  // namespace
}  // namespace velmora
