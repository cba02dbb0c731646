// SPDX-License-Identifier: GPL-3.0-or-later
// What the prediction subcommands share, through the commands that use it: the --at moment of
// `velmora next` and `velmora tonight`.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/settings_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/temp_folder.h"

namespace velmora::app {
namespace {

using velmora::testing::TempFolder;

struct AtOption : ::testing::Test {
  TempFolder program;
  MemorySettingsBackend backend;
  SettingsStore settings{backend, program.path()};
  FakeClock clock{*DateTime::FromParts(2006, 3, 15, 12, 0, 0)};
  std::ostringstream out, err;

  AtOption() {
    std::filesystem::copy_file(std::string(VELMORA_SOURCE_DIR) + "/data/UFMODES.JMF",
                               program.File("UFMODES.JMF"));
  }

  int Run(int (*command)(CliContext&), std::vector<std::string> args) {
    out.str("");
    err.str("");
    CliContext ctx{std::move(args), out, err, settings, clock, program.path()};
    return command(ctx);
  }
};

// Both read a UTC time from 1900 on in one line of their own; tonight also refuses the
// calendar's last year, as the night it looks for may end past it.
TEST_F(AtOption, NextAndTonightReadTheMomentAlikeAndTonightStopsAYearEarlier) {
  const auto refused = [](const std::string& command, const std::string& at) {
    return "velmora " + command + ": --at " + at +
           ": not an ISO 8601 UTC time from 1900 on (e.g. 2006-06-01T00:00:00Z)\n";
  };
  struct Row {
    int (*command)(CliContext&);
    std::string name;
    std::string at;
    int code;
    std::string error;  // the whole standard error
  } rows[] = {
      {RunNext, "next", "soon", kExitUsage, refused("next", "soon")},
      {RunTonight, "tonight", "soon", kExitUsage, refused("tonight", "soon")},
      {RunNext, "next", "2006-03-15", kExitOk, ""},
      {RunNext, "next", "1899-12-31T23:59:59Z", kExitUsage, refused("next", "1899-12-31T23:59:59Z")},
      {RunTonight, "tonight", "1899-12-31T23:59:59Z", kExitUsage,
       refused("tonight", "1899-12-31T23:59:59Z")},
      {RunNext, "next", "1900-01-01T00:00:00Z", kExitOk, ""},
      {RunTonight, "tonight", "1900-01-01T00:00:00Z", kExitOk, ""},
      {RunTonight, "tonight", "9998-12-31T12:00:00Z", kExitOk, ""},
      {RunNext, "next", "9999-03-01T00:00:00Z", kExitOk, ""},
      {RunTonight, "tonight", "9999-03-01T00:00:00Z", kExitUsage,
       refused("tonight", "9999-03-01T00:00:00Z")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name + " --at " + r.at);
    std::vector<std::string> args{"--at", r.at, "--lat", "29.6", "--lon", "82.3"};
    if (r.command == RunNext) args.insert(args.end(), {"--days", "1"});
    EXPECT_EQ(Run(r.command, args), r.code);
    EXPECT_EQ(err.str(), r.error);
    // A refused moment prints nothing else; an accepted one prints the storms or the night.
    EXPECT_EQ(out.str().empty(), r.code != kExitOk) << out.str();
  }
}

}  // namespace
}  // namespace velmora::app
