// SPDX-License-Identifier: GPL-3.0-or-later
// The report's file on disk: where it goes and how it is written. Each call returns 0 or a
// run-time error number (Disk Full, Permission Denied, Path Not Found ...).
#pragma once

#include <memory>
#include <string>

#include "platform/temp_files.h"

namespace velmora {

// The line end of report files.
inline constexpr const char* kCRLF = "\r\n";

// Where the report is written. Each call returns 0 or a run-time error number.
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  // Starts the file of that name (it takes the name only when Commit is called).
  virtual int Create(const std::string& path) = 0;
  // Appends text followed by CR LF in one write.
  virtual int WriteLine(const std::string& text) = 0;
  virtual int Close() = 0;
  // After Close of a complete report: the text becomes the file of the name given to Create.
  virtual int Commit() { return 0; }
  // After Close of a report that was cancelled or failed: keeps the text written so far under
  // the partial name (PartialName of the name given to Create) and returns that name; empty
  // when nothing is kept (nothing was created, or the text went straight to the name).
  virtual std::string KeepPartial() { return {}; }
  // Why the last Create failed, in words, when its error number alone does not say it (the
  // name is a FIFO or a device); empty otherwise.
  virtual std::string Problem() const { return {}; }
};

// The name a report's partial text is kept under: "20260101JP.TXT" -> "20260101JP.partial.TXT".
std::string PartialName(const std::string& path);

// A file on disk, written with one system write per call (so a full disk shows at once).
// The text goes to a file of this process beside the report ("20260101JP.partial.<pid>-
// <random>.TXT") that replaces the report's name only when it is complete, so an earlier
// report of that name stays whole until then; a kill leaves the earlier one as it was, and
// SIGTERM, SIGINT or SIGHUP leaves no temporary file either (one of a process that is gone is
// removed by the next Create beside it). A
// name that exists and is not a regular file (a FIFO, a device, a folder) is refused.
class FileReportOutput : public ReportOutput {
 public:
  ~FileReportOutput() override;
  int Create(const std::string& path) override;
  int WriteLine(const std::string& text) override;
  int Close() override;
  int Commit() override;
  std::string KeepPartial() override;
  std::string Problem() const override { return problem_; }

 private:
  int fd_ = -1;
  std::string problem_;
  std::unique_ptr<TempFileGuard> guard_;  // removes temporary_ when a signal ends the process
  std::string final_;      // the report's name
  std::string temporary_;  // this run's file; empty when written directly or after Commit
};

// A name beside `path` for a file being written, unique to this process and this call: the
// name's stem, "." + tag + "." + process id "-" random hex digits, then its extension
// ("20260101JP.TXT", "partial" -> "20260101JP.partial.4242-1f0c9a2e.TXT").
std::string UniqueSiblingName(const std::string& path, const std::string& tag);
// `path` with "." + tag before its extension ("20260101JP.TXT" -> "20260101JP.partial.TXT").
std::string TaggedName(const std::string& path, const std::string& tag);
// Renames `from` to `to` (replacing it) after flushing `from`'s data to the disk; 0 or a
// run-time error number.
int ReplaceFile(const std::string& from, const std::string& to);

// The folder reports go to: the program's folder when it is writable, else the working
// folder at start-up.
std::string ChooseReportFolder(const std::string& programFolder, const std::string& startupFolder);
// The same for a program that knows where its executable and its data files are: the
// program's folder counts only when the data files sit beside the executable (a build tree or
// an unpacked copy); an installed program (data in share/velmora) writes into the working
// folder at start-up, never into its installed folders.
std::string ChooseReportFolder(const std::string& executableFolder, const std::string& dataFolder,
                               const std::string& startupFolder);

}  // namespace velmora
