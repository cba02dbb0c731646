// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli_commands.h"

#include <ostream>
#include <sstream>

#ifndef VELMORA_VERSION_MAJOR
// Holds the command line's subcommands as rows of text and makes what the user reads about them
// from those rows. MakeCommands builds the rows once, partly from option groups shared between
// commands, and Commands keeps them for the rest of the run. ReadOptions gets its option names
// from the same rows through CommandOptions, and its refusals end with a usage line made by
// Synopsis. PrintOverview and PrintCommandHelp lay the rows out in columns through OptionLine and
// Wrapped. SplitWindowArguments and AsksForHelp work on raw arguments instead.
#define VELMORA_VERSION_MAJOR 1
// The guard tests the major number alone, so a build that defines it has to define the other two
// as well.
#define VELMORA_VERSION_MINOR 0
#define VELMORA_VERSION_PATCH 1
#endif

namespace velmora::app {
namespace {

// Help lines are wrapped to this width; option texts start at kTextColumn.
constexpr std::size_t kWidth = 79;
constexpr std::size_t kTextColumn = 22;

// PrintCommandHelp sets this after "default: " inside brackets, so it is worded to follow a colon.
const char* kStoredSite = "the stored site";

std::vector<OptionHelp> SiteOptions() {
  return {{"--lat", "DEG", "latitude in degrees north: 29.6, 29:36, 29:36:00, 29.6S", kStoredSite},
          {"--lon", "DEG", "longitude in degrees WEST of Greenwich: 82.3, 82:18, 82.3E", kStoredSite}};
}

// A change here shows in the help of predict, report, next, tonight and watch, which all join this
// group.
std::vector<OptionHelp> LimitOptions() {
  return {{"--jup-min", "DEG", "leave out minutes when Jupiter is lower than DEG (-90 to 90)",
           "the stored ReportJupAltMin"},
          {"--sun-max", "DEG", "leave out minutes when the Sun is higher than DEG (-90 to 90)",
           "the stored ReportSunAltMax"}};
}

OptionHelp ModesOption(const char* what) {
  return {"--modes", "FILE", what, "the stored ModeFileName"};
}

OptionHelp ModelOption() {
  return {"--model", "MODEL",
          "the sky model: precise (the sky of date) or classic (the earlier program's numbers)",
          "$VELMORA_SKY_MODEL, else the stored SkyModel, else precise"};
}

std::vector<OptionHelp> SpeechOptionRows() {
  return {{"--transcript", "FILE",
           "append every utterance to FILE as it is spoken: wait, background or punctuation, "
           "a tab, the text",
           "no transcript"},
          {"--quiet", "", "start without a speech engine (the transcript still records)", ""},
          ModelOption()};
}

// The order of the groups becomes the order in the synopsis and the help. Duplicates are kept: an
// option standing in two groups would be listed twice.
std::vector<OptionHelp> Join(std::vector<std::vector<OptionHelp>> groups) {
  std::vector<OptionHelp> all;
  for (auto& g : groups) all.insert(all.end(), g.begin(), g.end());
  return all;
}

// The braces fill CommandHelp by position: name, summary, operands, options, example, then
// optionally positionalIsUnexpected. The order of the calls is the order of the overview.
std::vector<CommandHelp> MakeCommands() {
  std::vector<CommandHelp> c;
  c.push_back({"", "start the speaking console window", "", SpeechOptionRows(),
               "velmora --transcript ~/velmora-transcript.txt", false});
  c.push_back({"console", "the speaking console on a terminal", "", SpeechOptionRows(),
               "printf 'FT\\n03/15/2024 03:12\\nJI\\nQ\\n' | velmora console --quiet", false});
  // The closing false changes how a stray word is refused: for "mars" ReadOptions says "unknown
  // option mars" here, but "unexpected argument mars" for predict, which leaves the default true.
  c.push_back(
      {"sky", "the sky state for a moment and site", "",
       Join({{{"--at", "TIME", "the moment, ISO 8601 in UTC (2006-06-01T00:00:00Z; Z and seconds may be left out)",
               "now"}},
             SiteOptions(),
             {ModesOption("the mode file whose active modes --json names"), ModelOption(),
              {"--json", "", "one JSON object instead of the table of fields", ""},
              {"--tz", "ZONE", "times also in ZONE's local time: hours east (8, -5.5) or a zone name (Australia/Perth)", "UTC only"}}}),
       "velmora sky --at 2026-12-19T05:00:00Z --lat 40 --lon 75 --json", false});
  c.push_back(
      {"predict", "the predicted storm events of one or more days", "",
       Join({{{"--date", "YYYY-MM-DD", "the first day (GMT)", "today"},
              {"--days", "N", "the number of days, 1 to 36600", "1"}},
             SiteOptions(), LimitOptions(),
             {ModesOption("the mode file"), ModelOption(),
              {"--json", "", "each day as JSON: date, rows and events", ""},
              {"--ics", "FILE", "also write the events as an iCalendar file (- writes it to standard output)", ""},
              {"--csv", "FILE", "also write the events as a CSV file (- writes it to standard output)", ""},
              {"--alarm", "MIN", "with --ics: a reminder MIN minutes before each event (0 to 1440)", "no reminder"},
              {"--tz", "ZONE", "with --json: each time also in ZONE (hours east or a zone name)", "UTC only"}}}),
       "velmora predict --date 2026-12-18 --days 7 --lat 40 --lon 75"});
  // The true on --from and --to only drops their brackets in the synopsis and adds "(required)" to
  // the help. Names does not pass it on, so ReadOptions accepts a line without them.
  c.push_back(
      {"report", "write a prediction report file", "",
       Join({{{"--from", "YYYY-MM-DD", "the report's first day", "", true},
              {"--to", "YYYY-MM-DD", "the report's last day", "", true},
              {"--min-duration", "MIN", "leave out events shorter than MIN minutes (0 to 1440)", "0"},
              {"--io-only", "", "only the modes related to Io", ""},
              {"--no-none", "", "leave out the modes without an event (NONE)", ""},
              {"--no-header", "", "leave out the header block", ""},
              {"--hour-angle", "", "add Jupiter's hour angle", ""}},
             SiteOptions(), LimitOptions(),
             {ModesOption("the mode file"), ModelOption(),
              {"--out", "DIR", "the folder the report is written into",
               "the working folder (the program's folder in a build tree)"}}}),
       "velmora report --from 2027-01-01 --to 2027-01-31 --out ~/reports"});
  // The 5, 1000 and 3660 in these texts repeat kNextDefaultCount, kNextMaxCount and kNextMaxDays
  // of app/cli_next.cpp by hand, so both places have to change together.
  c.push_back(
      {"next", "the next predicted storms from now (or --at TIME)", "",
       Join({{{"--count", "N", "how many storms, 1 to 1000", "5"},
              {"--days", "N", "how many days are searched, 1 to 3660", "30"}},
             SiteOptions(), LimitOptions(),
             {ModesOption("the mode file"), ModelOption(),
              {"--at", "TIME", "search from this moment, ISO 8601 in UTC", "now"},
              {"--mode", "NAME", "only the storms of this mode (repeatable)", "every mode"},
              {"--json", "", "the storms as a JSON list", ""},
              {"--tz", "ZONE", "times also in ZONE's local time: hours east (8, -5.5) or a zone name (Australia/Perth)", "UTC only"}}}),
       "velmora next --count 3 --json"});
  c.push_back(
      {"tonight", "the storms of the coming local night, in local time", "",
       Join({SiteOptions(), LimitOptions(),
             {ModesOption("the mode file"), ModelOption(),
              {"--at", "TIME", "the night after this moment, ISO 8601 in UTC", "now"},
              {"--json", "", "the night as one JSON object", ""},
              {"--tz", "ZONE", "the local zone: hours east or a zone name", "the computer's zone"}}}),
       "velmora tonight --tz Australia/Perth"});
  // --exec stands in the operands, not in the options, so Names leaves it out and ReadOptions
  // would refuse it as unknown. Having operands also makes AsksForHelp look at the first argument
  // only, so a -h meant for the recorder is not taken as a call for help.
  c.push_back(
      {"watch", "follow the storms on the clock; --exec runs a recorder",
       "[--exec PROGRAM [ARG...]]",
       Join({SiteOptions(), LimitOptions(),
             {ModesOption("the mode file"), ModelOption(),
              {"--timeout", "SEC", "end a program still running after SEC seconds (1 to 86400)", "60"},
              {"--tz", "ZONE", "times also in ZONE's local time: hours east (8, -5.5) or a zone name (Australia/Perth)", "UTC only"}}}),
       "velmora watch --exec arecord -f cd storm.wav", false});
  c.push_back({"settings", "list the settings, or: settings set SECTION KEY VALUE",
               "[set SECTION KEY VALUE]", {}, "velmora settings set Settings Latitude 40.5"});
  c.push_back({"help", "the help of a command (also: velmora COMMAND --help)", "[COMMAND]", {},
               "velmora help sky"});
  return c;
}

// Words of `text` in lines of at most `width` characters, the first after `first`, the
// others after `indent` spaces.
void Wrapped(std::ostream& out, const std::string& first, const std::string& text,
             std::size_t indent, std::size_t width = kWidth) {
  // A bracketed group ("[--lat DEG]") stays on one line.
  std::vector<std::string> pieces;
  std::istringstream words(text);
  std::string word;
  int depth = 0;
  while (words >> word) {
    // The depth is the one left by the words before, so "DEG]" still joins "[--lat" and only then
    // closes the group. Nested groups work too: "[--exec PROGRAM [ARG...]]" becomes a single
    // piece.
    if (depth > 0 && !pieces.empty()) {
      pieces.back() += " " + word;
    } else {
      pieces.push_back(word);
    }
    for (const char ch : word) depth += ch == '[' ? 1 : ch == ']' ? -1 : 0;
  }
  std::string line = first;
  // A padded head already ends in a space and keeps its column; "usage:" gets its one space here.
  if (!line.empty() && line.back() != ' ') line += ' ';
  bool empty = true;
  for (const std::string& piece : pieces) {
    word = piece;
    // The 1 is the space before the word: at width 79 a line of 70 characters still takes a word
    // of 8, but not one of 9. A piece too long for any line is written whole, because the first
    // piece on a line is never moved.
    if (!empty && line.size() + 1 + word.size() > width) {
      out << line << "\n";
      line = std::string(indent, ' ');
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
  }
  out << line << "\n";
}

std::string OptionText(const OptionHelp& o) {
  return o.value.empty() ? o.name : o.name + " " + o.value;
}

void OptionLine(std::ostream& out, const std::string& names, const std::string& text) {
  std::string head = "  " + names;
  // At least two spaces must remain before the text. "--min-duration MIN" with its indent is 20
  // characters and just fits; one character more puts the names on a line of their own, and the
  // text starts below at the same column.
  if (head.size() + 2 > kTextColumn) {
    out << head << "\n";
    head.clear();
  }
  head.resize(kTextColumn, ' ');
  Wrapped(out, head, text, kTextColumn);
}

}  // namespace

OptionNames CommandHelp::Names() const {
  OptionNames names;
  // An empty value field is what makes an option a flag. Filling or clearing it in a row changes
  // how the command line is parsed, not just the help.
  for (const OptionHelp& o : options) (o.value.empty() ? names.flags : names.valued).push_back(o.name);
  names.positionalIsUnexpected = positionalIsUnexpected;
  return names;
}

std::string CommandHelp::Synopsis() const {
  std::string s = "velmora [" + std::string(kConfigDirOption) + " DIR]";
  if (!name.empty()) s += " " + name;
  for (const OptionHelp& o : options) {
    // Each optional entry gets its own brackets, which Wrapped relies on to keep an option and its
    // value on one line.
    s += " " + (o.required ? OptionText(o) : "[" + OptionText(o) + "]");
  }
  if (!operands.empty()) s += " " + operands;
  return s;
}

const std::vector<CommandHelp>& Commands() {
  // Built on the first call and never changed afterwards, so the pointers given out by FindCommand
  // stay valid for the rest of the run.
  static const std::vector<CommandHelp> commands = MakeCommands();
  return commands;
}

// An empty name finds the window's row, which is how ReadOptions shows the right usage line when
// no command was given.
const CommandHelp* FindCommand(const std::string& name) {
  for (const CommandHelp& c : Commands()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// For an unknown name both lists are empty, and ReadOptions then refuses whatever argument it
// meets.
OptionNames CommandOptions(const std::string& name) {
  const CommandHelp* c = FindCommand(name);
  return c != nullptr ? c->Names() : OptionNames{};
}

void PrintOverview(std::ostream& out) {
  out << "usage: velmora [" << kConfigDirOption << " DIR] [COMMAND] [options]\n";
  for (const CommandHelp& c : Commands()) {
    std::string head = "  " + (c.name.empty() ? std::string("(no command)") : c.name);
    // resize cuts as well as pads: with the two leading spaces, a command name may have 14
    // characters before it loses its end.
    head.resize(16, ' ');
    std::string summary = c.summary;
    // The window's few options on its own line.
    if (c.name.empty()) {
      for (const OptionHelp& o : c.options) summary += " [" + OptionText(o) + "]";
    }
    Wrapped(out, head, summary, 16);
  }
  out << "Options before the command:\n";
  OptionLine(out, std::string(kConfigDirOption) + " DIR",
             "keep the settings file in DIR (default: $VELMORA_CONFIG_DIR, else "
             "~/.config/velmora)");
  OptionLine(out, std::string(kSiteOption) + " NAME",
             "use the named site of the settings' [Sites] section (velmora settings site add)");
  OptionLine(out, "--version", "the program's name, version and licence");
  OptionLine(out, "-h, --help", "this overview");
  out << "Each command's options: velmora COMMAND --help, or velmora help COMMAND.\n";
}

void PrintCommandHelp(std::ostream& out, const CommandHelp& command) {
  Wrapped(out, "usage:", command.Synopsis(), 8);
  out << (command.name.empty() ? std::string("velmora") : "velmora " + command.name) << ": "
      << command.summary << ".\n";
  out << "\nOptions:\n";
  for (const OptionHelp& o : command.options) {
    std::string text = o.text;
    if (!o.byDefault.empty()) text += " (default: " + o.byDefault + ")";
    if (o.required) text += " (required)";
    OptionLine(out, OptionText(o), text);
  }
  OptionLine(out, std::string(kConfigDirOption) + " DIR",
             "before the command: keep the settings file in DIR (default: "
             "$VELMORA_CONFIG_DIR, else ~/.config/velmora)");
  if (!command.name.empty() && command.name != "settings" && command.name != "help") {
    OptionLine(out, std::string(kSiteOption) + " NAME",
               "before the command: use the named site of the settings' [Sites] section");
  }
  OptionLine(out, "-h, --help", "this help");
  out << "\nExample:\n  " << command.example << "\n";
}

void PrintVersion(std::ostream& out) {
  out << "velmora (Velmora Speaking Edition) " << VELMORA_VERSION_MAJOR << "."
      << VELMORA_VERSION_MINOR << "." << VELMORA_VERSION_PATCH << "\n"
      << "License GPL-3.0-or-later: GNU GPL version 3 or later "
         "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
      << "This is free software: you are free to change and redistribute it.\n"
      << "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Sorts the arguments into two lists, each in the order given. A word that neither toolkit list
// knows, such as -h, stays with the program's own, so its refusal is left to the code that reads
// those.
WindowArguments SplitWindowArguments(const std::vector<std::string>& args) {
  // The options every Qt program takes (QGuiApplication, QApplication, the X11 platform).
  static const std::vector<std::string> valued = {
      "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
      "-qwindowicon", "-qwindowtitle", "-session", "-display", "-geometry", "-style",
      "-stylesheet", "-qmljsdebugger", "-dialogs", "-fontengine"};
  static const std::vector<std::string> flags = {"-reverse", "-widgetcount", "-nograb",
                                                 "-dograb", "-sync"};
  auto listed = [](const std::vector<std::string>& names, const std::string& a) {
    for (const std::string& n : names) {
      if (n == a) return true;
    }
    return false;
  };
  WindowArguments w;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Without a "=" find gives npos and the name is the whole argument; "-style=fusion" gives
    // "-style".
    const std::string name = a.substr(0, a.find('='));
    if (a.rfind("--", 0) == 0 || a.size() < 2 || a[0] != '-') {
      w.ours.push_back(a);
    } else if (listed(flags, a)) {
      w.toolkit.push_back(a);
    } else if (listed(valued, name)) {
      std::string value;
      w.toolkit.push_back(a);
      if (name != a) {
        value = a.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is the value whatever it looks like, even with a leading dash. The
        // increment keeps the loop from sorting it again.
        value = args[++i];
        w.toolkit.push_back(value);
      } else {
        // Sorting stops here, so the lists lack everything after this option; check error before
        // using them.
        w.error = a + " needs a value";
        return w;
      }
      // A repeated option overwrites the earlier value, so the last one counts.
      if (name == "-platform") w.platform = value;
      if (name == "-display") w.display = value;
    } else {
      w.ours.push_back(a);
    }
  }
  return w;
}

bool AsksForHelp(const std::vector<std::string>& args, const CommandHelp& command) {
  auto isHelp = [](const std::string& a) { return a == "--help" || a == "-h"; };
  // With operands, later words may belong to something else: "watch --exec rec -h" is no call for
  // watch's help.
  if (!command.operands.empty()) return !args.empty() && isHelp(args[0]);
  const OptionNames names = command.Names();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (isHelp(args[i])) return true;
    for (const std::string& v : names.valued) {
      // The option's value is passed over: "--modes -h" names a file.
      if (args[i] == v) {
        // Together with the loop's own step this skips two arguments. The joined form "--modes=-h"
        // matches neither test and needs no skipping.
        ++i;
        break;
      }
    }
  }
  return false;
}

}  // namespace velmora::app
