// SPDX-License-Identifier: GPL-3.0-or-later
// What the console says about its settings store: that a value could not be saved, once and
// with the reason (the value still holds), and at start-up each stored value it does not use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/console_fixture.h"

namespace velmora {
namespace {

using testing_console::Fixture;

const std::string kReason = "cannot write /ro/velmora/Velmora Speaking Edition.ini (Read-only file system)";
const std::string kNotSaved = "Settings cannot be saved: " + kReason +
                              ". Changed values hold until the program closes.";

TEST(SettingsNotice, AValueThatCannotBeSavedIsToldOnceAndStillHolds) {
  Fixture f;
  f.Load();
  f.backend.failWrites = kReason;
  f.Enter("LAT");
  EXPECT_EQ(f.Say("30"), (std::vector<std::string>{"Latitude changed to 30 degrees 0 minutes North", kNotSaved}));
  EXPECT_EQ(f.Reply("LAT"), "Latitude 30 degrees 0 minutes North");
  f.Enter("LNG");
  EXPECT_EQ(f.Say("75"), (std::vector<std::string>{"Longitude changed to 75 degrees 0 minutes West"})) << "told once";
  f.Enter("AD");
  EXPECT_EQ(f.Say("5"), (std::vector<std::string>{"Announce Delay changed to 5minutes."}));
  // Saving works again; a later failure is told again.
  f.backend.failWrites.clear();
  f.Enter("LAT");
  EXPECT_EQ(f.Say("31"), (std::vector<std::string>{"Latitude changed to 31 degrees 0 minutes North"}));
  EXPECT_EQ(f.settings.Text(keys::Latitude), " 31");
  f.backend.failWrites = kReason;
  f.Enter("LAT");
  EXPECT_EQ(f.Say("32"), (std::vector<std::string>{"Latitude changed to 32 degrees 0 minutes North", kNotSaved}));
}

TEST(SettingsNotice, StoredValuesThatAreNotUsedAreToldAfterTheGreeting) {
  Fixture f;
  f.settings.SetText(keys::Latitude, "1E300");
  f.settings.SetText(keys::JISPort, "70000");
  f.Make();
  f.program->console.Load();
  std::vector<std::string> heard;
  for (const auto& u : f.voice.heard) heard.push_back(u.text);
  const std::vector<std::string> want = {
      kWelcomeText,
      "The stored Latitude \"1E300\" is outside -90 to 90; the default 0 is used.",
      "The stored JISPort \"70000\" is outside 1 to 65535; the default 4711 is used."};
  ASSERT_GE(heard.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(heard.end() - static_cast<long>(want.size()), heard.end()), want);
  EXPECT_EQ(f.program->session.Observing.Site.Latitude, 0.0f);
  // Told at start-up only.
  EXPECT_EQ(f.Reply("LAT"), "Latitude 0 degrees 0 minutes");
}

}  // namespace
}  // namespace velmora
