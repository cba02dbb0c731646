// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store's file: an INI file ("[Section]" lines, "Key=value" lines, values quoted
// and escaped as Qt's INI settings write them), with section and key names matched without
// regard to case.
//
// Every write takes the file's lock, reads the file as it is now (another process may have
// written it), changes the one value and replaces the file at once (a temporary file of this
// process in the same folder, renamed over it), so a value written by another process is
// never lost and a kill never leaves half a file. Sections whose names differ only in case
// are joined into the first of them. The lock is a kernel lock on "<file>.lock": a lock
// file left behind by a killed process has no owner and is taken at once; a lock held by a
// live process is waited for a short bounded time only, then the write fails.
//
// Reads use the file as last read while it has not changed on disk.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace velmora {

// The lines of an INI file, grouped by section. Lines that are not "Key=value" are kept as
// they stand.
struct IniDocument {
  struct Line {
    std::string raw;    // the line as in the file (rebuilt for a value this process set)
    std::string key;    // decoded key name; empty for a line that is not "Key=value"
    std::string value;  // decoded value
  };
  struct Section {
    std::string name;   // decoded name, as spelled in the file; empty: lines before the first
    std::string header; // the "[...]" line as in the file
    std::vector<Line> lines;
  };
  std::vector<Section> sections;

  static IniDocument Parse(const std::string& text);
  std::string Text() const;
  // The value of a key, sections and keys compared without regard to case (the first match).
  const std::string* Find(const std::string& section, const std::string& key) const;
  // Sets a value: in the first section of that name (sections of the same name in another
  // case are joined into it), replacing the key's first line and dropping its repeats;
  // new sections and keys take the spelling given.
  void Set(const std::string& section, const std::string& key, const std::string& value);
  // Removes every line of the key in the sections of that name.
  void Remove(const std::string& section, const std::string& key);
};

// The value as written after "Key=": quoted when it has blanks at its ends or characters the
// format gives a meaning ("," ";" "=" quotes, backslashes, control characters).
std::string IniEscapedValue(const std::string& value);

// The largest settings file read (bytes); a larger one is taken as unreadable (the defaults are
// used, and it is never rewritten). The program's own file holds a few hundred bytes.
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

// How long a write waits for a lock that a live process holds.
inline constexpr std::chrono::milliseconds kSettingsLockWait{1000};

class QtSettingsBackend : public SettingsBackend {
 public:
  // The file <folder>/<kSettingsApplication>.ini; with an empty folder the user's
  // configuration location (QStandardPaths' config folder)/velmora is used. lockWait: how long
  // a write waits for a lock that a live process holds.
  explicit QtSettingsBackend(const std::string& folder = {},
                             std::chrono::milliseconds lockWait = kSettingsLockWait);
  ~QtSettingsBackend() override;

  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  bool Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) override;
  bool Remove(const std::string& section, const std::string& key) override;
  std::string WriteError() const override { return writeError_; }
  std::string ReadProblem() const override { return noFolder_.empty() ? readProblem_ : noFolder_; }
  std::string Location() const override { return noFolder_.empty() ? file_ : "(none: " + noFolder_ + ")"; }

  // The folder used when none is given: $VELMORA_CONFIG_DIR if set, else $XDG_CONFIG_HOME when
  // it is an absolute path, else $HOME/.config, followed by "velmora"; empty when there is none
  // (no home).
  static std::string DefaultFolder();
  struct ConfigFolder {
    std::string folder;   // empty: none
    std::string problem;  // why there is none
  };
  static ConfigFolder ChooseConfigFolder();

 private:
  // Reads the file again when it changed on disk; false when it exists but cannot be read.
  bool Refresh();
  // Write and Remove: the file as it is now, with the key set to the value or removed.
  bool Change(const std::string& section, const std::string& key, const std::string* value);

  std::chrono::milliseconds lockWait_;
  std::string folder_;
  std::string file_;
  IniDocument doc_;
  // What identifies the file's content as last read (a rename gives a new inode).
  bool present_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t size_ = 0;
  timespec mtime_{};
  bool readable_ = true;
  std::string readProblem_;  // why the file as last read could not be used
  std::string noFolder_;     // why there is no settings folder; empty when there is one
  std::string writeError_;
};

}  // namespace velmora
