// SPDX-License-Identifier: GPL-3.0-or-later
// A small strict JSON reader for the tests of the command line's output: the whole text must
// be one JSON value (RFC 8259) with nothing after it but white space. Numbers keep their text
// as well as their value, so a test can look at the form a number was written in.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

// Turns a text into a tree of Json nodes by recursive descent. Parse sets up a reader on the text;
// Value looks at the first character and hands over to the method for that kind, and Array and
// Object call Value again for their children. They share the offset at_, which only moves forward,
// and a false result passes up through the callers to Parse. The caller gets the whole tree or
// nothing, never a part of one.
struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  // The kind says which of the fields below count; the others keep their defaults, so the number
  // of a string node is 0.
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;  // a string's value, or a number as written
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;  // in the order written

  bool IsNull() const { return kind == Kind::Null; }
  // The member of an object, or nullptr.
  const Json* Find(const std::string& key) const {
    // Object refuses repeated keys, so the first match is the only one.
    for (const auto& [k, v] : members) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  const Json& operator[](const std::string& key) const {
    // One shared null node stands for any missing member, so lookups can be chained without a
    // check. A missing member and a written null look alike here; Find tells them apart.
    static const Json kMissing;
    const Json* v = Find(key);
    return v ? *v : kMissing;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& m : members) keys.push_back(m.first);
    return keys;
  }
};

class JsonReader {
 public:
  // The value of the whole text, or empty (with Error() saying where) when it is not JSON.
  static std::optional<Json> Parse(const std::string& text, std::string* error = nullptr) {
    JsonReader r(text);
    Json v;
    bool ok = r.Value(v, 0);
    r.Space();
    // The trailing text is looked at only after a good value.
    if (ok && r.at_ != text.size()) ok = r.Fail("text after the value");
    if (!ok) {
      // The message is written only on failure; after a success the caller's string is unchanged.
      if (error) *error = r.error_;
      return std::nullopt;
    }
    return v;
  }

 private:
  explicit JsonReader(const std::string& text) : s_(text) {}

  bool Fail(const std::string& what) {
    // The first message stays, so the report names the innermost cause and its offset, not what an
    // outer method adds later.
    if (error_.empty()) error_ = what + " at offset " + std::to_string(at_);
    return false;
  }
  void Space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  bool Literal(const char* word) {
    const std::string w = word;
    // Near the end of the text compare sees a shorter piece and reports a difference, so a cut-off
    // word such as "tru" fails without reading past the end.
    if (s_.compare(at_, w.size(), w) != 0) return Fail("bad literal");
    at_ += w.size();
    return true;
  }
  bool Value(Json& v, int depth) {
    // The outermost value has depth 0 and each array or object adds one. The limit keeps the
    // recursion from using up the stack.
    if (depth > 64) return Fail("nested too deep");
    Space();
    if (at_ >= s_.size()) return Fail("end of text");
    const char c = s_[at_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.kind = Json::Kind::String;
      return String(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = Json::Kind::Bool;
      v.boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      v.kind = Json::Kind::Null;
      return Literal("null");
    }
    return Number(v);
  }
  bool Digits() {
    // Sets no message when there is no digit, so that the caller can name the part of the number
    // that is wrong.
    const size_t start = at_;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
    return at_ > start;
  }
  bool Number(Json& v) {
    const size_t start = at_;
    if (s_[at_] == '-') ++at_;
    // A leading zero ends the whole part. In "01" the 1 is left over, and the caller refuses it as
    // unexpected text.
    if (at_ < s_.size() && s_[at_] == '0') {
      ++at_;
    } else if (!Digits()) {
      return Fail("bad number");
    }
    if (at_ < s_.size() && s_[at_] == '.') {
      ++at_;
      if (!Digits()) return Fail("bad fraction");
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (!Digits()) return Fail("bad exponent");
    }
    v.kind = Json::Kind::Number;
    v.text = s_.substr(start, at_ - start);
    v.number = std::strtod(v.text.c_str(), nullptr);
    return true;
  }
  bool String(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < s_.size()) {
      // As a signed char, a UTF-8 byte from 0x80 up would be negative and be taken for a control
      // character below.
      const unsigned char c = static_cast<unsigned char>(s_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      // A backslash as the last character ends up as an unterminated string.
      if (at_ >= s_.size()) break;
      const char e = s_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (at_ + 4 > s_.size()) return Fail("short \\u escape");
          const unsigned long cp = std::strtoul(s_.substr(at_, 4).c_str(), nullptr, 16);
          at_ += 4;
          // UTF-8 of a code point of the Basic Multilingual Plane (no surrogate pairs here).
          if (cp < 0x80) {
            out += static_cast<char>(cp);
          } else if (cp < 0x800) {
            // U+00E9 becomes C3 A9: the upper bits give 3 and the low six give 0x29.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            // U+20AC becomes E2 82 AC, from the parts 2, 2 and 0x2C.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        default:
          return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }
  bool Array(Json& v, int depth) {
    v.kind = Json::Kind::Array;
    ++at_;
    Space();
    // The empty array is accepted only here, before the loop. After a comma a value must follow,
    // so "[1,]" fails.
    if (at_ < s_.size() && s_[at_] == ']') {
      ++at_;
      return true;
    }
    while (true) {
      Json item;
      if (!Value(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      Space();
      if (at_ >= s_.size()) return Fail("unterminated array");
      if (s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (s_[at_] == ']') {
        ++at_;
        return true;
      }
      return Fail("expected , or ]");
    }
  }
  bool Object(Json& v, int depth) {
    v.kind = Json::Kind::Object;
    ++at_;
    Space();
    if (at_ < s_.size() && s_[at_] == '}') {
      ++at_;
      return true;
    }
    while (true) {
      Space();
      // This also refuses a comma before the closing brace.
      if (at_ >= s_.size() || s_[at_] != '"') return Fail("expected a key");
      std::string key;
      if (!String(key)) return false;
      Space();
      if (at_ >= s_.size() || s_[at_] != ':') return Fail("expected :");
      ++at_;
      Json value;
      if (!Value(value, depth + 1)) return false;
      // Checked before the key is moved into the list, as the message still needs it.
      if (v.Find(key)) return Fail("duplicate key " + key);
      v.members.emplace_back(std::move(key), std::move(value));
      Space();
      if (at_ >= s_.size()) return Fail("unterminated object");
      if (s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (s_[at_] == '}') {
        ++at_;
        return true;
      }
      return Fail("expected , or }");
    }
  }

  // Refers to the caller's text without a copy. That is enough because the reader lives only
  // during Parse, and the nodes hold strings of their own.
  const std::string& s_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace velmora::testing
