// SPDX-License-Identifier: GPL-3.0-or-later
// Number reading and writing when the C library runs in a locale whose decimal separator is a
// comma (as a window toolkit leaves it for a German or French user): the texts of the program
// always use ".", and a "." in a typed or stored number must still be read.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"

namespace velmora {
namespace {

#ifdef _WIN32
// Switches LC_NUMERIC to German (Windows has it built in) for the life of the object; Ready()
// is false when the system does not know it.
class CommaLocale {
 public:
  CommaLocale() {
    for (const char* name : {"de-DE", "German_Germany.1252", "deu"}) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
    }
    ready_ = std::string(std::localeconv()->decimal_point) == ",";
  }
  ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
  bool Ready() const { return ready_; }

 private:
  bool ready_ = false;
};
#else
// Builds de_DE.UTF-8 into a private folder (LOCPATH) and switches LC_NUMERIC to it for the
// life of the object; Ready() is false when the locale cannot be built on this machine.
class CommaLocale {
 public:
  CommaLocale() {
    char pattern[] = "/tmp/velmora-locale.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir_ + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    const char* old = std::getenv("LOCPATH");
    if (old != nullptr) oldLocPath_ = old;
    hadLocPath_ = old != nullptr;
    setenv("LOCPATH", dir_.c_str(), 1);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) return;
    ready_ = std::string(std::localeconv()->decimal_point) == ",";
  }
  ~CommaLocale() {
    std::setlocale(LC_NUMERIC, "C");
    if (hadLocPath_) setenv("LOCPATH", oldLocPath_.c_str(), 1);
    else unsetenv("LOCPATH");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool Ready() const { return ready_; }

 private:
  std::string dir_, oldLocPath_;
  bool hadLocPath_ = false;
  bool ready_ = false;
};
#endif

TEST(CommaLocale, NumbersAreReadAndWrittenWithAPoint) {
  CommaLocale locale;
  if (!locale.Ready()) GTEST_SKIP() << "de_DE.UTF-8 cannot be built here (package locales)";
  // The C library itself now stops at the "." ...
  EXPECT_EQ(std::strtod("40.5", nullptr), 40.0);

  // ... and the program's readers do not.
  struct ReadRow {
    const char* text;
    double value;
  };
  const ReadRow reads[] = {
      {" 40.5", 40.5}, {"-3.25", -3.25}, {" .5", 0.5}, {"-.5", -0.5}, {"12.5abc", 12.5},
      {"1.5E+20", 1.5e20}, {"7", 7.0}, {"", 0.0},
  };
  for (const ReadRow& r : reads) EXPECT_EQ(ReadNumber(r.text), r.value) << '"' << r.text << '"';
  EXPECT_TRUE(std::isinf(ReadNumber("1e999")));

  struct ParseRow {
    std::string text;
    double value;
  };
  const ParseRow parses[] = {{"40.5", 40.5}, {"40,5", 40.5}, {"-5.5", -5.5}};
  for (const ParseRow& r : parses) {
    std::string t = r.text;
    EXPECT_EQ(ParseNumber(t), r.value) << r.text;
  }
  std::string lat = "40:30:00";
  EXPECT_FLOAT_EQ(ParseLatitude(lat), 40.5f);
  std::string lat2 = "40.5";
  EXPECT_FLOAT_EQ(ParseLatitude(lat2), 40.5f);

  // Writing.
  EXPECT_EQ(StrNumber(40.5), " 40.5");
  EXPECT_EQ(StrSingle(-3.25f), "-3.25");
  EXPECT_EQ(StrNumber(0.5), " .5");
  EXPECT_EQ(FormatNumber(12.25, "00.0"), "12.3");
  EXPECT_EQ(FormatLatitude(40.5), "40:30:00.0");
}

}  // namespace
}  // namespace velmora
