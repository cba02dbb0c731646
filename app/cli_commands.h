// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's subcommands as tables: each option with its value's name, what it does
// and its default. The options a subcommand accepts, its --help text, the usage line shown
// with a refused option and the program's overview are all made from these rows, so an
// option added to a table is read, listed and completed without more work.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/cli_options.h"

namespace velmora::app {

struct OptionHelp {
  std::string name;       // "--at"
  std::string value;      // the value's name in the help ("TIME"); empty for a flag
  std::string text;       // what it does
  std::string byDefault;  // what holds when it is not given; empty when nothing needs saying
  bool required = false;  // shown without brackets in the synopsis
};

struct CommandHelp {
  std::string name;      // "sky"; empty for the window (no command)
  std::string summary;   // one line for the overview
  std::string operands;  // the synopsis after the options ("[set SECTION KEY VALUE]"), if any
  std::vector<OptionHelp> options;
  std::string example;   // one command line
  // An argument that is not an option: refused as "unexpected argument X" (true) or as
  // "unknown option X"; ignored by the options reader when the command takes operands.
  bool positionalIsUnexpected = true;

  // The names for ReadOptions.
  OptionNames Names() const;
  // "velmora [--config-dir DIR] sky [--at TIME] ... [--json]", on one line.
  std::string Synopsis() const;
};

// Every subcommand, in the overview's order; the window first (its name is empty).
const std::vector<CommandHelp>& Commands();
// The command of that name, or nullptr.
const CommandHelp* FindCommand(const std::string& name);

// The option names of the command of that name (none for an unknown name).
OptionNames CommandOptions(const std::string& name);

// The option for every command (before the command word).
inline constexpr const char* kConfigDirOption = "--config-dir";
// The named site of the run, before the command too.
inline constexpr const char* kSiteOption = "--site";

// The program's overview: synopsis, each command with its summary, the options of every
// command (velmora help, velmora --help).
void PrintOverview(std::ostream& out);
// One command's help: synopsis, summary, each option with its default, -h/--help, an example.
void PrintCommandHelp(std::ostream& out, const CommandHelp& command);
// velmora --version.
void PrintVersion(std::ostream& out);

// Whether the arguments ask for help (--help or -h where an option stands, not as the value
// of an option). For a command with operands only its first argument counts.
bool AsksForHelp(const std::vector<std::string>& args, const CommandHelp& command);

// The window's arguments apart: the toolkit's own (-platform NAME, -display HOST:N, -style S,
// -reverse, ...: single dash, as the toolkit takes them) and the program's. The platform and
// display named there are kept, to find the window system before the window starts.
struct WindowArguments {
  std::vector<std::string> ours;
  std::vector<std::string> toolkit;
  std::string platform;  // -platform's value, if given
  std::string display;   // -display's value, if given
  std::string error;     // a toolkit option without its value
};
WindowArguments SplitWindowArguments(const std::vector<std::string>& args);

}  // namespace velmora::app
