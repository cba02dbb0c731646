// The report's file on disk: where it goes and how it is written. Each call returns 0 or a
// run-time error number (Disk Full, Permission Denied, Path Not Found ...).
#pragma once

#include <string>

namespace velmora {

// The line end of report files.
inline constexpr const char* kCRLF = "\r\n";

// Where the report is written. Each call returns 0 or a run-time error number.
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  // Creates the file, or empties it when it exists.
  virtual int Create(const std::string& path) = 0;
  // Appends text followed by CR LF in one write.
  virtual int WriteLine(const std::string& text) = 0;
  virtual int Close() = 0;
};

// A file on disk, written with one system write per call (so a full disk shows at once).
class FileReportOutput : public ReportOutput {
 public:
  ~FileReportOutput() override;
  int Create(const std::string& path) override;
  int WriteLine(const std::string& text) override;
  int Close() override;

 private:
  int fd_ = -1;
};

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
