// SPDX-License-Identifier: GPL-3.0-or-later
// Builds tr_TR.UTF-8 into a private folder (LOCPATH) and switches LC_CTYPE to it for the life
// of the object. In that locale the C library's toupper leaves "i" as it is (its capital is
// the dotted capital I), which is what a Turkish user's desktop gives the program. Ready() is
// false when the locale cannot be built on this machine.
#pragma once

#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmora::testing_console {

class TurkishLocale {
 public:
  TurkishLocale() {
    char pattern[] = "/tmp/velmora-tr-locale.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    const std::string cmd = "localedef -i tr_TR -f UTF-8 '" + dir_ + "/tr_TR.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    const char* old = std::getenv("LOCPATH");
    hadLocPath_ = old != nullptr;
    if (old != nullptr) oldLocPath_ = old;
    setenv("LOCPATH", dir_.c_str(), 1);
    if (std::setlocale(LC_CTYPE, "tr_TR.UTF-8") == nullptr) return;
    // The locale is the one that upsets locale-dependent capitals.
    ready_ = std::toupper(static_cast<unsigned char>('i')) != 'I';
  }
  ~TurkishLocale() {
    std::setlocale(LC_CTYPE, "C");
    if (hadLocPath_) {
      setenv("LOCPATH", oldLocPath_.c_str(), 1);
    } else {
      unsetenv("LOCPATH");
    }
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  TurkishLocale(const TurkishLocale&) = delete;
  TurkishLocale& operator=(const TurkishLocale&) = delete;
  bool Ready() const { return ready_; }

 private:
  std::string dir_, oldLocPath_;
  bool hadLocPath_ = false;
  bool ready_ = false;
};

// The text with the ASCII capitals made small.
inline std::string AsciiLower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace velmora::testing_console
