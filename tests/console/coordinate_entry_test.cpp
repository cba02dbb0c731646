// SPDX-License-Identifier: GPL-3.0-or-later
// Latitude and longitude values with hemisphere letters, typed after LAT and LNG: south and
// east are honoured, anything else after the number is refused naming the accepted forms.
#include <gtest/gtest.h>

#include "console_fixture.h"

namespace velmora::testing_console {
namespace {

TEST(CoordinateEntry, HemisphereLettersAfterLatitudeAndLongitude) {
  struct Row {
    const char* command;
    const char* value;
    const char* reply;
    float latitude;   // the site afterwards
    float longitude;
  } rows[] = {
      {"LAT", "29.6S", "Latitude changed to 29 degrees 36 minutes South", -29.6f, 82.3f},
      {"LAT", "s29.6", "Latitude changed to 29 degrees 36 minutes South", -29.6f, 82.3f},
      {"LAT", "29:36 N", "Latitude changed to 29 degrees 36 minutes North", 29.6f, 82.3f},
      {"LNG", "82.3E", "Longitude changed to 82 degrees 18 minutes East", 10.0f, -82.3f},
      {"LNG", "E 82:18", "Longitude changed to 277 degrees 42 minutes West", 10.0f, 277.7f},
      {"LNG", "82.3w", "Longitude changed to 82 degrees 18 minutes West", 10.0f, 82.3f},
      // Refused: the site keeps its values and the reply names the forms.
      {"LAT", "29.6X",
       "29.6X is not a latitude. Type degrees such as 29.6, 29:36 or 29:36:00, north positive, "
       "with S or a minus sign for south.",
       10.0f, 82.3f},
      {"LAT", "-29.6S",
       "-29.6S is not a latitude. Type degrees such as 29.6, 29:36 or 29:36:00, north positive, "
       "with S or a minus sign for south.",
       10.0f, 82.3f},
      {"LAT", "29.6E",
       "29.6E is not a latitude. Type degrees such as 29.6, 29:36 or 29:36:00, north positive, "
       "with S or a minus sign for south.",
       10.0f, 82.3f},
      {"LNG", "82.3 EAST",
       "82.3 EAST is not a longitude. Type degrees such as 82.3, 82:18 or 82:18:00, west "
       "positive, with E or a minus sign for east.",
       10.0f, 82.3f},
      {"LAT", "95S", "95S is out of range. Latitude is from -90 to 90 degrees.", 10.0f, 82.3f},
  };
  for (const Row& r : rows) {
    Fixture f;
    f.settings.SetText(keys::Latitude, " 10");
    f.settings.SetText(keys::Longitude, " 82.3");
    f.Load();
    f.Enter(r.command);
    EXPECT_EQ(f.Reply(r.value), r.reply) << r.command << " " << r.value;
    EXPECT_FLOAT_EQ(f.program->session.Observing.Site.Latitude, r.latitude) << r.command << " " << r.value;
    EXPECT_FLOAT_EQ(f.program->session.Observing.Site.Longitude, r.longitude) << r.command << " " << r.value;
    // A stored latitude or longitude is the value taken (or still the old one).
    EXPECT_FLOAT_EQ(static_cast<float>(f.settings.Number(keys::Latitude)), r.latitude);
    EXPECT_FLOAT_EQ(static_cast<float>(f.settings.Number(keys::Longitude)), r.longitude);
    EXPECT_EQ(f.console().Box().LastCommand, "");
  }
}

}  // namespace
}  // namespace velmora::testing_console
