// SPDX-License-Identifier: GPL-3.0-or-later
// A zone as the user gives it: hours east or a zone name the rules know (any case), refused
// otherwise; the offset of each at a moment; the ISO 8601 text at an offset.
#include "platform/zone_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace velmora {
namespace {

// Two zones: Perth (8 hours east all year) and New York (5 west, 4 west from March to
// October; good enough for the months the tests use).
class TwoZones : public ZoneRules {
 public:
  std::optional<std::string> Find(const std::string& name) const override {
    for (const char* z : {"Australia/Perth", "America/New_York"}) {
      std::string a = z, b = name;
      for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (a == b) return std::string(z);
    }
    return std::nullopt;
  }
  std::optional<double> OffsetHoursAt(const std::string& name, DateTime gmt) const override {
    if (name == "Australia/Perth") return 8.0;
    if (name != "America/New_York") return std::nullopt;
    const int month = gmt.Parts()->month;
    return month >= 3 && month <= 10 ? -4.0 : -5.0;
  }
};

TEST(ZoneChoice, HoursOrAKnownName) {
  const TwoZones rules;
  const DateTime january = *DateTime::FromParts(2027, 1, 9, 3, 5, 0);
  const DateTime july = *DateTime::FromParts(2027, 7, 9, 3, 5, 0);
  struct Row {
    const char* text;
    bool ok;
    const char* stored;  // Text()
    double january, july;
  } rows[] = {
      {"8", true, "8", 8, 8},
      {" -5.5 ", true, "-5.5", -5.5, -5.5},
      {"24", true, "24", 24, 24},
      {"-24.5", false, "", 0, 0},
      {"australia/perth", true, "Australia/Perth", 8, 8},
      {"AMERICA/NEW_YORK", true, "America/New_York", -5, -4},
      {"Mars/Olympus", false, "", 0, 0},
      {"", false, "", 0, 0},
      {"8 hours", false, "", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const auto c = ReadZoneChoice(r.text, &rules);
    ASSERT_EQ(c.has_value(), r.ok);
    if (!c) continue;
    EXPECT_EQ(c->Text(), r.stored);
    EXPECT_EQ(c->OffsetAt(january, &rules), r.january);
    EXPECT_EQ(c->OffsetAt(july, &rules), r.july);
  }
  // Without zone rules (the core alone), names are refused and hours still work.
  EXPECT_FALSE(ReadZoneChoice("Australia/Perth", nullptr));
  EXPECT_EQ(ReadZoneChoice("-3", nullptr)->OffsetAt(january, nullptr), -3.0);
}

TEST(ZoneChoice, TimesAtAnOffset) {
  const DateTime t = *DateTime::FromParts(2027, 1, 8, 19, 5, 0);
  EXPECT_EQ(FormatIso8601AtOffset(t, 8), "2027-01-09T03:05:00+08:00");
  EXPECT_EQ(FormatIso8601AtOffset(t, -5), "2027-01-08T14:05:00-05:00");
  EXPECT_EQ(FormatIso8601AtOffset(t, 5.5), "2027-01-09T00:35:00+05:30");
  EXPECT_EQ(FormatIso8601AtOffset(t, 0), "2027-01-08T19:05:00+00:00");
  EXPECT_EQ(FormatIso8601AtOffset(t, -9.5), "2027-01-08T09:35:00-09:30");
  EXPECT_EQ(OffsetLabel(8), "UTC+08:00");
  EXPECT_EQ(OffsetLabel(-3.5), "UTC-03:30");
}

}  // namespace
}  // namespace velmora
