// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/numtext.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora {
namespace {

// Decimal digits of |x| rounded to `significant` digits, and the exponent of the first digit
// (x = 0.d1d2d3... * 10^(exp+1)). Trailing zeros are removed; zero gives "0" and exp 0.
struct Decimal {
  std::string digits;
  int exp = 0;
  bool negative = false;
};

Decimal ToDecimal(double x, int significant) {
  Decimal d;
  d.negative = std::signbit(x) && x != 0.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(x));
  // buf: d.ddddde+XX
  const char* e = std::strchr(buf, 'e');
  for (const char* p = buf; p < e; ++p) {
    if (*p >= '0' && *p <= '9') d.digits += *p;
  }
  d.exp = std::atoi(e + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits == "0") d.exp = 0;
  return d;
}

std::string StrForm(double x, int significant) {
  if (!std::isfinite(x)) return {};
  const Decimal d = ToDecimal(x, significant);
  std::string out = d.negative ? "-" : " ";
  if (d.digits == "0") return out + "0";
  const int n = static_cast<int>(d.digits.size());
  if (d.exp >= significant || d.exp < -significant) {
    // Scientific form: 1.5E+20, 1E-16.
    out += d.digits[0];
    if (n > 1) {
      out += '.';
      out.append(d.digits, 1, std::string::npos);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", d.exp < 0 ? '-' : '+', std::abs(d.exp));
    out += buf;
    return out;
  }
  if (d.exp < 0) {
    out += '.';
    out.append(static_cast<size_t>(-d.exp - 1), '0');
    out += d.digits;
    return out;
  }
  if (n <= d.exp + 1) {
    out += d.digits;
    out.append(static_cast<size_t>(d.exp + 1 - n), '0');
    return out;
  }
  out.append(d.digits, 0, static_cast<size_t>(d.exp + 1));
  out += '.';
  out.append(d.digits, static_cast<size_t>(d.exp + 1), std::string::npos);
  return out;
}

bool IsSkippable(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads the longest leading number; `end` receives the index after it (0 when none).
double ReadLeading(std::string_view s, size_t& end) {
  std::string text;
  text.reserve(s.size());
  size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && IsSkippable(s[i])) ++i;
  };
  end = 0;
  skip();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    text += s[i++];
    skip();
  }
  bool digits = false;
  while (i < s.size()) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) {
      text += s[i++];
      digits = true;
    } else if (IsSkippable(s[i])) {
      ++i;
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    text += s[i++];
    while (i < s.size()) {
      if (std::isdigit(static_cast<unsigned char>(s[i]))) {
        text += s[i++];
        digits = true;
      } else if (IsSkippable(s[i])) {
        ++i;
      } else {
        break;
      }
    }
  }
  if (!digits) return 0.0;
  end = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    size_t j = i + 1;
    std::string exp = "e";
    while (j < s.size() && IsSkippable(s[j])) ++j;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    bool expDigits = false;
    while (j < s.size()) {
      if (std::isdigit(static_cast<unsigned char>(s[j]))) {
        exp += s[j++];
        expDigits = true;
      } else if (IsSkippable(s[j])) {
        ++j;
      } else {
        break;
      }
    }
    if (expDigits) {
      // Leading zeros of the exponent do not count (1E0005 is 1E5).
      const size_t digitsAt = exp.find_first_of("0123456789");
      const size_t significantAt = exp.find_first_not_of('0', digitsAt);
      exp.erase(digitsAt, (significantAt == std::string::npos ? exp.size() - 1 : significantAt) -
                              digitsAt);
      // Keep the exponent text short enough for strtod; anything longer is out of range anyway.
      if (exp.size() > 8) exp = exp.substr(0, 2) + "99999";
      text += exp;
      end = j;
    }
  }
  // strtod reads the radix character of the current C locale, which a window toolkit may
  // have set to the user's (a comma in much of Europe). The text built above always has a
  // "."; it is handed over with the locale's own radix character in its place.
  const char* radix = std::localeconv()->decimal_point;
  if (radix != nullptr && std::strcmp(radix, ".") != 0 && radix[0] != '\0') {
    const size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, radix);
  }
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

std::string StrNumber(double x) { return StrForm(x, 15); }
std::string StrSingle(float x) { return StrForm(static_cast<double>(x), 7); }

std::string PlainNumber(double x) {
  std::string s = StrNumber(x);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

std::string PlainSingle(float x) {
  std::string s = StrSingle(x);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

double ReadNumber(std::string_view s) {
  size_t end = 0;
  return ReadLeading(s, end);
}

bool IsNumberText(std::string_view s) {
  size_t end = 0;
  ReadLeading(s, end);
  if (end == 0) return false;
  for (size_t i = end; i < s.size(); ++i) {
    if (!IsSkippable(s[i])) return false;
  }
  return true;
}

std::string FormatNumber(double x, std::string_view mask, int significant) {
  if (!std::isfinite(x)) return {};
  const size_t dot = mask.find('.');
  // Whole numbers under a mask without decimals need no decimal rounding: written directly.
  if (dot == std::string_view::npos && x == std::trunc(x) && std::fabs(x) < 1e15) {
    char digits[24];
    int n = 0;
    unsigned long long v = static_cast<unsigned long long>(std::fabs(x));
    while (v > 0) {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    int minInt = 0;
    for (char c : mask) minInt += c == '0';
    std::string out = std::signbit(x) && x != 0.0 ? "-" : "";
    for (int k = n; k < minInt; ++k) out += '0';
    while (n > 0) out += digits[--n];
    return out;
  }
  const std::string_view intMask = mask.substr(0, dot);
  const std::string_view fracMask =
      dot == std::string_view::npos ? std::string_view{} : mask.substr(dot + 1);
  int minInt = 0;
  for (char c : intMask) minInt += c == '0';
  const int fracDigits = static_cast<int>(fracMask.size());
  int minFrac = 0;
  for (char c : fracMask) minFrac += c == '0';

  // Decimal form of |x|, then half-up rounding at the mask's last decimal.
  const Decimal d = ToDecimal(x, significant);
  // Integer and fraction digit strings of |x|.
  std::string intPart, fracPart;
  if (d.digits == "0") {
    intPart = "0";
  } else if (d.exp >= 0) {
    const int n = static_cast<int>(d.digits.size());
    if (n <= d.exp + 1) {
      intPart = d.digits + std::string(static_cast<size_t>(d.exp + 1 - n), '0');
    } else {
      intPart = d.digits.substr(0, static_cast<size_t>(d.exp + 1));
      fracPart = d.digits.substr(static_cast<size_t>(d.exp + 1));
    }
  } else {
    intPart = "0";
    fracPart = std::string(static_cast<size_t>(-d.exp - 1), '0') + d.digits;
  }
  if (static_cast<int>(fracPart.size()) > fracDigits) {
    const bool up = fracPart[static_cast<size_t>(fracDigits)] >= '5';
    fracPart.resize(static_cast<size_t>(fracDigits));
    if (up) {
      // Add one at the last kept digit, carrying into the integer part.
      std::string all = intPart + fracPart;
      int k = static_cast<int>(all.size()) - 1;
      while (k >= 0) {
        if (all[static_cast<size_t>(k)] == '9') {
          all[static_cast<size_t>(k)] = '0';
          --k;
        } else {
          ++all[static_cast<size_t>(k)];
          break;
        }
      }
      if (k < 0) all.insert(all.begin(), '1');
      intPart = all.substr(0, all.size() - fracPart.size());
      fracPart = all.substr(all.size() - fracPart.size());
    }
  }
  fracPart.resize(static_cast<size_t>(fracDigits), '0');
  // Optional decimals ("#") drop trailing zeros down to the mandatory ones.
  while (static_cast<int>(fracPart.size()) > minFrac && !fracPart.empty() &&
         fracPart.back() == '0') {
    fracPart.pop_back();
  }
  // Strip leading zeros of the integer part, then pad to the mask's mandatory digits.
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
  if (static_cast<int>(intPart.size()) < minInt) {
    intPart.insert(0, static_cast<size_t>(minInt) - intPart.size(), '0');
  }
  std::string out = d.negative ? "-" : "";
  out += intPart;
  if (!fracPart.empty()) {
    out += '.';
    out += fracPart;
  }
  return out;
}

namespace {

// Length of the UTF-8 sequence starting at s[i], or 1 for a byte that does not start one.
size_t SequenceLength(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b >= 0xE0 && b <= 0xEF) n = 3;
  else if (b >= 0xF0 && b <= 0xF4) n = 4;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace

std::vector<std::string> Utf8Characters(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = SequenceLength(s, i);
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

size_t Utf8Length(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); i += SequenceLength(s, i)) ++count;
  return count;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string WithoutChars(std::string_view s, std::string_view chars) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    if (chars.find(ch) == std::string_view::npos) out += ch;
  }
  return out;
}

}  // namespace velmora
