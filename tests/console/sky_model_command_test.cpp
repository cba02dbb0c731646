// SPDX-License-Identifier: GPL-3.0-or-later
// The sky model in the console: the SKY command says and switches it, and under the precise
// model the activity alert (and so M, J* and the JIS record) names exactly the modes whose
// boxes hold the CML III and Io phase the console reads out for that minute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console_fixture.h"
#include "platform/settings_store.h"
#include "prediction/modes.h"

namespace velmora::testing_console {
namespace {

// The console's start-up reads $VELMORA_SKY_MODEL: these tests choose the model through the
// setting and the command, so the variable is taken away while they run.
class NoModelInEnvironment {
 public:
  NoModelInEnvironment() {
    if (const char* v = std::getenv("VELMORA_SKY_MODEL")) old_ = v;
    unsetenv("VELMORA_SKY_MODEL");
  }
  ~NoModelInEnvironment() {
    if (old_) setenv("VELMORA_SKY_MODEL", old_->c_str(), 1);
  }

 private:
  std::optional<std::string> old_;
};

TEST(SkyModelCommand, SaysSwitchesAndStoresTheModel) {
  NoModelInEnvironment env;
  Fixture f;
  f.Load();
  Session& p = f.program->session;
  EXPECT_EQ(p.Observing.Site.Model, SkyModel::Precise);
  EXPECT_EQ(f.Reply("SKY"), "Sky model precise.");
  const double preciseSunRA = p.Observing.engine.sky.SunRA;
  EXPECT_EQ(f.Reply("sky classic"), "Sky model classic.");
  EXPECT_EQ(p.Observing.Site.Model, SkyModel::Classic);
  EXPECT_EQ(f.settings.Text(keys::SkyModelKey), "Classic");
  // The shown sky is the classic one at once (its Sun is referred to an old equinox).
  EXPECT_GT(std::abs(p.Observing.engine.sky.SunRA - preciseSunRA) * 15, 1.0);
  EXPECT_EQ(f.Reply("sky model"), "Sky model classic.");
  EXPECT_EQ(f.Reply("Sky Model Precise"), "Sky model precise.");
  EXPECT_EQ(f.settings.Text(keys::SkyModelKey), "Precise");
  EXPECT_EQ(f.Reply("SKY"), "Sky model precise.");
  EXPECT_EQ(f.Reply("sky model classic"), "Sky model classic.");
  EXPECT_EQ(f.Reply("sky exact"),
            "sky exact not recognized. You are in Normal Mode. Type HELP or press F1 for help.");
  EXPECT_EQ(p.Observing.Site.Model, SkyModel::Classic);

  // The stored choice holds at the next start.
  Fixture g;
  g.settings.SetText(keys::SkyModelKey, "Classic");
  g.Load();
  EXPECT_EQ(g.Reply("SKY"), "Sky model classic.");
}

TEST(SkyModelCommand, PreciseAlertNamesTheModesOfTheAnglesReadOut) {
  NoModelInEnvironment env;
  Fixture f;
  f.ModeFile("Io-B,105,185,80,110\r\nWrap,300,20,0,360\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  f.Load();
  Session& p = f.program->session;
  ConsoleModel& c = f.console();
  ASSERT_TRUE(p.Modes.ModesLoaded);
  const DateTime day = *DateTime::FromDate(2027, 1, 8);
  int active = 0;
  for (int minute = 0; minute < 1440; minute += 1) {
    p.Observing.Moment() = DateTime(day.Days() + minute / 1440.0);
    c.NewTime();
    const SkySnapshot& s = p.Observing.FixedSnapshot;
    for (int m = 1; m <= 2; ++m) {
      const EmissionMode& mode = p.Modes.Mode(m);
      const bool boxed = ModeActiveOnAngles(mode, s.CML3, s.IoPhase);
      const bool alerted = c.ActivityCaption.find(mode.Name) != std::string::npos;
      active += boxed;
      EXPECT_EQ(alerted, boxed) << mode.Name << " at minute " << minute << ": CML " << s.CML3
                                << ", Io " << s.IoPhase << ", alert '" << c.ActivityCaption << "'";
    }
  }
  EXPECT_GT(active, 100);  // the day has storms of both modes to agree on
}

}  // namespace
}  // namespace velmora::testing_console
