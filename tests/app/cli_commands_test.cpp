// SPDX-License-Identifier: GPL-3.0-or-later
// The subcommands' tables: the help made from them, the options read with them, --name=value,
// and the window's arguments split between the toolkit and the program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_options.h"

namespace velmora::app {
namespace {

// Checks the command line's tables: the help printed from them, the options read through them and
// the split of the window's arguments. One command's help is compared as a whole text, while the
// others are held to general rules in a loop over Commands(), so a command added to the table is
// tested without a new case. The option tests then feed rows of arguments to ReadOptions,
// AsksForHelp and SplitWindowArguments and compare what is taken, refused or passed on.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

std::string HelpOf(const CommandHelp& c) {
  std::ostringstream out;
  PrintCommandHelp(out, c);
  return out.str();
}

// What a user reads for one command, whole.
TEST(CommandHelpText, SkyReadsAsWritten) {
  // Compared character by character, so a reworded option, a new default or another line break in
  // the table fails here until this text is changed with it.
  EXPECT_EQ(HelpOf(*FindCommand("sky")),
            "usage: velmora [--config-dir DIR] sky [--at TIME] [--lat DEG] [--lon DEG]\n"
            "        [--modes FILE] [--model MODEL] [--json] [--tz ZONE]\n"
            "velmora sky: the sky state for a moment and site.\n"
            "\n"
            "Options:\n"
            "  --at TIME           the moment, ISO 8601 in UTC (2006-06-01T00:00:00Z; Z and\n"
            "                      seconds may be left out) (default: now)\n"
            "  --lat DEG           latitude in degrees north: 29.6, 29:36, 29:36:00, 29.6S\n"
            "                      (default: the stored site)\n"
            "  --lon DEG           longitude in degrees WEST of Greenwich: 82.3, 82:18,\n"
            "                      82.3E (default: the stored site)\n"
            "  --modes FILE        the mode file whose active modes --json names (default:\n"
            "                      the stored ModeFileName)\n"
            "  --model MODEL       the sky model: precise (the sky of date) or classic (the\n"
            "                      earlier program's numbers) (default: $VELMORA_SKY_MODEL,\n"
            "                      else the stored SkyModel, else precise)\n"
            "  --json              one JSON object instead of the table of fields\n"
            "  --tz ZONE           times also in ZONE's local time: hours east (8, -5.5) or\n"
            "                      a zone name (Australia/Perth) (default: UTC only)\n"
            "  --config-dir DIR    before the command: keep the settings file in DIR\n"
            "                      (default: $VELMORA_CONFIG_DIR, else ~/.config/velmora)\n"
            "  --site NAME         before the command: use the named site of the settings'\n"
            "                      [Sites] section\n"
            "  -h, --help          this help\n"
            "\n"
            "Example:\n"
            "  velmora sky --at 2026-12-19T05:00:00Z --lat 40 --lon 75 --json\n");
}

// For every command: the synopsis names it, each option it reads is listed with its value's
// name, no line is wider than a terminal, and its example is a command line it accepts.
TEST(CommandHelpText, EveryCommandListsItsOptionsAndAnExampleItAccepts) {
  for (const CommandHelp& c : Commands()) {
    SCOPED_TRACE("command '" + c.name + "'");
    const std::string help = HelpOf(c);
    // The entry with an empty name is the start without a subcommand, so nothing follows the
    // directory option in its usage.
    const std::string head = "usage: velmora [--config-dir DIR]" + (c.name.empty() ? "" : " " + c.name);
    // A search by rfind from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(help.rfind(head, 0), 0u) << help;
    std::istringstream lines(help);
    // The length is counted without the newline, which getline drops; 79 keeps a line below the
    // full width of an 80-column terminal.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    for (const OptionHelp& o : c.options) {
      // The newline and two blanks tie the match to the start of a row, and the blank at the end
      // closes the name or value, so a longer word that begins the same does not pass for it.
      const std::string listed = "\n  " + o.name + (o.value.empty() ? "" : " " + o.value) + " ";
      EXPECT_NE(help.find(listed), std::string::npos) << o.name << " is not listed:\n" << help;
      EXPECT_FALSE(o.text.empty()) << o.name;
    }
    EXPECT_NE(help.find("\n  -h, --help "), std::string::npos);
    // The example, after any pipe in front: "velmora NAME options...".
    std::string example = c.example;
    // The last pipe counts, and + 2 steps over the bar and its blank: "a | velmora sky" leaves
    // "velmora sky".
    if (const size_t pipe = example.rfind("| "); pipe != std::string::npos) example = example.substr(pipe + 2);
    std::vector<std::string> words = Words(example);
    // An ASSERT, because the next line reads words[0] and must not be reached with an empty list.
    ASSERT_GE(words.size(), 1u);
    EXPECT_EQ(words[0], "velmora");
    words.erase(words.begin());
    if (!c.name.empty()) {
      ASSERT_FALSE(words.empty());
      EXPECT_EQ(words[0], c.name);
      words.erase(words.begin());
    }
    // Skipped only now, so a command with operands has still had its help and the start of its
    // example checked.
    if (!c.operands.empty()) continue;  // settings, help: their own words
    std::ostringstream err;
    // The callback accepts whatever it is given, so this shows that the example's options are
    // known and have their values, not that a value such as a date makes sense.
    EXPECT_TRUE(ReadOptions(words, c.Names(), c.name, err,
                            [](const std::string&, const std::string&) { return true; }))
        << err.str();
  }
}

TEST(CommandHelpText, TheOverviewNamesEveryCommand) {
  std::ostringstream out;
  PrintOverview(out);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("usage: velmora [--config-dir DIR] [COMMAND] [options]\n", 0), 0u);
  for (const CommandHelp& c : Commands()) {
    // The nameless entry is listed under a label of its own, as an empty name would leave nothing
    // to search for.
    const std::string row = "\n  " + (c.name.empty() ? std::string("(no command)") : c.name);
    EXPECT_NE(text.find(row + " "), std::string::npos) << c.name;
  }
  EXPECT_NE(text.find("start the speaking console window [--transcript FILE] [--quiet]\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n  --version "), std::string::npos);
}

// Options as two arguments and as one with "=": the same value reaches the command; what is
// refused is refused in one line naming it, followed by the usage line.
TEST(ReadOptionsForms, NameEqualsValue) {
  const OptionNames names = FindCommand("sky")->Names();
  // Unlike the synopsis in the help, which is wrapped, the usage after a refusal stays on one line
  // however long it is.
  const std::string usage =
      "usage: velmora [--config-dir DIR] sky [--at TIME] [--lat DEG] [--lon DEG] [--modes FILE] "
      "[--model MODEL] [--json] [--tz ZONE]\n";
  const struct Row {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> taken;  // when read
    std::string refusal;                                      // else the error line
  } rows[] = {
      {{"--at", "2006-06-01T00:00:00Z"}, {{"--at", "2006-06-01T00:00:00Z"}}, ""},
      {{"--at=2006-06-01T00:00:00Z"}, {{"--at", "2006-06-01T00:00:00Z"}}, ""},
      // A value that looks like an option, and one holding "=".
      {{"--lon=-75:30", "--json"}, {{"--lon", "-75:30"}, {"--json", ""}}, ""},
      {{"--lon", "-75:30"}, {{"--lon", "-75:30"}}, ""},
      {{"--modes=a=b.jmf"}, {{"--modes", "a=b.jmf"}}, ""},
      // An empty value is the command's to judge.
      {{"--modes="}, {{"--modes", ""}}, ""},
      {{"--json=1"}, {}, "velmora sky: --json takes no value\n"},
      {{"--bogus=1"}, {}, "velmora sky: unknown option --bogus\n"},
      {{"--lat"}, {}, "velmora sky: --lat needs a value\n"},
      {{"--at", "2006-06-01", "--colour", "red"}, {{"--at", "2006-06-01"}},
       "velmora sky: unknown option --colour\n"},
  };
  // An empty refusal marks a row that must be read. In the joined form only the first "="
  // separates, so --modes=a=b.jmf gives the value a=b.jmf.
  for (const Row& r : rows) {
    std::string joined;
    for (const auto& a : r.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::vector<std::pair<std::string, std::string>> taken;
    std::ostringstream err;
    const bool read = ReadOptions(r.args, names, "sky", err, [&](const std::string& o, const std::string& v) {
      taken.emplace_back(o, v);
      return true;
    });
    EXPECT_EQ(read, r.refusal.empty());
    // Compared for refused rows too: options reach the callback one by one, so in the --colour row
    // --at has already been taken when the unknown name ends the reading.
    EXPECT_EQ(taken, r.taken);
    EXPECT_EQ(err.str(), r.refusal.empty() ? "" : r.refusal + usage);
  }
}

// The answer depends on what stands before the request. After --modes, which takes a value, -h is
// that value; after --json, which takes none, it asks for help. An unknown option does not swallow
// the word behind it, and after the operands of settings -h is one of the command's own words.
TEST(ReadOptionsForms, HelpIsAskedWhereAnOptionStands) {
  const struct Row {
    const char* command;
    std::vector<std::string> args;
    bool help;
  } rows[] = {
      {"sky", {"--help"}, true},
      {"sky", {"-h"}, true},
      {"sky", {"--json", "--at", "2006-06-01T00:00:00Z", "-h"}, true},
      {"sky", {"--bogus", "--help"}, true},
      // The value of an option, not a request.
      {"sky", {"--modes", "-h"}, false},
      {"predict", {"--csv", "--help"}, false},
      {"sky", {"--modes=--help"}, false},
      {"sky", {}, false},
      {"settings", {"--help"}, true},
      {"settings", {"set", "Settings", "Label", "-h"}, false},
      {"", {"--quiet", "-h"}, true},
      {"", {"--transcript", "-h"}, false},
  };
  for (const Row& r : rows) {
    std::string joined;
    for (const auto& a : r.args) joined += a + " ";
    // An empty command name finds the window's entry, whose options follow the same rule: --quiet
    // takes no value, while --transcript takes -h as its file.
    EXPECT_EQ(AsksForHelp(r.args, *FindCommand(r.command)), r.help) << r.command << " " << joined;
  }
}

// Options known to the toolkit move to its list in their order, together with their values, and
// the platform and display are also noted apart. The joined form stays one argument: -platform=xcb
// is passed on whole while platform holds xcb. A known option without its value sets the error,
// yet both lists are still filled.
TEST(WindowArgumentsSplit, TheToolkitsOptionsGoToTheToolkit) {
  const struct Row {
    std::vector<std::string> args;
    std::vector<std::string> ours, toolkit;
    std::string platform, display, error;
  } rows[] = {
      {{"--quiet"}, {"--quiet"}, {}, "", "", ""},
      {{"-platform", "offscreen", "--transcript", "t.txt"},
       {"--transcript", "t.txt"}, {"-platform", "offscreen"}, "offscreen", "", ""},
      {{"-display", ":3", "-reverse", "-style=fusion", "--quiet"},
       {"--quiet"}, {"-display", ":3", "-reverse", "-style=fusion"}, "", ":3", ""},
      {{"-platform=xcb"}, {}, {"-platform=xcb"}, "xcb", "", ""},
      // Not the toolkit's: left for the program to refuse.
      {{"-bogus", "--bogus"}, {"-bogus", "--bogus"}, {}, "", "", ""},
      {{"-"}, {"-"}, {}, "", "", ""},
      {{"--quiet", "-platform"}, {"--quiet"}, {"-platform"}, "", "", "-platform needs a value"},
  };
  for (const Row& r : rows) {
    std::string joined;
    for (const auto& a : r.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const WindowArguments w = SplitWindowArguments(r.args);
    // Both lists are compared in each row, so an argument that is lost, or given to both sides,
    // shows up.
    EXPECT_EQ(w.ours, r.ours);
    EXPECT_EQ(w.toolkit, r.toolkit);
    EXPECT_EQ(w.platform, r.platform);
    EXPECT_EQ(w.display, r.display);
    EXPECT_EQ(w.error, r.error);
  }
}

}  // namespace
}  // namespace velmora::app
