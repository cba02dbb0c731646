// SPDX-License-Identifier: GPL-3.0-or-later
// The running program finds its own executable, and the folders reports go to.
#include "platform/program_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velmora {
namespace {

// Checks how the program finds its own executable and how it picks, resolves and shows the folder
// for reports. The functions under test get the file text, the setting, the start folder or the
// home folder as arguments, so the tables work on plain strings and made-up paths. The executable,
// the tilde setting and the empty setting are different: their results come from the machine the
// test runs on, so those checks compare against values asked for at run time.
TEST(ExecutablePath, NamesThisTestProgramsFile) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  // The string is taken as UTF-8. Going through u8string keeps that true on platforms where a
  // narrow string would be read in the local code page.
  const std::filesystem::path exe(std::u8string(path.begin(), path.end()));
  EXPECT_TRUE(exe.is_absolute()) << path;
  EXPECT_TRUE(std::filesystem::is_regular_file(exe)) << path;
  EXPECT_EQ(exe.stem().string(), "platform_tests") << path;
}

TEST(ReportFolder, DocumentsFolderFromTheDesktopsUserDirs) {
  struct Row {
    const char* what;
    const char* text;
    const char* home;
    const char* folder;
  } rows[] = {
      {"the usual file", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n",
       "/home/ann", "/home/ann/Documents"},
      {"a translated name, CR LF", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n", "/home/jo", "/home/jo/Dokumente"},
      {"an absolute folder", "XDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "/home/ann", "/data/docs"},
      {"the last assignment holds", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n",
       "/home/ann", "/home/ann/B"},
      {"disabled: the home folder itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ann", ""},
      {"no documents line", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/ann", ""},
      {"a commented line", "# XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n", "/home/ann", ""},
      {"$HOME without a home", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "", ""},
      {"a relative folder", "XDG_DOCUMENTS_DIR=\"Documents\"\n", "/home/ann", ""},
      {"empty", "", "/home/ann", ""},
  };
  // An empty folder means that no usable documents folder was found. A bare "$HOME/" counts as
  // that too and does not give /home/ann, while "/data/docs/" is accepted and loses its trailing
  // slash.
  for (const Row& r : rows) {
    EXPECT_EQ(DocumentsFolderFromUserDirs(r.text, r.home), r.folder) << r.what;
  }
}

TEST(ReportFolder, SettingResolvedAgainstTheStartFolder) {
  const std::string home = HomeFolder();
  struct Row {
    std::string setting;
    std::string folder;
  } rows[] = {
      {"/var/reports", "/var/reports"},
      {"reports", "/work/start/reports"},
      {"./a/../reports", "/work/start/reports"},
      {"../reports", "/work/reports"},
  };
  // Relative settings are joined to the start folder and then normalised as text: "../reports"
  // becomes /work/start/../reports and so /work/reports.
  for (const Row& r : rows) EXPECT_EQ(ReportFolderOf(r.setting, "/work/start"), r.folder) << r.setting;
  // With no home folder the tilde has nothing to stand for, so there is no expected value to
  // build.
  if (!home.empty()) {
    EXPECT_EQ(ReportFolderOf("~/Reports", "/work/start"), home + "/Reports");
  }
  // Empty: the desktop's documents folder or the home folder, an existing folder in any case.
  const std::string byDefault = ReportFolderOf("", "/work/start");
  EXPECT_EQ(byDefault, DefaultReportFolder().empty() ? std::string("/work/start") : DefaultReportFolder());
  // /work/start is made up and need not exist, so it is let through before the folder on disk is
  // checked.
  EXPECT_TRUE(byDefault == "/work/start" || std::filesystem::is_directory(byDefault)) << byDefault;
}

TEST(ReportFolder, FolderToldWithTheHomeFolderAsTilde) {
  struct Row {
    const char* folder;
    const char* home;
    const char* told;
  } rows[] = {
      {"/home/ann/Documents", "/home/ann", "~/Documents"},
      {"/home/ann/Documents/", "/home/ann/", "~/Documents"},
      {"/home/ann", "/home/ann", "~"},
      {"/home/anna/Documents", "/home/ann", "/home/anna/Documents"},  // another user's folder
      {"/tmp/r", "/home/ann", "/tmp/r"},
      {"/tmp/r", "", "/tmp/r"},
      {"/tmp/r", "/", "/tmp/r"},
  };
  // A home folder matches whole path components: /home/anna begins with the letters of /home/ann
  // but lies outside it. A home of "/" shortens nothing, or else /tmp/r would be told as ~/tmp/r.
  for (const Row& r : rows) EXPECT_EQ(FolderForUser(r.folder, r.home), r.told) << r.folder;
}

}  // namespace
}  // namespace velmora
